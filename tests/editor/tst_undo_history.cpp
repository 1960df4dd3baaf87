// The editor control's undo steps: which edits one step holds, played on a plain string as the control
// plays them, then undone step by step and redone.
#include "test_environment.h"

#include "editor/model/undo_history.h"

using namespace Qt::StringLiterals;

namespace {

// One thing a user does: `text` typed, pasted or inserted; `at` for a caret move.
struct Action
{
    // Paste and Snippet are recorded with the same cause, and Move and Save both end the group;
    // only Move also places the caret.
    enum Kind { Type, Enter, Backspace, Delete, Paste, Snippet, Move, Save } kind;
    // The defaults let a row name just the kind, as in A{A::Enter}.
    QString text = {};
    qsizetype at = 0;
};

// A plain string with a caret, edited as the control edits and recorded as it records.
struct Document
{
    QString text;
    qsizetype caret = 0;
    zarvik::UndoHistory history;

    void edit(qsizetype position, qsizetype removed, const QString &added, zarvik::EditCause cause)
    {
        // Built before the text changes, because it needs the units about to be removed and the
        // caret as it stood. Backspace at the end of "ab" gives position 1, removed "b", nothing
        // added.
        zarvik::EditStep step{position, text.mid(position, removed), added, caret, caret};
        text.replace(position, removed, added);
        caret = position + added.size();
        history.record(std::move(step), cause);
    }
    void apply(const Action &action)
    {
        using zarvik::EditCause;
        switch (action.kind) {
        case Action::Type:
            // One edit per character, as typing arrives: joining them into a step is left to the
            // history, which is what the tests examine.
            for (QChar c : action.text)
                edit(caret, 0, QString(c), EditCause::Typing);
            break;
        case Action::Enter:
            edit(caret, 0, u"\n"_s, EditCause::LineBreak);
            break;
        case Action::Backspace:
            // Needs a caret of at least 1, so a row must put text before the caret first.
            edit(caret - 1, 1, {}, EditCause::Backspace);
            break;
        case Action::Delete:
            edit(caret, 1, {}, EditCause::Delete);
            break;
        case Action::Paste:
        case Action::Snippet:
            edit(caret, 0, action.text, EditCause::Insertion);
            break;
        case Action::Move:
            caret = action.at;
            // Called even when the caret lands where it already was; one of the rows depends on
            // that.
            history.end_group();
            break;
        case Action::Save:
            history.end_group();
            break;
        }
    }
    void revert(const zarvik::EditStep &step)
    {
        // The added text is still in place, so its length tells how much to swap for the removed
        // text. This holds only while steps are undone newest first.
        text.replace(step.position, step.added.size(), step.removed);
        caret = step.caret_before;
    }
    // The mirror of revert(). The caret stays where it was, since only the text is compared after
    // redoing.
    void redo(const zarvik::EditStep &step) { text.replace(step.position, step.removed.size(), step.added); }
};

} // namespace

// Makes the list known to Qt's meta-type system, through which table columns are stored and
// fetched.
Q_DECLARE_METATYPE(QList<Action>)

class TestUndoHistory : public QObject
{
    Q_OBJECT
private slots:
    void grouping_data();
    void grouping();
    void a_new_edit_drops_redo();
};

