// The editor's document: each change is told once to every observer, in their order, with the line, column
// and whether lines change as they stood before it; the line states, undo steps, revision and modified flag
// follow the change before the observers hear of it.
#include "test_environment.h"

#include "editor/model/editor_document.h"

using namespace Qt::StringLiterals;

namespace {

// Writes down what it hears as one line each, and what the document holds when it hears it.
class Recorder : public zarvik::DocumentObserver
{
public:
    // The log and the document are held by reference, so both have to outlive the recorder. Giving
    // one log to two recorders makes the list show the order between observers as well as within
    // one.
    Recorder(QString name, QStringList &log, zarvik::EditorDocument &document)
        : name_(std::move(name)), log_(log), document_(document)
    {
    }
    void document_about_to_change(const zarvik::DocumentChange &change) override
    {
        // The document's text is filled in last, so a percent sign with a digit inside it cannot
        // be taken for a later marker. Booleans come out as 0 or 1.
        log_ << u"%1 before %2:%3 line %4 col %5 lines %6 text %7"_s.arg(name_)
                    .arg(change.position)
                    .arg(change.removed)
                    .arg(change.line)
                    .arg(change.column)
                    .arg(change.lines_change)
                    .arg(document_.buffer().text());
    }
    void document_changed(const zarvik::DocumentChange &, const QString &removed_text,
                          const QString &added) override
    {
        // The four strings go in with a single call, which keeps marker-like text in one of them
        // from being replaced by the next.
        log_ << u"%1 changed '%2'>'%3' text %4 modified %5 undo %6"_s
                    .arg(name_, removed_text, added, document_.buffer().text())
                    .arg(document_.is_modified())
                    .arg(document_.history().can_undo());
    }
    void document_about_to_reset() override { log_ << name_ + u" about to reset"_s; }
    void document_reset() override { log_ << name_ + u" reset "_s + document_.buffer().text(); }
    void modified_changed(bool modified) override { log_ << u"%1 modified %2"_s.arg(name_).arg(modified); }

private:
    QString name_;
    QStringList &log_;
    zarvik::EditorDocument &document_;
};

} // namespace

class TestEditorDocument : public QObject
{
    Q_OBJECT
private slots:
    void changes_are_told_once_in_order();
    void undo_steps_only_when_recorded();
    void assigning_starts_afresh();
    void removed_observers_hear_nothing();
    void line_states_follow_each_change();
};

void TestEditorDocument::changes_are_told_once_in_order()
{
    zarvik::EditorDocument document;
    document.assign(u"ab\ncd"_s);
    QStringList log;
    Recorder late(u"late"_s, log, document);
    Recorder early(u"early"_s, log, document);
    document.add_observer(&late, 2);
    document.add_observer(&early, 0);
    // Taken after assign(), which raises the revision itself; the checks below count from here.
    const quint64 revision = document.revision();

    QCOMPARE(document.replace(4, 1, u"X\nY"_s, zarvik::EditCause::Insertion, true, 4, 5), u"d"_s);
    // Early comes first although it was added second, because its order 0 is below late's 2. Each
    // stage reaches both observers before the next begins: before, modified, changed. The "before"
    // rows still show the old text, and the "changed" rows already see the flag and the undo step.
    QCOMPARE(log, (QStringList{
                      u"early before 4:1 line 1 col 1 lines 1 text ab\ncd"_s,
                      u"late before 4:1 line 1 col 1 lines 1 text ab\ncd"_s,
                      u"early modified 1"_s,
                      u"late modified 1"_s,
                      u"early changed 'd'>'X\nY' text ab\ncX\nY modified 1 undo 1"_s,
                      u"late changed 'd'>'X\nY' text ab\ncX\nY modified 1 undo 1"_s,
                  }));
    // One replacement counts as one revision, however many observers were told.
    QCOMPARE(document.revision(), revision + 1);

    // A change inside one line, the document already modified: no second notice of the flag.
    log.clear();
    // Four rows are expected, a "before" and a "changed" for both observers. The first replacement
    // already set the flag, so the two "modified" rows are missing.
    document.replace(0, 0, u"z"_s, zarvik::EditCause::Typing, true, 0, 0);
    QCOMPARE(log.size(), 4);
    QCOMPARE(log.at(0), u"early before 0:0 line 0 col 0 lines 0 text ab\ncX\nY"_s);
    QCOMPARE(document.revision(), revision + 2);

    // Removing a line break changes lines too.
    log.clear();
    document.replace(3, 1, QString(), zarvik::EditCause::Insertion, true, 3, 3);
    QCOMPARE(log.at(0), u"early before 3:1 line 0 col 3 lines 1 text zab\ncX\nY"_s);

    log.clear();
    // The first call clears the flag and is told to both; the second finds it already cleared and
    // must stay silent.
    document.set_modified(false);
    document.set_modified(false);
    QCOMPARE(log, (QStringList{u"early modified 0"_s, u"late modified 0"_s}));
    // The recorders are declared after the document and so are destroyed before it. Taking them
    // off first leaves the document no pointer to a dead observer.
    document.remove_observer(&early);
    document.remove_observer(&late);
}

