// Placing top-level windows by their outer rectangle, frame included, as the layout rules are written.
#pragma once

#include <QRect>

class QWidget;

// The window's outer size (its client size while the window system has not framed it yet).
QSize outer_size(const QWidget *window);

// Moves and sizes `window` so that its frame covers `outer`; `fixed` also holds that size.
void place_outer(QWidget *window, const QRect &outer, bool fixed = false);

// Palettes keep their height: only the width and the position follow `outer`.
void place_outer_keep_height(QWidget *window, const QRect &outer);
