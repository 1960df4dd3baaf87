// Printing the source: PDF printouts read back with the poppler tools, printer errors, and the dialogs.
#include "test_environment.h"
#include "ui_test_support.h"

#include "core/page_template.h"
#include "core/recovery.h"
#include "editor/editor_view.h"
#include "ui/edit_window.h"
#include "ui/forms.h"
#include "ui/main_panel.h"
#include "ui/printing.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFontMetricsF>
#include <QImage>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// A word as pdftotext places it, in points from its page's top-left.
struct PdfWord
{
    // The word with its XML entities already turned back into characters, so markup such as
    // "<html>" can be compared as typed.
    QString text;
    // The left and top edges of the word's box; y grows downwards, so a lower row has the larger
    // y.
    qreal x = 0;
    qreal y = 0;
    qreal right = 0;
    qreal bottom = 0;
    int page = 0; // from 1
};

// An inch is 72 points or 25.4 mm, so a 15 mm margin comes to about 42.5 points.
constexpr qreal points_per_millimetre = 72.0 / 25.4;
// How far a word may stand from a margin: PDF pages put their margins at whole points, and a glyph's box may
// stand a little inside its origin.
constexpr qreal margin_tolerance = 1.0;

// Runs a command-line tool and returns its standard output. A failure comes back as text beginning
// "<failed: " instead of stopping the test, so the comparison that uses the output fails and shows
// the tool's own error message.
QString run_tool(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.start(tool, arguments);
    // Waiting fails both when the tool could not be started and when it is still running after 60
    // seconds.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return u"<failed: "_s + tool + u' ' + QString::fromLocal8Bit(process.readAllStandardError()) + u'>';
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Reads the page count out of pdfinfo's report. When the tool fails or names no count the result
// is -1, which matches no expected number of pages.
int page_count(const QString &pdf)
{
    // "Pages:" stands on a line inside the report, so `^` has to match at line starts and not only
    // at the start of the text.
    const QRegularExpression pages(u"^Pages:\\s+(\\d+)"_s, QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = pages.match(run_tool(u"pdfinfo"_s, {pdf}));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// A page's foot as it reads ("index.html стр. 1 из 2"): the lines that name a page.
bool is_foot_line(const QString &line)
{
    // Anchored at the line's end, because the file name comes before the number; white space after
    // the number is allowed. A printed text line with the same ending would count as a foot too.
    static const QRegularExpression page_number(u"стр\\. \\d+ из \\d+\\s*$"_s);
    return page_number.match(line).hasMatch();
}

// The printed text as pdftotext lays it out, pages apart by form feeds; `with_feet`, with each page's foot.
QString layout_text(const QString &pdf, bool with_feet = false)
{
    // `-layout` keeps rows and indentation as they stand on the page, which the tests of tabs and
    // line breaks need; the lone "-" sends the text to standard output.
    QString text = run_tool(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
    if (with_feet)
        return text;
    QStringList lines = text.split(u'\n');
    // Only whole lines go. pdftotext puts a page's form feed after its last line break, so after a
    // page with text it stands at the start of the next line and outlives the foot that is removed
    // here.
    lines.removeIf(is_foot_line);
    return lines.join(u'\n');
}

// Every word of every page, the pages' feet among them.
QList<PdfWord> all_words(const QString &pdf)
{
    // `-bbox` gives one element for each page and, inside it, one for each word with its box.
    const QString html = run_tool(u"pdftotext"_s, {u"-bbox"_s, pdf, u"-"_s});
    // Matches either the start of a page or a whole word element, in document order. For a page
    // start the five groups stay empty.
    const QRegularExpression word(u"<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                                  u"yMax=\"([\\d.]+)\">([^<]*)</word>"_s);
    QList<PdfWord> found;
    // Raised at each page start, so the words of the first page get number 1.
    int page = 0;
    for (const QRegularExpressionMatch &match : word.globalMatch(html)) {
        if (match.captured(0) == u"<page "_s) {
            ++page;
            continue;
        }
        QString text = match.captured(5);
        // "&amp;" must be decoded last: "&amp;lt;" stands for the text "&lt;", and decoding the
        // ampersand first would turn it into "<".
        text.replace(u"&lt;"_s, u"<"_s).replace(u"&gt;"_s, u">"_s).replace(u"&amp;"_s, u"&"_s);
        found.append({text, match.captured(1).toDouble(), match.captured(2).toDouble(),
                      match.captured(3).toDouble(), match.captured(4).toDouble(), page});
    }
    return found;
}

// The words of the pages' feet: those on the row of each page's "стр.".
QList<PdfWord> foot_words(const QList<PdfWord> &words)
{
    // Finds the feet by position: a word belongs to one when its bottom lies less than a point
    // from that of a "стр." on the same page. The printed text must therefore not contain "стр."
    // as a word of its own, or its row would be taken for a foot. The order of `words` is kept.
    QList<PdfWord> foot;
    for (const PdfWord &word : words) {
        for (const PdfWord &number : words)
            if (number.page == word.page && number.text == u"стр."_s &&
                qAbs(number.bottom - word.bottom) < 1) {
                foot.append(word);
                // Without this a word would be added once for each "стр." on its row.
                break;
            }
    }
    return foot;
}

// The words of the text, without the feet.
QList<PdfWord> words(const QString &pdf)
{
    QList<PdfWord> found = all_words(pdf);
    const QList<PdfWord> foot = foot_words(found);
    // Page and corner identify a word. Exact comparison of the coordinates works because both
    // lists come from the same parsed output, with no arithmetic in between.
    found.removeIf([&foot](const PdfWord &word) {
        return std::any_of(foot.cbegin(), foot.cend(), [&word](const PdfWord &other) {
            return other.page == word.page && other.x == word.x && other.y == word.y;
        });
    });
    return found;
}

// Lets text that was broken over rows and pages be compared with its source; `\s` takes in line
// breaks and form feeds as well as spaces.
QString without_white_space(QString text)
{
    text.remove(QRegularExpression(u"\\s"_s));
    return text;
}

// The inked (not white) pixels of a rendered page, and how many of them `special` picks.
template <typename Pick> std::pair<int, int> ink(const QImage &page, Pick special)
{
    // Only pure white counts as paper, so the pale edge pixels of anti-aliased glyphs are inked
    // too, and `special` has to allow for them. It is asked about inked pixels only.
    int inked = 0, picked = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const QColor pixel = page.pixelColor(x, y);
            if (pixel == Qt::white)
                continue;
            ++inked;
            if (special(pixel))
                ++picked;
        }
    }
    return {inked, picked};
}

} // namespace

// The tests print in two ways. Most call print_to_pdf(), which needs no window; the others create
// the forms and go through the menu commands, the dialogs and program_printer(). Either way the
// result is judged by what the poppler tools read back from the PDF or by the message reported.
class TestPrinting : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void template_prints_as_eleven_lines_on_one_page();
    void long_line_prints_whole();
    void page_breaks_lose_no_line_and_add_no_blank_page();
    void empty_document_prints_one_blank_page();
    void long_lines_break_between_words();
    void every_page_has_a_foot_inside_the_margins_data();
    void every_page_has_a_foot_inside_the_margins();
    void page_set_up_margins_reach_the_printout();
    void font_and_colour_reach_the_printout();
    void printer_errors_data();
    void printer_errors();
    void second_print_is_refused();
    void dialogs_share_the_program_printer();
    void print_command_prints_the_editor_text();

private:
    // Each call gives a new name (out1.pdf, out2.pdf and so on), so keep the result when the path
    // is needed again. Tests that check whether a file exists rely on no earlier printout having
    // its name.
    QString new_pdf_path() { return folder_.filePath(u"out"_s + QString::number(++files_) + u".pdf"_s); }
    // Prints `text` to a new PDF file and returns its path (empty when the printer reported an error).
    // `margins` in millimetres, Qt's own when not given.
    QString print_to_pdf(const QString &text, const QFont &font, const QColor &colour = Qt::black,
                         const QString &name = u"index.html"_s, std::optional<QMarginsF> margins = {})
    {
        // The page is A4 at high resolution whatever the system's default printer is, so positions
        // can be worked out in advance.
        QString path = new_pdf_path();
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printer.setPageSize(QPageSize(QPageSize::A4));
        if (margins)
            printer.setPageMargins(*margins, QPageLayout::Millimeter);
        const QString error = print_lines_to(printer, text, font, colour, name);
        // print_lines_to() reports success by an empty message. The callers check for an empty
        // path, and the warning shows the reason in the test log.
        if (!error.isEmpty()) {
            qWarning() << "printer error:" << error;
            return {};
        }
        return path;
    }
    static QFont font(const QString &family, int points, bool bold = false)
    {
        QFont chosen(family, points);
        chosen.setBold(bold);
        return chosen;
    }

    // Shared by all tests of the run and deleted with its contents when the test object goes.
    QTemporaryDir folder_;
    int files_ = 0;
};