void TestEditorDocument::undo_steps_only_when_recorded()
{
    zarvik::EditorDocument document;
    // With recording off the text still changes and the document still becomes modified, but no
    // undo step is stored.
    document.replace(0, 0, u"a"_s, zarvik::EditCause::Insertion, false, 0, 0);
    QVERIFY(!document.history().can_undo());
    QVERIFY(document.is_modified());
    document.replace(1, 0, u"b"_s, zarvik::EditCause::Insertion, true, 1, 1);
    // The step comes back as an optional, so it is checked before it is read. It must describe the
    // recorded "b" at position 1, not the unrecorded "a" before it.
    const std::optional<zarvik::EditStep> step = document.history().undo();
    QVERIFY(step);
    QCOMPARE(step->position, 1);
    QCOMPARE(step->added, u"b"_s);
    QCOMPARE(step->caret_before, 1);
}

void TestEditorDocument::assigning_starts_afresh()
{
    zarvik::EditorDocument document;
    // Leaves behind all that assign() has to deal with: an undo step, a set modified flag and a
    // comment still open at the line's end.
    document.replace(0, 0, u"<!--"_s, zarvik::EditCause::Insertion, true, 0, 0);
    QStringList log;
    Recorder recorder(u"r"_s, log, document);
    document.add_observer(&recorder);
    const quint64 revision = document.revision();
    document.assign(u"one\ntwo"_s);
    // A reset is told by its own pair of calls; no "before", "changed" or "modified" row may
    // appear beside it.
    QCOMPARE(log, (QStringList{u"r about to reset"_s, u"r reset one\ntwo"_s}));
    QVERIFY(!document.history().can_undo());
    QCOMPARE(document.revision(), revision + 1);
    // The modified flag is the caller's.
    QVERIFY(document.is_modified());
    QCOMPARE(document.line_states().line_count(), 2);
    // Had the open comment of the old text survived, this line would start in comment mode.
    QCOMPARE(document.line_states().line_start_state(1).mode, zarvik::MarkupMode::text);
    document.remove_observer(&recorder);
}

void TestEditorDocument::removed_observers_hear_nothing()
{
    zarvik::EditorDocument document;
    QStringList log;
    {
        // The inner block ends the recorder's life before the edits below, so the document must
        // have let go of the pointer by then.
        Recorder gone(u"gone"_s, log, document);
        document.add_observer(&gone);
        document.remove_observer(&gone);
    }
    document.replace(0, 0, u"a"_s, zarvik::EditCause::Insertion, true, 0, 0);
    document.assign(u"b"_s);
    QVERIFY(log.isEmpty());
}

void TestEditorDocument::line_states_follow_each_change()
{
    zarvik::EditorDocument document;
    document.assign(u"a\nb\nc"_s);
    QCOMPARE(document.line_states().line_start_state(2).mode, zarvik::MarkupMode::text);
    // A comment opened on the first line runs on into the others.
    document.replace(0, 0, u"<!--"_s, zarvik::EditCause::Insertion, true, 0, 0);
    QCOMPARE(document.line_states().line_start_state(2).mode, zarvik::MarkupMode::comment);
    // Position 4 lies right behind the opener, so the first line now holds a closed, empty
    // comment, and the two lines after it must return to text.
    document.replace(4, 0, u"-->"_s, zarvik::EditCause::Insertion, true, 4, 4);
    QCOMPARE(document.line_states().line_start_state(2).mode, zarvik::MarkupMode::text);
    // Lines added in the middle are counted.
    document.replace(0, 0, u"x\ny\n"_s, zarvik::EditCause::Insertion, true, 0, 0);
    // Two breaks were added to three lines: 3 + 2 = 5.
    QCOMPARE(document.line_states().line_count(), 5);
}

// The class has Q_OBJECT and is defined in a .cpp file, so the moc output is included below it.
ZARVIK_CORE_TEST_MAIN(TestEditorDocument)
#include "tst_editor_document.moc"
