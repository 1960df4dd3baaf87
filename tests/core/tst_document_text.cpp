// The document's UTF-8 gap-buffer text and the Undo/autosave bookkeeping, against naive models.
#include "test_environment.h"

#include "core/document_text.h"
#include "core/edit_history.h"
#include "core/page_template.h"

#include <QRandomGenerator>

using namespace Qt::StringLiterals;
using zarvik::DocumentText;
using zarvik::EditHistory;

class TestDocumentText : public QObject
{
    Q_OBJECT
private slots:
    void template_bytes();
    void line_breaks_data();
    void line_breaks();
    void edits_match_a_plain_string();
    void prepared_storage_keeps_the_text();
    void search_data();
    void search();
    void search_across_the_gap();
    void bookkeeping_cases();
    void bookkeeping_matches_naive_model();
};

void TestDocumentText::template_bytes()
{
    // Eleven lines, each ended by CR LF, the third beginning with a tab: 85 bytes on disk.
    const DocumentText text(zarvik::page_template());
    const QByteArray bytes = text.to_utf8_crlf();
    QCOMPARE(bytes, QByteArray("<html>\r\n<head>\r\n\t<title>Untitled</title>\r\n</head>\r\n\r\n<body>\r\n"
                               "\r\n\r\n\r\n</body>\r\n</html>\r\n"));
    QCOMPARE(bytes.size(), 85);
    QCOMPARE(bytes.count("\r\n"), 11);
    // Length counts a line break as one unit, so it is 85 - 11 = 74 here, while the bytes hold two
    // for each break.
    QCOMPARE(text.length(), zarvik::page_template().size());
}

void TestDocumentText::line_breaks_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QByteArray>("bytes");
    // The length in UTF-16 units, with each line break as one whatever its spelling in the input.
    QTest::addColumn<int>("units");
    QTest::newRow("LF") << u"a\nb"_s << QByteArray("a\r\nb") << 3;
    QTest::newRow("CR LF") << u"a\r\nb"_s << QByteArray("a\r\nb") << 3;
    QTest::newRow("lone CR") << u"a\rb"_s << QByteArray("a\r\nb") << 3;
    QTest::newRow("paragraph separator") << u"a\u2029b"_s << QByteArray("a\r\nb") << 3;
    // CR LF pairs up first: the input splits into CR, CR LF and LF, so four characters become
    // three breaks.
    QTest::newRow("CR CR LF LF") << u"\r\r\n\n"_s << QByteArray("\r\n\r\n\r\n") << 3;
    QTest::newRow("Cyrillic") << u"Привет"_s << QString(u"Привет"_s).toUtf8() << 6;
    QTest::newRow("surrogate pair counts two") << u"a😀b"_s << QString(u"a😀b"_s).toUtf8() << 4;
    QTest::newRow("line separator stays a character")
        << u"a\u2028b"_s << QString(u"a\u2028b"_s).toUtf8() << 3;
    // The byte array is built from a count and a character because a plain "\0" literal would be
    // read as a C string and give an empty array.
    QTest::newRow("NUL") << QString(QChar(0)) << QByteArray(1, '\0') << 1;
}

void TestDocumentText::line_breaks()
{
    QFETCH(QString, input);
    QFETCH(QByteArray, bytes);
    QFETCH(int, units);
    const DocumentText text(input);
    QCOMPARE(text.to_utf8_crlf(), bytes);
    QCOMPARE(text.length(), units);
    // The same count must come out of the bytes alone: CR LF gives one unit, a two-byte Cyrillic
    // letter one, and the four-byte emoji two.
    QCOMPARE(DocumentText::count_units(bytes), units);
}

namespace {

// Builds a string from 0 to max_length draws. The result can be up to twice max_length units long,
// as an emoji takes two.
QString random_piece(QRandomGenerator &random, int max_length)
{
    static const QString alphabet = u"abc<>/ Жжя\n\t😀"_s;
    QString piece;
    const int length = random.bounded(max_length + 1);
    for (int i = 0; i < length; ++i) {
        const int at = random.bounded(alphabet.size());
        // The emoji fills the last two units of the alphabet. Drawing either half appends the
        // whole pair, so a piece never holds a lone surrogate, which would not survive the trip
        // through UTF-8.
        if (alphabet.at(at).isSurrogate()) {
            piece += u"😀"_s;
            continue;
        }
        piece += alphabet.at(at);
    }
    return piece;
}

// A position that does not split a surrogate pair.
qsizetype safe_position(const QString &text, qsizetype position)
{
    // The end of the text is a valid position but has no character to look at, hence the size
    // check before at().
    if (position > 0 && position < text.size() && text.at(position).isLowSurrogate())
        --position;
    return position;
}

} // namespace

