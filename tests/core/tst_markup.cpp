// Tests the wizards' markup builders, the table wizard's count reading and its size limits.
#include "test_environment.h"

#include "core/markup.h"

#include <QRegularExpression>
#include <limits>

using namespace Qt::StringLiterals;

// Checks the text that the wizards' builders produce for body, link, image and table tags,
// character by character, since it goes into the user's page as it stands. Each data function
// fills rows of input fields and expected output, and the matching test passes one row at a time
// to the builder. Table rows and columns arrive as typed text, so the number reader is tested
// alone first and then through the builder, where its results decide the table's shape or a
// refusal. A refused table gives an error message and no markup.
Q_DECLARE_METATYPE(zarvik::BodyFields)
Q_DECLARE_METATYPE(zarvik::LinkFields)
Q_DECLARE_METATYPE(zarvik::ImageFields)
Q_DECLARE_METATYPE(zarvik::TableFields)

namespace {

// A table skeleton spelled out line by line, for comparing whole outputs.
QString skeleton(const QString &header, int rows, int cells_per_row)
{
    // The header is passed in because it alone depends on the border and colours. Lines are
    // joined, not terminated, so nothing follows the closing tag; with no rows the result is just
    // the header and that tag.
    QStringList lines{header};
    for (int row = 0; row < rows; ++row) {
        lines << u" <tr>"_s;
        for (int cell = 0; cell < cells_per_row; ++cell)
            lines << u"   <td></td>"_s;
        lines << u" </tr>"_s;
    }
    lines << u"</table>"_s;
    return lines.join(u"\r\n"_s);
}

// What the builder writes for a border of "0" when neither colour is chosen; the shape tests leave
// both colours at their defaults to match it.
const QString plain_header = u"<table bgcolor=\"\" border=\"0\" bordercolor=\"\" >"_s;

} // namespace

class TestMarkup : public QObject
{
    Q_OBJECT

private slots:
    void body_data();
    void body();
    void link_data();
    void link();
    void image_data();
    void image();
    void read_count_data();
    void read_count();
    void border_text_data();
    void border_text();
    void table_exact_data();
    void table_exact();
    void table_shape_data();
    void table_shape();
    void table_limits_data();
    void table_limits();
};

void TestMarkup::body_data()
{
    QTest::addColumn<zarvik::BodyFields>("fields");
    QTest::addColumn<QString>("expected");

    // The defaults are not empty: five colours are preset, and empty margins still write their
    // attribute names with nothing after the equals sign.
    QTest::newRow("initial form") << zarvik::BodyFields{}
                                  << u"<body bgcolor=\"White\" background=\"\" text=\"Black\" link=\"Blue\" "
                                     "vlink=\"Purple\" alink=\"Red\" title=\"\" id=\"\" class=\"\" "
                                     "leftmargin= topmargin=></body>"_s;

    // Margins are written without quotes, and bgproperties appears only when the background is
    // fixed, after the margins.
    zarvik::BodyFields fixed;
    fixed.left_margin = u"10"_s;
    fixed.top_margin = u"5"_s;
    fixed.fixed_background = true;
    QTest::newRow("margins and fixed background")
        << fixed
        << u"<body bgcolor=\"White\" background=\"\" text=\"Black\" link=\"Blue\" vlink=\"Purple\" "
           u"alink=\"Red\" "
           "title=\"\" id=\"\" class=\"\" leftmargin=10 topmargin=5 bgproperties=\"FIXED\"></body>"_s;

    // Distinct values in every slot show a swapped field; quotes and brackets go in unescaped.
    zarvik::BodyFields every;
    every.picture = u"C:\\Мои рисунки\\фон 1.jpg"_s;
    // Colours are indexes into a list of names. The five used here are all different and differ
    // from the defaults, so a slot that ignored its field would show: 0 is Aqua, 3 Fuchsia, 5
    // Green, 7 Maroon and 15 Yellow.
    every.background_colour = 0;
    every.text_colour = 3;
    every.link_colour = 5;
    every.visited_link_colour = 7;
    every.active_link_colour = 15;
    every.title = u"say \"hi\""_s;
    every.id = u"<main>"_s;
    every.class_name = u"a&b"_s;
    // The quotes belong to the value. The builder adds none around margins, so this one comes out
    // as leftmargin="4" while the plain 8 below stays bare.
    every.left_margin = u"\"4\""_s;
    every.top_margin = u"8"_s;
    QTest::newRow("every field") << every
                                 << u"<body bgcolor=\"Aqua\" background=\"C:\\Мои рисунки\\фон 1.jpg\" "
                                    "text=\"Fuchsia\" link=\"Green\" vlink=\"Maroon\" alink=\"Yellow\" "
                                    "title=\"say \"hi\"\" id=\"<main>\" class=\"a&b\" leftmargin=\"4\" "
                                    "topmargin=8></body>"_s;

    zarvik::BodyFields no_colour;
    // One index on each side of the list, whose last entry is 15. Both must give an empty name
    // instead of reading outside it; the attribute itself is still written.
    no_colour.background_colour = -1;
    no_colour.text_colour = 16;
    QTest::newRow("colour outside the list is empty")
        << no_colour
        << u"<body bgcolor=\"\" background=\"\" text=\"\" link=\"Blue\" vlink=\"Purple\" alink=\"Red\" "
           "title=\"\" id=\"\" class=\"\" leftmargin= topmargin=></body>"_s;
}

