// Grapheme clusters, Backspace's code point and words, in tables; the buffer's windowed rules against the
// same rules on the whole text.
#include "test_environment.h"

#include "editor/model/text_boundaries.h"
#include "editor/model/text_buffer.h"

using namespace Qt::StringLiterals;

// Compares grapheme, code point and word positions, counted in UTF-16 units, with hand-written
// tables. Qt Test runs a slot once for each row its `_data` partner adds, and the slot fetches
// columns by name, so names and types must agree in both. The table tests check the plain QString
// functions against the row first, then hold the TextBuffer overloads to the QString answers. The
// last test has no table: the QString functions, given the whole text, serve as its reference.
class TestTextBoundaries : public QObject
{
    Q_OBJECT
private slots:
    void clusters_data();
    void clusters();
    void backspace_data();
    void backspace();
    void words_data();
    void words();
    void windows_agree_with_the_whole_line();
};

namespace {

// An emoji family: man, joiner, woman, joiner, girl (eight units, one cluster).
const QString family = u"\U0001F468\u200D\U0001F469\u200D\U0001F467"_s;
// Thumbs up with a medium skin tone.
const QString thumb = u"\U0001F44D\U0001F3FD"_s;
// The flags of Russia and Ukraine: four regional indicators.
const QString flags = u"\U0001F1F7\U0001F1FA\U0001F1FA\U0001F1E6"_s;
// The Hangul syllable 한 written as three jamo.
const QString jamo = u"\u1112\u1161\u11AB"_s;

} // namespace

void TestTextBoundaries::clusters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<qsizetype>>("boundaries");
    using B = QList<qsizetype>;
    // The mark at unit 2 belongs to the letter at unit 1, so 2 is missing from the list.
    QTest::newRow("Cyrillic with a stress mark") << u"за\u0301мок"_s << B{0, 1, 3, 4, 5, 6};
    QTest::newRow("letter, accent, letter") << u"е\u0301x"_s << B{0, 2, 3};
    QTest::newRow("Latin decomposed, two marks") << u"e\u0301\u0323a"_s << B{0, 3, 4};
    QTest::newRow("emoji with a skin tone") << thumb + u"!"_s << B{0, 4, 5};
    QTest::newRow("joined emoji family") << family + u"a"_s << B{0, 8, 9};
    QTest::newRow("two flags") << flags << B{0, 4, 8};
    // Six units are three indicators: the first two pair up as 0 to 4, and the third is left as a
    // cluster of its own, 4 to 6.
    QTest::newRow("a flag and a lone indicator") << flags.left(6) << B{0, 4, 6};
    // The three jamo join into one cluster, but the precomposed syllable after them starts a new
    // one at 3.
    QTest::newRow("Hangul jamo") << jamo + u"가"_s << B{0, 3, 4};
    QTest::newRow("CR LF is one step") << u"a\r\nb"_s << B{0, 1, 3, 4};
    QTest::newRow("surrogate pair") << u"a\U0001F600b"_s << B{0, 1, 3, 4};
}

void TestTextBoundaries::clusters()
{
    QFETCH(QString, text);
    QFETCH(QList<qsizetype>, boundaries);
    QList<qsizetype> forward{0};
    // Each answer is the next starting point, so one wrong step shows in the list. The function
    // must move forward every time, or this loop would not end.
    for (qsizetype at = 0; at < text.size();)
        forward.append(at = zarvik::next_grapheme_boundary(text, at));
    QCOMPARE(forward, boundaries);
    QList<qsizetype> backward{text.size()};
    // Prepending keeps the list ascending, so both walks compare with the same expected
    // boundaries.
    for (qsizetype at = text.size(); at > 0;)
        backward.prepend(at = zarvik::previous_grapheme_boundary(text, at));
    QCOMPARE(backward, boundaries);
    // Every position inside a cluster goes back to the cluster's start.
    for (qsizetype at = 0; at <= text.size(); ++at) {
        // upper_bound finds the first boundary greater than `at`, and the one before it is the
        // last not greater. With {0, 2, 3} and `at` 1 it finds 2 and steps back to 0. Every list
        // starts with 0, so there is always an element to step back to.
        const qsizetype expected = *(std::upper_bound(boundaries.begin(), boundaries.end(), at) - 1);
        QCOMPARE(zarvik::grapheme_boundary_at_or_before(text, at), expected);
    }
    // The buffer gives the same (its breaks are "\n", so CR LF is left to the text's rules).
    if (!text.contains(u'\r')) {
        const zarvik::TextBuffer buffer(text);
        // Going forward is compared from every unit, positions inside clusters and surrogate pairs
        // included.
        for (qsizetype at = 0; at < text.size(); ++at)
            QCOMPARE(zarvik::next_grapheme_boundary(buffer, at), zarvik::next_grapheme_boundary(text, at));
        // Going back is compared from cluster boundaries only, with both ends of the text among
        // them.
        for (qsizetype at : boundaries)
            QCOMPARE(zarvik::previous_grapheme_boundary(buffer, at),
                     zarvik::previous_grapheme_boundary(text, at));
    }
}

