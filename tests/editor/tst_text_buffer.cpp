// The editor view's text model: the UTF-16 gap buffer, its line index and the horizontal geometry,
// in tables and against naive models.
#include "test_environment.h"

#include "editor/model/line_geometry.h"
#include "editor/model/text_buffer.h"

#include <QRandomGenerator>

using namespace Qt::StringLiterals;
using zarvik::CharacterAdvances;
using zarvik::LineCheckpoints;
using zarvik::TextBuffer;

class TestTextBuffer : public QObject
{
    Q_OBJECT
private slots:
    void line_index_data();
    void line_index();
    void replace_cases_data();
    void replace_cases();
    void edits_match_a_plain_string();
    void prepared_storage_keeps_the_text();
    void geometry_cases_data();
    void geometry_cases();
    void checkpoints_match_plain_sums();
};

namespace {

// Starts of the lines of a "\n"-broken text, as the naive model computes them.
QList<qsizetype> naive_line_starts(const QString &text)
{
    QList<qsizetype> starts{0};
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i] == u'\n')
            starts.push_back(i + 1);
    return starts;
}

QList<qsizetype> line_starts(const TextBuffer &buffer)
{
    QList<qsizetype> starts;
    for (qsizetype line = 0; line < buffer.line_count(); ++line)
        starts.push_back(buffer.line_start(line));
    return starts;
}

// Advances in whole numbers per character, so sums compare exactly: 'i' 2, wide 'W' 9, a surrogate pair
// 12, everything else 5. Shaped, as a letter with a combining mark is measured, a mark adds 1 to the letter
// before it and 3 after 'i' (the measure sees the pair); a mark alone is 7.
CharacterAdvances test_advances(int *measured = nullptr)
{
    return CharacterAdvances(
        [measured](QStringView text, bool shaped) {
            if (measured)
                ++*measured;
            auto alone = [](QStringView character) {
                if (character.size() == 2)
                    return 12.0;
                if (character[0] == u'i')
                    return 2.0;
                if (character[0] == u'W')
                    return 9.0;
                return 5.0;
            };
            if (!shaped)
                return alone(text);
            double width = 0;
            for (qsizetype i = 0; i < text.size(); i += zarvik::character_units(text, i)) {
                if (!zarvik::is_combining_mark(text, i))
                    width += alone(text.mid(i, zarvik::character_units(text, i)));
                else if (i == 0)
                    width += 7;
                else
                    width += text[i - 1] == u'i' ? 3 : 1;
            }
            return width;
        },
        40.0);
}

// x of a column by a plain walk over the line.
double naive_x(const QString &line, qsizetype column)
{
    double x = 0;
    for (qsizetype i = 0; i < column; ++i) {
        const QChar c = line[i];
        if (c == u'\t')
            x = (std::floor(x / 40.0 + 1e-6) + 1) * 40.0;
        else if (c.isLowSurrogate())
            continue;
        else if (c.isHighSurrogate())
            x += 12;
        else
            x += c == u'i' ? 2 : c == u'W' ? 9 : 5;
    }
    return x;
}

} // namespace

void TestTextBuffer::line_index_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QList<qsizetype>>("starts");
    QTest::newRow("empty") << QString() << QString() << QList<qsizetype>{0};
    QTest::newRow("one line") << u"abc"_s << u"abc"_s << QList<qsizetype>{0};
    QTest::newRow("trailing break") << u"ab\n"_s << u"ab\n"_s << QList<qsizetype>{0, 3};
    QTest::newRow("every kind of break") << u"a\r\nb\rc\x2029"
                                            u"d\ne"_s
                                         << u"a\nb\nc\nd\ne"_s << QList<qsizetype>{0, 2, 4, 6, 8};
    QTest::newRow("CR CR LF is two breaks") << u"a\r\r\nb"_s << u"a\n\nb"_s << QList<qsizetype>{0, 2, 3};
    QTest::newRow("only breaks") << u"\n\n"_s << u"\n\n"_s << QList<qsizetype>{0, 1, 2};
}

