// Tests encoding detection, decoding and encoding without loss, and the encoding a save picks.
#include "test_environment.h"

#include "core/charset_declaration.h"
#include "core/document_loading.h"
#include "core/text_codec.h"

#include <QRandomGenerator>
#include <optional>

using namespace Qt::StringLiterals;
using zarvik::Charset;
using zarvik::TextEncoding;

namespace {

// "Привет" in windows-1251.
const QByteArray privet_1251 = "\xCF\xF0\xE8\xE2\xE5\xF2"_ba;

// The label goes in verbatim, so a table can declare a name that is unknown or spelled in another
// case.
QString meta(const QString &label)
{
    return u"<meta charset=\""_s + label + u"\">"_s;
}

// A character of the charset's repertoire: any of the 256 of a single-byte one, else a code point that is
// ASCII half the time, else from the BMP or above it (never a lone surrogate).
QString random_character(QRandomGenerator &random, Charset charset)
{
    // UTF-16 and UTF-8 can hold any code point, so the character is drawn by number. Kinds 0 and 1
    // give ASCII, kind 2 gives 0x80 to 0xD7FF, kind 3 gives 0xE000 to 0x10FFFF. The upper bounds
    // are exclusive, and the gap between the last two ranges is exactly the surrogates.
    if (!zarvik::is_ascii_compatible(charset) || charset == Charset::Utf8) {
        const quint32 kind = random.bounded(4);
        char32_t code_point = kind < 2    ? random.bounded(0x80)
                              : kind == 2 ? random.bounded(0x80, 0xD800)
                                          : random.bounded(0xE000, 0x110000);
        return QString::fromUcs4(&code_point, 1);
    }
    // Drawing a byte and decoding it reaches the whole repertoire of a single-byte charset and
    // nothing outside it, so such a character can always be encoded again.
    const char byte = static_cast<char>(random.bounded(256));
    return zarvik::decode_text(QByteArrayView(&byte, 1), {charset, false});
}

} // namespace

// Follows text through the whole path of a file: bytes to a detected encoding, to a QString, to
// the encoding a save chooses, and back to bytes. The early tables pin each step alone, and the
// later tests chain the steps over random pages and a damaged UTF-16 file. The rule behind them is
// that what is written must open as the same text.
class TestTextCodec : public QObject
{
    Q_OBJECT

private slots:
    void detect_encoding_data();
    void detect_encoding();
    void decode_then_encode_gives_the_same_bytes_data();
    void decode_then_encode_gives_the_same_bytes();
    void every_byte_survives_single_byte_charsets_data();
    void every_byte_survives_single_byte_charsets();
    void windows1251_characters_data();
    void windows1251_characters();
    void byte_order_marks_data();
    void byte_order_marks();
    void first_unencodable_data();
    void first_unencodable();
    void charset_names_are_understood_in_declarations_data();
    void charset_names_are_understood_in_declarations();
    void save_encoding_data();
    void save_encoding();
    void lossless_encoding_data();
    void lossless_encoding();
    void saved_page_opens_as_written_data();
    void saved_page_opens_as_written();
    void lone_surrogate_in_utf16_is_replaced_and_placed();
};