void TestDocumentText::edits_match_a_plain_string()
{
    // The fixed seed gives the same sequence of edits on each run, so a failing step can be
    // reproduced.
    QRandomGenerator random(20261215);
    QString model = u"<html>\nПривет\n</html>\n"_s;
    DocumentText text(model);
    for (int step = 0; step < 3000; ++step) {
        const qsizetype position = safe_position(model, random.bounded(int(model.size()) + 1));
        // The division applies to the random number only, so an edit removes at most a quarter of
        // what follows the position: with 40 units and position 8, 0 to 8 units. Stepping back off
        // a surrogate pair cannot make the count negative, because position itself is already
        // safe.
        const qsizetype removed =
            safe_position(model, position + random.bounded(int(model.size() - position) + 1) / 4) - position;
        // Every 50th step may insert a piece of up to 400 draws, against 6 otherwise, so that
        // large insertions are covered as well as typing.
        const QString added = random_piece(random, step % 50 == 0 ? 400 : 6);
        QCOMPARE(text.mid(position, removed), model.mid(position, removed));
        const QString gone = text.replace(position, removed, added);
        // The returned text is compared before the model is edited, while the model still holds
        // the removed part.
        QCOMPARE(gone, model.mid(position, removed));
        model.replace(position, removed, added);
        QCOMPARE(text.length(), model.size());
        // Full comparisons are costly, so they run only now and then. 97 shares no factor with 50,
        // so they fall at varying distances from the large insertions.
        if (step % 97 == 0) {
            QCOMPARE(text.text(), model);
            QByteArray expected;
            zarvik::append_utf8_crlf(model, expected);
            QVERIFY(text.equals_utf8_crlf(expected));
            QCOMPARE(text.to_utf8_crlf(), expected);
        }
    }
    QCOMPARE(text.text(), model);
}

void TestDocumentText::search_data()
{
    QTest::addColumn<QString>("needle");
    QTest::addColumn<int>("position");
    // Counts units like position, but each line break as two. For "body" five breaks come before
    // the hit, so 49 becomes 54.
    QTest::addColumn<int>("offset");
    // In the template, the first "body" is the one of "<body>" on line 6.
    QTest::newRow("body") << u"body"_s << 49 << 54;
    QTest::newRow("case-sensitive") << u"BODY"_s << -1 << -1;
    // An empty needle is a miss, not a match at 0.
    QTest::newRow("empty") << QString() << -1 << -1;
    QTest::newRow("start") << u"<html>"_s << 0 << 0;
    QTest::newRow("after the tab") << u"<title>"_s << 15 << 17;
    QTest::newRow("missing") << u"<table>"_s << -1 << -1;
}

void TestDocumentText::search()
{
    QFETCH(QString, needle);
    QFETCH(int, position);
    QFETCH(int, offset);
    const DocumentText text(zarvik::page_template());
    const zarvik::TextSearchHit hit = text.find_first(needle);
    QCOMPARE(hit.position, position);
    QCOMPARE(hit.offset, offset);
    if (position >= 0)
        QCOMPARE(text.mid(hit.position, hit.length), needle);
}

void TestDocumentText::search_across_the_gap()
{
    // Put the gap inside the word, then search it; also a Cyrillic prefix shifts units against bytes.
    DocumentText text(u"Жжж\nfirst needle here\n"_s);
    text.replace(10, 0, u"x"_s); // gap now sits in "needle"
    // Taking the x out again restores the original text, so the positions expected below can be
    // counted in the literal above.
    text.replace(10, 1, QString());
    const zarvik::TextSearchHit hit = text.find_first(u"needle"_s);
    QCOMPARE(hit.position, 10);
    // Three letters, a break and "first " make position 10, and the one break adds 1. The offset
    // is not a UTF-8 byte index, which would be 14 because each Cyrillic letter takes two bytes.
    QCOMPARE(hit.offset, 11);
    QCOMPARE(text.find_first(u"here"_s).position, 17);
    QCOMPARE(text.find_first(u"Жж"_s).position, 0);
}