void TestTextBuffer::line_index()
{
    QFETCH(QString, text);
    QFETCH(QString, stored);
    QFETCH(QList<qsizetype>, starts);
    const TextBuffer buffer(text);
    QCOMPARE(buffer.text(), stored);
    QCOMPARE(line_starts(buffer), starts);
    for (qsizetype position = 0; position <= stored.size(); ++position) {
        const qsizetype line = buffer.line_of(position);
        QVERIFY(buffer.line_start(line) <= position && position <= buffer.line_end(line));
    }
    QCOMPARE(buffer.line_end(buffer.line_count() - 1), stored.size());
}

void TestTextBuffer::replace_cases_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("position");
    QTest::addColumn<qsizetype>("removed");
    QTest::addColumn<QString>("added");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("removed_text");
    QTest::newRow("insert a break") << u"abcd"_s << qsizetype(2) << qsizetype(0) << u"\r\n"_s << u"ab\ncd"_s
                                    << QString();
    QTest::newRow("join two lines") << u"ab\ncd\nef"_s << qsizetype(1) << qsizetype(3) << u"X"_s
                                    << u"aXd\nef"_s << u"b\nc"_s;
    QTest::newRow("remove past the end is clamped")
        << u"ab\ncd"_s << qsizetype(3) << qsizetype(99) << QString() << u"ab\n"_s << u"cd"_s;
    QTest::newRow("position past the end appends")
        << u"ab"_s << qsizetype(9) << qsizetype(0) << u"\x2029z"_s << u"ab\nz"_s << QString();
    QTest::newRow("everything") << u"a\nb\nc"_s << qsizetype(0) << qsizetype(5) << u"q"_s << u"q"_s
                                << u"a\nb\nc"_s;
}

void TestTextBuffer::replace_cases()
{
    QFETCH(QString, text);
    QFETCH(qsizetype, position);
    QFETCH(qsizetype, removed);
    QFETCH(QString, added);
    QFETCH(QString, expected);
    QFETCH(QString, removed_text);
    const QString untouched(text.constData(), text.size()); // a deep copy
    TextBuffer buffer(text);
    qsizetype inserted = -1;
    QCOMPARE(buffer.replace(position, removed, added, &inserted), removed_text);
    QCOMPARE(inserted, TextBuffer::normalized_breaks(added).size());
    QCOMPARE(buffer.text(), expected);
    QCOMPARE(line_starts(buffer), naive_line_starts(expected));
    QCOMPARE(text, untouched); // the text handed in is shared, never written
}

// Random edits and random reads against a QString: the same text, the same line starts, and lines found
// for positions where the naive model finds them. Large insertions force the buffer to grow.
void TestTextBuffer::edits_match_a_plain_string()
{
    QRandomGenerator random(18);
    const QStringList pieces{u"a"_s,
                             u"\n"_s,
                             u"xyz"_s,
                             u"\r\n"_s,
                             u"line\nline\n"_s,
                             u"ё"_s,
                             QString(),
                             QString(5000, u'w'),
                             u"\U0001F600"_s};
    QString model = u"start\nof\nthe text"_s;
    TextBuffer buffer(model);
    for (int step = 0; step < 3000; ++step) {
        const qsizetype position = random.bounded(model.size() + 1);
        if (random.bounded(3) == 0) {
            // A read anywhere moves the gap without changing anything.
            const qsizetype count = random.bounded(model.size() - position + 1);
            QCOMPARE(buffer.mid(position, count), model.mid(position, count));
            QCOMPARE(buffer.at(position), position < model.size() ? model[position] : QChar());
        } else {
            const qsizetype removed = random.bounded(std::min<qsizetype>(model.size() - position, 20) + 1);
            const QString &added = pieces[random.bounded(pieces.size())];
            const QString normalized = QString(added).replace(u"\r\n"_s, u"\n"_s);
            QCOMPARE(buffer.replace(position, removed, added), model.mid(position, removed));
            model.replace(position, removed, normalized);
        }
        QCOMPARE(buffer.length(), model.size());
        const QList<qsizetype> expected = naive_line_starts(model);
        QCOMPARE(buffer.line_count(), expected.size());
        const qsizetype probe = random.bounded(model.size() + 1);
        const qsizetype line =
            std::upper_bound(expected.begin(), expected.end(), probe) - expected.begin() - 1;
        QCOMPARE(buffer.line_of(probe), line);
        QCOMPARE(buffer.line_start(line), expected[line]);
        if (step % 100 == 0) {
            QCOMPARE(buffer.text(), model);
            QCOMPARE(line_starts(buffer), expected);
        }
    }
    QCOMPARE(buffer.text(), model);
}