// The rows fix an order of evidence. A byte order mark counts if the bytes after it fit it; then
// non-ASCII text that is valid UTF-8 is UTF-8 whatever it declares; then a declaration decides;
// ASCII without one is UTF-8, and other bytes fall back to windows-1251.
void TestTextCodec::detect_encoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Charset>("charset");
    QTest::addColumn<bool>("byte_order_mark");

    QTest::newRow("empty") << QByteArray() << Charset::Utf8 << false;
    QTest::newRow("ascii page") << "<html><body>x</body></html>\r\n"_ba << Charset::Utf8 << false;
    QTest::newRow("utf-8 without mark") << u"<p>Привет, мир</p>"_s.toUtf8() << Charset::Utf8 << false;
    QTest::newRow("utf-8 four-byte character") << "a\xF0\x9F\x98\x80"_ba << Charset::Utf8 << false;
    QTest::newRow("utf-8 with mark") << "\xEF\xBB\xBF"_ba + u"Привет"_s.toUtf8() << Charset::Utf8 << true;
    QTest::newRow("utf-8 mark alone") << "\xEF\xBB\xBF"_ba << Charset::Utf8 << true;
    // The bytes after the mark are not UTF-8, so the mark is not believed either: its three bytes
    // become ordinary windows-1251 characters and the flag is false.
    QTest::newRow("utf-8 mark over windows-1251")
        << "\xEF\xBB\xBF"_ba + privet_1251 << Charset::Windows1251 << false;
    QTest::newRow("utf-16le mark") << "\xFF\xFE<\0h\0"_ba << Charset::Utf16LittleEndian << true;
    QTest::newRow("utf-16be mark") << "\xFE\xFF\0<\0h"_ba << Charset::Utf16BigEndian << true;
    // Five bytes cannot be whole two-byte units, so the mark is taken for two windows-1251
    // letters.
    QTest::newRow("utf-16le mark, odd length") << "\xFF\xFE<\0h"_ba << Charset::Windows1251 << false;
    QTest::newRow("windows-1251 starting with ya-yu") << "\xFF\xFE\xFF"_ba << Charset::Windows1251 << false;
    QTest::newRow("windows-1251 without declaration")
        << "<p>"_ba + privet_1251 + "</p>"_ba << Charset::Windows1251 << false;
    QTest::newRow("windows-1251 meta charset")
        << "<meta charset=\"windows-1251\"><p>"_ba + privet_1251 << Charset::Windows1251 << false;
    // The page is pure ASCII and would fit either charset, so the bytes say nothing against the
    // declaration and it decides.
    QTest::newRow("declaration beats valid utf-8")
        << "<head><meta charset=windows-1251></head>x"_ba << Charset::Windows1251 << false;
    QTest::newRow("utf-8 text declaring windows-1251")
        << "<meta charset=\"windows-1251\"><p>"_ba + u"Привет"_s.toUtf8() << Charset::Utf8 << false;
    QTest::newRow("utf-8 text declaring latin-1")
        << "<meta charset=\"iso-8859-1\">"_ba + u"café"_s.toUtf8() << Charset::Utf8 << false;
    // "Рё" in windows-1251 is D0 B8, "и" in UTF-8: the rule above reads it as UTF-8 (save avoids writing it).
    QTest::newRow("windows-1251 bytes that are valid utf-8")
        << "<meta charset=\"windows-1251\">\xD0\xB8"_ba << Charset::Utf8 << false;
    QTest::newRow("declared utf-8 that is valid")
        << "<meta charset=\"utf-8\">"_ba + u"Ж"_s.toUtf8() << Charset::Utf8 << false;
    QTest::newRow("declared utf-8 that is not")
        << "<meta charset=\"utf-8\">"_ba + privet_1251 << Charset::Windows1251 << false;
    QTest::newRow("unknown name, valid utf-8")
        << "<meta charset=\"koi8-r\">"_ba + u"Ж"_s.toUtf8() << Charset::Utf8 << false;
    // Zero bytes are valid in UTF-8, and without a mark they are not taken as a sign of UTF-16.
    QTest::newRow("nul bytes, valid utf-8") << "a\0b\0"_ba << Charset::Utf8 << false;
    QTest::newRow("nul bytes and invalid utf-8") << "a\0b\xC3\0\xFF\x98"_ba << Charset::Windows1251 << false;
    // C0 AF would decode to U+002F, which has a one-byte form. UTF-8 allows only the shortest
    // form, so the bytes are not UTF-8.
    QTest::newRow("overlong slash") << "\xC0\xAF"_ba << Charset::Windows1251 << false;
    QTest::newRow("encoded surrogate") << "\xED\xA0\x80"_ba << Charset::Windows1251 << false;
    // These four bytes work out to U+110000, one past the last code point.
    QTest::newRow("above U+10FFFF") << "\xF4\x90\x80\x80"_ba << Charset::Windows1251 << false;
    // Sixteen ASCII bytes come first, so a check that passes over ASCII in blocks must still look
    // at what follows them.
    QTest::newRow("invalid after long ascii")
        << "0123456789abcdef\xC0\xAF"_ba << Charset::Windows1251 << false;
    // D0 is at index 7 and 96 at index 8, so the character straddles the first eight-byte step and
    // must not be taken for two broken halves.
    QTest::newRow("sequence across eight-byte steps")
        << "0123456\xD0\x96"_ba + QByteArray(20, 'x') << Charset::Utf8 << false;
    // E2 starts a three-byte sequence and only two bytes are left, so the end of the data makes it
    // invalid.
    QTest::newRow("cut-off sequence at the end") << "ab\xE2\x82"_ba << Charset::Windows1251 << false;
}