void TestPrinting::initTestCase()
{
    QVERIFY(folder_.isValid());
    // A skip in initTestCase() skips the whole class, so one absent tool is enough to leave out
    // even the tests that do not use it.
    for (const char *tool : {"pdftotext", "pdfinfo", "pdffonts", "pdftoppm"})
        if (QStandardPaths::findExecutable(QLatin1StringView(tool)).isEmpty())
            QSKIP("the poppler tools are not installed");
}

void TestPrinting::cleanup()
{
    // The mark belongs to the program and not to a printer. Left set by a test of the refusal, it
    // would make the next test's printing fail with "Идёт печать".
    set_printing_in_progress(false);
    // Many tests never create the forms, and then there is nothing to take down. The modified flag
    // is cleared first so that destroying the forms meets no unsaved text.
    if (main_form) {
        window_form->set_modified(false);
        destroy_forms();
        zarvik::remove_recovery();
    }
}

void TestPrinting::template_prints_as_eleven_lines_on_one_page()
{
    const QFont sans = font(u"DejaVu Sans"_s, 10);
    const QString pdf = print_to_pdf(zarvik::page_template(), sans);
    QVERIFY(!pdf.isEmpty());
    QCOMPARE(page_count(pdf), 1);

    QStringList printed = layout_text(pdf).split(u'\n');
    // Trimming also strips form feeds, so a line holding nothing but a page end counts as blank.
    printed.removeIf([](const QString &line) { return line.trimmed().isEmpty(); });
    QCOMPARE(printed.size(), 7); // the other four lines are empty
    QCOMPARE(printed[0], u"<html>"_s);
    QVERIFY2(printed[2].startsWith(u"  "_s) && printed[2].trimmed() == u"<title>Untitled</title>"_s,
             qPrintable(printed[2]));

    // The rows stand where the layout puts them: a text row is the text's height plus 2 device pixels, an
    // empty line the font's size; the tab reaches the first stop, 8 average character widths in.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    // Measured against the printer, because the same font has other pixel sizes on the screen.
    const QFontMetricsF metrics(sans, &printer);
    // Converts the printer's device pixels into the points pdftotext reports: at 1200 dots per
    // inch a pixel is 0.06 points.
    const qreal points_per_pixel = 72.0 / printer.resolution();
    const qreal row = (metrics.height() + 2) * points_per_pixel;
    const qreal empty = sans.pointSizeF();
    const QList<PdfWord> found = words(pdf);
    // The title holds no space, so pdftotext gives it as one word, and the seven filled lines make
    // seven words.
    const QStringList expected_words = {u"<html>"_s,  u"<head>"_s, u"<title>Untitled</title>"_s,
                                        u"</head>"_s, u"<body>"_s, u"</body>"_s,
                                        u"</html>"_s};
    QCOMPARE(found.size(), expected_words.size());
    // Distances between the tops of neighbouring filled lines. One empty line lies between
    // "</head>" and "<body>" and three between "<body>" and "</body>", which with the seven filled
    // lines makes eleven.
    const QList<qreal> gaps = {row, row, row, row + empty, row + 3 * empty, row};
    for (qsizetype i = 0; i < found.size(); ++i) {
        QCOMPARE(found[i].text, expected_words[i]);
        if (i > 0)
            QVERIFY2(qAbs(found[i].y - found[i - 1].y - gaps[i - 1]) < 0.3,
                     qPrintable(u"row %1: gap %2, expected %3"_s.arg(i)
                                    .arg(found[i].y - found[i - 1].y)
                                    .arg(gaps[i - 1])));
        // Word 2 is the title, moved right by its tab; its place is checked against the tab stop
        // at the end.
        if (i != 2)
            QCOMPARE(found[i].x, found[0].x);
    }
    // The first row's top stands at the printable area's top-left corner.
    printer.setPageSize(QPageSize(QPageSize::A4));
    // Only valid after the page size has been set as print_to_pdf() sets it; the margins are left
    // at Qt's own in both.
    const QRectF area = printer.pageRect(QPrinter::Point);
    QVERIFY2(qAbs(found[0].x - area.left()) < 0.3 && qAbs(found[0].y - area.top()) < 0.3,
             qPrintable(u"%1,%2"_s.arg(found[0].x).arg(found[0].y)));
    const qreal tab_stop = 8 * metrics.averageCharWidth() * points_per_pixel;
    QVERIFY2(qAbs(found[2].x - found[0].x - tab_stop) < 0.3, qPrintable(QString::number(found[2].x)));
}

