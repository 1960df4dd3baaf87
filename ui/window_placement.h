// Placing top-level windows by their outer rectangle, frame included, as the layout rules are written.
#pragma once

#include <QRect>

#include <functional>

class QScreen;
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

// Runs `place` (which places `window` by its outer rectangle) only when the window's frame is known or it has
// never been shown: a window the window manager has maximised or minimised stays so, one just shown waits for
// its frame (the window manager tells when it is drawn), and one hidden after it was shown keeps its place
// and size, which its frame, unknown while hidden, would otherwise be taken out of.
void place_if_known(const QWidget *window, const std::function<void()> &place);

// Palettes keep their height: only the width and the position follow `outer`.
void place_outer_keep_height(QWidget *window, const QRect &outer);

// The band along the top of the work area that the strip keeps for itself: a strut, as desktop panels set,
// asks the window manager to keep maximised windows, ours or another program's, out of it, so that none can
// bury the strip. Kept only where the window manager leaves the strut's owner inside its band: one that keeps
// every window out of every strut pushed the strip below its own band, onto the editor. Does nothing outside
// X11.
class StripBand
{
public:
    // The work area of `screen` that the windows are laid out in: what the window manager leaves free of
    // panels and bars, without the bands that the strips of this program keep (this copy's and any other's),
    // which the window manager counts in it too. `strip` is this copy's strip.
    static QRect work_area(const QWidget *strip, const QScreen *screen);

    // Reserves the band under the strip `window` standing at `outer` (logical pixels), where the window
    // manager is known or not yet seen to keep the owner out of it; releases it otherwise.
    void reserve(QWidget *window, const QRect &outer);

    // Once the strip is on the screen: a strip that the window manager has put below its own band is kept out
    // of it, so the band is released for good. True when it was just released (the windows are to be laid out
    // again).
    bool release_if_owner_kept_out(QWidget *window);

    // Whether a band is reserved now.
    bool reserved() const { return bottom_ > 0; }

private:
    void release(QWidget *window);
    int bottom_ = 0;       // the band's bottom (logical pixels, exclusive), 0 while none is reserved
    bool refused_ = false; // the window manager keeps the owner out: no band from now on
};

// Moves a window about to be shown inside its screen's work area where it would open partly off it; a window
// that fits keeps its place, one taller or wider than the work area is brought inside the whole screen.
void keep_inside_work_area(QWidget *window);

// Tells the window manager that `window` is a palette torn off the strip (a tool bar window), before it
// maps the window: a utility window's title bar carries minimise and maximise boxes under some window
// managers, which leave a narrow palette's caption no room ("О…ие"). Qt's utility type follows as the
// fallback, and stays alone where the window manager gives a tool bar window no frame or no close box. Does
// nothing outside X11.
void present_as_tool_palette(QWidget *window);
