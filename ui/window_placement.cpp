// Outer-rectangle placement of top-level windows.
#include "ui/window_placement.h"

#include <QWidget>

namespace {

QMargins frame_margins(const QWidget *window)
{
    if (!window->isVisible())
        return {};
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
            frame.bottom() - client.bottom()};
}

} // namespace

QSize outer_size(const QWidget *window)
{
    return window->frameGeometry().size();
}

void place_outer(QWidget *window, const QRect &outer, bool fixed)
{
    const QMargins margins = frame_margins(window);
    const QSize client = outer.marginsRemoved(margins).size();
    if (fixed)
        window->setFixedSize(client);
    else
        window->resize(client);
    window->move(outer.topLeft()); // a top-level window's position is its frame's
}

void place_outer_keep_height(QWidget *window, const QRect &outer)
{
    const QMargins margins = frame_margins(window);
    window->setFixedWidth(outer.width() - margins.left() - margins.right());
    window->move(outer.topLeft());
}