void TestPrinting::long_line_prints_whole()
{
    QString line;
    // Ends at exactly 5000 characters, 500 runs of ten digits.
    while (line.size() < 5000)
        line += u"0123456789"_s;
    // A character of this font is about 6 points wide at size 10 and A4 is 595 points across, so
    // fewer than 100 fit in a row. The bound of 5000 / 120 = 41 line breaks below is therefore
    // passed with room to spare.
    const QString pdf = print_to_pdf(u"<p>\n"_s + line + u"\n</p>\n"_s, font(u"DejaVu Sans Mono"_s, 10));
    QVERIFY(!pdf.isEmpty());
    const QString printed = layout_text(pdf);
    // Continued over several rows, every character once and in order.
    QVERIFY(printed.count(u'\n') > 5000 / 120);
    QCOMPARE(without_white_space(printed), u"<p>"_s + line + u"</p>"_s);
}

void TestPrinting::page_breaks_lose_no_line_and_add_no_blank_page()
{
    const QFont serif = font(u"DejaVu Serif"_s, 12);
    // Each line is one distinct word, so a lost, doubled or misplaced line shows up in the
    // comparison of the words.
    const auto numbered_lines = [](int count) {
        QString text;
        for (int i = 1; i <= count; ++i)
            text += u"L"_s + QString::number(i) + u'\n';
        return text;
    };
    QString pdf = print_to_pdf(numbered_lines(150), serif);
    QVERIFY(!pdf.isEmpty());
    const int pages = page_count(pdf);
    QVERIFY(pages >= 2);
    // Skipping empty parts drops the piece after the last page's form feed.
    const QStringList printed_pages = layout_text(pdf).split(u'\f', Qt::SkipEmptyParts);
    QStringList all_words;
    for (const QString &page : printed_pages) {
        const QStringList page_words = page.split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts);
        if (!page_words.isEmpty())
            all_words += page_words;
    }
    QStringList expected;
    for (int i = 1; i <= 150; ++i)
        expected.append(u"L"_s + QString::number(i));
    QCOMPARE(all_words, expected);

    // Printed alone, the first page's lines end exactly at its foot: no blank page may follow.
    const int first_page_lines =
        int(printed_pages.first().split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts).size());
    // The number of words on the first page is the number of lines it holds. That many must fill
    // one page, and a single line more must open a second, which fixes the page's capacity from
    // both sides.
    pdf = print_to_pdf(numbered_lines(first_page_lines), serif);
    QCOMPARE(page_count(pdf), 1);
    pdf = print_to_pdf(numbered_lines(first_page_lines + 1), serif);
    QCOMPARE(page_count(pdf), 2);
}

