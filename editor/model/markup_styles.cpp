// The colours of the markup's token kinds.
#include "editor/model/markup_styles.h"

namespace zarvik {

MarkupStyle markup_style(MarkupKind kind)
{
    // Every colour keeps a contrast of at least 4.5:1 against white.
    switch (kind) {
    case MarkupKind::text:
        return {0x000000};
    case MarkupKind::tag_punctuation: // "<p>" reads as one mark
    case MarkupKind::tag_name:
        return {0x1F3F9F};
    case MarkupKind::attribute_name:
        return {0x8A4B00};
    case MarkupKind::attribute_value:
        return {0x1E7A1E};
    case MarkupKind::comment:
        return {0x6E6E6E};
    case MarkupKind::character_reference:
        return {0x9B0A9B};
    case MarkupKind::doctype:
        return {0x5C4A8A};
    case MarkupKind::script:
        return {0x8B1A1A};
    case MarkupKind::style:
        return {0x00626B};
    }
    return {};
}

} // namespace zarvik
