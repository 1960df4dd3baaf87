// Tests the printout's page layout with a fake font: rows, wrapping, tab stops, form feeds and page breaks.
#include "test_environment.h"

#include "core/print_layout.h"

using namespace Qt::StringLiterals;

namespace {

// Every character 10 px wide except 'W' (20 px); rows of text 12 px apart, empty lines 7 px, tabs every 80.
zarvik::TextMeasurer fake_measurer(qsizetype *measured_characters = nullptr)
{
    zarvik::TextMeasurer measurer;
    // The counter is captured as a pointer, so it must outlive the measurer. Sizes are in UTF-16
    // units: an emoji made of a surrogate pair measures 20 px, while "aW" measures 20 + 10 = 30.
    measurer.width = [measured_characters](QStringView text) {
        if (measured_characters)
            *measured_characters += text.size();
        return 10.0 * text.size() + 10.0 * text.count(u'W');
    };
    // The layout adds 2 px to this height, which gives the 12 px rows in the tables below.
    measurer.text_height = 10;
    measurer.character_height = 7;
    // Tab stops lie 8 average widths apart, hence at 80, 160 and so on.
    measurer.average_character_width = 10;
    return measurer;
}

// One "[...]" per page, each piece as text@x,y, so a whole layout reads as one line in a table.
QString render(const QList<zarvik::PrintPage> &pages)
{
    // Tabs and empty lines leave no piece behind; they show only in the positions of later pieces.
    // A page without pieces reads "[]".
    QString out;
    for (const zarvik::PrintPage &page : pages) {
        QStringList pieces;
        for (const zarvik::PrintPiece &piece : page.pieces)
            pieces.append(piece.text + u'@' + QString::number(piece.x) + u',' + QString::number(piece.y));
        out += u'[' + pieces.join(u' ') + u']';
    }
    return out;
}

QStringList numbered_lines(int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines.append(QString::number(i));
    return lines;
}

// Eleven lines, four of them empty and one starting with a tab; shared by the splitting test and
// the one-page test.
const QString start_up_template =
    u"<html>\r\n<head>\r\n\t<title>Untitled</title>\r\n</head>\r\n\r\n<body>\r\n"
    u"\r\n\r\n\r\n</body>\r\n</html>\r\n"_s;

} // namespace

// printed_lines cuts text into lines and lay_out_pages places such lines on pages. Most tests feed
// the layout directly; the template test runs both in sequence.
class TestPrintLayout : public QObject
{
    Q_OBJECT

private slots:
    void printed_lines_split_data();
    void printed_lines_split();
    void lays_out_pages_data();
    void lays_out_pages();
    void template_prints_on_one_page();
    void long_line_keeps_every_character();
    void wrapping_cost_follows_the_line_length();
    void footer_texts_data();
    void footer_texts();
};

void TestPrintLayout::printed_lines_split_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("empty text has no lines") << QString() << QStringList();
    QTest::newRow("no closing break") << u"a\r\nb"_s << QStringList{u"a"_s, u"b"_s};
    QTest::newRow("closing break adds no line") << u"a\r\nb\r\n"_s << QStringList{u"a"_s, u"b"_s};
    // A break ends a line instead of separating two, so one break alone makes one line, not two.
    QTest::newRow("lone break is one empty line") << u"\r\n"_s << QStringList{QString()};
    QTest::newRow("empty line before the closing break") << u"a\r\n\r\n"_s << QStringList{u"a"_s, QString()};
    QTest::newRow("lone LF splits too") << u"a\nb\n"_s << QStringList{u"a"_s, u"b"_s};
    // Only the CR right before the LF belongs to the break: of the two in a row, the first stays
    // in the line.
    QTest::newRow("lone CR stays in its line") << u"a\rb\r\r\n"_s << QStringList{u"a\rb\r"_s};
    QTest::newRow("template") << start_up_template
                              << QStringList{u"<html>"_s,  u"<head>"_s, u"\t<title>Untitled</title>"_s,
                                             u"</head>"_s, QString(),   u"<body>"_s,
                                             QString(),    QString(),   QString(),
                                             u"</body>"_s, u"</html>"_s};
}

void TestPrintLayout::printed_lines_split()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QCOMPARE(zarvik::printed_lines(text), lines);
}