// Applies an Undo plan to the live text the way the editor does, returning the change it reports.
static std::optional<zarvik::TextChange> apply_undo(DocumentText &live, const zarvik::UndoPlan &plan)
{
    // Without a change there is nothing to report, and the caller must not notify the history, or
    // the autosave counter would advance.
    if (plan.changes_nothing)
        return std::nullopt;
    if (plan.whole_text) {
        // The old text has to be captured before assign() replaces it. The added length is filled
        // in afterwards from the live document.
        zarvik::TextChange change{0, live.text(), 0};
        live.assign(plan.text);
        change.added = live.length();
        return change;
    }
    const QString removed = live.replace(plan.position, plan.length, plan.text);
    return zarvik::TextChange{plan.position, removed, plan.text.size()};
}

void TestDocumentText::bookkeeping_cases()
{
    const QString page = zarvik::page_template();
    DocumentText live(page);
    EditHistory history;
    // Undo before any change empties the editor; a second Undo brings the template back.
    auto change = apply_undo(live, history.undo_plan(live));
    QVERIFY(change);
    // An Undo is reported like any other change. That is what makes the next Undo lead back to the
    // state before it, and it counts towards the autosave too.
    history.note_change(*change);
    QCOMPARE(live.text(), QString());
    change = apply_undo(live, history.undo_plan(live));
    history.note_change(*change);
    QCOMPARE(live.text(), page);

    // One typed character, then Undo toggles between the two states.
    history.note_change({3, live.replace(3, 0, u"x"_s), 1});
    const QString typed = live.text();
    change = apply_undo(live, history.undo_plan(live));
    history.note_change(*change);
    QCOMPARE(live.text(), page);
    change = apply_undo(live, history.undo_plan(live));
    history.note_change(*change);
    QCOMPARE(live.text(), typed);

    // The 25th notification since the last autosave asks for one; the counter restarts.
    EditHistory counting;
    DocumentText text;
    int due = 0;
    // The 24 and 25 are written out here, while the naive model below reads autosave_interval, so
    // changing that constant means changing this case.
    for (int i = 0; i < 24; ++i)
        due += counting.note_change({i, text.replace(i, 0, u"a"_s), 1});
    QCOMPARE(due, 0);
    QCOMPARE(counting.change_count(), 24);
    QVERIFY(counting.note_change({24, text.replace(24, 0, u"a"_s), 1}));
    QCOMPARE(counting.change_count(), 0);
}

void TestDocumentText::bookkeeping_matches_naive_model()
{
    // Random edits, New, Open and Undo through the delta bookkeeping and through whole-text snapshots.
    QRandomGenerator random(42);
    // Keeps three whole texts: what the editor shows, and the last two that were notified. editor
    // and current differ only after New, which clears the editor without a notification.
    struct Naive
    {
        QString editor, current, previous;
        int count = 0;
        bool notify(const QString &text)
        {
            // This copy must come first. Undo passes previous itself by reference, and the
            // assignment to previous below would change the text being read.
            editor = text;
            const bool due = ++count == zarvik::autosave_interval;
            if (due)
                count = 0;
            previous = current;
            current = editor;
            return due;
        }
    } naive;
    // previous starts empty, which is why an Undo before any change empties the editor.
    naive.editor = naive.current = zarvik::page_template();
    DocumentText live(naive.editor);
    EditHistory history;

    for (int step = 0; step < 4000; ++step) {
        const int kind = random.bounded(100);
        bool fast_due = false;
        bool naive_due = false;
        if (kind < 70) { // an edit
            const QString &model = naive.editor;
            const qsizetype position = safe_position(model, random.bounded(int(model.size()) + 1));
            const qsizetype removed =
                safe_position(model, position + random.bounded(int(model.size() - position) + 1) / 3) -
                position;
            const QString added = random_piece(random, 5);
            // An edit that neither removes nor adds is skipped for both sides. One that puts back
            // the same characters still counts as a notification.
            if (removed == 0 && added.isEmpty())
                continue;
            QString next = model;
            next.replace(position, removed, added);
            fast_due = history.note_change({position, live.replace(position, removed, added), added.size()});
            naive_due = naive.notify(next);
        } else if (kind < 75) { // New: cleared without a notification
            // The history is handed the live text before it is cleared. Afterwards current_text
            // and previous_text must still give the texts from before New, so an Undo right after
            // New brings back previous, not the text just cleared.
            history.detach_from(live);
            live.assign(QString());
            naive.editor.clear();
        } else if (kind < 82) { // Open: one notification unless the text is equal
            // About one Open in four reuses the editor's text, to cover the case that must not
            // notify.
            const QString opened = random.bounded(4) == 0 ? naive.editor : random_piece(random, 40);
            if (opened != naive.editor) {
                zarvik::TextChange change{0, live.text(), 0};
                live.assign(opened);
                change.added = live.length();
                fast_due = history.note_change(change);
                naive_due = naive.notify(opened);
            }
        } else { // Undo
            const auto change = apply_undo(live, history.undo_plan(live));
            if (change)
                fast_due = history.note_change(*change);
            // The delta side must decide that an Undo changes nothing exactly when the two whole
            // texts are equal; otherwise the counters compared below drift apart.
            if (naive.previous != naive.editor)
                naive_due = naive.notify(naive.previous);
        }
        QCOMPARE(fast_due, naive_due);
        QCOMPARE(live.text(), naive.editor);
        QCOMPARE(history.change_count(), naive.count);
        QCOMPARE(history.current_text(live), naive.current);
        QCOMPARE(history.previous_text(live), naive.previous);
    }
}

