// Encoding detection, the windows-1251 table, UTF-16 and line-break normalisation for document files.
#include "core/text_codec.h"

#include <QStringDecoder>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace zarvik {

namespace {

// Bytes 0x80..0xBF of windows-1251; 0xC0..0xFF are U+0410..U+044F in order. 0x98 is unassigned in the code
// page and maps to U+0098 so that every byte survives a round trip.
constexpr std::array<char16_t, 64> windows1251_high = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};
constexpr char16_t windows1251_cyrillic_first = 0x0410; // byte 0xC0
constexpr char16_t windows1251_cyrillic_last = 0x044F;  // byte 0xFF

struct ReverseEntry
{
    char16_t unicode;
    unsigned char byte;
};

// The table above inverted and sorted by code point, for a binary search while encoding.
constexpr std::array<ReverseEntry, 64> windows1251_reverse = [] {
    std::array<ReverseEntry, 64> entries{};
    for (std::size_t i = 0; i < windows1251_high.size(); ++i)
        entries[i] = {windows1251_high[i], static_cast<unsigned char>(0x80 + i)};
    std::sort(entries.begin(), entries.end(),
              [](const ReverseEntry &a, const ReverseEntry &b) { return a.unicode < b.unicode; });
    return entries;
}();

// The windows-1251 byte for a character, if the code page has one.
std::optional<char> windows1251_byte(char16_t unicode)
{
    if (unicode < 0x80)
        return static_cast<char>(unicode);
    if (unicode >= windows1251_cyrillic_first && unicode <= windows1251_cyrillic_last)
        return static_cast<char>(0xC0 + (unicode - windows1251_cyrillic_first));
    const auto found =
        std::lower_bound(windows1251_reverse.begin(), windows1251_reverse.end(), unicode,
                         [](const ReverseEntry &entry, char16_t value) { return entry.unicode < value; });
    if (found != windows1251_reverse.end() && found->unicode == unicode)
        return static_cast<char>(found->byte);
    return std::nullopt;
}

constexpr QByteArrayView utf8_mark("\xEF\xBB\xBF", 3);
constexpr QByteArrayView utf16_little_endian_mark("\xFF\xFE", 2);
constexpr QByteArrayView utf16_big_endian_mark("\xFE\xFF", 2);

// Strict UTF-8: no overlong forms, no encoded surrogates, nothing above U+10FFFF, no cut-off sequence.
// Qt's decoder accepts exactly these losslessly, so a file passing this check saves back unchanged.
bool is_valid_utf8(QByteArrayView bytes)
{
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    while (i < size) {
        // Pages are mostly ASCII: skip it eight bytes at a time.
        if (size - i >= 8) {
            quint64 word;
            std::memcpy(&word, data + i, sizeof word);
            if ((word & 0x8080808080808080ULL) == 0) {
                i += 8;
                continue;
            }
        }
        const unsigned char lead = data[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        qsizetype length = 0;
        unsigned char second_low = 0x80, second_high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0)
                second_low = 0xA0; // overlong below U+0800
            else if (lead == 0xED)
                second_high = 0x9F; // U+D800..U+DFFF are surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0)
                second_low = 0x90; // overlong below U+10000
            else if (lead == 0xF4)
                second_high = 0x8F; // above U+10FFFF
        } else {
            return false;
        }
        if (size - i < length)
            return false;
        if (data[i + 1] < second_low || data[i + 1] > second_high)
            return false;
        for (qsizetype k = 2; k < length; ++k) {
            if ((data[i + k] & 0xC0) != 0x80)
                return false;
        }
        i += length;
    }
    return true;
}

qsizetype first_lone_surrogate(QStringView text)
{
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = text[i].unicode();
        if (!QChar::isSurrogate(unit))
            continue;
        if (QChar::isHighSurrogate(unit) && i + 1 < size && QChar::isLowSurrogate(text[i + 1].unicode())) {
            ++i;
            continue;
        }
        return i;
    }
    return -1;
}

