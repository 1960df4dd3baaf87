// Placing top-level windows by their outer rectangle, frame included, as the layout rules are written.
#pragma once

#include <QRect>

class QWidget;

// The window's outer size (its client size while the window system has not framed it yet).
QSize outer_size(const QWidget *window);

// Moves and sizes `window` so that its frame covers `outer`; `fixed` also holds that size. A window that is
// not on the screen has no frame yet: `framed_like`, a shown window with the same kind of frame, lends its
// frame's size.
void place_outer(QWidget *window, const QRect &outer, bool fixed = false,
                 const QWidget *framed_like = nullptr);

// Shows a window again as it was before the program left the screen: a window the window manager had
// iconified with the strip keeps Qt's minimised mark, and showing it with that mark would iconify it (and,
// under some window managers, the strip with it) once more.
void show_normal(QWidget *window);

// Palettes keep their height: only the width and the position follow `outer`.
void place_outer_keep_height(QWidget *window, const QRect &outer);

// Asks the window manager to keep maximised windows out of the band of `height` pixels along the top of the
// screen that `window` fills (a strut, as desktop panels set), so that no maximised window, ours or
// another program's, can bury the strip. Does nothing outside X11.
void reserve_top_band(QWidget *window, int height);

// Moves a window about to be shown inside its screen's work area where it would open partly off it; a window
// that fits keeps its place, one taller or wider than the work area is brought inside the whole screen.
void keep_inside_work_area(QWidget *window);

// Tells the window manager that `window` is a palette torn off the strip (a tool bar window), before it
// maps the window: a utility window's title bar carries minimise and maximise boxes under some window
// managers, which leave a narrow palette's caption no room ("О…ие"). Qt's utility type follows as the
// fallback. Does nothing outside X11.
void present_as_tool_palette(QWidget *window);