void TestTextBuffer::geometry_cases_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<qsizetype>("column");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("click");
    QTest::addColumn<qsizetype>("clicked_column");
    QTest::newRow("start") << u"abc"_s << qsizetype(0) << 0.0 << -30.0 << qsizetype(0);
    QTest::newRow("end") << u"abc"_s << qsizetype(3) << 15.0 << 500.0 << qsizetype(3);
    QTest::newRow("narrow and wide") << u"iWi"_s << qsizetype(2) << 11.0 << 7.0 << qsizetype(2);
    QTest::newRow("left half of a character") << u"aW"_s << qsizetype(1) << 5.0 << 9.0 << qsizetype(1);
    QTest::newRow("right half of a character") << u"aW"_s << qsizetype(1) << 5.0 << 10.0 << qsizetype(2);
    QTest::newRow("tab to the next stop") << u"ab\tc"_s << qsizetype(3) << 40.0 << 41.0 << qsizetype(3);
    QTest::newRow("tab exactly on a stop")
        << QString(8, u'a') + u"\tc"_s << qsizetype(9) << 80.0 << 79.0 << qsizetype(9);
    QTest::newRow("click on a tab's right half") << u"a\tb"_s << qsizetype(1) << 5.0 << 30.0 << qsizetype(2);
    QTest::newRow("surrogate pair is one step")
        << u"a\U0001F600b"_s << qsizetype(3) << 17.0 << 10.0 << qsizetype(1);
    // A combining mark's advance is its share of the shaped pair it makes with the character before it.
    QTest::newRow("a mark with its letter") << u"ae\u0301b"_s << qsizetype(3) << 11.0 << 12.0 << qsizetype(3);
    QTest::newRow("a mark's share depends on its letter")
        << u"i\u0301a"_s << qsizetype(2) << 5.0 << 4.0 << qsizetype(2);
    QTest::newRow("stacked marks") << u"e\u0301\u0308x"_s << qsizetype(3) << 7.0 << 8.0 << qsizetype(3);
    QTest::newRow("a mark at the line's start stands alone")
        << u"\u0301a"_s << qsizetype(1) << 7.0 << 3.0 << qsizetype(0);
    QTest::newRow("a mark after a tab stands alone")
        << u"a\t\u0301b"_s << qsizetype(3) << 47.0 << 48.0 << qsizetype(3);
    QTest::newRow("a mark beyond the first plane")
        << u"a\U0001D167b"_s << qsizetype(3) << 6.0 << 5.8 << qsizetype(3);
    QTest::newRow("never inside a pair") << u"a\U0001F600b"_s << qsizetype(3) << 17.0 << 12.0 << qsizetype(3);
}

void TestTextBuffer::geometry_cases()
{
    QFETCH(QString, line);
    QFETCH(qsizetype, column);
    QFETCH(double, x);
    QFETCH(double, click);
    QFETCH(qsizetype, clicked_column);
    const CharacterAdvances advances = test_advances();
    LineCheckpoints checkpoints;
    QCOMPARE(checkpoints.x_of(line, column, advances), x);
    QCOMPARE(checkpoints.column_at(line, click, advances), clicked_column);
    QCOMPARE(advances.advance(line, 0, column, 0), x);
}