void TestMarkup::body()
{
    QFETCH(zarvik::BodyFields, fields);
    QFETCH(QString, expected);
    QCOMPARE(zarvik::build_body(fields), expected);
}

void TestMarkup::link_data()
{
    QTest::addColumn<zarvik::LinkFields>("fields");
    QTest::addColumn<QString>("expected");

    // The expected text ends in a space after the closing tag, which is part of the builder's
    // output.
    zarvik::LinkFields home;
    home.address = u"index.html"_s;
    home.target = u"_blank"_s;
    home.description = u"Домой"_s;
    QTest::newRow("address")
        << home << u"<a href=\"index.html\" target=\"_blank\" title=\"\" id=\"\" class=\"\">Домой</a> "_s;

    zarvik::LinkFields anchor;
    anchor.name = u"top"_s;
    QTest::newRow("name") << anchor << u"<a name=\"top\" target=\"\" title=\"\" id=\"\" class=\"\"></a> "_s;

    // Only href and name are left out when empty; target, title, id and class are written
    // regardless.
    QTest::newRow("nothing") << zarvik::LinkFields{}
                             << u"<a target=\"\" title=\"\" id=\"\" class=\"\"></a> "_s;

    // The form never lets both through, but the builder writes what it is given, in table order.
    zarvik::LinkFields both;
    // With both present two spaces stand between href and name, though either one alone is set off
    // by single spaces. The comparison is exact, so tidying the spacing in the builder would fail
    // this row.
    both.address = u"a.html"_s;
    both.name = u"b"_s;
    QTest::newRow("address and name")
        << both << u"<a href=\"a.html\"  name=\"b\" target=\"\" title=\"\" id=\"\" class=\"\"></a> "_s;

    zarvik::LinkFields every;
    // A single space is not empty, so href is written. Whether the attribute appears depends on
    // the text being empty, not on its being blank.
    every.address = u" "_s;
    every.target = u"t"_s;
    every.title = u"\"q\""_s;
    every.id = u"i"_s;
    every.class_name = u"c"_s;
    every.description = u"<b>x</b>"_s;
    QTest::newRow("blank address counts, values unescaped")
        << every << u"<a href=\" \" target=\"t\" title=\"\"q\"\" id=\"i\" class=\"c\"><b>x</b></a> "_s;
}

void TestMarkup::link()
{
    QFETCH(zarvik::LinkFields, fields);
    QFETCH(QString, expected);
    QCOMPARE(zarvik::build_link(fields), expected);
}