void TestPrinting::empty_document_prints_one_blank_page()
{
    // Even without a line of text the job has to produce a page, with its foot.
    const QString pdf = print_to_pdf(QString(), font(u"DejaVu Sans"_s, 10));
    QVERIFY(!pdf.isEmpty());
    QCOMPARE(page_count(pdf), 1);
    QCOMPARE(without_white_space(layout_text(pdf)), QString());
    // simplified() reduces the wide gap between the name and the page number to one space.
    QCOMPARE(layout_text(pdf, true).simplified(), u"index.html стр. 1 из 1"_s); // the foot alone
}

void TestPrinting::long_lines_break_between_words()
{
    // The numbers make the words distinct, so a word cut at a row's end would appear as two pieces
    // that match nothing expected.
    QStringList words;
    for (int i = 1; i <= 300; ++i)
        words.append(u"слово"_s + QString::number(i));
    const QString pdf = print_to_pdf(u"<p>"_s + words.join(u' ') + u"</p>\n"_s, font(u"DejaVu Sans"_s, 11));
    QVERIFY(!pdf.isEmpty());
    QStringList rows = layout_text(pdf).split(u'\n');
    rows.removeIf([](const QString &row) { return row.trimmed().isEmpty(); });
    // Makes sure that the paragraph really was broken over rows; on a single row the test would
    // prove nothing.
    QVERIFY(rows.size() > 10);
    // Every row holds whole words: none is cut in two at a row's end.
    QStringList printed;
    for (const QString &row : std::as_const(rows))
        printed += row.split(u' ', Qt::SkipEmptyParts);
    // The tags touch the first and last words in the source, so they are read back as part of
    // them.
    words.first().prepend(u"<p>"_s);
    words.last().append(u"</p>"_s);
    QCOMPARE(printed, words);
}

