// Text encodings of document files: detection on open, decoding, and the encoding a save writes.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <optional>

namespace zarvik {

// The encodings a document can be read and written in. Windows-1251 is the older pages' code page.
enum class Charset { Utf8, Windows1251, Latin1, Utf16LittleEndian, Utf16BigEndian };

// How a document's file is encoded, remembered so that a save writes the file back the same way.
struct TextEncoding
{
    Charset charset = Charset::Utf8;
    bool byte_order_mark = false;
    bool operator==(const TextEncoding &) const = default;
};

// Picks the encoding of a file's bytes: a byte-order mark, else a known <meta> charset declaration in the
// first 4 KiB, else UTF-8 when the bytes are valid UTF-8 (also when empty), else windows-1251.
// Never picks an encoding that would lose a byte: a mark or declaration the bytes do not fit is ignored, and
// valid UTF-8 holding non-ASCII bytes is read as UTF-8 whatever single-byte charset it declares (pages
// converted by other tools keep their old declaration; read as declared, they would show mojibake).
TextEncoding detect_encoding(QByteArrayView file_bytes);

// The encoding a save writes the page `text` in. A byte-order mark in `current` decides, as it does for a
// browser. Else the charset the page declares (as declared_charset reads it) decides, unless it is
// `settled`: the declaration the document already had when `current` was settled (on opening, or when the
// user chose an encoding over it); then, as without a declaration, `current` stays.
TextEncoding save_encoding(QStringView text, TextEncoding current, std::optional<Charset> settled);

// `encoding`, or UTF-8 without a mark when text written in the single-byte `encoding` would not open as the
// same text: a character the charset lacks, or bytes that form valid UTF-8 with non-ASCII in them.
// Unicode encodings come back unchanged.
TextEncoding lossless_encoding(QStringView text, TextEncoding encoding);

// The text of a file's bytes in the given encoding, without the leading byte-order mark when the encoding
// has one. Bytes chosen by detect_encoding decode without loss but for a UTF-16 file's lone surrogates;
// malformed input yields U+FFFD.
QString decode_text(QByteArrayView file_bytes, TextEncoding encoding);

// For a UTF-16 encoding, the index (in code units after the mark) of the first lone surrogate in the file's
// bytes, which decode_text replaces with U+FFFD; -1 when there is none or the encoding is another.
qsizetype first_lone_surrogate_unit(QByteArrayView file_bytes, TextEncoding encoding);

// Index of the first character of text that the charset cannot represent (for UTF-8 and UTF-16, a lone
// surrogate), or -1 when every character can be written.
qsizetype first_unencodable(QStringView text, Charset charset);

// The bytes of text in the encoding, starting with a byte-order mark when the encoding asks for one.
// The caller checks first_unencodable first: an unencodable character would come out as '?', SUB (in
// windows-1251) or U+FFFD.
QByteArray encode_text(QStringView text, TextEncoding encoding);

// The byte-order mark of a Unicode charset (EF BB BF, FF FE, FE FF); empty for the single-byte ones.
QByteArrayView byte_order_mark_bytes(Charset charset);

// The charset's usual name in web pages ("UTF-8", "windows-1251", "ISO-8859-1", "UTF-16LE", "UTF-16BE");
// detect_encoding honours the names of the ASCII-compatible ones in a declaration.
QString charset_name(Charset charset);

// True for the charsets in which ASCII characters, CR and LF are single bytes of their own value.
constexpr bool is_ascii_compatible(Charset charset)
{
    return charset == Charset::Utf8 || charset == Charset::Windows1251 || charset == Charset::Latin1;
}

} // namespace zarvik