void TestMarkup::image_data()
{
    QTest::addColumn<zarvik::ImageFields>("fields");
    QTest::addColumn<QString>("expected");

    // Width and height are each left out on their own when empty, so one can appear without the
    // other. The remaining attributes are written even when empty.
    zarvik::ImageFields picture;
    picture.source = u"pic.gif"_s;
    picture.width = u"100"_s;
    picture.border = u"2"_s;
    picture.align = u"middle"_s;
    QTest::newRow("width without height")
        << picture
        << u"<img src=\"pic.gif\" width=\"100\" hspace=\"\" vspace=\"\" border=\"2\" align=\"middle\" alt=\"\">"_s;

    QTest::newRow("initial form")
        << zarvik::ImageFields{}
        << u"<img src=\"\" hspace=\"\" vspace=\"\" border=\"0\" align=\"\" alt=\"\">"_s;

    // Gives each field a different value, so two swapped attributes cannot cancel out; the quotes
    // inside alt go through unescaped.
    zarvik::ImageFields every;
    every.source = u"a b.png"_s;
    every.alt = u"\"Фото\""_s;
    every.width = u"1"_s;
    every.height = u"2"_s;
    every.hspace = u"3"_s;
    every.vspace = u"4"_s;
    every.border = u"10"_s;
    every.align = u"baseline"_s;
    QTest::newRow("every field")
        << every
        << u"<img src=\"a b.png\" width=\"1\" height=\"2\" hspace=\"3\" vspace=\"4\" "
           "border=\"10\" align=\"baseline\" alt=\"\"Фото\"\">"_s;

    zarvik::ImageFields tall;
    tall.height = u"50"_s;
    QTest::newRow("height without width")
        << tall << u"<img src=\"\" height=\"50\" hspace=\"\" vspace=\"\" border=\"0\" align=\"\" alt=\"\">"_s;
}

void TestMarkup::image()
{
    QFETCH(zarvik::ImageFields, fields);
    QFETCH(QString, expected);
    QCOMPARE(zarvik::build_image(fields), expected);
}