QString decode_utf16(QByteArrayView bytes, Charset charset)
{
    const qsizetype units = bytes.size() / 2;
    QString text(units + bytes.size() % 2, Qt::Uninitialized);
    auto *out = reinterpret_cast<char16_t *>(text.data());
    if (charset == Charset::Utf16LittleEndian)
        qFromLittleEndian<char16_t>(bytes.data(), units, out);
    else
        qFromBigEndian<char16_t>(bytes.data(), units, out);
    if (bytes.size() % 2)
        out[units] = QChar::ReplacementCharacter; // a cut-off last code unit
    return text;
}

// UTF-16 after a byte-order mark is taken only when it is whole: an even length and paired surrogates.
// This keeps a windows-1251 text that happens to start with "яю" (FF FE) from being misread.
bool is_valid_utf16(QByteArrayView bytes, Charset charset)
{
    if (bytes.size() % 2)
        return false;
    const auto unit_at = [&](qsizetype index) {
        const char *at = bytes.data() + 2 * index;
        return charset == Charset::Utf16LittleEndian ? qFromLittleEndian<char16_t>(at)
                                                     : qFromBigEndian<char16_t>(at);
    };
    const qsizetype units = bytes.size() / 2;
    for (qsizetype i = 0; i < units; ++i) {
        const char16_t unit = unit_at(i);
        if (!QChar::isSurrogate(unit))
            continue;
        if (!QChar::isHighSurrogate(unit) || i + 1 >= units || !QChar::isLowSurrogate(unit_at(i + 1)))
            return false;
        ++i;
    }
    return true;
}

bool is_html_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

char ascii_lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

QByteArray ascii_lower(QByteArrayView bytes)
{
    QByteArray lowered(bytes.size(), Qt::Uninitialized);
    std::transform(bytes.begin(), bytes.end(), lowered.begin(), [](char c) { return ascii_lower(c); });
    return lowered;
}

bool starts_with_ignoring_case(QByteArrayView bytes, qsizetype position, QByteArrayView lower_prefix)
{
    if (bytes.size() - position < lower_prefix.size())
        return false;
    for (qsizetype k = 0; k < lower_prefix.size(); ++k) {
        if (ascii_lower(bytes[position + k]) != lower_prefix[k])
            return false;
    }
    return true;
}

bool is_ascii_letter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

QByteArrayView trimmed(QByteArrayView bytes)
{
    while (!bytes.isEmpty() && is_html_space(bytes.front()))
        bytes = bytes.sliced(1);
    while (!bytes.isEmpty() && is_html_space(bytes.back()))
        bytes.chop(1);
    return bytes;
}

// The charset a declaration names, for the names we can honour. UTF-16 names count as UTF-8 as in
// browsers: a declaration readable as ASCII cannot be in UTF-16.
std::optional<Charset> charset_from_label(QByteArrayView label)
{
    const QByteArray name = ascii_lower(trimmed(label));
    static constexpr std::pair<QByteArrayView, Charset> labels[] = {
        {"utf-8", Charset::Utf8},
        {"utf8", Charset::Utf8},
        {"unicode-1-1-utf-8", Charset::Utf8},
        {"utf-16", Charset::Utf8},
        {"utf-16le", Charset::Utf8},
        {"utf-16be", Charset::Utf8},
        {"windows-1251", Charset::Windows1251},
        {"cp1251", Charset::Windows1251},
        {"x-cp1251", Charset::Windows1251},
        {"iso-8859-1", Charset::Latin1},
        {"iso8859-1", Charset::Latin1},
        {"iso_8859-1", Charset::Latin1},
        {"iso_8859-1:1987", Charset::Latin1},
        {"latin1", Charset::Latin1},
        {"l1", Charset::Latin1},
        {"cp819", Charset::Latin1},
        {"ibm819", Charset::Latin1},
        {"iso-ir-100", Charset::Latin1},
        {"csisolatin1", Charset::Latin1},
    };
    for (const auto &[known, charset] : labels) {
        if (name == known)
            return charset;
    }
    return std::nullopt;
}

// Reads one attribute of a tag at position (advanced past it); an empty name means the tag ended.
struct Attribute
{
    QByteArray name;
    QByteArrayView value;
};