void TestPrinting::every_page_has_a_foot_inside_the_margins_data()
{
    QTest::addColumn<QMarginsF>("margins"); // left, top, right, bottom in millimetres
    QTest::addColumn<QString>("name");
    QTest::newRow("even margins") << QMarginsF(15, 15, 15, 15) << u"index.html"_s;
    // All four margins differ, so a printout that swapped two sides would fail.
    QTest::newRow("uneven margins, untitled") << QMarginsF(30, 20, 12, 35) << u"[Безымянный]"_s;
}

void TestPrinting::every_page_has_a_foot_inside_the_margins()
{
    QFETCH(QMarginsF, margins);
    QFETCH(QString, name);
    QString text;
    for (int i = 1; i <= 150; ++i)
        text += u"L"_s + QString::number(i) + u'\n';
    const QString pdf = print_to_pdf(text, font(u"DejaVu Serif"_s, 12), Qt::black, name, margins);
    QVERIFY(!pdf.isEmpty());
    const int pages = page_count(pdf);
    // With three pages or more, at least one page between the first and the last is checked as
    // well.
    QVERIFY(pages >= 3);

    const QSizeF paper = QPageSize(QPageSize::A4).size(QPageSize::Point);
    const qreal left = margins.left() * points_per_millimetre;
    const qreal top = margins.top() * points_per_millimetre;
    // Right and bottom are measured from the far edges of the paper: with a 12 mm margin on A4,
    // 595 - 34 = 561 points.
    const qreal right = paper.width() - margins.right() * points_per_millimetre;
    const qreal bottom = paper.height() - margins.bottom() * points_per_millimetre;
    const QList<PdfWord> everything = all_words(pdf);
    const QList<PdfWord> feet = foot_words(everything);
    const QList<PdfWord> body = words(pdf);
    // One word for each line: no foot word was left in the body, and no text word was taken for a
    // foot.
    QCOMPARE(body.size(), 150);
    for (int page = 1; page <= pages; ++page) {
        QStringList foot;
        // Starts at the paper's lower edge and moves up to the highest word of this page's foot.
        qreal foot_top = paper.height();
        for (const PdfWord &word : feet)
            if (word.page == page) {
                foot.append(word.text);
                foot_top = std::min(foot_top, word.y);
                // Inside the margins: the name from the left one, the number up to the right one.
                QVERIFY2(word.x >= left - margin_tolerance && word.right <= right + margin_tolerance &&
                             word.bottom <= bottom + margin_tolerance,
                         qPrintable(word.text));
            }
        QCOMPARE(foot.join(u' '),
                 name + u" стр. "_s + QString::number(page) + u" из "_s + QString::number(pages));
        const auto on_page = [page](const PdfWord &word) { return word.page == page; };
        // The comparison above ends the test when the page has no foot, so both searches in `feet`
        // find a word. The first one is the name at the left margin; the last, found from the end,
        // is the page total at the right.
        const PdfWord first_name = *std::find_if(feet.cbegin(), feet.cend(), on_page);
        QVERIFY2(qAbs(first_name.x - left) < margin_tolerance, qPrintable(QString::number(first_name.x)));
        const PdfWord last = *std::find_if(feet.crbegin(), feet.crend(), on_page);
        QVERIFY2(qAbs(last.right - right) < margin_tolerance, qPrintable(QString::number(last.right)));
        // The text starts at the top margin's corner and stays clear of the foot.
        const PdfWord first = *std::find_if(body.cbegin(), body.cend(), on_page);
        QVERIFY2(qAbs(first.x - left) < margin_tolerance && qAbs(first.y - top) < margin_tolerance,
                 qPrintable(u"%1,%2"_s.arg(first.x).arg(first.y)));
        for (const PdfWord &word : body)
            if (word.page == page)
                QVERIFY2(word.bottom < foot_top, qPrintable(word.text));
    }
}