void TestMarkup::read_count_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("expected");

    // The ends of the 64-bit range, where numbers too large to hold must stop instead of wrapping
    // round.
    constexpr qint64 highest = std::numeric_limits<qint64>::max();
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();

    QTest::newRow("digits") << u"12"_s << qint64(12);
    QTest::newRow("leading zeros") << u"007"_s << qint64(7);
    QTest::newRow("plus") << u"+7"_s << qint64(7);
    // A minus sign counts only if the whole text was read as a number. The rows further down with
    // something left over, such as "-3abc" and "-3 ", give plain 3.
    QTest::newRow("minus, whole text") << u"-3"_s << qint64(-3);
    QTest::newRow("leading blanks") << u"   -4"_s << qint64(-4);
    QTest::newRow("stops at letters") << u"3abc"_s << qint64(3);
    QTest::newRow("stops early, sign dropped") << u"-3abc"_s << qint64(3);
    QTest::newRow("trailing blank stops early") << u"-3 "_s << qint64(3);
    QTest::newRow("exponent is not read") << u"1e3"_s << qint64(1);
    QTest::newRow("decimal point stops") << u"2.9"_s << qint64(2);
    QTest::newRow("no digits") << u"abc"_s << qint64(0);
    QTest::newRow("empty") << QString() << qint64(0);
    QTest::newRow("blanks only") << u"   "_s << qint64(0);
    QTest::newRow("sign only") << u"-"_s << qint64(0);
    QTest::newRow("blank after sign") << u"- 3"_s << qint64(0);
    // Only spaces are skipped at the front. A tab is an ordinary character that stops the reading
    // before any digit, so the result is 0.
    QTest::newRow("tab is not a blank") << u"\t3"_s << qint64(0);
    // Hexadecimal is announced by $, x, X, 0x or 0X, with leading spaces allowed and letters in
    // either case. A prefix with no digits after it gives 0.
    QTest::newRow("dollar hex") << u"$A"_s << qint64(10);
    QTest::newRow("dollar hex lower") << u"$ff"_s << qint64(255);
    QTest::newRow("x hex") << u"x10"_s << qint64(16);
    QTest::newRow("X hex mixed case") << u"X1f"_s << qint64(31);
    QTest::newRow("0x hex") << u"0x1F"_s << qint64(31);
    QTest::newRow("0X hex after blanks") << u"  0X2a"_s << qint64(42);
    QTest::newRow("hex stops early") << u"$1G"_s << qint64(1);
    QTest::newRow("prefix without digits") << u"0x"_s << qint64(0);
    QTest::newRow("dollar alone") << u"$"_s << qint64(0);
    QTest::newRow("no sign before dollar") << u"+$5"_s << qint64(0);
    // A sign rules out a hexadecimal prefix, so this reads as a decimal 0 that stops at the x.
    QTest::newRow("no sign before 0x") << u"-0x80000000"_s << qint64(0);
    QTest::newRow("hex letters without prefix") << u"ff"_s << qint64(0);
    // The prefix is one zero and an x. Here the two zeros are read as decimal digits and the x
    // ends the number.
    QTest::newRow("doubled zero is not a prefix") << u"00x5"_s << qint64(0);
    // Digits of other scripts, which QChar::isDigit() would accept, do not count as digits.
    QTest::newRow("other scripts' digits") << u"\u0663\uFF13"_s << qint64(0);
    QTest::newRow("beyond 32 bits") << u"99999999999"_s << qint64(99999999999);
    QTest::newRow("negative beyond 32 bits") << u"-99999999999"_s << qint64(-99999999999);
    QTest::newRow("largest") << u"9223372036854775807"_s << highest;
    // The lowest value has no positive counterpart in 64 bits, so a reader that builds the number
    // first and negates it afterwards has to treat this case with care.
    QTest::newRow("smallest") << u"-9223372036854775808"_s << lowest;
    QTest::newRow("huge decimal saturates") << u"123456789012345678901234567890"_s << highest;
    QTest::newRow("huge negative saturates") << u"-123456789012345678901234567890"_s << lowest;
    QTest::newRow("huge hex saturates") << u"$FFFFFFFFFFFFFFFFFFFFFFFF"_s << highest;
    // Two rules meet: the digits exceed the range, and the x drops the sign, so the result is the
    // highest value and not the lowest.
    QTest::newRow("huge, stopped early") << u"-99999999999999999999999x"_s << highest;
    // Read as a number and not as a bit pattern, so it is held at the highest value; taken as
    // signed 64-bit it would have been -1.
    QTest::newRow("64-bit hex pattern") << u"0xFFFFFFFFFFFFFFFF"_s << highest;
}

void TestMarkup::read_count()
{
    QFETCH(QString, text);
    QFETCH(qint64, expected);
    QCOMPARE(zarvik::read_count(text), expected);
}

void TestMarkup::border_text_data()
{
    QTest::addColumn<QString>("border");
    QTest::addColumn<QString>("expected");

    // The border is passed on as text, not read as a number, so letters and an empty text go
    // through unchanged.
    QTest::newRow("plain") << u"1"_s << u"1"_s;
    QTest::newRow("minus becomes blank") << u"-2"_s << u" 2"_s;
    QTest::newRow("only the first minus") << u"--3"_s << u" -3"_s;
    QTest::newRow("minus inside") << u"3-4"_s << u"3 4"_s;
    QTest::newRow("point gives zero") << u"1.5"_s << u"0"_s;
    // The point outweighs the minus: the whole text becomes "0", not " 0" or " 1.5".
    QTest::newRow("minus and point") << u"-1.5"_s << u"0"_s;
    QTest::newRow("lone point") << u"."_s << u"0"_s;
    QTest::newRow("letters pass") << u"abc"_s << u"abc"_s;
    QTest::newRow("empty passes") << QString() << QString();
}

