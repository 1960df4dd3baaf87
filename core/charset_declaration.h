// The charset a page declares in a <meta> tag near its start, read from its bytes or from its text.
#pragma once

#include "core/text_codec.h"

#include <QByteArrayView>
#include <QStringView>
#include <optional>

namespace zarvik {

// A <meta> charset declaration counts within the first this many bytes of a file (characters of a text).
inline constexpr qsizetype declaration_window = 4096;

// The first charset we honour that a <meta charset> or <meta http-equiv="Content-Type" content> in the first
// declaration_window bytes names; none without one. Comments and other tags' attributes are skipped, so
// their text cannot pass for a declaration; a tag cut off at the window's end declares nothing.
std::optional<Charset> declared_charset_in_bytes(QByteArrayView file_bytes);

// The same for the first declaration_window characters of a page's text; non-ASCII characters never form
// part of a declaration. UTF-16 names mean UTF-8, as in browsers.
std::optional<Charset> declared_charset(QStringView text);

} // namespace zarvik