// The margins chosen in "Принтер" are those of the next printout.
void TestPrinting::page_set_up_margins_reach_the_printout()
{
    create_forms();
    main_form->show();
    window_form->Memo1->set_text(u"<p>Кот</p>\n"_s);
    window_form->Memo1->setFont(font(u"DejaVu Sans"_s, 10));
    const QString path = new_pdf_path();
    // The menu commands print with this shared printer, so it is given its output file before any
    // dialog opens.
    program_printer().setOutputFormat(QPrinter::PdfFormat);
    program_printer().setOutputFileName(path);
    program_printer().setPageSize(QPageSize(QPageSize::A4));
    // Ordinary margins until the set-up says otherwise.
    QCOMPARE(program_printer().pageLayout().margins(QPageLayout::Millimeter), QMarginsF(15, 15, 15, 15));

    // Tells whether the dialog's controls were found; without it, accepting an untouched dialog
    // would look like a set-up that was ignored.
    bool set = false;
    // The answer is prepared before the command is triggered, so it is ready even if trigger()
    // does not return until the dialog closes.
    auto answered = zarvik_test::when_modal_appears([&set](QWidget *modal) {
        if (auto *dialog = qobject_cast<QPageSetupDialog *>(modal)) {
            // These are the object names inside Qt's own page set-up dialog.
            auto *units = dialog->findChild<QComboBox *>(u"unitCombo"_s);
            auto *left = dialog->findChild<QDoubleSpinBox *>(u"leftMargin"_s);
            auto *top = dialog->findChild<QDoubleSpinBox *>(u"topMargin"_s);
            if (units && left && top) {
                // The unit comes before the values: the spin boxes are read in the current unit,
                // so 40 entered earlier would not mean 40 mm.
                units->setCurrentIndex(units->findData(QVariant::fromValue(QPageLayout::Millimeter)));
                left->setValue(40);
                top->setValue(30);
                set = true;
            }
            dialog->accept();
        } else if (auto *other = qobject_cast<QDialog *>(modal)) {
            // Any other dialog, such as an error box, is closed so that the test goes on to its
            // checks.
            other->reject();
        }
    });
    main_form->F_printersetup->trigger();
    QTRY_VERIFY(*answered);
    QVERIFY(set);

    answered = zarvik_test::when_modal_appears([](QWidget *modal) {
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            qobject_cast<QPrintDialog *>(modal) ? dialog->accept() : dialog->reject();
    });
    main_form->F_print->trigger();
    QTRY_VERIFY(*answered);
    QTRY_VERIFY(QFile::exists(path));
    const QList<PdfWord> body = words(path);
    QVERIFY(!body.isEmpty());
    QCOMPARE(body.first().text, u"<p>Кот</p>"_s);
    // The expected corner is 40 mm, about 113.4 points, from the left and 30 mm, about 85 points,
    // from the top.
    QVERIFY2(qAbs(body.first().x - 40 * points_per_millimetre) < margin_tolerance &&
                 qAbs(body.first().y - 30 * points_per_millimetre) < margin_tolerance,
             qPrintable(u"%1,%2"_s.arg(body.first().x).arg(body.first().y)));
    // The untitled page's foot.
    QCOMPARE(layout_text(path, true).simplified(), u"<p>Кот</p> [Безымянный] стр. 1 из 1"_s);
}