void TestMarkup::border_text()
{
    QFETCH(QString, border);
    QFETCH(QString, expected);
    QCOMPARE(zarvik::table_border_text(border), expected);
}

void TestMarkup::table_exact_data()
{
    QTest::addColumn<zarvik::TableFields>("fields");
    QTest::addColumn<QStringList>("lines");

    // The fields go in the order rows, columns, border, background colour, border colour. The last
    // two are left out here and come out as empty names.
    QTest::newRow("two by two") << zarvik::TableFields{u"2"_s, u"2"_s, u"1"_s}
                                << QStringList{u"<table bgcolor=\"\" border=\"1\" bordercolor=\"\" >"_s,
                                               u" <tr>"_s,
                                               u"   <td></td>"_s,
                                               u"   <td></td>"_s,
                                               u" </tr>"_s,
                                               u" <tr>"_s,
                                               u"   <td></td>"_s,
                                               u"   <td></td>"_s,
                                               u" </tr>"_s,
                                               u"</table>"_s};

    QTest::newRow("no rows") << zarvik::TableFields{u"0"_s, u"0"_s, u"0"_s}
                             << QStringList{plain_header, u"</table>"_s};

    // Joins the border and colour rules in one header: "-2" becomes " 2", index 14 is White and
    // index 1 is Black.
    QTest::newRow("colours and border rules")
        << zarvik::TableFields{u"1"_s, u"1"_s, u"-2"_s, 14, 1}
        << QStringList{u"<table bgcolor=\"White\" border=\" 2\" bordercolor=\"Black\" >"_s, u" <tr>"_s,
                       u"   <td></td>"_s, u" </tr>"_s, u"</table>"_s};

    QTest::newRow("border typed freely")
        << zarvik::TableFields{u"0"_s, u"0"_s, u"abc"_s, -1, 17}
        << QStringList{u"<table bgcolor=\"\" border=\"abc\" bordercolor=\"\" >"_s, u"</table>"_s};

    QTest::newRow("empty fields") << zarvik::TableFields{}
                                  << QStringList{u"<table bgcolor=\"\" border=\"\" bordercolor=\"\" >"_s,
                                                 u"</table>"_s};
}

void TestMarkup::table_exact()
{
    QFETCH(zarvik::TableFields, fields);
    QFETCH(QStringList, lines);

    const zarvik::TableMarkup markup = zarvik::build_table(fields);
    // Success means both that ok() holds and that there is no message, so a caller can go by
    // either.
    QVERIFY(markup.ok());
    QVERIFY(markup.error.isEmpty());
    // Joined by CR LF, with nothing after the closing tag.
    QCOMPARE(markup.text, lines.join(u"\r\n"_s));
}

void TestMarkup::table_shape_data()
{
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("columns");
    QTest::addColumn<int>("expected_rows");
    QTest::addColumn<int>("expected_cells");

    QTest::newRow("rows stop at letters") << u"3abc"_s << u"1"_s << 3 << 1;
    // Text without digits reads as 0, which makes a table with no rows and not an error.
    QTest::newRow("rows without digits") << u"abc"_s << u"2"_s << 0 << 0;
    QTest::newRow("negative rows") << u"-3"_s << u"2"_s << 0 << 0;
    // Differs from the row above only in its trailing letters: they drop the sign, so a count that
    // gave no rows now gives three.
    QTest::newRow("negative rows stopped early") << u"-3abc"_s << u"2"_s << 3 << 2;
    QTest::newRow("hex rows") << u"$A"_s << u"1"_s << 10 << 1;
    QTest::newRow("sign before hex") << u"+$5"_s << u"1"_s << 0 << 0;
    QTest::newRow("hex both") << u" 0x2"_s << u"X3"_s << 2 << 3;
    QTest::newRow("rows without cells") << u"2"_s << u"0"_s << 2 << 0;
    QTest::newRow("negative columns") << u"2"_s << u"-4"_s << 2 << 0;
    QTest::newRow("empty fields") << QString() << QString() << 0 << 0;
    QTest::newRow("sign before 0x") << u"-0x80000000"_s << u"5"_s << 0 << 0;
    // Cells are only counted when there are rows to hold them.
    QTest::newRow("no rows, huge columns") << u"0"_s << u"99999999999"_s << 0 << 0;
    QTest::newRow("negative rows, huge hex columns") << u"-5"_s << u"$FFFFFFFFFFFFFFFFFFFF"_s << 0 << 0;
    // A negative count is taken as none before any size check, so its magnitude cannot cross a
    // limit: five empty rows come out.
    QTest::newRow("huge negative columns") << u"5"_s << u"-99999999999"_s << 5 << 0;
    QTest::newRow("row limit without cells") << u"10000"_s << u"0"_s << 10000 << 0;
    // Both limits are inclusive: 10000 rows are allowed, and 10000 x 10 is exactly the 100000
    // cells allowed.
    QTest::newRow("both limits exactly") << u"10000"_s << u"10"_s << 10000 << 10;
    QTest::newRow("cell limit in one row") << u"1"_s << u"100000"_s << 1 << 100000;
}

