// Tag palette windows.
#include "ui/palette_window.h"

#include "ui/form_controls.h"
#include "ui/window_placement.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QLineEdit>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int design_margin = 8; // the buttons' distance from the window's left edge

} // namespace

PaletteWindow::PaletteWindow(zarvik::PaletteId palette, const QString &caption, QSize client_size,
                             QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      palette_(palette)
{
    setWindowTitle(caption);
    setFixedSize(client_size);
    const QFont letter_font = design_font(11);

    for (const zarvik::PaletteButton &entry : zarvik::palette_buttons()) {
        if (entry.palette != palette)
            continue;
        auto *button = new QToolButton(this);
        button->setObjectName(entry.name);
        button->setGeometry(entry.left, entry.top, zarvik::palette_button_size, zarvik::palette_button_size);
        button->setAutoRaise(true); // flat
        // Tab reaches the buttons and Space presses them; a click leaves the focus where it was.
        button->setFocusPolicy(Qt::TabFocus);
        button->setToolTip(entry.hint.toString());
        button->setAccessibleName(entry.hint.toString());
        if (entry.letter.isEmpty()) {
            button->setIcon(QIcon(u":/icons/"_s + entry.icon + u".svg"_s));
            button->setIconSize(QSize(16, 16));
        } else {
            QFont font = letter_font;
            font.setBold(entry.bold);
            font.setItalic(entry.italic);
            button->setFont(font);
            button->setText(entry.letter.toString());
        }
        // The table is static, so the entry outlives every button.
        connect(button, &QToolButton::clicked, this,
                [this, table_entry = &entry] { button_clicked(*table_entry); });
    }
}

QToolButton *PaletteWindow::button(QLatin1StringView name) const
{
    return findChild<QToolButton *>(name, Qt::FindDirectChildrenOnly);
}

int PaletteWindow::minimum_outer_width() const
{
    int buttons = 0;
    for (const zarvik::PaletteButton &entry : zarvik::palette_buttons())
        if (entry.palette == palette_)
            buttons = std::max(buttons, entry.left + zarvik::palette_button_size + design_margin);
    QFont title_font = QApplication::font();
    title_font.setBold(true);
    const QFontMetrics title(title_font);
    // An icon and a close box, each about a line high with its padding, and a little air on both sides.
    const int caption = title.horizontalAdvance(windowTitle()) + 5 * title.height();
    const int frame = frameGeometry().width() - width();
    return std::max(buttons, caption) + frame;
}

void PaletteWindow::showEvent(QShowEvent *event)
{
    if (isWindow()) // docked in the one window, it is no window of its own
        present_as_tool_palette(this);
    QWidget::showEvent(event);
}

void PaletteWindow::button_clicked(const zarvik::PaletteButton &button)
{
    if (button.action != zarvik::ButtonAction::Snippet)
        emit wizard_requested(button.action);
    else
        emit snippet_requested(button.snippet);
}

void PaletteWindow::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    emit closed(palette_);
}
