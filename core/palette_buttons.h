// The tag palettes' buttons: where each stands, its hint, its picture and what it inserts or opens.
#pragma once

#include <QLatin1StringView>
#include <QStringView>
#include <span>

namespace zarvik {

enum class PaletteId { Common, Tables, Fonts };
enum class ButtonAction { Snippet, BodyWizard, LinkWizard, ImageWizard, TableWizard };

struct PaletteButton
{
    PaletteId palette;
    QLatin1StringView name; // the control's name, e.g. "Par_btn"
    int left;               // position in the palette's client area
    int top;
    QStringView hint;
    ButtonAction action;
    QLatin1StringView snippet; // for ButtonAction::Snippet: inserted character for character
    QLatin1StringView icon;    // resource name under ":/icons/", empty for the letter buttons
    QStringView letter;        // the letter shown instead of a picture ("Ж", "К"), else empty
    bool bold = false;
    bool italic = false;
};

inline constexpr int palette_button_size = 33;

// All twenty buttons, palette by palette, in their design order.
std::span<const PaletteButton> palette_buttons();

// The button called `name`, or nullptr.
const PaletteButton *find_palette_button(QLatin1StringView name);

} // namespace zarvik