// A long line with tabs and pairs across checkpoint boundaries: positions from the checkpoints equal a
// plain walk, after edits too, and each character is measured once however often positions are asked.
void TestTextBuffer::checkpoints_match_plain_sums()
{
    QRandomGenerator random(3);
    const QStringList pieces{u"a"_s, u"\t"_s, u"i"_s, u"W"_s, u"\U0001F600"_s};
    QString line;
    while (line.size() < 10 * LineCheckpoints::step)
        line += pieces[random.bounded(pieces.size())];
    int measured = 0;
    const CharacterAdvances advances = test_advances(&measured);
    LineCheckpoints checkpoints;
    // Before anything is summed, the width is estimated from the first stretch alone.
    const double first_stretch = naive_x(line, LineCheckpoints::step);
    QCOMPARE(checkpoints.estimated_width(line, advances),
             first_stretch * line.size() / LineCheckpoints::step);
    for (int step = 0; step < 400; ++step) {
        if (step % 50 == 49) {
            // An edit in the line: positions after it change, the checkpoints before it stay.
            const qsizetype at = random.bounded(line.size());
            if (line[at].isLowSurrogate())
                continue;
            line.insert(at, pieces[random.bounded(pieces.size())]);
            checkpoints.invalidate_from(at);
        }
        qsizetype column = random.bounded(line.size() + 1);
        if (column < line.size() && line[column].isLowSurrogate())
            --column;
        const double x = naive_x(line, column);
        QCOMPARE(checkpoints.x_of(line, column, advances), x);
        QCOMPARE(checkpoints.column_at(line, x, advances), column);
    }
    QCOMPARE(checkpoints.width(line, advances), naive_x(line, line.size()));
    QCOMPARE(checkpoints.estimated_width(line, advances), naive_x(line, line.size()));
    QCOMPARE(measured, 4); // a, i, W and the pair; a tab is never measured
}

// Storage prepared for edits (on another thread in the program) holds the same text: edits anywhere after
// taking it give what they give without it; one made before an edit or a new text, even one of the same
// length, is refused.
void TestTextBuffer::prepared_storage_keeps_the_text()
{
    const QString text = u"первая строка\nsecond line\n\nчетвёртая 😀\nlast"_s;
    struct Edit
    {
        qsizetype position, removed;
        QString added;
    };
    const QList<Edit> edits{{0, 0, u"a"_s}, {20, 3, u"Ж\n"_s}, {text.size(), 0, u"!"_s}, {5, 1, QString()}};
    for (const Edit &edit : edits) {
        TextBuffer prepared(text), plain(text);
        QVERIFY(prepared.take_prepared(
            TextBuffer::prepare_edits(prepared.unprepared_text(), prepared.revision())));
        QCOMPARE(prepared.text(), text);
        QVERIFY(prepared.unprepared_text().isEmpty()); // it has its gap now
        QCOMPARE(prepared.replace(edit.position, edit.removed, edit.added),
                 plain.replace(edit.position, edit.removed, edit.added));
        QCOMPARE(prepared.text(), plain.text());
        QCOMPARE(line_starts(prepared), line_starts(plain));
    }

    TextBuffer buffer(text);
    const QString snapshot = buffer.unprepared_text();
    const quint64 revision = buffer.revision();
    buffer.replace(3, 0, u"x"_s); // an edit came first: the preparation is stale
    QVERIFY(!buffer.take_prepared(TextBuffer::prepare_edits(snapshot, revision)));
    QCOMPARE(snapshot, text); // the edit copied before it wrote
    QCOMPARE(buffer.text(), QString(text).insert(3, u'x'));
    // A new text, of another length or of the same one, makes it stale too.
    for (const QString &assigned : {u"другой текст"_s, QString(text).replace(u"первая"_s, u"другая"_s)}) {
        TextBuffer other(text);
        const quint64 before = other.revision();
        other.assign(assigned);
        QVERIFY(!other.take_prepared(TextBuffer::prepare_edits(text, before)));
        QCOMPARE(other.text(), assigned);
    }
}

ZARVIK_CORE_TEST_MAIN(TestTextBuffer)
#include "tst_text_buffer.moc"