void TestTextCodec::detect_encoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Charset, charset);
    QFETCH(bool, byte_order_mark);

    QCOMPARE(zarvik::detect_encoding(bytes), (TextEncoding{charset, byte_order_mark}));
}

void TestTextCodec::decode_then_encode_gives_the_same_bytes_data()
{
    // Reuses the detection table, columns included, so every kind of file found there must also
    // survive a round trip. The rows added below have to fill the same three columns.
    detect_encoding_data();
    // Only the first mark is dropped on reading. The second stays in the text as U+FEFF and has to
    // be written back, or the file would lose three bytes.
    QTest::newRow("two utf-8 marks") << "\xEF\xBB\xBF\xEF\xBB\xBFx"_ba << Charset::Utf8 << true;
    QTest::newRow("utf-16be mark, surrogate pair")
        << "\xFE\xFF\xD8\x3D\xDE\x00"_ba << Charset::Utf16BigEndian << true;
    // U+FFFF, U+FFFE and U+10FFFF are noncharacters but well-formed UTF-8, so they must be kept
    // and not replaced.
    QTest::newRow("utf-8 noncharacters")
        << "\xEF\xBF\xBF\xEF\xBF\xBE\xF4\x8F\xBF\xBF"_ba << Charset::Utf8 << false;
}

// Whatever the detector picks, the text it yields writes back to the very bytes the file held.
void TestTextCodec::decode_then_encode_gives_the_same_bytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Charset, charset);

    const TextEncoding encoding = zarvik::detect_encoding(bytes);
    QCOMPARE(encoding.charset, charset);
    const QString text = zarvik::decode_text(bytes, encoding);
    // Checked before encoding: -1 means that the charset has a place for every character the
    // decoder produced.
    QCOMPARE(zarvik::first_unencodable(text, encoding.charset), -1);
    QCOMPARE(zarvik::encode_text(text, encoding), bytes);
}

void TestTextCodec::every_byte_survives_single_byte_charsets_data()
{
    QTest::addColumn<Charset>("charset");
    QTest::newRow("windows-1251") << Charset::Windows1251;
    QTest::newRow("latin-1") << Charset::Latin1;
}

void TestTextCodec::every_byte_survives_single_byte_charsets()
{
    QFETCH(Charset, charset);

    QByteArray all_bytes;
    // The counter is an int because a char could not reach 256 and the loop would not end.
    for (int byte = 0; byte < 256; ++byte)
        all_bytes.append(static_cast<char>(byte));
    const QString text = zarvik::decode_text(all_bytes, {charset, false});
    QCOMPARE(text.size(), 256);
    QCOMPARE(QSet<QChar>(text.begin(), text.end()).size(), 256); // no two bytes share a character
    QCOMPARE(zarvik::first_unencodable(text, charset), -1);
    QCOMPARE(zarvik::encode_text(text, {charset, false}), all_bytes);
}

void TestTextCodec::windows1251_characters_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("lower case") << privet_1251 << u"Привет"_s;
    QTest::newRow("capitals A and Ya") << "\xC0\xDF"_ba << u"АЯ"_s;
    // These two letters sit outside the run C0-FF that holds the rest of the Russian alphabet, so
    // a plain offset from the code point would miss them.
    QTest::newRow("Yo and yo") << "\xA8\xB8"_ba << u"Ёё"_s;
    QTest::newRow("Ukrainian and Belarusian")
        << "\xAA\xBA\xAF\xBF\xB2\xB3\xA5\xB4\xA1\xA2"_ba << u"ЄєЇїІіҐґЎў"_s;
    QTest::newRow("punctuation") << "\x85\x96\x97\xAB\xBB\x84\x93\x94"_ba << u"…–—«»„“”"_s;
    QTest::newRow("signs") << "\x88\xB9\x99\xA0"_ba << u"€№™\u00A0"_s;
    // The charset assigns no character to 0x98. It becomes the control character with the same
    // number, so the byte can be written back.
    QTest::newRow("unassigned 0x98") << "\x98"_ba << u"\u0098"_s;
}

