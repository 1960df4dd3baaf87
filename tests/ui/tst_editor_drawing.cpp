// The editor control's drawing of a line against QTextLayout's drawing of the same text: letters with
// combining accents, Cyrillic, emoji, in a monospace and a proportional face, coloured and plain, and a
// repaint of the caret's rectangle alone.
#include "test_environment.h"

#include "editor/editor_view.h"
#include "editor/model/markup_line_states.h"
#include "editor/model/markup_styles.h"

#include <QFontDatabase>
#include <QPainter>
#include <QTextLayout>

using namespace Qt::StringLiterals;

class TestEditorDrawing : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void a_line_is_drawn_as_qt_lays_it_out_data();
    void a_line_is_drawn_as_qt_lays_it_out();
    void a_mark_stands_on_its_letter_data();
    void a_mark_stands_on_its_letter();

private:
    EditorView *view = nullptr;
};

namespace {

// The first row of `line`'s band where the two pictures differ, with its columns, or an empty string.
QString first_difference(const QImage &ours, const QImage &reference, const QRect &band)
{
    for (int y = band.top(); y <= band.bottom(); ++y) {
        int from = -1;
        int to = -1;
        for (int x = band.left(); x <= band.right(); ++x) {
            if (ours.pixel(x, y) != reference.pixel(x, y)) {
                if (from < 0)
                    from = x;
                to = x;
            }
        }
        if (from >= 0)
            return u"row %1 differs in x %2..%3"_s.arg(y).arg(from).arg(to);
    }
    return QString();
}

} // namespace

void TestEditorDrawing::init()
{
    view = new EditorView;
    view->resize(500, 120);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view));
}

void TestEditorDrawing::cleanup()
{
    delete view;
    view = nullptr;
}

void TestEditorDrawing::a_line_is_drawn_as_qt_lays_it_out_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("coloured");
    QTest::addColumn<QString>("line");
    const QString stressed = u"<title>страни\u0301ца</title>"_s;
    const QString latin = u"<p>cafe\u0301 nai\u0308ve e\u0301\u0301 x\u20DD</p>"_s;
    const QString russian = u"<p>Съешь же ещё этих мягких булок</p>"_s;
    const QString emoji = u"<b>a\U0001F600b \U0001F1F7\U0001F1FA c</b>"_s;
    for (const QString &family : {u"DejaVu Sans Mono"_s, u"DejaVu Sans"_s}) {
        for (const bool coloured : {false, true}) {
            const QString kind = family + (coloured ? u", coloured: "_s : u", plain: "_s);
            // In the proportional face the editor draws marks unshaped, where Qt's own layout shapes them
            // (and puts a stress mark on a Cyrillic letter far from it): a_mark_stands_on_its_letter holds
            // the editor to where the marks belong there.
            if (family.endsWith(u"Mono")) {
                QTest::newRow(qPrintable(kind + u"stress mark"_s)) << family << coloured << stressed;
                QTest::newRow(qPrintable(kind + u"Latin accents"_s)) << family << coloured << latin;
            }
            QTest::newRow(qPrintable(kind + u"Russian"_s)) << family << coloured << russian;
            QTest::newRow(qPrintable(kind + u"emoji"_s)) << family << coloured << emoji;
        }
    }
}