// As for the view's buffer: prepared storage holds the same text, edits after it match a plain string, and a
// preparation older than an edit or a new text of as many bytes is refused.
void TestDocumentText::prepared_storage_keeps_the_text()
{
    const QString text = u"первая строка\nsecond line\n\nчетвёртая 😀\nlast"_s;
    // Insert at the start, remove " li" inside the second line, append at the end, and remove the
    // last letter of the first word.
    const QList<std::pair<qsizetype, qsizetype>> edits{{0, 0}, {20, 3}, {text.size(), 0}, {5, 1}};
    for (const auto &[position, removed] : edits) {
        DocumentText prepared(text);
        // prepare_edits gets only the bytes and the revision, not the document. The document
        // accepts the result here because its revision has not moved since.
        QVERIFY(prepared.take_prepared(
            DocumentText::prepare_edits(prepared.unprepared_bytes(), prepared.revision())));
        QCOMPARE(prepared.text(), text);
        QCOMPARE(prepared.replace(position, removed, u"Ж\n"_s), text.mid(position, removed));
        QString expected = text;
        expected.replace(position, removed, u"Ж\n"_s);
        QCOMPARE(prepared.text(), expected);
        QCOMPARE(prepared.to_utf8_crlf(), DocumentText(expected).to_utf8_crlf());
        QCOMPARE(prepared.find_first(u"last"_s).position, expected.indexOf(u"last"_s));
    }

    DocumentText document(text);
    const QByteArray snapshot = document.unprepared_bytes();
    const quint64 revision = document.revision();
    document.replace(3, 0, u"x"_s);
    QVERIFY(!document.take_prepared(DocumentText::prepare_edits(snapshot, revision)));
    // The snapshot still holds the bytes from before the edit, so work on it is not disturbed by
    // later changes to the document.
    QCOMPARE(snapshot, DocumentText(text).to_utf8_crlf());
    // A refused preparation leaves the edited text in place.
    QCOMPARE(document.text(), QString(text).insert(3, u'x'));

    DocumentText reassigned(text);
    const QByteArray before = reassigned.unprepared_bytes();
    const quint64 old_revision = reassigned.revision();
    // Both words have six Cyrillic letters, 12 bytes each, so the size cannot reveal the swap.
    // Only a revision that assign() moves on can.
    const QString same_length = QString(text).replace(u"первая"_s, u"другая"_s);
    reassigned.assign(same_length); // as many bytes as before, and yet another text
    QCOMPARE(reassigned.unprepared_bytes().size(), before.size());
    QVERIFY(!reassigned.take_prepared(DocumentText::prepare_edits(before, old_revision)));
    QCOMPARE(reassigned.text(), same_length);
}

ZARVIK_CORE_TEST_MAIN(TestDocumentText)
#include "tst_document_text.moc"