void TestTextCodec::windows1251_characters()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);

    QCOMPARE(zarvik::decode_text(bytes, {Charset::Windows1251, false}), text);
    QCOMPARE(zarvik::encode_text(text, {Charset::Windows1251, false}), bytes);
}

void TestTextCodec::byte_order_marks_data()
{
    QTest::addColumn<Charset>("charset");
    QTest::addColumn<bool>("byte_order_mark");
    QTest::addColumn<QByteArray>("bytes");

    // The literal is split after BF because a hex escape takes every hex digit that follows, and
    // the letter "a" is one.
    QTest::newRow("utf-8 with mark") << Charset::Utf8 << true
                                     << "\xEF\xBB\xBF"
                                        "a\xD0\x96"_ba;
    QTest::newRow("utf-8 without") << Charset::Utf8 << false << "a\xD0\x96"_ba;
    QTest::newRow("utf-16le with mark")
        << Charset::Utf16LittleEndian << true << "\xFF\xFE\x61\x00\x16\x04"_ba;
    QTest::newRow("utf-16be with mark") << Charset::Utf16BigEndian << true << "\xFE\xFF\x00\x61\x04\x16"_ba;
    // With no mark in the bytes, the byte order comes only from the encoding passed in: U+0416 is
    // 16 04 here and 04 16 in the big-endian row.
    QTest::newRow("utf-16le without") << Charset::Utf16LittleEndian << false << "\x61\x00\x16\x04"_ba;
    // The mark is asked for and still not written: a single-byte charset has none, and the two
    // bytes are just the two letters.
    QTest::newRow("windows-1251 never has one") << Charset::Windows1251 << true << "a\xC6"_ba;
}

// The mark is written on request and skipped on reading, never turned into text.
void TestTextCodec::byte_order_marks()
{
    QFETCH(Charset, charset);
    QFETCH(bool, byte_order_mark);
    QFETCH(QByteArray, bytes);

    const QString text = u"aЖ"_s;
    QCOMPARE(zarvik::encode_text(text, {charset, byte_order_mark}), bytes);
    QCOMPARE(zarvik::decode_text(bytes, {charset, byte_order_mark}), text);
}

void TestTextCodec::first_unencodable_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Charset>("charset");
    QTest::addColumn<int>("index");

    const QString lone_high = QString(QChar(0xD83D));
    const QString lone_low = QString(QChar(0xDE00));
    // Together the two halves are U+1F600. The rows use them joined, apart and in reverse, since
    // only a high surrogate followed by a low one is a character.
    const QString pair = QString(QChar(0xD83D)) + QChar(0xDE00);

    QTest::newRow("empty") << QString() << Charset::Windows1251 << -1;
    QTest::newRow("cyrillic and euro in windows-1251")
        << u"Цена: 5 €, «скидка»"_s << Charset::Windows1251 << -1;
    QTest::newRow("accent in windows-1251") << u"Café"_s << Charset::Windows1251 << 3;
    QTest::newRow("chinese in windows-1251") << u"ab日"_s << Charset::Windows1251 << 2;
    // The index counts UTF-16 units and names the first half of the pair, not its second.
    QTest::newRow("emoji in windows-1251") << u"x"_s + pair << Charset::Windows1251 << 1;
    QTest::newRow("accent in latin-1") << u"Café"_s << Charset::Latin1 << -1;
    QTest::newRow("cyrillic in latin-1") << u"abЖ"_s << Charset::Latin1 << 2;
    QTest::newRow("euro in latin-1") << u"€"_s << Charset::Latin1 << 0;
    QTest::newRow("anything in utf-8") << u"日本 Ж €"_s + pair << Charset::Utf8 << -1;
    QTest::newRow("lone high surrogate at the end, utf-8") << u"ab"_s + lone_high << Charset::Utf8 << 2;
    QTest::newRow("lone low surrogate, utf-8") << u"a"_s + lone_low + u"b"_s << Charset::Utf8 << 1;
    // A low surrogate that comes first has no partner, so the place is 0 even though a high one
    // follows.
    QTest::newRow("reversed pair, utf-16") << lone_low + lone_high << Charset::Utf16LittleEndian << 0;
    // The pair fills units 0 and 1 and is accepted; the high surrogate at 2 is followed by "x", so
    // it is the first one that cannot be written.
    QTest::newRow("pair then lone, utf-16") << pair + lone_high + u"x"_s << Charset::Utf16BigEndian << 2;
}

