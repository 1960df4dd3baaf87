// Where the program's windows stand on the screen: the strip on top, the editor below, palettes on the right.
#pragma once

#include <QRect>
#include <QSize>

namespace zarvik {

// Outer rectangles (frame included) of the windows placed at start-up.
struct WindowArrangement
{
    int strip_height = 0;
    QRect main;
    QRect common;
    QRect tables;
    QRect fonts;
    QRect editor; // the browser view takes the same rectangle
};

// Design heights (outer) of the three palettes; only their width and position follow the screen.
struct PaletteHeights
{
    int common = 0;
    int tables = 0;
    int fonts = 0;
};

// Lays the windows out for a screen of `screen` pixels, given the view toggle's height (33 at 96 dpi).
// The strip is 4 toggle heights high and full width; palettes are screen width div 7 wide (remainder dropped)
// and stack down the right edge from the strip; the editor fills the left part, ending 30 pixels above the
// bottom, its right edge exactly on the palettes' left edge. Where screen width div 7 is less than
// `minimum_palette_width` (what the palettes' buttons and titles need, outer), the palettes take that width
// instead, never more than the screen's.
WindowArrangement arrange_windows(QSize screen, int toggle_height, PaletteHeights palettes,
                                  int minimum_palette_width = 0);

// The same rules inside the work area `area` that the window manager leaves free (below a top bar, above a
// panel): the area's corner and size stand for the screen's.
WindowArrangement arrange_windows(QRect area, int toggle_height, PaletteHeights palettes,
                                  int minimum_palette_width = 0);

// The part of a screen of `logical` pixels (as Qt reports it at device pixel ratio `ratio`) that surely lies
// on the display: at a fractional ratio Qt rounds the logical size to the nearest pixel, and a window 683
// logical pixels wide at 150 % runs half a pixel past a 1024-pixel display. Whole ratios, and those up to 1,
// change nothing.
QSize whole_logical_size(QSize logical, double ratio);

// The band a strip `height` logical pixels high at the top of `screen` (logical) keeps for itself, in the
// device pixels the window manager reads. `ratio` is the screen's device pixel ratio; one below 1 counts
// as 1.
struct ReservedBand
{
    int bottom = 0;  // the band's height from the top of the whole display
    int start_x = 0; // first column
    int end_x = 0;   // last column, inclusive
};
ReservedBand reserved_top_band(QRect screen, int height, double ratio);

// Where a window whose outer rectangle is `window` opens inside the work area `area`: where it fits, its own
// place; otherwise moved the least that brings it inside. Along a direction in which it is larger than the
// area, it is brought inside the whole `screen` the same way (over a band the strip keeps, rather than cut
// off at the screen's edge), and one larger than the screen stands at the screen's start. A null `screen` is
// the area.
QPoint fit_inside(QRect window, QRect area, QRect screen = {});

} // namespace zarvik
