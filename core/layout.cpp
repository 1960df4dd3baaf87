// Window arrangement arithmetic.
#include "core/layout.h"

#include <algorithm>
#include <cmath>

namespace zarvik {

WindowArrangement arrange_windows(QSize screen, int toggle_height, PaletteHeights palettes,
                                  int minimum_palette_width)
{
    WindowArrangement result;
    result.strip_height = 4 * toggle_height;
    // The main window asks for 3 toggle heights but its resize rule snaps it to the strip at once.
    result.main = QRect(0, 0, screen.width(), result.strip_height);

    // On a small screen, or with large text, a seventh would cut the buttons' third column and the titles.
    const int palette_width = std::min(std::max(screen.width() / 7, minimum_palette_width), screen.width());
    const int palette_left = screen.width() - palette_width;
    result.common = QRect(palette_left, result.main.bottom() + 1, palette_width, palettes.common);
    result.tables = QRect(palette_left, result.common.bottom() + 1, palette_width, palettes.tables);
    result.fonts = QRect(palette_left, result.tables.bottom() + 1, palette_width, palettes.fonts);

    const int editor_top = result.main.height();
    result.editor = QRect(0, editor_top, result.common.left(), screen.height() - editor_top - 30);
    return result;
}

WindowArrangement arrange_windows(QRect area, int toggle_height, PaletteHeights palettes,
                                  int minimum_palette_width)
{
    WindowArrangement result = arrange_windows(area.size(), toggle_height, palettes, minimum_palette_width);
    const QPoint corner = area.topLeft();
    for (QRect *window : {&result.main, &result.common, &result.tables, &result.fonts, &result.editor})
        window->translate(corner);
    return result;
}

QSize whole_logical_size(QSize logical, double ratio)
{
    // At a whole ratio every logical pixel is whole device pixels.
    if (ratio <= 1 || std::abs(ratio - std::round(ratio)) < 1e-9)
        return logical;
    // Qt rounds the display's device pixels to the nearest logical pixel: of those, the display has at least
    // the ones of half a logical pixel less; the logical pixels that fit in those are whole.
    const auto whole = [ratio](int size) {
        const int device = int(std::ceil((size - 0.5) * ratio - 1e-9));
        return int(std::floor(device / ratio + 1e-9));
    };
    return {whole(logical.width()), whole(logical.height())};
}

ReservedBand reserved_top_band(QRect screen, int height, double ratio)
{
    const double scale = ratio < 1 ? 1 : ratio;
    ReservedBand band;
    band.bottom = qRound((screen.top() + height) * scale);
    band.start_x = qRound(screen.left() * scale);
    band.end_x = qRound((screen.left() + screen.width()) * scale) - 1;
    return band;
}

QPoint fit_inside(QRect window, QRect area, QRect screen)
{
    if (screen.isNull())
        screen = area;
    const auto fit = [](int position, int size, int first, int extent, int screen_first, int screen_extent) {
        if (size > extent) {
            first = screen_first;
            extent = screen_extent;
        }
        if (size >= extent)
            return first;
        return std::clamp(position, first, first + extent - size);
    };
    return {fit(window.left(), window.width(), area.left(), area.width(), screen.left(), screen.width()),
            fit(window.top(), window.height(), area.top(), area.height(), screen.top(), screen.height())};
}

} // namespace zarvik