void TestPrintLayout::lays_out_pages_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QSizeF>("area");
    QTest::addColumn<QString>("expected");

    // Rows using this area hold up to 30 plain characters and stay far from the bottom, so any new
    // page in them comes from a form feed.
    const QSizeF roomy(300, 300);
    const QStringList six = numbered_lines(6);
    const QString six_rows = u"1@0,0 2@0,12 3@0,24 4@0,36 5@0,48 6@0,60"_s;

    // Rows and their heights.
    QTest::newRow("single line") << QStringList{u"abc"_s} << roomy << u"[abc@0,0]"_s;
    QTest::newRow("rows 2 px taller than the text")
        << numbered_lines(3) << roomy << u"[1@0,0 2@0,12 3@0,24]"_s;
    // 12 px for "a" plus 7 for the empty line puts "b" at 19.
    QTest::newRow("empty line advances by character height")
        << QStringList{u"a"_s, QString(), u"b"_s} << roomy << u"[a@0,0 b@0,19]"_s;
    // Nothing is drawn for the tabs, so the line takes 7 px, not 12.
    QTest::newRow("line of tabs is an empty line") << QStringList{u"\t\t"_s, u"b"_s} << roomy << u"[b@0,7]"_s;
    QTest::newRow("CR dropped, line of CR is empty")
        << QStringList{u"a\rb\r"_s, u"\r"_s, u"c"_s} << roomy << u"[ab@0,0 c@0,19]"_s;

    // Tab stops every 8 average character widths.
    QTest::newRow("tab at line start") << QStringList{u"\tx"_s} << roomy << u"[x@80,0]"_s;
    QTest::newRow("tab inside a stop") << QStringList{u"ab\tc"_s} << roomy << u"[ab@0,0 c@80,0]"_s;
    // Eight characters end at 80, which is itself a stop; the tab must still move on, to 160.
    QTest::newRow("tab on a stop goes to the next")
        << QStringList{u"abcdefgh\tx"_s} << roomy << u"[abcdefgh@0,0 x@160,0]"_s;
    QTest::newRow("two tabs") << QStringList{u"\t\tx"_s} << roomy << u"[x@160,0]"_s;

    // Text too wide for the rest of the row continues at the left edge of the next.
    QTest::newRow("text filling the width exactly stays")
        << QStringList{u"abcde"_s} << QSizeF(50, 300) << u"[abcde@0,0]"_s;
    QTest::newRow("wraps at the right edge") << QStringList{u"abcdefghijkl"_s, u"m"_s} << QSizeF(50, 300)
                                             << u"[abcde@0,0 fghij@0,12 kl@0,24 m@0,36]"_s;
    // The tab leads to 80 and "abcd" would end at 120. It moves down whole although two characters
    // would fit. The row left behind has nothing drawn, so it is only 7 px high.
    QTest::newRow("a word too wide after a tab moves to the next row")
        << QStringList{u"\tabcd"_s} << QSizeF(100, 300) << u"[abcd@0,7]"_s;
    // Here "ab" was drawn before the tab, so the row left behind keeps the full 12 px.
    QTest::newRow("after text and a tab too")
        << QStringList{u"ab\tcdefgh"_s} << QSizeF(100, 300) << u"[ab@0,0 cdefgh@0,12]"_s;

    // Breaks at spaces: the space stays at the end of its row, the next row begins with the next word.
    QTest::newRow("breaks after the last space that fits")
        << QStringList{u"ab cd efgh"_s} << QSizeF(60, 300) << u"[ab cd @0,0 efgh@0,12]"_s;
    // "abcde " measures 60 in a width of 50: a space that ends a row may hang over the edge, so
    // the next row does not start with it.
    QTest::newRow("a space just past the edge ends the row")
        << QStringList{u"abcde fgh"_s} << QSizeF(50, 300) << u"[abcde @0,0 fgh@0,12]"_s;
    QTest::newRow("a word wider than a row breaks where the row is full")
        << QStringList{u"ab cdefghijkl"_s} << QSizeF(50, 300) << u"[ab @0,0 cdefg@0,12 hijkl@0,24]"_s;
    // Breaking after the leading space would leave a row with nothing visible, so the row is
    // filled to 50 px instead.
    QTest::newRow("a space at the row's start is no break")
        << QStringList{u" abcdefg"_s} << QSizeF(50, 300) << u"[ abcd@0,0 efg@0,12]"_s;
    QTest::newRow("a no-break space is no break")
        << QStringList{u"abc\u00a0defgh"_s} << QSizeF(50, 300) << u"[abc\u00a0d@0,0 efgh@0,12]"_s;
    // From 80 there is room for "ab c", and the break goes back to the space. The continuation
    // starts at the left edge, not at the tab stop.
    QTest::newRow("words after a tab break at a space")
        << QStringList{u"\tab cd"_s} << QSizeF(120, 300) << u"[ab @80,0 cd@0,12]"_s;
    // The text ends at 90 and the next stop, 160, is outside the area, so "x" starts a new row and
    // the tab is not repeated there.
    QTest::newRow("tab past the edge moves the text to the next row")
        << QStringList{u"abcdefghi\tx"_s} << QSizeF(100, 300) << u"[abcdefghi@0,0 x@0,12]"_s;
    // "aW" is 30 px and "aWW" 50. Dividing 35 by the average width would allow three characters,
    // so real widths must decide.
    QTest::newRow("longest fitting prefix with uneven widths")
        << QStringList{u"aWWa"_s} << QSizeF(35, 300) << u"[aW@0,0 Wa@0,12]"_s;
    // Each row takes at least one character even if it does not fit; otherwise the layout would
    // never move forward.
    QTest::newRow("one character per row when none fits")
        << QStringList{u"abc"_s} << QSizeF(5, 300) << u"[a@0,0 b@0,12 c@0,24]"_s;
    // By units alone, "ab" and half the pair would fill the 30 px exactly, so the cut has to step
    // back to before the pair.
    QTest::newRow("surrogate pair not split by a wrap")
        << QStringList{u"ab😀"_s} << QSizeF(30, 300) << u"[ab@0,0 😀@0,12]"_s;
    QTest::newRow("surrogate pair whole when forced")
        << QStringList{u"😀a"_s} << QSizeF(5, 300) << u"[😀@0,0 a@0,12]"_s;

    // Page breaks: after a 12 px row the position may stand at most at height - 24.
    QTest::newRow("break when lower than height less two rows")
        << numbered_lines(8) << QSizeF(300, 95) << u"["_s + six_rows + u"][7@0,0 8@0,12]"_s;
    // Six rows end at 72. With height 95 the limit is 71, so row 7 moves on; with 96 the limit is
    // 72, so it stays, and its end at 84 sends row 8 to the next page.
    QTest::newRow("no break exactly at height less two rows")
        << numbered_lines(8) << QSizeF(300, 96) << u"["_s + six_rows + u" 7@0,72][8@0,0]"_s;
    // Row 7 ends at 84, beyond the limit, yet no page follows: a new one appears only once there
    // is something to draw on it.
    QTest::newRow("last line filling the page adds no blank page")
        << numbered_lines(7) << QSizeF(300, 96) << u"["_s + six_rows + u" 7@0,72]"_s;
    QTest::newRow("empty lines after a full page add no blank page")
        << numbered_lines(7) + QStringList{QString(), QString()} << QSizeF(300, 96)
        << u"["_s + six_rows + u" 7@0,72]"_s;
    // The empty line moves the position from 72 to 79. That is past the limit for text rows but
    // not past the height of 96, so "x" still fits here; after it, 91 forces the break.
    QTest::newRow("empty line breaks only below the page height")
        << six + QStringList{QString(), u"x"_s, u"y"_s} << QSizeF(300, 96)
        << u"["_s + six_rows + u" x@0,79][y@0,0]"_s;
    // The fourteenth empty line reaches 98, past 96, and starts a page; the fifteenth puts "x" at
    // 7. The blank first page is kept because text follows.
    QTest::newRow("empty lines alone break below the page height")
        << QStringList(15, QString()) + QStringList{u"x"_s} << QSizeF(300, 96) << u"[][x@0,7]"_s;
    // Three empty lines lead to 93, still within 96, but a row of text starting there would run
    // out of the page.
    QTest::newRow("text after empty lines never runs past the bottom")
        << six + QStringList{QString(), QString(), QString(), u"x"_s} << QSizeF(300, 96)
        << u"["_s + six_rows + u"][x@0,0]"_s;
    QTest::newRow("continuation rows break pages like any row")
        << QStringList{u"abcdefghijklmnopqrstuvwxyz"_s} << QSizeF(50, 40)
        << u"[abcde@0,0 fghij@0,12][klmno@0,0 pqrst@0,12][uvwxy@0,0 z@0,12]"_s;
    // A row is placed even where the page is too low for it, so each page takes one and the layout
    // ends.
    QTest::newRow("page shorter than a row still advances")
        << QStringList{u"a"_s, u"b"_s} << QSizeF(300, 5) << u"[a@0,0][b@0,0]"_s;

    // Form feeds.
    QTest::newRow("form feed mid-line")
        << QStringList{u"ab\fcd"_s, u"e"_s} << roomy << u"[ab@0,0][cd@0,0 e@0,12]"_s;
    // The feed starts the page, and the rest of its line, being empty, still takes 7 px there.
    QTest::newRow("form feed line is an empty row on the new page")
        << QStringList{u"a"_s, u"\f"_s, u"b"_s} << roomy << u"[a@0,0][b@0,7]"_s;
    // The page between two feeds is kept although it is blank, unlike one that would hold only
    // trailing empty lines.
    QTest::newRow("two form feeds leave a blank page")
        << QStringList{u"a\f\fb"_s} << roomy << u"[a@0,0][][b@0,0]"_s;
    QTest::newRow("closing form feed adds no blank page") << QStringList{u"a\f"_s} << roomy << u"[a@0,0]"_s;

    // Nothing to draw.
    QTest::newRow("empty document is one blank page") << QStringList() << roomy << u"[]"_s;
    QTest::newRow("only empty lines is one blank page")
        << QStringList{QString(), QString(), QString()} << roomy << u"[]"_s;
}