void TestTextCodec::first_unencodable()
{
    QFETCH(QString, text);
    QFETCH(Charset, charset);
    QFETCH(int, index);

    QCOMPARE(zarvik::first_unencodable(text, charset), index);
    // A result of -1 is a promise that the round trip is exact, and this holds the function to it.
    if (index < 0) {
        const TextEncoding encoding{charset, false};
        QCOMPARE(zarvik::decode_text(zarvik::encode_text(text, encoding), encoding), text);
    } else {
        // Writing anyway must not pass the character through as something that reads back the same.
        const TextEncoding encoding{charset, false};
        QVERIFY(zarvik::decode_text(zarvik::encode_text(text, encoding), encoding) != text);
    }
}

void TestTextCodec::charset_names_are_understood_in_declarations_data()
{
    QTest::addColumn<Charset>("charset");
    QTest::addColumn<QByteArray>("body"); // one that valid UTF-8 alone would not explain
    QTest::newRow("utf-8") << Charset::Utf8 << u"Ж"_s.toUtf8();
    // A page of pure ASCII would open as UTF-8 by default, so windows-1251 can only come from the
    // declared name.
    QTest::newRow("windows-1251") << Charset::Windows1251 << "x"_ba;
    // E9 alone is not valid UTF-8 and would open as windows-1251 without the declaration, so the
    // result shows that the name was understood.
    QTest::newRow("latin-1") << Charset::Latin1 << "\xE9"_ba;
}

// The preview names the page's encoding with charset_name: it must be a name that reads back the same.
void TestTextCodec::charset_names_are_understood_in_declarations()
{
    QFETCH(Charset, charset);
    QFETCH(QByteArray, body);

    const QByteArray page =
        "<meta charset=\""_ba + zarvik::charset_name(charset).toLatin1() + "\">"_ba + body;
    QCOMPARE(zarvik::detect_encoding(page), (TextEncoding{charset, false}));
}

// The settled charset is the one the page declared when its present encoding was accepted. A
// declaration equal to it changes nothing, a different one that is understood picks the charset of
// the save, and a byte order mark outranks both.
void TestTextCodec::save_encoding_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<TextEncoding>("current");
    QTest::addColumn<std::optional<Charset>>("settled");
    QTest::addColumn<TextEncoding>("expected");

    const QString privet = u"<p>Привет</p>"_s;
    const TextEncoding utf8{Charset::Utf8, false};
    const TextEncoding cp1251{Charset::Windows1251, false};
    const TextEncoding latin1{Charset::Latin1, false};
    const std::optional<Charset> none;

    QTest::newRow("new page without declaration") << privet << utf8 << none << utf8;
    QTest::newRow("new page declaring windows-1251")
        << meta(u"windows-1251"_s) + privet << utf8 << none << cp1251;
    QTest::newRow("new page declaring latin-1 by http-equiv")
        << u"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=ISO-8859-1\">"_s << utf8 << none
        << latin1;
    QTest::newRow("new page declaring utf-16 is read as utf-8") << meta(u"utf-16"_s) << utf8 << none << utf8;
    QTest::newRow("unknown charset") << meta(u"koi8-r"_s) + privet << utf8 << none << utf8;
    QTest::newRow("declaration in a comment")
        << u"<!-- "_s + meta(u"windows-1251"_s) + u" -->"_s + privet << utf8 << none << utf8;
    // The file was opened as UTF-8 in spite of its declaration, which is still the settled one, so
    // saving does not convert it.
    QTest::newRow("opened over its declaration, unchanged")
        << meta(u"windows-1251"_s) + privet << utf8 << std::optional(Charset::Windows1251) << utf8;
    QTest::newRow("opened over its declaration, changed to latin-1")
        << meta(u"iso-8859-1"_s) << utf8 << std::optional(Charset::Windows1251) << latin1;
    QTest::newRow("opened over its declaration, declaration removed")
        << privet << utf8 << std::optional(Charset::Windows1251) << utf8;
    QTest::newRow("declared utf-8 over windows-1251 bytes, unchanged")
        << meta(u"utf-8"_s) + privet << cp1251 << std::optional(Charset::Utf8) << cp1251;
    // The settled charset is windows-1251 and the page now says UTF-8. That difference is an edit
    // of the declaration, so the save follows it.
    QTest::newRow("opened as declared, changed to utf-8")
        << meta(u"utf-8"_s) + privet << cp1251 << std::optional(Charset::Windows1251) << utf8;
    QTest::newRow("opened without declaration, one added")
        << meta(u"UTF-8"_s) + privet << cp1251 << none << utf8;
    QTest::newRow("utf-8 mark beats the declaration")
        << meta(u"windows-1251"_s) + privet << TextEncoding{Charset::Utf8, true} << none
        << TextEncoding{Charset::Utf8, true};
    QTest::newRow("utf-16 mark beats the declaration")
        << meta(u"utf-8"_s) << TextEncoding{Charset::Utf16BigEndian, true} << none
        << TextEncoding{Charset::Utf16BigEndian, true};
    // The spaces fill the whole window, so the declaration starts just beyond the part that is
    // searched and counts as absent.
    QTest::newRow("declaration past the window")
        << QString(zarvik::declaration_window, u' ') + meta(u"windows-1251"_s) << utf8 << none << utf8;
    // In windows-1251 each character is one byte, so a file written that way has the declaration in reach.
    QTest::newRow("declaration in the window after much Cyrillic")
        << QString(3000, u'Ж') + meta(u"windows-1251"_s) << utf8 << none << cp1251;
}

