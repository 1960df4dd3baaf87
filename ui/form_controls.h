// What the program's windows share in their look and keys: the design font and the plain push button.
#pragma once

#include <QFont>
#include <QRect>

class QPushButton;
class QString;
class QWidget;

// "MS Sans Serif" at a pixel height, falling back to the system's sans font.
QFont design_font(int pixel_height);

// A push button at its design place that is neither default nor auto-default: Enter in a field of its window
// does not press it and Esc closes nothing, while the button itself answers Enter when it has the focus.
QPushButton *add_form_button(QWidget *window, const QString &name, const QString &text, QRect geometry);