Attribute next_attribute(QByteArrayView bytes, qsizetype &position)
{
    const qsizetype size = bytes.size();
    while (position < size && (is_html_space(bytes[position]) || bytes[position] == '/'))
        ++position;
    if (position >= size || bytes[position] == '>')
        return {};
    const qsizetype name_start = position;
    // The first character belongs to the name even when it is '=' (as browsers read "<meta =x>").
    ++position;
    while (position < size && bytes[position] != '=' && bytes[position] != '/' && bytes[position] != '>' &&
           !is_html_space(bytes[position]))
        ++position;
    Attribute attribute{ascii_lower(bytes.sliced(name_start, position - name_start)), {}};
    qsizetype after_name = position;
    while (after_name < size && is_html_space(bytes[after_name]))
        ++after_name;
    if (after_name >= size || bytes[after_name] != '=')
        return attribute;
    position = after_name + 1;
    while (position < size && is_html_space(bytes[position]))
        ++position;
    if (position >= size)
        return attribute;
    const char quote = bytes[position];
    if (quote == '"' || quote == '\'') {
        const qsizetype value_start = position + 1;
        const qsizetype value_end = bytes.indexOf(quote, value_start);
        if (value_end < 0) {
            position = size; // an unterminated value runs past the window: no usable declaration
            return {};
        }
        attribute.value = bytes.sliced(value_start, value_end - value_start);
        position = value_end + 1;
        return attribute;
    }
    const qsizetype value_start = position;
    while (position < size && bytes[position] != '>' && !is_html_space(bytes[position]))
        ++position;
    attribute.value = bytes.sliced(value_start, position - value_start);
    return attribute;
}

// The charset named inside a Content-Type value such as "text/html; charset=windows-1251".
std::optional<QByteArrayView> charset_in_content(QByteArrayView content)
{
    const QByteArray lowered = ascii_lower(content);
    qsizetype position = 0;
    while (true) {
        const qsizetype found = lowered.indexOf("charset", position);
        if (found < 0)
            return std::nullopt;
        position = found + 7;
        while (position < content.size() && is_html_space(content[position]))
            ++position;
        if (position < content.size() && content[position] == '=')
            break;
    }
    ++position;
    while (position < content.size() && is_html_space(content[position]))
        ++position;
    if (position >= content.size())
        return std::nullopt;
    const char quote = content[position];
    if (quote == '"' || quote == '\'') {
        const qsizetype end = content.indexOf(quote, position + 1);
        if (end < 0)
            return std::nullopt;
        return content.sliced(position + 1, end - position - 1);
    }
    qsizetype end = position;
    while (end < content.size() && content[end] != ';' && !is_html_space(content[end]))
        ++end;
    return content.sliced(position, end - position);
}

// The charset that a <meta> tag starting at position declares, reading the tag's attributes.
std::optional<Charset> meta_declaration(QByteArrayView bytes, qsizetype &position)
{
    std::optional<QByteArrayView> charset, content;
    std::optional<QByteArray> http_equiv;
    while (true) {
        Attribute attribute = next_attribute(bytes, position);
        if (attribute.name.isEmpty())
            break;
        // Only the first occurrence of an attribute counts, as in browsers.
        if (attribute.name == "charset" && !charset)
            charset = attribute.value;
        else if (attribute.name == "content" && !content)
            content = attribute.value;
        else if (attribute.name == "http-equiv" && !http_equiv)
            http_equiv = ascii_lower(trimmed(attribute.value));
    }
    if (charset)
        return charset_from_label(*charset);
    if (http_equiv && *http_equiv == "content-type" && content) {
        if (const auto named = charset_in_content(*content))
            return charset_from_label(*named);
    }
    return std::nullopt;
}