void TestPrinting::font_and_colour_reach_the_printout()
{
    const QString pdf = print_to_pdf(u"<h1>Заголовок</h1>\n"_s, font(u"DejaVu Serif"_s, 20, true), Qt::red);
    QVERIFY(!pdf.isEmpty());
    const QString fonts = run_tool(u"pdffonts"_s, {pdf});
    // Searched for as a part of the report, since an embedded subset carries a prefix before the
    // font's name.
    QVERIFY2(fonts.contains(u"DejaVuSerif-Bold"_s), qPrintable(fonts));
    QCOMPARE(layout_text(pdf).trimmed(), u"<h1>Заголовок</h1>"_s);

    const QString picture = folder_.filePath(u"page"_s);
    // With `-singlefile` the picture gets only ".png" added to its name and no page number. A
    // failure of the tool shows as a null image below.
    run_tool(u"pdftoppm"_s, {u"-r"_s, u"30"_s, u"-png"_s, u"-singlefile"_s, pdf, picture});
    const QImage page(picture + u".png"_s);
    QVERIFY(!page.isNull());
    // Anti-aliased red stays red: full red channel, equal green and blue.
    const auto [inked, red] =
        ink(page, [](const QColor &pixel) { return pixel.red() == 255 && pixel.green() == pixel.blue(); });
    // Without some red on the page the next check would also hold for a blank one.
    QVERIFY(red > 20);
    QCOMPARE(inked - red, 0);
}

void TestPrinting::printer_errors_data()
{
    QTest::addColumn<QString>("case_name");
    QTest::addColumn<QString>("message");
    QTest::newRow("cannot start the job") << u"unwritable"_s << u"Выбранный принтер недоступен"_s;
    QTest::newRow("job running") << u"running"_s << u"Идёт печать"_s;
}

void TestPrinting::printer_errors()
{
    QFETCH(QString, case_name);
    QFETCH(QString, message);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    QString path = new_pdf_path();
    // A file in a folder that does not exist keeps the job from starting; the other case leaves
    // the printer usable and sets the mark instead.
    if (case_name == u"unwritable")
        path = folder_.filePath(u"no such folder/out.pdf"_s);
    else
        set_printing_in_progress(true);
    printer.setOutputFileName(path);

    QCOMPARE(
        print_lines_to(printer, zarvik::page_template(), font(u"DejaVu Sans"_s, 10), Qt::black, u"a.html"_s),
        message);
    // In neither case may a file be left behind.
    QVERIFY(!QFile::exists(path));
    QCOMPARE(printing_in_progress(), case_name == u"running"); // a failed job leaves no mark behind
}

void TestPrinting::second_print_is_refused()
{
    create_forms();
    main_form->show();
    set_printing_in_progress(true);
    QString text;
    // Stays so unless a message box appears, so an unexpected print dialog fails the check of the
    // icon.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    auto answered = zarvik_test::when_modal_appears([&text, &icon](QWidget *modal) {
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            text = box->text();
            icon = box->icon();
        }
        // A message box is a dialog too, so this closes both the expected box and anything else
        // that came up.
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
    });
    main_form->F_print->trigger();
    QTRY_VERIFY(*answered);
    QCOMPARE(icon, QMessageBox::Critical); // the error box, not the print dialog
    // print_lines_to() gives the message without a full stop; the box shows it with one.
    QCOMPARE(text, u"Идёт печать."_s);
    // The refused command must not clear the mark of the job that is still running; cleanup() does
    // that here.
    QVERIFY(printing_in_progress());
}

void TestPrinting::dialogs_share_the_program_printer()
{
    create_forms();
    main_form->show();
    QPrinter *print_dialog_printer = nullptr;
    QAbstractPrintDialog::PrintDialogOptions options;
    bool range_offered = false;
    bool options_pane_open = false;
    auto answered = zarvik_test::when_modal_appears([&](QWidget *modal) {
        if (auto *dialog = qobject_cast<QPrintDialog *>(modal)) {
            print_dialog_printer = dialog->printer();
            options = dialog->options();
            // Open the options pane: Qt's own dialog would offer a range to the print server there.
            if (auto *box = dialog->findChild<QDialogButtonBox *>())
                for (QAbstractButton *button : box->buttons())
                    if (box->buttonRole(button) == QDialogButtonBox::ResetRole)
                        button->click();
            // isVisibleTo() tells whether a control is shown within the dialog, so ranges hidden
            // by the dialog do not count as offered.
            for (auto *range : dialog->findChildren<QAbstractButton *>(u"printRange"_s))
                range_offered = range_offered || range->isVisibleTo(dialog);
            // The number of copies is in the options pane. Seeing it proves that the pane opened;
            // otherwise finding no range there would mean nothing.
            const auto copies = dialog->findChildren<QWidget *>(u"copies"_s);
            options_pane_open = !copies.isEmpty() && copies.first()->isVisibleTo(dialog);
        }
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
    });
    main_form->F_print->trigger();
    QTRY_VERIFY(*answered);
    // The same object in both dialogs is what lets a choice made in one take effect in the other.
    QCOMPARE(print_dialog_printer, &program_printer());
    QVERIFY(!options.testFlag(QAbstractPrintDialog::PrintPageRange));
    QVERIFY(!options.testFlag(QAbstractPrintDialog::PrintSelection));
    QVERIFY(!options.testFlag(QAbstractPrintDialog::PrintCurrentPage));
    QVERIFY(options_pane_open);
    QVERIFY(!range_offered);
    QVERIFY(options.testFlag(QAbstractPrintDialog::PrintToFile)); // PDF output where no printer is installed
    QCOMPARE(program_printer().copyCount(), 1);

    QPrinter *setup_printer = nullptr;
    answered = zarvik_test::when_modal_appears([&](QWidget *modal) {
        if (auto *dialog = qobject_cast<QPageSetupDialog *>(modal))
            setup_printer = dialog->printer();
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
    });
    main_form->F_printersetup->trigger();
    QTRY_VERIFY(*answered);
    QCOMPARE(setup_printer, &program_printer());
}

