// Outer-rectangle placement of top-level windows.
#include "ui/window_placement.h"

#include "core/layout.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <xcb/xcb.h>

#include <array>
#include <cstring>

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

void place_outer(QWidget *window, const QRect &outer, bool fixed, const QWidget *framed_like)
{
    const QMargins margins =
        !window->isVisible() && framed_like ? frame_margins(framed_like) : frame_margins(window);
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

namespace {

// The frame the window manager will give `window`: its own once framed, else that of a shown window of ours
// of the same kind (tool windows share one frame).
QMargins expected_frame(const QWidget *window)
{
    if (window->frameGeometry() != window->geometry())
        return frame_margins(window);
    const auto kind = window->windowFlags() & Qt::WindowType_Mask;
    for (const QWidget *other : QApplication::topLevelWidgets())
        if (other != window && other->isVisible() && (other->windowFlags() & Qt::WindowType_Mask) == kind &&
            other->frameGeometry() != other->geometry())
            return frame_margins(other);
    return {};
}

} // namespace

void keep_inside_work_area(QWidget *window)
{
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QMargins frame = expected_frame(window);
    // Until it is framed, the place a window was moved to is where its frame is to stand.
    const QRect outer(window->pos(), window->size().grownBy(frame));
    const auto whole = [screen](QRect area) {
        return QRect(area.topLeft(), zarvik::whole_logical_size(area.size(), screen->devicePixelRatio()));
    };
    // A window taller than the work area goes over the strip's band rather than lose its buttons.
    const QPoint place =
        zarvik::fit_inside(outer, whole(screen->availableGeometry()), whole(screen->geometry()));
    if (place == outer.topLeft())
        return;
    if (window->frameGeometry() != window->geometry()) {
        window->move(place); // a framed window's position is its frame's
    } else {
        // Not framed yet, Qt takes a move for the client's place: the frame would end up above the place by
        // its title bar (the find window 20 pixels too high at 800 x 600).
        window->move(place + QPoint(frame.left(), frame.top()));
    }
}

void show_normal(QWidget *window)
{
    if (window->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
        window->setWindowState(Qt::WindowNoState);
    window->show();
}

namespace {

xcb_atom_t intern_atom(xcb_connection_t *connection, const char *name)
{
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply); // NOLINT(cppcoreguidelines-no-malloc): xcb allocates replies with malloc
    return atom;
}

} // namespace

void reserve_top_band(QWidget *window, int height)
{
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection() || !window->screen())
        return;
    xcb_connection_t *connection = x11->connection();
    const QRect screen = window->screen()->geometry();
    // left, right, top, bottom, then the start and end of each band along its edge.
    std::array<uint32_t, 12> strut{};
    // The window manager counts device pixels: at 200 % the strip is twice as many as Qt's logical ones.
    const zarvik::ReservedBand band = zarvik::reserved_top_band(screen, height, window->devicePixelRatio());
    strut[2] = uint32_t(band.bottom);
    strut[8] = uint32_t(band.start_x);
    strut[9] = uint32_t(band.end_x);
    const auto id = xcb_window_t(window->winId());
    for (const char *name : {"_NET_WM_STRUT_PARTIAL", "_NET_WM_STRUT"}) {
        const xcb_atom_t atom = intern_atom(connection, name);
        if (atom == XCB_ATOM_NONE)
            continue;
        const uint32_t values = std::strcmp(name, "_NET_WM_STRUT") == 0 ? 4 : 12;
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, atom, XCB_ATOM_CARDINAL, 32, values,
                            strut.data());
    }
    xcb_flush(connection);
}

void present_as_tool_palette(QWidget *window)
{
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    xcb_connection_t *connection = x11->connection();
    const xcb_atom_t type = intern_atom(connection, "_NET_WM_WINDOW_TYPE");
    const std::array<xcb_atom_t, 2> types{intern_atom(connection, "_NET_WM_WINDOW_TYPE_TOOLBAR"),
                                          intern_atom(connection, "_NET_WM_WINDOW_TYPE_UTILITY")};
    if (type == XCB_ATOM_NONE || types[0] == XCB_ATOM_NONE)
        return;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()), type, XCB_ATOM_ATOM,
                        32, uint32_t(types.size()), types.data());
    xcb_flush(connection);
}