// The first charset we know that a <meta> declaration in the opening bytes names, skipping comments and
// the attributes of other tags so that their text cannot pass for a declaration.
std::optional<Charset> declared_charset_in_bytes(QByteArrayView file_bytes)
{
    const QByteArrayView bytes = file_bytes.first(std::min(file_bytes.size(), declaration_window));
    const qsizetype size = bytes.size();
    qsizetype position = 0;
    while (position < size) {
        if (bytes[position] != '<') {
            ++position;
            continue;
        }
        if (starts_with_ignoring_case(bytes, position, "<!--")) {
            const qsizetype end = bytes.indexOf("-->", position + 2);
            if (end < 0)
                return std::nullopt;
            position = end + 3;
        } else if (starts_with_ignoring_case(bytes, position, "<meta") && position + 5 < size &&
                   (is_html_space(bytes[position + 5]) || bytes[position + 5] == '/')) {
            position += 5;
            if (const auto charset = meta_declaration(bytes, position))
                return charset;
        } else if (position + 1 < size && (is_ascii_letter(bytes[position + 1]) ||
                                           (bytes[position + 1] == '/' && position + 2 < size &&
                                            is_ascii_letter(bytes[position + 2])))) {
            ++position;
            while (position < size && !is_html_space(bytes[position]) && bytes[position] != '>')
                ++position;
            while (!next_attribute(bytes, position).name.isEmpty()) {
            }
        } else if (position + 1 < size &&
                   (bytes[position + 1] == '!' || bytes[position + 1] == '/' || bytes[position + 1] == '?')) {
            const qsizetype end = bytes.indexOf('>', position);
            if (end < 0)
                return std::nullopt;
            position = end + 1;
        } else {
            ++position;
        }
    }
    return std::nullopt;
}

bool has_non_ascii(QByteArrayView bytes)
{
    return std::any_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// Whether text written in a single-byte charset gives bytes that are valid UTF-8 with at least one non-ASCII
// byte, decided character by character without writing the bytes (the same checks as is_valid_utf8).
// Real windows-1251 or Latin-1 text fails at its first letter; only text that itself looks like mojibake
// ("Ã©", "Рё") passes.
bool single_byte_form_is_utf8(QStringView text, Charset charset)
{
    bool non_ascii = false;
    int continuations = 0; // bytes still owed by the current sequence
    unsigned char next_low = 0x80, next_high = 0xBF;
    for (const QChar c : text) {
        const char16_t unicode = c.unicode();
        unsigned char byte = '?'; // what encode_text writes for a character the charset lacks
        if (charset == Charset::Latin1) {
            if (unicode <= 0xFF)
                byte = static_cast<unsigned char>(unicode);
        } else if (const auto mapped = windows1251_byte(unicode)) {
            byte = static_cast<unsigned char>(*mapped);
        }
        if (continuations > 0) {
            if (byte < next_low || byte > next_high)
                return false;
            next_low = 0x80;
            next_high = 0xBF;
            --continuations;
            continue;
        }
        if (byte < 0x80)
            continue;
        non_ascii = true;
        if (byte >= 0xC2 && byte <= 0xDF) {
            continuations = 1;
        } else if (byte >= 0xE0 && byte <= 0xEF) {
            continuations = 2;
            if (byte == 0xE0)
                next_low = 0xA0;
            else if (byte == 0xED)
                next_high = 0x9F;
        } else if (byte >= 0xF0 && byte <= 0xF4) {
            continuations = 3;
            if (byte == 0xF0)
                next_low = 0x90;
            else if (byte == 0xF4)
                next_high = 0x8F;
        } else {
            return false;
        }
    }
    return non_ascii && continuations == 0;
}

// Number of line breaks that are not yet CR LF.
template <typename Char> qsizetype lone_line_breaks(const Char *data, qsizetype size)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < size; ++i) {
        if (data[i] == Char('\r')) {
            if (i + 1 < size && data[i + 1] == Char('\n'))
                ++i;
            else
                ++count;
        } else if (data[i] == Char('\n')) {
            ++count;
        }
    }
    return count;
}

template <typename Char> void write_crlf(const Char *data, qsizetype size, Char *out)
{
    for (qsizetype i = 0; i < size; ++i) {
        const Char c = data[i];
        if (c == Char('\r')) {
            *out++ = Char('\r');
            *out++ = Char('\n');
            if (i + 1 < size && data[i + 1] == Char('\n'))
                ++i;
        } else if (c == Char('\n')) {
            *out++ = Char('\r');
            *out++ = Char('\n');
        } else {
            *out++ = c;
        }
    }
}

} // namespace

QByteArrayView byte_order_mark_bytes(Charset charset)
{
    switch (charset) {
    case Charset::Utf8:
        return utf8_mark;
    case Charset::Utf16LittleEndian:
        return utf16_little_endian_mark;
    case Charset::Utf16BigEndian:
        return utf16_big_endian_mark;
    case Charset::Windows1251:
    case Charset::Latin1:
        break;
    }
    return {};
}