void TestPrinting::print_command_prints_the_editor_text()
{
    create_forms();
    main_form->show();
    // Position 4, asked about below, falls inside "onne", which runs from 3 to 6 after "<p>". The
    // second line starts with a tab to show that indentation is printed.
    window_form->Memo1->set_text(u"<p>onne</p>\n\ttwo\n"_s);
    window_form->Memo1->setFont(font(u"DejaVu Serif"_s, 16, true));
    // On the screen "onne" is underlined as unknown.
    QTRY_VERIFY(window_form->Memo1->unknown_word_at(4));
    const QString path = new_pdf_path();
    // The dialog opens on the printer's file output; accepting it prints there.
    program_printer().setOutputFormat(QPrinter::PdfFormat);
    program_printer().setOutputFileName(path);
    bool was_print_dialog = false;
    auto answered = zarvik_test::when_modal_appears([&was_print_dialog](QWidget *modal) {
        // Noted before the dialog is answered. Any other dialog is rejected, and the test then
        // fails on this flag instead of waiting.
        was_print_dialog = qobject_cast<QPrintDialog *>(modal) != nullptr;
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            was_print_dialog ? dialog->accept() : dialog->reject();
    });
    main_form->F_print->trigger();
    QTRY_VERIFY(*answered);
    QVERIFY(was_print_dialog);
    QTRY_VERIFY(QFile::exists(path));
    QCOMPARE(page_count(path), 1);
    QStringList printed = layout_text(path).split(u'\n');
    printed.removeIf([](const QString &line) { return line.trimmed().isEmpty(); });
    QCOMPARE(printed.size(), 2);
    QCOMPARE(printed[0], u"<p>onne</p>"_s);
    QVERIFY(printed[1].startsWith(u"  "_s) && printed[1].trimmed() == u"two"_s);
    QVERIFY(run_tool(u"pdffonts"_s, {path}).contains(u"DejaVuSerif-Bold"_s));
    // A finished job takes its mark away, so that the next print command is not refused.
    QVERIFY(!printing_in_progress());

    // The markup is coloured and unknown words underlined on the screen only: on paper every mark has the
    // editor's one colour (black).
    QVERIFY(window_form->Memo1->markup_colouring());
    const QString picture = folder_.filePath(u"command"_s);
    run_tool(u"pdftoppm"_s, {u"-r"_s, u"60"_s, u"-png"_s, u"-singlefile"_s, path, picture});
    const QImage page(picture + u".png"_s);
    QVERIFY(!page.isNull());
    // A grey has equal channels whatever its brightness, so edge pixels of black text give a
    // difference near 0, while pure red gives 255. The threshold of 16 leaves room for small
    // rounding.
    const auto [inked, coloured] = ink(page, [](const QColor &pixel) {
        return std::max({pixel.red(), pixel.green(), pixel.blue()}) -
                   std::min({pixel.red(), pixel.green(), pixel.blue()}) >
               16;
    });
    // Rules out a blank page, on which no coloured pixel would be found either.
    QVERIFY(inked > 20);
    QCOMPARE(coloured, 0);
}

ZARVIK_TEST_MAIN(TestPrinting)
#include "tst_printing.moc"
