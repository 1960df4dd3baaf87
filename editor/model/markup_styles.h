// How each kind of markup token is drawn.
#pragma once

#include "editor/model/markup_tokens.h"

#include <QtGlobal>

namespace zarvik {

// How a kind is drawn on a light background: 0xRRGGBB. Colour only: a bold or slanted face has other
// advances than the ones the caret, clicks and the scroll bar are measured with.
struct MarkupStyle
{
    quint32 rgb = 0;
};

// The style of `kind`; plain text is black.
MarkupStyle markup_style(MarkupKind kind);

} // namespace zarvik