void TestPrintLayout::lays_out_pages()
{
    QFETCH(QStringList, lines);
    QFETCH(QSizeF, area);
    QFETCH(QString, expected);
    QCOMPARE(render(zarvik::lay_out_pages(lines, fake_measurer(), area)), expected);
}

void TestPrintLayout::template_prints_on_one_page()
{
    const QStringList lines = zarvik::printed_lines(start_up_template);
    QCOMPARE(lines.size(), 11);
    // After </head> at 36, one empty line gives 48 + 7 = 55 for <body>; three more give 67 + 21 =
    // 88 for </body>.
    QCOMPARE(render(zarvik::lay_out_pages(lines, fake_measurer(), QSizeF(600, 800))),
             u"[<html>@0,0 <head>@0,12 <title>Untitled</title>@80,24 </head>@0,36 <body>@0,55 </body>@0,88"
             u" </html>@0,100]"_s);
}

// 80 characters a row, 24 rows a page: 63 rows over three pages, every character printed once, in order.
void TestPrintLayout::long_line_keeps_every_character()
{
    QString line;
    for (int i = 0; i < 5000; ++i)
        line.append(QChar(char16_t(u'a' + i % 26)));
    // A page breaks once the position passes 300 - 24 = 276. Row 24 starts exactly there, so it
    // still fits and is the last one.
    const QList<zarvik::PrintPage> pages =
        zarvik::lay_out_pages({line, u"end"_s}, fake_measurer(), QSizeF(800, 300));

    QCOMPARE(pages.size(), 3);
    QCOMPARE(pages[0].pieces.size(), 24);
    QCOMPARE(pages[1].pieces.size(), 24);
    // 5000 characters make 62 full rows and a half one; with "end" that is 64 rows, less the 48 on
    // the first two pages.
    QCOMPARE(pages[2].pieces.size(), 16);
    QStringList rows;
    for (const zarvik::PrintPage &page : pages) {
        for (qsizetype row = 0; row < page.pieces.size(); ++row) {
            QCOMPARE(page.pieces[row].x, 0.0);
            QCOMPARE(page.pieces[row].y, 12.0 * row);
            rows.append(page.pieces[row].text);
        }
    }
    // Taking "end" off first leaves only pieces of the long line, so joining them must give it
    // back exactly.
    QCOMPARE(rows.takeLast(), u"end"_s);
    QCOMPARE(rows.last().size(), 40);
    QCOMPARE(rows.join(QString()), line);
}