void TestTextBoundaries::backspace_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("position");
    QTest::addColumn<qsizetype>("expected");
    // Backspace differs from a cluster step here: from 2 it stops at 1, between letter and accent,
    // while the cluster starts at 0.
    QTest::newRow("takes the accent off its letter") << u"е\u0301x"_s << qsizetype(2) << qsizetype(1);
    QTest::newRow("a surrogate pair whole") << u"a\U0001F600"_s << qsizetype(3) << qsizetype(1);
    QTest::newRow("the skin tone, not half of it") << thumb << qsizetype(4) << qsizetype(2);
    QTest::newRow("CR LF whole") << u"a\r\n"_s << qsizetype(3) << qsizetype(1);
    QTest::newRow("at the start") << u"ab"_s << qsizetype(0) << qsizetype(0);
    // The low surrogate has no high one before it, so it must not take the "a" along as if they
    // were a pair.
    QTest::newRow("a lone low surrogate alone") << (u"a"_s + QChar(0xDC00)) << qsizetype(2) << qsizetype(1);
}

void TestTextBoundaries::backspace()
{
    QFETCH(QString, text);
    QFETCH(qsizetype, position);
    QTEST(zarvik::previous_code_point(text, position), "expected");
    // In the CR LF row the buffer holds "a\n", two units, yet is asked about position 3. The
    // expected 1 therefore also requires a position past the end to count as the end.
    QTEST(zarvik::previous_code_point(zarvik::TextBuffer(text), position), "expected");
}

void TestTextBoundaries::words_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("position");
    QTest::addColumn<qsizetype>("word_start");
    QTest::addColumn<qsizetype>("word_end");
    QTest::addColumn<qsizetype>("next_word");
    QTest::addColumn<qsizetype>("previous_word");
    // The arguments after the text follow the column order above: the position asked about, its
    // word's start and end, then the next and previous stops.
    auto row = [](const char *name, const QString &text, qsizetype position, qsizetype start, qsizetype end,
                  qsizetype next, qsizetype previous) {
        QTest::newRow(name) << text << position << start << end << next << previous;
    };
    row("a stressed word is one word", u"за\u0301мок дом"_s, 0, 0, 6, 7, 0);
    row("an emoji between letters stands alone", u"ab\U0001F600cd"_s, 2, 2, 4, 4, 0);
    row("a joined family is one symbol", family + thumb + u"x"_s, 0, 0, 8, 8, 0);
    row("markup is punctuation", u"<b>word</b>"_s, 4, 3, 7, 7, 3);
    // Position 2 is on the break itself: the word there is empty, 2 to 2, while the next stop is
    // 3, just past the break.
    row("a break is a step of its own", u"ab\ncd"_s, 2, 2, 2, 3, 0);
    // Position 4 is the second space, so the run is 3 to 5. Going back skips the spaces and lands
    // on the start of "one", not on 3.
    row("spaces are a run of their own", u"one  two"_s, 4, 3, 5, 5, 0);
}

void TestTextBoundaries::words()
{
    QFETCH(QString, text);
    QFETCH(qsizetype, position);
    const auto [start, end] = zarvik::word_at(text, position);
    QTEST(start, "word_start");
    QTEST(end, "word_end");
    QTEST(zarvik::next_word_position(text, position), "next_word");
    QTEST(zarvik::previous_word_position(text, position), "previous_word");
    const zarvik::TextBuffer buffer(text);
    QCOMPARE(zarvik::word_at(buffer, position), zarvik::word_at(text, position));
    QCOMPARE(zarvik::next_word_position(buffer, position), zarvik::next_word_position(text, position));
    QCOMPARE(zarvik::previous_word_position(buffer, position),
             zarvik::previous_word_position(text, position));
}

// A line far longer than the window the buffer's rules read: runs of flags (an odd count, so a window that
// starts inside the run must find the pairs' parity), joined emoji, marks and jamo, none cut wrongly.
void TestTextBoundaries::windows_agree_with_the_whole_line()
{
    // The line has 1,484 units. Its 151 indicators make 75 pairs and one left over, so counting
    // pairs from the wrong indicator shifts every boundary after it in the run.
    QString line = u"a"_s.repeated(200) + u"\U0001F1F7"_s.repeated(151) + u"b"_s + family.repeated(40) +
                   u"е\u0301"_s.repeated(100) + jamo.repeated(60) + thumb.repeated(70) + u"c"_s;
    // The neighbouring lines put a break at each end of the long line, so its edges are not the
    // edges of the text.
    const QString text = u"first\n"_s + line + u"\nlast"_s;
    const zarvik::TextBuffer buffer(text);
    QList<qsizetype> boundaries;
    // Collects the start of each cluster; the loop stops before adding the end of the text.
    for (qsizetype at = 0; at < text.size(); at = zarvik::next_grapheme_boundary(text, at))
        boundaries.append(at);
    for (qsizetype at = 0; at <= text.size(); ++at) {
        QCOMPARE(zarvik::next_grapheme_boundary(buffer, at), zarvik::next_grapheme_boundary(text, at));
        QCOMPARE(zarvik::grapheme_boundary_at_or_before(buffer, at),
                 zarvik::grapheme_boundary_at_or_before(text, at));
    }
    for (qsizetype at : boundaries)
        QCOMPARE(zarvik::previous_grapheme_boundary(buffer, at),
                 zarvik::previous_grapheme_boundary(text, at));
}

ZARVIK_CORE_TEST_MAIN(TestTextBoundaries)
#include "tst_text_boundaries.moc"