void TestTextCodec::save_encoding()
{
    QFETCH(QString, text);
    QFETCH(TextEncoding, current);
    QFETCH(std::optional<Charset>, settled);
    QFETCH(TextEncoding, expected);

    QCOMPARE(zarvik::save_encoding(text, current, settled), expected);
}

// A charset is kept only if it can write every character and its bytes are then detected as that
// same text. Otherwise UTF-8 is chosen, even against the page's own declaration.
void TestTextCodec::lossless_encoding_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<Charset>("expected");

    const TextEncoding cp1251{Charset::Windows1251, false};
    const TextEncoding latin1{Charset::Latin1, false};
    const QString declares_1251 = meta(u"windows-1251"_s);
    const QString declares_latin1 = meta(u"iso-8859-1"_s);

    QTest::newRow("windows-1251 text") << declares_1251 + u"Привет, мир"_s << cp1251 << Charset::Windows1251;
    // Nothing but the declaration tells these bytes from UTF-8, and it is enough for them to open
    // as windows-1251.
    QTest::newRow("ASCII only") << declares_1251 + u"abc"_s << cp1251 << Charset::Windows1251;
    QTest::newRow("character windows-1251 lacks")
        << declares_1251 + u"Привет 中"_s << cp1251 << Charset::Utf8;
    QTest::newRow("windows-1251 bytes that read as utf-8")
        << declares_1251 + u"Рё"_s << cp1251 << Charset::Utf8;
    // The three letters are written as E1 80 81, which is a valid UTF-8 form of U+1001, so the
    // page would open with one wrong character.
    QTest::newRow("three-byte form") << declares_1251 + u"б\u0402\u0403"_s << cp1251 << Charset::Utf8;
    // The first byte is now E0, after which 80 would be an overlong form. The bytes are not UTF-8,
    // so windows-1251 can stay.
    QTest::newRow("overlong three-byte form")
        << declares_1251 + u"а\u0402\u0403"_s << cp1251 << Charset::Windows1251;
    // D0 B8 alone would pass for UTF-8, but the last letter leaves a D0 with nothing after it. One
    // invalid sequence is enough to rule UTF-8 out for the whole page.
    QTest::newRow("cut off at the end") << declares_1251 + u"Рё Р"_s << cp1251 << Charset::Windows1251;
    QTest::newRow("latin-1 text") << declares_latin1 + u"café"_s << latin1 << Charset::Latin1;
    // The two characters are the bytes C3 A9, which UTF-8 reads as "é".
    QTest::newRow("latin-1 bytes that read as utf-8") << declares_latin1 + u"Ã©"_s << latin1 << Charset::Utf8;
    QTest::newRow("overlong form is not utf-8") << declares_latin1 + u"À¯"_s << latin1 << Charset::Latin1;
    QTest::newRow("encoded surrogate is not utf-8")
        << declares_latin1 + u"í\u00A0\u0080"_s << latin1 << Charset::Latin1;
    QTest::newRow("latin-1 lacks Cyrillic") << declares_latin1 + u"Ж"_s << latin1 << Charset::Utf8;
    QTest::newRow("utf-8 stays") << u"Ж中"_s << TextEncoding{Charset::Utf8, false} << Charset::Utf8;
    QTest::newRow("utf-16 stays") << u"Ж中"_s << TextEncoding{Charset::Utf16LittleEndian, true}
                                  << Charset::Utf16LittleEndian;
}