// Finding where a row ends must not re-measure the whole rest of the line on every row: that is quadratic
// and stalls on a line megabytes long.
void TestPrintLayout::wrapping_cost_follows_the_line_length()
{
    // Without spaces, rows break by width alone: 100,000 characters at 80 a row make 1250 rows,
    // 15,000 px high, well within the single page.
    const QString line(100'000, u'x');
    qsizetype measured = 0;
    const QList<zarvik::PrintPage> pages =
        zarvik::lay_out_pages({line}, fake_measurer(&measured), QSizeF(800, 1'000'000));

    QCOMPARE(pages.size(), 1);
    QCOMPARE(pages[0].pieces.size(), 1250);
    // The bound allows about 1600 measured characters per row of 80. Measuring the whole remainder
    // for each row would come to over 60 million, far above the 2 million allowed.
    QCOMPARE_LT(measured, 20 * line.size());
}

void TestPrintLayout::footer_texts_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::newRow("saved") << u"/home/user/сайт/index.html"_s << u"index.html"_s;
    // An empty path stands for a document not saved yet, which prints a bracketed placeholder
    // instead of an empty name.
    QTest::newRow("untitled") << QString() << u"[Безымянный]"_s;
    QTest::newRow("no folder") << u"page.htm"_s << u"page.htm"_s;
}

void TestPrintLayout::footer_texts()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    QCOMPARE(zarvik::printed_document_name(path), name);
    // This does not depend on the table, so it repeats the same check for each row.
    QCOMPARE(zarvik::page_number_text(2, 15), u"стр. 2 из 15"_s);
}

ZARVIK_CORE_TEST_MAIN(TestPrintLayout)
#include "tst_print_layout.moc"
