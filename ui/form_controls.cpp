// The design font, the plain push button and the named menu command of the program's windows.
#include "ui/form_controls.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// Without auto-default a push button ignores Enter; this lets the focused one answer it.
class FocusedButtonEnter : public QObject
{
public:
    using QObject::QObject;

protected:
    // Runs before the button's own key handling. Returning true after click() ends the key press
    // here, so it goes neither to the button nor on to its window. The cast relies on the filter
    // being installed on push buttons only, as add_form_button does.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                static_cast<QPushButton *>(watched)->click();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

QFont design_font(int pixel_height)
{
    QFont font(u"MS Sans Serif"_s);
    font.setStyleHint(QFont::SansSerif);
    // Pixels, not points: the text must fit controls placed by pixel geometry, whatever the
    // screen's DPI.
    font.setPixelSize(pixel_height);
    return font;
}

QPushButton *add_form_button(QWidget *window, const QString &name, const QString &text, QRect geometry)
{
    auto *button = new QPushButton(text, window);
    button->setObjectName(name);
    // Qt turns auto-default on for buttons inside a QDialog, so it is cleared explicitly.
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setGeometry(geometry);
    // The button is the filter's parent and deletes it.
    button->installEventFilter(new FocusedButtonEnter(button));
    return button;
}

QAction *add_menu_item(QMenu *menu, const char *name, const QString &caption, const QKeySequence &shortcut)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(QLatin1StringView(name));
    if (!shortcut.isEmpty()) {
        action->setShortcut(shortcut);
        // Qt's default context answers the key only while the action's own window is active.
        action->setShortcutContext(Qt::ApplicationShortcut);
    }
    return action;
}

QAction *add_menu_separator(QMenu *menu, const char *name)
{
    QAction *separator = menu->addSeparator();
    separator->setObjectName(QLatin1StringView(name));
    return separator;
}