// The encoding chosen always opens as the same text.
void TestTextCodec::lossless_encoding()
{
    QFETCH(QString, text);
    QFETCH(TextEncoding, encoding);
    QFETCH(Charset, expected);

    const TextEncoding chosen = zarvik::lossless_encoding(text, encoding);
    QCOMPARE(chosen.charset, expected);
    const QByteArray bytes = zarvik::encode_text(text, chosen);
    // Reads with the encoding detected from the bytes, not with the chosen one, because opening
    // the file later has only the bytes to go by.
    QCOMPARE(zarvik::decode_text(bytes, zarvik::detect_encoding(bytes)), text);
}

void TestTextCodec::saved_page_opens_as_written_data()
{
    QTest::addColumn<QString>("label");        // the page's declaration
    QTest::addColumn<TextEncoding>("current"); // the document's encoding before the save
    QTest::addColumn<Charset>("repertoire");   // of the random text
    QTest::addColumn<TextEncoding>("read_as"); // how a browser reads the file: its mark, else the declaration

    const TextEncoding utf8{Charset::Utf8, false};
    QTest::newRow("new page, utf-8") << u"utf-8"_s << utf8 << Charset::Utf8 << utf8;
    QTest::newRow("new page, windows-1251")
        << u"windows-1251"_s << utf8 << Charset::Windows1251 << TextEncoding{Charset::Windows1251, false};
    QTest::newRow("new page, latin-1")
        << u"ISO-8859-1"_s << utf8 << Charset::Latin1 << TextEncoding{Charset::Latin1, false};
    // Readable as ASCII, a declaration cannot be in UTF-16: browsers take the name for UTF-8.
    QTest::newRow("new page, utf-16 named") << u"utf-16"_s << utf8 << Charset::Utf8 << utf8;
    QTest::newRow("utf-16le document") << u"utf-16"_s << TextEncoding{Charset::Utf16LittleEndian, true}
                                       << Charset::Utf8 << TextEncoding{Charset::Utf16LittleEndian, true};
    QTest::newRow("utf-16be document") << u"utf-16be"_s << TextEncoding{Charset::Utf16BigEndian, true}
                                       << Charset::Utf8 << TextEncoding{Charset::Utf16BigEndian, true};
    // The mark wins over the declared windows-1251, so both the save and the browser stay with
    // UTF-8.
    QTest::newRow("utf-8 document with a mark") << u"windows-1251"_s << TextEncoding{Charset::Utf8, true}
                                                << Charset::Windows1251 << TextEncoding{Charset::Utf8, true};
}