// The second line of the view against a QTextLayout of the same text in the same font and colours drawn at
// the same place: every pixel row of the line's band is equal. Then the caret's rectangle alone is painted
// again over the picture, as the caret's blinking does, and nothing in the line changes.
void TestEditorDrawing::a_line_is_drawn_as_qt_lays_it_out()
{
    QFETCH(QString, family);
    QFETCH(bool, coloured);
    QFETCH(QString, line);
    QVERIFY2(QFontDatabase::families().contains(family), qPrintable(family + u" is not installed"_s));
    QFont font(family);
    font.setPixelSize(16);
    view->setFont(font);
    view->set_markup_colouring(coloured);
    view->set_text(u"first\n"_s + line);
    view->clearFocus(); // no caret in the pictures

    const QSize size = view->viewport()->size();
    QImage ours(size, QImage::Format_ARGB32_Premultiplied);
    view->viewport()->render(&ours);

    const qsizetype start = view->buffer().line_start(1);
    const QRect first_place = view->position_rect(start);
    const QRect band(0, first_place.top(), size.width(), first_place.height());
    QImage reference(size, QImage::Format_ARGB32_Premultiplied);
    reference.fill(view->palette().color(QPalette::Base));
    {
        QPainter painter(&reference);
        QTextLayout layout(line, font);
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        layout.setTextOption(option);
        QList<QTextLayout::FormatRange> colours;
        if (coloured) {
            // The line's own colouring: it starts in text, as the view's second line does.
            zarvik::MarkupLineStates colouring([&line](qsizetype, QString &) { return QStringView(line); },
                                               1);
            for (const zarvik::MarkupSpan &span : colouring.line_spans(0, line, 0, line.size())) {
                if (span.kind == zarvik::MarkupKind::text)
                    continue;
                QTextLayout::FormatRange range;
                range.start = int(span.start);
                range.length = int(span.length);
                range.format.setForeground(QColor::fromRgb(zarvik::markup_style(span.kind).rgb));
                colours.append(range);
            }
            QVERIFY(!colours.isEmpty());
        }
        layout.setFormats(colours);
        layout.beginLayout();
        QTextLine text_line = layout.createLine();
        layout.endLayout();
        painter.setPen(view->palette().color(QPalette::Text));
        const double baseline = band.top() + std::ceil(QFontMetricsF(font).ascent());
        layout.draw(&painter, QPointF(first_place.left(), baseline - text_line.ascent()));
    }
    // The first line is drawn as well: the reference leaves it out.
    const QRect second_line(band.topLeft(),
                            QSize(band.width(), std::min(band.height(), size.height() - band.top())));
    QString difference = first_difference(ours, reference, second_line);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));

    // Each column's caret rectangle repainted alone, as the blinking caret does.
    for (qsizetype column = 0; column <= line.size(); ++column) {
        QImage repainted = ours;
        const QRect caret = view->position_rect(start + column).adjusted(-1, 0, 1, 0);
        view->viewport()->render(&repainted, caret.topLeft(), QRegion(caret));
        difference = first_difference(ours, repainted, second_line);
        QVERIFY2(difference.isEmpty(), qPrintable(u"column %1: %2"_s.arg(column).arg(difference)));
    }
}

void TestEditorDrawing::a_mark_stands_on_its_letter_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("letter");
    QTest::addColumn<QString>("mark");
    for (const QString &family : {u"DejaVu Sans Mono"_s, u"DejaVu Sans"_s}) {
        QTest::newRow(qPrintable(family + u": stress on и"_s)) << family << u"и"_s << u"\u0301"_s;
        QTest::newRow(qPrintable(family + u": stress on а"_s)) << family << u"а"_s << u"\u0301"_s;
        QTest::newRow(qPrintable(family + u": acute on e"_s)) << family << u"e"_s << u"\u0301"_s;
        QTest::newRow(qPrintable(family + u": diaeresis on i"_s)) << family << u"i"_s << u"\u0308"_s;
    }
}

// The ink a mark adds to a word's last letter lies within that letter's place on the line: not on another
// line, not beside the letter.
void TestEditorDrawing::a_mark_stands_on_its_letter()
{
    QFETCH(QString, family);
    QFETCH(QString, letter);
    QFETCH(QString, mark);
    QVERIFY2(QFontDatabase::families().contains(family), qPrintable(family + u" is not installed"_s));
    QFont font(family);
    font.setPixelSize(16);
    view->setFont(font);
    view->set_markup_colouring(false);
    const QString word = u"<p>страниц"_s + letter;
    auto picture = [this](const QString &line) {
        view->set_text(u"first\n"_s + line + u"\nlast"_s);
        view->clearFocus();
        QImage image(view->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        view->viewport()->render(&image);
        return image;
    };
    const QImage plain = picture(word);
    const QImage marked = picture(word + mark);

    const qsizetype at = view->buffer().line_start(1) + word.size() - 1;
    const QRect place = view->position_rect(at).united(view->position_rect(at + 1 + mark.size()));
    QRect ink;
    for (int y = 0; y < marked.height(); ++y)
        for (int x = 0; x < marked.width(); ++x)
            if (marked.pixel(x, y) != plain.pixel(x, y))
                ink |= QRect(x, y, 1, 1);
    QVERIFY2(!ink.isEmpty(), "the mark left no ink");
    QVERIFY2(place.adjusted(-2, 0, 2, 0).contains(ink),
             qPrintable(u"the mark's ink %1,%2 %3x%4 is outside its letter's place %5,%6 %7x%8"_s.arg(ink.x())
                            .arg(ink.y())
                            .arg(ink.width())
                            .arg(ink.height())
                            .arg(place.x())
                            .arg(place.y())
                            .arg(place.width())
                            .arg(place.height())));
}

ZARVIK_TEST_MAIN(TestEditorDrawing)
#include "tst_editor_drawing.moc"