void TestUndoHistory::grouping_data()
{
    QTest::addColumn<QList<Action>>("actions");
    // The whole text after the first undo, the second and so on, so the number of entries is also
    // the number of steps expected.
    QTest::addColumn<QStringList>("after_each_undo");
    using A = Action;
    auto type = [](const QString &text) { return A{A::Type, text}; };
    QTest::newRow("a burst of typing is one step") << QList<A>{type(u"abc"_s)} << QStringList{u""_s};
    // "x" goes in front, giving "xab". The first undo takes only "x" away, the second the whole
    // "ab".
    QTest::newRow("a caret move ends a step")
        << QList<A>{type(u"ab"_s), A{A::Move, {}, 0}, type(u"x"_s)} << QStringList{u"ab"_s, u""_s};
    QTest::newRow("a move back to where typing ended still ends it")
        << QList<A>{type(u"ab"_s), A{A::Move, {}, 2}, type(u"c"_s)} << QStringList{u"ab"_s, u""_s};
    QTest::newRow("Enter ends the step before it and the one after it")
        << QList<A>{type(u"ab"_s), A{A::Enter}, type(u"cd"_s)} << QStringList{u"ab\n"_s, u"ab"_s, u""_s};
    QTest::newRow("two Enters are two steps")
        << QList<A>{A{A::Enter}, A{A::Enter}} << QStringList{u"\n"_s, u""_s};
    QTest::newRow("a paste is a step of its own")
        << QList<A>{type(u"a"_s), A{A::Paste, u"XY"_s}, type(u"b"_s)} << QStringList{u"aXY"_s, u"a"_s, u""_s};
    QTest::newRow("a snippet is a step of its own")
        << QList<A>{type(u"a"_s), A{A::Snippet, u"<p></p>"_s}, A{A::Snippet, u"<br>"_s}}
        << QStringList{u"a<p></p>"_s, u"a"_s, u""_s};
    QTest::newRow("a save point ends a step")
        << QList<A>{type(u"a"_s), A{A::Save}, type(u"b"_s)} << QStringList{u"a"_s, u""_s};
    // The save point keeps the typing apart from what follows, and one undo brings back both
    // deleted letters.
    QTest::newRow("Backspaces in a row are one step")
        << QList<A>{type(u"abc"_s), A{A::Save}, A{A::Backspace}, A{A::Backspace}}
        << QStringList{u"abc"_s, u""_s};
    // No caret move or save stands between these actions, so the change of cause alone must split
    // them. The text goes "ab", "a", "ac" and is undone through "a" and "ab" to empty.
    QTest::newRow("typing after Backspace is a new step")
        << QList<A>{type(u"ab"_s), A{A::Backspace}, type(u"c"_s)} << QStringList{u"a"_s, u"ab"_s, u""_s};
    // The caret stays at 0 while the letters after it go: "abc", "bc", "c".
    QTest::newRow("Deletes in a row are one step")
        << QList<A>{type(u"abc"_s), A{A::Move, {}, 0}, A{A::Delete}, A{A::Delete}}
        << QStringList{u"abc"_s, u""_s};
}

void TestUndoHistory::grouping()
{
    QFETCH(QList<Action>, actions);
    QFETCH(QStringList, after_each_undo);
    Document document;
    for (const Action &action : actions)
        document.apply(action);
    // Kept before undoing starts, as the text that redoing everything must give back.
    const QString final_text = document.text;
    QStringList undone;
    // Runs until the history has no step left, so a step too many or too few makes the lists
    // differ in length.
    while (std::optional<zarvik::EditStep> step = document.history.undo()) {
        document.revert(*step);
        undone.append(document.text);
    }
    QCOMPARE(undone, after_each_undo);
    // Steps come back oldest first, each applied to the text it was recorded on.
    while (std::optional<zarvik::EditStep> step = document.history.redo())
        document.redo(*step);
    QCOMPARE(document.text, final_text);
    QVERIFY(!document.history.can_redo());
}

void TestUndoHistory::a_new_edit_drops_redo()
{
    Document document;
    document.apply({Action::Type, u"ab"_s});
    // Both letters were typed in one group, so this single undo takes back "ab" and leaves nothing
    // more to undo.
    const std::optional<zarvik::EditStep> step = document.history.undo();
    QVERIFY(step);
    document.revert(*step);
    QVERIFY(document.history.can_redo());
    // Undo ended the group: typing now is a step of its own, and what was undone cannot come back.
    document.apply({Action::Type, u"x"_s});
    QVERIFY(!document.history.can_redo());
    // Only the step for "x" remains. A count of 2 would mean the undone "ab" was still held as a
    // step to undo.
    QCOMPARE(document.history.undo_count(), 1u);
}

ZARVIK_CORE_TEST_MAIN(TestUndoHistory)
#include "tst_undo_history.moc"
