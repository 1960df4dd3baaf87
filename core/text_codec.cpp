// Encoding detection and the conversions between a document file's bytes and its text.
#include "core/text_codec.h"

#include "core/charset_declaration.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

using namespace Qt::StringLiterals;

namespace zarvik {

namespace {

// Qt reads and writes windows-1251 through ICU. ICU maps 0x98, unassigned in the code page, to U+0098, so
// every byte has a character of its own and survives a round trip (a test checks all 256). Without ICU, Qt
// would know no windows-1251 and a page would read as empty text: stopping beats saving that over the file.
template <typename Converter> Converter windows1251_converter()
{
    Converter converter("windows-1251", QStringConverter::Flag::Stateless);
    if (!converter.isValid())
        qFatal("This Qt has no windows-1251 converter (it was built without ICU).");
    return converter;
}

struct ReverseEntry
{
    char16_t unicode;
    unsigned char byte;
};

// The code page's upper half as ICU reads it, sorted by code point: checking a text character by character
// needs no converter call per character.
const std::array<ReverseEntry, 128> &windows1251_upper_half()
{
    static const std::array<ReverseEntry, 128> entries = [] {
        QByteArray bytes(128, Qt::Uninitialized);
        for (int i = 0; i < 128; ++i)
            bytes[i] = static_cast<char>(0x80 + i);
        const QString characters = windows1251_converter<QStringDecoder>().decode(bytes);
        std::array<ReverseEntry, 128> sorted{};
        for (qsizetype i = 0; i < std::min<qsizetype>(characters.size(), 128); ++i)
            sorted[i] = {characters[i].unicode(), static_cast<unsigned char>(0x80 + i)};
        std::sort(sorted.begin(), sorted.end(),
                  [](const ReverseEntry &a, const ReverseEntry &b) { return a.unicode < b.unicode; });
        return sorted;
    }();
    return entries;
}

// The windows-1251 byte for a character, if the code page has one.
std::optional<char> windows1251_byte(char16_t unicode)
{
    if (unicode < 0x80)
        return static_cast<char>(unicode);
    const auto &upper_half = windows1251_upper_half();
    const auto found =
        std::lower_bound(upper_half.begin(), upper_half.end(), unicode,
                         [](const ReverseEntry &entry, char16_t value) { return entry.unicode < value; });
    if (found != upper_half.end() && found->unicode == unicode)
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
    // A lone surrogate has no UTF-8 form, so the editor's own copy could not hold it: U+FFFD takes its place.
    for (qsizetype i = first_lone_surrogate(text); i >= 0;) {
        out[i] = QChar::ReplacementCharacter;
        const qsizetype next = first_lone_surrogate(QStringView(text).sliced(i + 1));
        i = next < 0 ? -1 : i + 1 + next;
    }
    return text;
}

// UTF-16 after a byte-order mark is taken when it is whole (an even length) and its surrogates are paired,
// all but a few: a file written by a careless program still opens as the text it is. More lone ones mean
// other bytes, as a windows-1251 text that happens to start with "яю" (FF FE).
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
    qsizetype lone = 0;
    for (qsizetype i = 0; i < units; ++i) {
        const char16_t unit = unit_at(i);
        if (!QChar::isSurrogate(unit))
            continue;
        if (QChar::isHighSurrogate(unit) && i + 1 < units && QChar::isLowSurrogate(unit_at(i + 1)))
            ++i;
        else
            ++lone;
    }
    return lone <= 1 + units / 100;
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
        unsigned char byte = '?'; // encode_text writes an ASCII byte for a character the charset lacks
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

qsizetype first_lone_surrogate_unit(QByteArrayView file_bytes, TextEncoding encoding)
{
    if (encoding.charset != Charset::Utf16LittleEndian && encoding.charset != Charset::Utf16BigEndian)
        return -1;
    if (encoding.byte_order_mark && file_bytes.startsWith(byte_order_mark_bytes(encoding.charset)))
        file_bytes = file_bytes.sliced(2);
    QString units(file_bytes.size() / 2, Qt::Uninitialized);
    auto *out = reinterpret_cast<char16_t *>(units.data());
    if (encoding.charset == Charset::Utf16LittleEndian)
        qFromLittleEndian<char16_t>(file_bytes.data(), units.size(), out);
    else
        qFromBigEndian<char16_t>(file_bytes.data(), units.size(), out);
    return first_lone_surrogate(units);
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
    return windows1251_converter<QStringDecoder>().decode(file_bytes);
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
    bytes = windows1251_converter<QStringEncoder>().encode(text); // has no mark; SUB for a missing character
    return bytes;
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