TextEncoding detect_encoding(QByteArrayView file_bytes)
{
    if (file_bytes.startsWith(utf8_mark) && is_valid_utf8(file_bytes.sliced(utf8_mark.size())))
        return {Charset::Utf8, true};
    for (const Charset charset : {Charset::Utf16LittleEndian, Charset::Utf16BigEndian}) {
        const QByteArrayView mark = byte_order_mark_bytes(charset);
        if (file_bytes.startsWith(mark) && is_valid_utf16(file_bytes.sliced(mark.size()), charset))
            return {charset, true};
    }
    const bool valid_utf8 = is_valid_utf8(file_bytes);
    if (const auto declared = declared_charset_in_bytes(file_bytes)) {
        // Both readings of valid UTF-8 are lossless; the UTF-8 one is what such a file almost always holds.
        const bool utf8_overrides = valid_utf8 && has_non_ascii(file_bytes);
        if (*declared == Charset::Utf8 ? valid_utf8 : !utf8_overrides)
            return {*declared, false};
    }
    return {valid_utf8 ? Charset::Utf8 : Charset::Windows1251, false};
}

std::optional<Charset> declared_charset(QStringView text)
{
    // The scanner reads bytes; a declaration is ASCII, so every other character may stand as one byte that
    // no name or markup contains.
    const QStringView head = text.first(std::min(text.size(), declaration_window));
    QByteArray bytes(head.size(), Qt::Uninitialized);
    std::transform(head.begin(), head.end(), bytes.begin(), [](QChar c) {
        return c.unicode() < 0x80 ? static_cast<char>(c.unicode()) : static_cast<char>(0x80);
    });
    return declared_charset_in_bytes(bytes);
}

TextEncoding save_encoding(QStringView text, TextEncoding current, std::optional<Charset> settled)
{
    if (current.byte_order_mark)
        return current;
    const std::optional<Charset> declared = declared_charset(text);
    if (!declared || declared == settled)
        return current;
    return {*declared, false};
}

TextEncoding lossless_encoding(QStringView text, TextEncoding encoding)
{
    if (is_ascii_compatible(encoding.charset) && encoding.charset != Charset::Utf8 &&
        (first_unencodable(text, encoding.charset) >= 0 || single_byte_form_is_utf8(text, encoding.charset)))
        return {Charset::Utf8, false};
    return encoding;
}

QString decode_text(QByteArrayView file_bytes, TextEncoding encoding)
{
    if (encoding.byte_order_mark) {
        const QByteArrayView mark = byte_order_mark_bytes(encoding.charset);
        if (file_bytes.startsWith(mark))
            file_bytes = file_bytes.sliced(mark.size());
    }
    switch (encoding.charset) {
    case Charset::Utf8: {
        // QString::fromUtf8 would drop a U+FEFF at the start of the text (a second mark in the file).
        QStringDecoder decoder(QStringConverter::Utf8,
                               QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
        return decoder.decode(file_bytes);
    }
    case Charset::Latin1:
        return QString::fromLatin1(file_bytes);
    case Charset::Utf16LittleEndian:
    case Charset::Utf16BigEndian:
        return decode_utf16(file_bytes, encoding.charset);
    case Charset::Windows1251:
        break;
    }
    QString text(file_bytes.size(), Qt::Uninitialized);
    auto *out = reinterpret_cast<char16_t *>(text.data());
    for (const char c : file_bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80)
            *out++ = byte;
        else if (byte < 0xC0)
            *out++ = windows1251_high[byte - 0x80];
        else
            *out++ = static_cast<char16_t>(windows1251_cyrillic_first + (byte - 0xC0));
    }
    return text;
}

qsizetype first_unencodable(QStringView text, Charset charset)
{
    switch (charset) {
    case Charset::Utf8:
    case Charset::Utf16LittleEndian:
    case Charset::Utf16BigEndian:
        return first_lone_surrogate(text);
    case Charset::Latin1: {
        const auto found = std::find_if(text.begin(), text.end(), [](QChar c) { return c.unicode() > 0xFF; });
        return found == text.end() ? -1 : found - text.begin();
    }
    case Charset::Windows1251:
        break;
    }
    const auto found = std::find_if(text.begin(), text.end(),
                                    [](QChar c) { return !windows1251_byte(c.unicode()).has_value(); });
    return found == text.end() ? -1 : found - text.begin();
}