void TestMarkup::table_shape()
{
    QFETCH(QString, rows);
    QFETCH(QString, columns);
    QFETCH(int, expected_rows);
    QFETCH(int, expected_cells);

    const zarvik::TableMarkup markup = zarvik::build_table({rows, columns, u"0"_s});
    // A refusal would otherwise show only as a failed condition; this prints the builder's own
    // message with it.
    QVERIFY2(markup.ok(), qPrintable(markup.error));
    QCOMPARE(markup.text, skeleton(plain_header, expected_rows, expected_cells));
}

void TestMarkup::table_limits_data()
{
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("columns");
    QTest::addColumn<QString>("limit");

    // 10001 cells are well below the cell limit, so only the row limit can refuse this table.
    QTest::newRow("one row too many") << u"10001"_s << u"1"_s << u"10000"_s;
    QTest::newRow("too many rows, no cells") << u"10001"_s << u"0"_s << u"10000"_s;
    QTest::newRow("rows beyond 32 bits") << u"99999999999"_s << QString() << u"10000"_s;
    // Over both limits, since the count is held at the highest value and each row has a cell. The
    // row limit is the one to be named.
    QTest::newRow("huge hex rows") << u"$FFFFFFFFFFFFFFFFFFFFFFFF"_s << u"1"_s << u"10000"_s;
    QTest::newRow("one cell too many") << u"1"_s << u"100001"_s << u"100000"_s;
    QTest::newRow("rows at limit, cells over") << u"10000"_s << u"11"_s << u"100000"_s;
    // 317 x 317 is 100489, just over the limit, while 316 x 316 would be 99856 and fit. Neither
    // count is large alone, so it is the product that has to be checked.
    QTest::newRow("square over") << u"317"_s << u"317"_s << u"100000"_s;
    // The columns are held at the highest 64-bit value, so multiplying them by 10000 would
    // overflow. The limit must be found crossed without relying on that product.
    QTest::newRow("product past 64 bits") << u"10000"_s << u"99999999999999999999"_s << u"100000"_s;
    QTest::newRow("huge hex columns") << u"2"_s << u"0xFFFFFFFFFFFFFFFF"_s << u"100000"_s;
}

void TestMarkup::table_limits()
{
    QFETCH(QString, rows);
    QFETCH(QString, columns);
    QFETCH(QString, limit);

    const zarvik::TableMarkup markup = zarvik::build_table({rows, columns, u"1"_s, 14, 1});
    QVERIFY(!markup.ok());
    QVERIFY(markup.text.isEmpty());
    // The message names the limit that was crossed, not the other one.
    QVERIFY2(markup.error.contains(QRegularExpression(u"\\b"_s + limit + u"\\b"_s)),
             qPrintable(markup.error));
}

ZARVIK_CORE_TEST_MAIN(TestMarkup)
#include "tst_markup.moc"
