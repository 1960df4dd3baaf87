// What the program's windows share in their look and keys: the design font, the plain push button, and the
// named menu command.
#pragma once

#include <QFont>
#include <QKeySequence>
#include <QRect>

class QAction;
class QMenu;
class QPushButton;
class QString;
class QWidget;

// "MS Sans Serif" at a pixel height, falling back to the system's sans font.
QFont design_font(int pixel_height);

// A push button at its design place that is neither default nor auto-default: Enter in a field of its window
// does not press it and Esc closes nothing, while the button itself answers Enter when it has the focus.
QPushButton *add_form_button(QWidget *window, const QString &name, const QString &text, QRect geometry);

// A menu command named `name`: its caption (with its access key) and its shortcut, shown by Qt beside the
// caption, announced by screen readers, and working from every window of the program.
QAction *add_menu_item(QMenu *menu, const char *name, const QString &caption,
                       const QKeySequence &shortcut = {});

// A separator named `name` (the menus' tests and screen-reader walks find it by name).
QAction *add_menu_separator(QMenu *menu, const char *name);