QByteArray encode_text(QStringView text, TextEncoding encoding)
{
    const QByteArrayView mark =
        encoding.byte_order_mark ? byte_order_mark_bytes(encoding.charset) : QByteArrayView();
    QByteArray bytes;
    switch (encoding.charset) {
    case Charset::Utf8: {
        QByteArray utf8 = text.toUtf8(); // a lone surrogate becomes '?'
        if (mark.isEmpty())
            return utf8;
        bytes.reserve(mark.size() + utf8.size());
        bytes.append(mark);
        bytes.append(utf8);
        return bytes;
    }
    case Charset::Latin1:
        bytes = text.toLatin1(); // has no mark; a character above U+00FF becomes '?'
        return bytes;
    case Charset::Utf16LittleEndian:
    case Charset::Utf16BigEndian: {
        bytes.resize(mark.size() + text.size() * 2);
        std::copy(mark.begin(), mark.end(), bytes.begin());
        char *out = bytes.data() + mark.size();
        const bool little_endian = encoding.charset == Charset::Utf16LittleEndian;
        const auto write = [little_endian](const char16_t *units, qsizetype count, char *destination) {
            if (little_endian)
                qToLittleEndian<char16_t>(units, count, destination);
            else
                qToBigEndian<char16_t>(units, count, destination);
        };
        write(reinterpret_cast<const char16_t *>(text.utf16()), text.size(), out);
        // A lone surrogate would make the file unreadable as UTF-16: U+FFFD takes its place.
        qsizetype offset = 0;
        while (true) {
            const qsizetype lone = first_lone_surrogate(text.sliced(offset));
            if (lone < 0)
                break;
            const char16_t replacement = QChar::ReplacementCharacter;
            write(&replacement, 1, out + 2 * (offset + lone));
            offset += lone + 1;
        }
        return bytes;
    }
    case Charset::Windows1251:
        break;
    }
    bytes.resize(text.size());
    std::transform(text.begin(), text.end(), bytes.begin(),
                   [](QChar c) { return windows1251_byte(c.unicode()).value_or('?'); });
    return bytes;
}

QByteArray crlf_line_breaks(QByteArrayView bytes)
{
    const qsizetype added = lone_line_breaks(bytes.data(), bytes.size());
    if (added == 0)
        return bytes.toByteArray();
    QByteArray result(bytes.size() + added, Qt::Uninitialized);
    write_crlf(bytes.data(), bytes.size(), result.data());
    return result;
}

QByteArray crlf_line_breaks(const QByteArray &bytes)
{
    if (lone_line_breaks(bytes.constData(), bytes.size()) == 0)
        return bytes;
    return crlf_line_breaks(QByteArrayView(bytes));
}

QString crlf_line_breaks(QStringView text)
{
    const auto *data = reinterpret_cast<const char16_t *>(text.utf16());
    const qsizetype added = lone_line_breaks(data, text.size());
    if (added == 0)
        return text.toString();
    QString result(text.size() + added, Qt::Uninitialized);
    write_crlf(data, text.size(), reinterpret_cast<char16_t *>(result.data()));
    return result;
}

QString crlf_line_breaks(const QString &text)
{
    if (lone_line_breaks(reinterpret_cast<const char16_t *>(text.utf16()), text.size()) == 0)
        return text;
    return crlf_line_breaks(QStringView(text));
}

QString charset_name(Charset charset)
{
    switch (charset) {
    case Charset::Utf8:
        return u"UTF-8"_s;
    case Charset::Windows1251:
        return u"windows-1251"_s;
    case Charset::Latin1:
        return u"ISO-8859-1"_s;
    case Charset::Utf16LittleEndian:
        return u"UTF-16LE"_s;
    case Charset::Utf16BigEndian:
        return u"UTF-16BE"_s;
    }
    return {};
}

} // namespace zarvik
