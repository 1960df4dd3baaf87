// The charset a page declares in a <meta> tag near its start, read from its bytes or from its text.
#pragma once

#include "core/text_codec.h"

#include <QByteArrayView>
#include <QStringView>
#include <optional>

namespace zarvik {

// A <meta> charset declaration counts within the first this many bytes of a file (characters of a text).
inline constexpr qsizetype declaration_window = 4096;

// A <meta charset> or <meta http-equiv="Content-Type" content> declaration: where the charset's name stands
// (from start to end), and the charset when it names one we honour.
struct CharsetDeclaration
{
    qsizetype start = 0;
    qsizetype end = 0;
    std::optional<Charset> charset;
};

// The one reader of declarations, for the bytes a file is read from and for the "Кодировка" switch alike:
// the first declaration in the first declaration_window bytes that names a charset we honour, else the
// first that names another. Read as the browser engine reads a page before decoding it: comments, other
// tags' attributes and the contents of script, style, title, textarea, xmp, iframe, noembed and noframes
// are skipped, so their text cannot pass for a declaration; a tag cut off at the window's end declares
// nothing.
std::optional<CharsetDeclaration> charset_declaration_in_bytes(QByteArrayView file_bytes);
// The same for the first declaration_window characters of a page's text, its positions in the text;
// non-ASCII characters never form part of a declaration.
std::optional<CharsetDeclaration> charset_declaration(QStringView text);

// The charset the first honoured declaration names (UTF-16 names mean UTF-8, as in browsers); none without
// one.
std::optional<Charset> declared_charset_in_bytes(QByteArrayView file_bytes);
std::optional<Charset> declared_charset(QStringView text);

} // namespace zarvik