// Saved by the rules and opened again, a page shows the text it had, its bytes are what a browser reads the
// same way, and saving the reopened page writes the same bytes.
void TestTextCodec::saved_page_opens_as_written()
{
    QFETCH(QString, label);
    QFETCH(TextEncoding, current);
    QFETCH(Charset, repertoire);
    QFETCH(TextEncoding, read_as);

    // The seed is fixed, so each run builds the same pages and a failure can be repeated.
    QRandomGenerator random(1251);
    for (int round = 0; round < 300; ++round) {
        QString body;
        // The first hundred bodies have 0 to 3 characters and the others up to 399. Short ones are
        // the likelier to form valid UTF-8 by chance, which is the case that makes a save leave
        // the declared charset.
        const int length = int(random.bounded(round < 100 ? 4 : 400));
        for (int i = 0; i < length; ++i)
            body += random_character(random, repertoire);
        const QString page = u"<html><head>"_s + meta(label) + u"</head><body>"_s + body;

        // Nothing is settled for a new page, so its declaration decides first. lossless_encoding
        // must come second, since it tests the charset that save_encoding picked.
        const TextEncoding encoding =
            zarvik::lossless_encoding(page, zarvik::save_encoding(page, current, std::nullopt));
        const QByteArray bytes = zarvik::encode_text(page, encoding);
        const TextEncoding opened = zarvik::detect_encoding(bytes);
        const QString reopened = zarvik::decode_text(bytes, opened);
        QCOMPARE(reopened, page);
        if (encoding == read_as) {
            QCOMPARE(zarvik::decode_text(bytes, read_as), page);
        } else {
            // Only where the declared charset's bytes would open as UTF-8 text does the save leave them.
            QCOMPARE(encoding, (TextEncoding{Charset::Utf8, false}));
            // Shows that the change to UTF-8 was needed: bytes in the declared charset would have
            // opened as some other text.
            const QByteArray declared_bytes = zarvik::encode_text(page, read_as);
            QVERIFY(zarvik::decode_text(declared_bytes, zarvik::detect_encoding(declared_bytes)) != page);
        }
        // The page is now treated as an opened document: its encoding is the detected one and its
        // declaration is settled. A page saved as UTF-8 over a windows-1251 declaration therefore
        // stays as it is.
        const TextEncoding again = zarvik::lossless_encoding(
            reopened, zarvik::save_encoding(reopened, opened, zarvik::declared_charset(reopened)));
        QCOMPARE(zarvik::encode_text(reopened, again), bytes);
    }
}

// A UTF-16 file with a lone surrogate opens as the text it is, with the place named, and saves as UTF-16
// that every reader takes: nothing turns its line breaks into single bytes.
void TestTextCodec::lone_surrogate_in_utf16_is_replaced_and_placed()
{
    // The hex escape ends at the Cyrillic letter after it, which is no hex digit, so the unit is
    // exactly D800.
    const QString written = u"<p>Привет</p>\nвторая \xD800строка\r\nтретья"_s;
    const TextEncoding utf16{Charset::Utf16BigEndian, true};
    // The bytes are put together by hand, high byte first, because encode_text does not write a
    // lone surrogate as it stands.
    QByteArray bytes = zarvik::byte_order_mark_bytes(Charset::Utf16BigEndian).toByteArray();
    for (const QChar c : written) {
        bytes.append(char(c.unicode() >> 8));
        bytes.append(char(c.unicode() & 0xFF));
    }

    // A few lone surrogates are a careless writer's; more than the text around them, other bytes.
    QCOMPARE(zarvik::detect_encoding("\xFF\xFE\x00\xD8<\0"_ba),
             (TextEncoding{Charset::Utf16LittleEndian, true}));
    // Three of the four units are lone surrogates, so the mark is not believed. The length is
    // even, so it is their number and not the length that decides.
    QCOMPARE(zarvik::detect_encoding("\xFF\xFE\x00\xDC\x00\xDC\x01\xD8<\0"_ba),
             (TextEncoding{Charset::Windows1251, false}));

    const zarvik::LoadedDocument loaded = zarvik::decode_document(bytes);
    QCOMPARE(loaded.encoding, utf16);
    // The surrogate has become U+FFFD and the single "\n" a CR LF, while the break that already
    // was CR LF is not doubled.
    QCOMPARE(loaded.text, u"<p>Привет</p>\r\nвторая \uFFFDстрока\r\nтретья"_s);
    QCOMPARE(loaded.replaced_line, 2);
    // Line and column count from 1: seven characters, the space included, stand before the
    // replaced one.
    QCOMPARE(loaded.replaced_column, 8);
    QCOMPARE(QString::fromUtf8(loaded.utf8_crlf), loaded.text);

    const QByteArray saved = zarvik::encode_text(loaded.text, loaded.encoding);
    QCOMPARE(saved.size() % 2, 0);
    QCOMPARE(zarvik::detect_encoding(saved), utf16);
    QCOMPARE(zarvik::decode_text(saved, utf16), loaded.text);
    // Zero means that nothing was replaced. The U+FFFD now in the file is an ordinary character
    // and is not reported again.
    QCOMPARE(zarvik::decode_document(saved).replaced_line, 0);
}

ZARVIK_CORE_TEST_MAIN(TestTextCodec)
#include "tst_text_codec.moc"
