// The editor control on its own: keys, mouse, clipboard, drops, input methods, its own undo, the change
// notification, long lines and the accessibility text interface.
#include "test_environment.h"
#include "ui_test_support.h"

#include "editor/editor_view.h"

#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextLayout>
#include <QWheelEvent>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>

using namespace Qt::StringLiterals;

// Drives one EditorView with synthetic events and direct calls, then compares its text, caret,
// selection, scroll bars, signals or painted pixels with expected values. Qt Test runs init before
// and cleanup after each test function, and again for each row of a data table, so no test
// inherits text or undo history from another. The slots ending in _data supply the rows of the
// slot with the rest of the name. Positions are counted in UTF-16 code units with a line break as
// one, and the numbers below are worked out in them. position_rect turns a position into viewport
// pixels, and the mouse tests rest on it.
class TestEditorView : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void keys_data();
    void keys();
    void vertical_moves_keep_the_column();
    void own_undo_and_redo();
    void change_notification_carries_the_range();
    void mouse_selection();
    void clipboard_and_drops();
    void input_method();
    void long_line_positions_and_scrolling();
    void context_menu_in_russian();
    void accessibility_text_interface();
    void markup_colouring_of_the_shown_lines();
    void markup_colouring_of_a_long_line();
    void an_edit_repaints_what_it_changes();
    void accessibility_events_carry_the_change_data();
    void accessibility_events_carry_the_change();
    void accessibility_text_by_boundary_matches_qt();
    void accessibility_scrolls_without_selecting();
    void accessibility_character_rect_on_a_long_line();
    void undo_steps_of_typing();
    void clicks_land_on_cluster_boundaries();
    void double_click_selects_an_emoji_alone();
    void triple_click_selects_the_line();
    void dragging_past_the_edge_scrolls();
    void middle_click_pastes_the_primary_selection();
    void shift_wheel_scrolls_sideways();
    void tabs_are_eight_average_characters();
    void input_method_text_is_drawn_inline();
    void right_to_left_lines_as_qt_lays_them_out();

private:
    // Owned by the fixture: it has no parent, so cleanup has to delete it. It is null between
    // tests.
    EditorView *view = nullptr;
    // The viewport point at the middle of the character at `position`.
    QPoint point_at(qsizetype position) const
    {
        // Takes the mean of two left edges, so 20 and 28 give 24. `position + 1` has to lie on the
        // same line, further right; at a line's end the second edge would belong to the next line.
        // The scroll position counts too, so ask again after anything that scrolls.
        const QRect here = view->position_rect(position);
        const QRect next = view->position_rect(position + 1);
        return {(here.left() + next.left()) / 2, here.center().y()};
    }
};

// addColumn and QFETCH need a metatype for the column's type. The macro has to stand at global
// scope and before the first use.
Q_DECLARE_METATYPE(QList<QKeyCombination>)

namespace {

// Pixels of a band of rows drawn in the blue of tags rather than in black or grey (anti-aliased edges too).
int blue_pixels(const QImage &image, const QRect &band)
{
    int count = 0;
    // Only the rows of the band are used; the whole width of the image is searched. Clamping to
    // the image lets a band that hangs over an edge, or lies outside altogether, count what is
    // there, down to 0.
    for (int y = std::max(0, band.top()); y <= std::min(image.height() - 1, band.bottom()); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            // Black, white and grey have equal red and blue, a difference of 0. Blue half blended
            // into white, say (128, 128, 255), gives 127 and counts; a faint edge such as (220,
            // 220, 255) gives 35 and does not.
            if (colour.blue() - colour.red() > 48)
                ++count;
        }
    }
    return count;
}

// Collects the regions a widget is asked to paint.
class PaintRecorder : public QObject
{
public:
    // Grows with each paint event, in the coordinates of the watched widget. Assign an empty
    // region to start a new measurement.
    QRegion painted;

protected:
    // Sits in front of the watched widget as an event filter and notes the region before the
    // widget paints it.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent *>(event)->region();
        // False passes the event on; true would keep the widget from painting at all.
        return false;
    }
};

} // namespace

// Gives each test a fresh, shown and focused view. If the window does not become active the check
// fails here, before the test's own steps could fail for a less obvious reason.
void TestEditorView::init()
{
    view = new EditorView;
    // The size matters to the tests: 200 pixels hold far fewer than a hundred lines, and 400 far
    // less than the long lines, so both scroll bars get something to do.
    view->resize(400, 200);
    view->show();
    view->activateWindow();
    // Activation comes from the window system in its own time; without the wait the focus set
    // below might not take effect until later in the test.
    QVERIFY(QTest::qWaitForWindowActive(view));
    view->setFocus();
}

// Deleting the view also deletes its children, such as a context menu a test has opened.
void TestEditorView::cleanup()
{
    delete view;
    view = nullptr;
}

// Each row holds the text with its selection, the keys to press, then the text and selection
// expected. The anchor is the end that stays put and the caret the end that moves, so the anchor
// may be the larger number.
void TestEditorView::keys_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("anchor");
    QTest::addColumn<qsizetype>("caret");
    QTest::addColumn<QList<QKeyCombination>>("keys");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<qsizetype>("expected_anchor");
    QTest::addColumn<qsizetype>("expected_caret");
    using K = QList<QKeyCombination>;
    const auto ctrl = Qt::ControlModifier;
    const auto shift = Qt::ShiftModifier;
    // Units 3 to 6 are "abc". The x goes in at 3, which leaves both ends at 4.
    QTest::newRow("typing replaces the selection")
        << u"<p>abc</p>"_s << qsizetype(3) << qsizetype(6) << K{Qt::Key_X} << u"<p>x</p>"_s << qsizetype(4)
        << qsizetype(4);
    QTest::newRow("Enter breaks the line") << u"ab"_s << qsizetype(1) << qsizetype(1) << K{Qt::Key_Return}
                                           << u"a\nb"_s << qsizetype(2) << qsizetype(2);
    // The emoji is two units, so the text is 3 long and one Backspace has to remove units 1 and 2
    // together.
    QTest::newRow("Backspace takes a surrogate pair whole")
        << u"a\U0001F600"_s << qsizetype(3) << qsizetype(3) << K{Qt::Key_Backspace} << u"a"_s << qsizetype(1)
        << qsizetype(1);
    // A selection set with a boundary between the halves of a pair takes the pair whole or not at all.
    const QString pair = u"a\U0001F600b"_s;
    // With no keys the row tests set_selection alone: 2 lies between the halves at 1 and 2, and
    // moves back to 1.
    QTest::newRow("a caret set inside a pair goes before it")
        << pair << qsizetype(2) << qsizetype(2) << K{} << pair << qsizetype(1) << qsizetype(1);
    // The end at 2 moves back to 1, so the range is 0 to 1 and only "a" goes.
    QTest::newRow("Delete of a selection ending inside a pair keeps the pair")
        << pair << qsizetype(0) << qsizetype(2) << K{Qt::Key_Delete} << u"\U0001F600b"_s << qsizetype(0)
        << qsizetype(0);
    // The start at 2 moves back to 1, so the range is 1 to 4 and both the pair and "b" go. Both
    // ends move the same way, to the start of the pair.
    QTest::newRow("Delete of a selection starting inside a pair takes the pair")
        << pair << qsizetype(2) << qsizetype(4) << K{Qt::Key_Delete} << u"a"_s << qsizetype(1)
        << qsizetype(1);
    QTest::newRow("Delete joins lines") << u"a\nb"_s << qsizetype(1) << qsizetype(1) << K{Qt::Key_Delete}
                                        << u"ab"_s << qsizetype(1) << qsizetype(1);
    // From 7 the caret goes back to 4, the start of "two"; the space at 3 stays.
    QTest::newRow("Ctrl+Backspace takes a word")
        << u"one two"_s << qsizetype(7) << qsizetype(7) << K{ctrl | Qt::Key_Backspace} << u"one "_s
        << qsizetype(4) << qsizetype(4);
    // Four presses end at 7, just after "word", which fits stops after "<", "b", ">" and "word" at
    // 1, 2, 3 and 7. A move that skipped the markup would end further on.
    QTest::newRow("Ctrl+Right stops at words and markup")
        << u"<b>word</b> next"_s << qsizetype(0) << qsizetype(0)
        << K{ctrl | Qt::Key_Right, ctrl | Qt::Key_Right, ctrl | Qt::Key_Right, ctrl | Qt::Key_Right}
        << u"<b>word</b> next"_s << qsizetype(7) << qsizetype(7);
    // "two" starts at 4, so the second press has to cross both the space and "one" to reach 0.
    QTest::newRow("Ctrl+Left back over a space and a word")
        << u"one two"_s << qsizetype(7) << qsizetype(7) << K{ctrl | Qt::Key_Left, ctrl | Qt::Key_Left}
        << u"one two"_s << qsizetype(0) << qsizetype(0);
    // The second line covers 3 to 5, and End stops at 5, before the line break.
    QTest::newRow("Home and End stay in the line")
        << u"ab\ncd\nef"_s << qsizetype(4) << qsizetype(4) << K{Qt::Key_End} << u"ab\ncd\nef"_s
        << qsizetype(5) << qsizetype(5);
    QTest::newRow("Shift+Home selects to the line's start")
        << u"ab\ncd"_s << qsizetype(5) << qsizetype(5) << K{shift | Qt::Key_Home} << u"ab\ncd"_s
        << qsizetype(5) << qsizetype(3);
    // Ctrl+End takes both ends to 5; Ctrl+Shift+Home then moves the caret alone and leaves the
    // anchor there.
    QTest::newRow("Ctrl+End and Ctrl+Shift+Home")
        << u"ab\ncd"_s << qsizetype(1) << qsizetype(1) << K{ctrl | Qt::Key_End, ctrl | shift | Qt::Key_Home}
        << u"ab\ncd"_s << qsizetype(5) << qsizetype(0);
    // The caret is already at the start, at 1. Left drops the selection and stays at 1; it does
    // not go on to 0.
    QTest::newRow("Left collapses a selection to its start")
        << u"abcd"_s << qsizetype(3) << qsizetype(1) << K{Qt::Key_Left} << u"abcd"_s << qsizetype(1)
        << qsizetype(1);
    // The result is the selection's end, 3, and not one step right of the caret, which would be 2.
    QTest::newRow("Right collapses a selection to its end")
        << u"abcd"_s << qsizetype(3) << qsizetype(1) << K{Qt::Key_Right} << u"abcd"_s << qsizetype(3)
        << qsizetype(3);
    QTest::newRow("Ctrl+A selects all") << u"ab\ncd"_s << qsizetype(2) << qsizetype(2) << K{ctrl | Qt::Key_A}
                                        << u"ab\ncd"_s << qsizetype(0) << qsizetype(5);
    // keys() sends a tab character along with this key, so the unchanged text shows that the view
    // turned the character away.
    QTest::newRow("Tab types nothing") << u"ab"_s << qsizetype(1) << qsizetype(1) << K{Qt::Key_Tab} << u"ab"_s
                                       << qsizetype(1) << qsizetype(1);
    QTest::newRow("Shift+Tab types nothing")
        << u"ab"_s << qsizetype(1) << qsizetype(1) << K{shift | Qt::Key_Backtab} << u"ab"_s << qsizetype(1)
        << qsizetype(1);
    // A letter and its combining accent are one step for the caret and for Delete; Backspace takes the
    // accent alone, so a wrong one can be taken off.
    const QString stressed = u"е\u0301x"_s;
    // The letter is unit 0, its accent unit 1 and "x" unit 2, so one step goes from 0 to 2.
    QTest::newRow("Right steps over a letter with its accent")
        << stressed << qsizetype(0) << qsizetype(0) << K{Qt::Key_Right} << stressed << qsizetype(2)
        << qsizetype(2);
    QTest::newRow("Left steps back over a letter with its accent")
        << stressed << qsizetype(2) << qsizetype(2) << K{Qt::Key_Left} << stressed << qsizetype(0)
        << qsizetype(0);
    QTest::newRow("Shift+Right selects the letter with its accent")
        << stressed << qsizetype(0) << qsizetype(0) << K{shift | Qt::Key_Right} << stressed << qsizetype(0)
        << qsizetype(2);
    QTest::newRow("Delete takes the letter with its accent")
        << stressed << qsizetype(0) << qsizetype(0) << K{Qt::Key_Delete} << u"x"_s << qsizetype(0)
        << qsizetype(0);
    // Only unit 1 goes, which leaves the bare letter and the caret at 1. Compare Delete above,
    // which takes both units.
    QTest::newRow("Backspace takes the accent alone")
        << stressed << qsizetype(2) << qsizetype(2) << K{Qt::Key_Backspace} << u"еx"_s << qsizetype(1)
        << qsizetype(1);
    // A flag is two regional indicators of two units each: "a" is at 0, the indicators at 1 and 3,
    // "b" at 5.
    const QString flag = u"a\U0001F1F7\U0001F1FAb"_s;
    QTest::newRow("Right steps over a flag whole")
        << flag << qsizetype(1) << qsizetype(1) << K{Qt::Key_Right} << flag << qsizetype(5) << qsizetype(5);
    // Removes units 3 and 4, the second indicator, and leaves the caret at 3 after the first one.
    QTest::newRow("Backspace takes one indicator of a flag")
        << flag << qsizetype(5) << qsizetype(5) << K{Qt::Key_Backspace} << u"a\U0001F1F7b"_s << qsizetype(3)
        << qsizetype(3);
}

// Runs one row of keys_data: sets up the text and selection, presses the keys in order and
// compares the final state. Nothing between two keys is checked.
void TestEditorView::keys()
{
    QFETCH(QString, text);
    QFETCH(qsizetype, anchor);
    QFETCH(qsizetype, caret);
    QFETCH(QList<QKeyCombination>, keys);
    // The text comes first because the selection's positions refer to it.
    view->set_text(text);
    view->set_selection(anchor, caret);
    for (QKeyCombination key : keys) {
        // The text a keyboard sends with the key, so that the guards against typing a control see it.
        QString typed;
        // Other keys go with empty text, so the view has to act on their key code and modifiers. A
        // new row that types another character needs a case here.
        if (key.key() == Qt::Key_X)
            typed = u"x"_s;
        else if (key.key() == Qt::Key_Tab)
            typed = u"\t"_s;
        // sendKeyEvent lets the test choose the text that goes with the key; Click sends both the
        // press and the release.
        QTest::sendKeyEvent(QTest::Click, view, key.key(), typed, key.keyboardModifiers());
    }
    QTEST(view->text(), "expected");
    QTEST(view->anchor_position(), "expected_anchor");
    QTEST(view->caret_position(), "expected_caret");
}

// Up and Down through a short line come back to the column they started from; PageDown moves by a page.
void TestEditorView::vertical_moves_keep_the_column()
{
    // The first line covers 0 to 8, "ab" 9 to 11, and the third line starts at 12. The hundred
    // lines after them give PageDown room to move.
    QString text = u"abcdefgh\nab\nabcdefgh"_s;
    for (int line = 0; line < 100; ++line)
        text += u"\nline"_s;
    view->set_text(text);
    view->set_caret(6);
    QTest::keyClick(view, Qt::Key_Down);
    QCOMPARE(view->caret_position(), 11); // the end of "ab"
    QTest::keyClick(view, Qt::Key_Down);
    // 12 + 6: the third line is entered at column 6, where the caret started, and not at column 2,
    // where "ab" cut it short.
    QCOMPARE(view->caret_position(), 18);
    QTest::keyClick(view, Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(view->anchor_position(), 18);

    view->set_caret(0);
    // Whole lines that fit, rounded down: a viewport 200 high with lines of 16 gives 12.
    const qsizetype lines_shown = view->viewport()->height() / view->caret_rect().height();
    QTest::keyClick(view, Qt::Key_PageDown);
    QCOMPARE(view->buffer().line_of(view->caret_position()), lines_shown);
    // The vertical scroll bar counts lines, not pixels, so the same number serves for the caret's
    // line and for the bar.
    QCOMPARE(view->verticalScrollBar()->value(), lines_shown);
    QVERIFY(view->viewport()->rect().contains(view->caret_rect()));
    QTest::keyClick(view, Qt::Key_PageUp);
    QCOMPARE(view->caret_position(), 0);
}

// Typed letters are one step; Ctrl+Z takes them back, Ctrl+Y and Ctrl+Shift+Z redo; a new edit drops redo.
void TestEditorView::own_undo_and_redo()
{
    view->set_text(u"start"_s);
    view->set_caret(5);
    // The three letters merge into one undo step and the Backspace is a step of its own, so the
    // first Ctrl+Z gives back "c" and the second takes off "abc" at once.
    QTest::keyClicks(view, u"abc"_s);
    QTest::keyClick(view, Qt::Key_Backspace);
    QCOMPARE(view->text(), u"startab"_s);
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(view->text(), u"startabc"_s);
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(view->text(), u"start"_s);
    QCOMPARE(view->caret_position(), 5);
    QTest::keyClick(view, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(view->text(), u"startabc"_s);
    // Redoes the Backspace, the last step there was, so nothing is left to redo afterwards.
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(view->text(), u"startab"_s);
    QVERIFY(!view->can_redo());
    // This undo leaves the Backspace open to redo; without it the next check would hold even if
    // typing kept the redo steps.
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_Q);
    QVERIFY(!view->can_redo());
    QVERIFY(view->is_modified());
}

// The signal carries the position, the text removed and the text inserted. Replacing a selection
// has to arrive as one signal, not as a removal followed by an insertion.
void TestEditorView::change_notification_carries_the_range()
{
    view->set_text(u"one\ntwo\nthree"_s);
    // Created after set_text, so the counts start with the edit under test.
    QSignalSpy changes(view, &EditorView::text_changed);
    // Position 2 is the "e" of "one" and 9 lies after the "t" of "three", so the range takes in
    // both line breaks.
    view->set_selection(2, 9);
    view->insert_text(u"X\r\nY"_s);
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes[0][0].value<qsizetype>(), 2);
    QCOMPARE(changes[0][1].toString(), u"e\ntwo\nt"_s);
    QCOMPARE(changes[0][2].toString(), u"X\nY"_s); // line breaks arrive as "\n"
    QCOMPARE(view->text(), u"onX\nYhree"_s);
    // 2 + 3: the caret goes after the inserted text as stored, with its line break counted as one
    // unit.
    QCOMPARE(view->caret_position(), 5);
    // Moving the caret is no change.
    QTest::keyClick(view, Qt::Key_Left);
    QCOMPARE(changes.size(), 1);
}

void TestEditorView::mouse_selection()
{
    // The second line starts at 11, and the "word" between the tags covers 21 to 25.
    view->set_text(u"first line\nsecond <b>word</b>"_s);
    QWidget *viewport = view->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, point_at(2));
    QCOMPARE(view->caret_position(), 2);
    QVERIFY(!view->has_selection());
    // Shift keeps the anchor at 2, set by the click before, and moves only the caret.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, point_at(13));
    QCOMPARE(view->anchor_position(), 2);
    QCOMPARE(view->caret_position(), 13);

    // 22 lies inside "word"; the selection has to stop at the angle brackets on both sides.
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, point_at(22));
    QCOMPARE(view->selected_text(), u"word"_s);

    // A drag from one place to another selects between them.
    QTest::mousePress(viewport, Qt::LeftButton, {}, point_at(1));
    // Built by hand so that the left button counts as held during the move, which makes it a drag.
    // The first button argument is none because no button changes state in a move.
    QMouseEvent move(QEvent::MouseMove, point_at(8), viewport->mapToGlobal(point_at(8)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, point_at(8));
    QCOMPARE(view->selection_start(), 1);
    QCOMPARE(view->selection_end(), 8);
    // A click below the last line goes to the last line.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(2, viewport->height() - 2));
    QCOMPARE(view->caret_position(), 11);
}

// Covers copy, cut and paste by keys, then drags sent straight to the viewport. The clipboard
// belongs to the application and outlives the view, so each check on it follows a copy made just
// before.
void TestEditorView::clipboard_and_drops()
{
    view->set_text(u"abc def"_s);
    view->set_selection(0, 3);
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), u"abc"_s);
    QTest::keyClick(view, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(view->text(), u" def"_s);
    // The pasted line break has to become a single "\n", as it does for insert_text.
    QGuiApplication::clipboard()->setText(u"1\r\n2"_s);
    view->set_caret(4);
    QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(view->text(), u" def1\n2"_s);
    // Copy and cut of a selection whose ends were set inside pairs never carry half a pair.
    view->set_text(u"a\U0001F600b\U0001F600"_s);
    // The pairs start at 1 and 4. The ends 2 and 5 move back to 1 and 4, so the selection is the
    // first emoji and "b".
    view->set_selection(2, 5);
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), u"\U0001F600b"_s);
    QTest::keyClick(view, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(view->text(), u"a\U0001F600"_s);

    // Text dropped from elsewhere goes in at the drop point, selected; files are left to the window.
    view->set_text(u"abcdef"_s);
    // The drag events hold a pointer to this data, so it has to outlive them.
    QMimeData text;
    text.setText(u"XY"_s);
    // Three pixels left of the middle of "d", nearer to its left edge, so the text goes in at 3,
    // between "c" and "d".
    const QPoint between = point_at(3) - QPoint(3, 0);
    QDragEnterEvent text_enter(between, Qt::CopyAction, &text, Qt::LeftButton, {});
    QApplication::sendEvent(view->viewport(), &text_enter); // a drop goes to where the drag entered
    QVERIFY(text_enter.isAccepted());
    QDropEvent drop(between, Qt::CopyAction, &text, Qt::LeftButton, {});
    QApplication::sendEvent(view->viewport(), &drop);
    QCOMPARE(view->text(), u"abcXYdef"_s);
    QCOMPARE(view->selected_text(), u"XY"_s);
    QMimeData file;
    // The data carries both a file address and plain text. The view has to refuse it although it
    // could take the text, so that the drag can pass to the window.
    file.setUrls({QUrl::fromLocalFile(u"/page.html"_s)});
    file.setText(u"/page.html"_s);
    QDragEnterEvent enter(point_at(1), Qt::CopyAction, &file, Qt::LeftButton, {});
    QApplication::sendEvent(view->viewport(), &enter);
    QVERIFY(!enter.isAccepted());
    QCOMPARE(view->text(), u"abcXYdef"_s);
}

// Sends the view input method events: first a composition, then a commit, then a commit that also
// replaces text already there.
void TestEditorView::input_method()
{
    view->set_text(u"ab\ncd"_s);
    // Between "c" and "d", on the second line, so that positions in the text and columns in the
    // line differ in the queries below.
    view->set_caret(4);
    QSignalSpy changes(view, &EditorView::text_changed);
    // Text being composed is shown but is no part of the text.
    QInputMethodEvent composing(u"e"_s, {});
    QApplication::sendEvent(view, &composing);
    QCOMPARE(view->text(), u"ab\ncd"_s);
    QCOMPARE(changes.size(), 0);
    QInputMethodEvent commit;
    // A commit ends the composition: the "e" on show vanishes and only the committed letter enters
    // the text, as one change.
    commit.setCommitString(u"é"_s);
    QApplication::sendEvent(view, &commit);
    QCOMPARE(view->text(), u"ab\ncéd"_s);
    QCOMPARE(changes.size(), 1);
    // A replacement relative to the caret, as a dead key's compose does.
    QInputMethodEvent replace;
    // Starts one unit before the caret and replaces one unit: with the caret at 5 that is the
    // letter at 4, just committed.
    replace.setCommitString(u"ê"_s, -1, 1);
    QApplication::sendEvent(view, &replace);
    QCOMPARE(view->text(), u"ab\ncêd"_s);
    QCOMPARE(view->inputMethodQuery(Qt::ImSurroundingText).toString(), u"cêd"_s);
    // The surrounding text is the caret's line alone, so the position counts from that line's
    // start: 5 - 3 = 2.
    QCOMPARE(view->inputMethodQuery(Qt::ImCursorPosition).toInt(), 2);
    QVERIFY(view->inputMethodQuery(Qt::ImEnabled).toBool());
    const QRect caret = view->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    QVERIFY(view->rect().contains(caret));
}

// A line far wider than the view: positions far along it agree with clicks and with the scroll bar.
void TestEditorView::long_line_positions_and_scrolling()
{
    QString line;
    // Each cell is 16 units, so the line is 800,000 long, and its tabs make a width depend on
    // where it starts.
    for (int i = 0; i < 50000; ++i)
        line += u"<td>ячейка</td>\t"_s;
    view->set_text(line + u"\nshort"_s);
    QTest::keyClick(view, Qt::Key_End);
    QCOMPARE(view->caret_position(), line.size());
    QVERIFY(view->viewport()->rect().contains(view->caret_rect()));
    QCOMPARE(view->horizontalScrollBar()->value(), view->horizontalScrollBar()->maximum());
    // A click on a character far along the line finds that character.
    const qsizetype far = line.size() - 37;
    view->set_caret(far);
    // point_at gives a point inside the viewport only once the character has been scrolled into
    // sight.
    view->ensure_caret_visible();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, point_at(far));
    QCOMPARE(view->caret_position(), far);
    // Typing there moves what follows up to the next tab by the typed character's width.
    // (Content x: the view may scroll to keep the caret in sight.)
    auto content_x = [this](qsizetype position) {
        return view->position_rect(position).left() + view->horizontalScrollBar()->value();
    };
    // The first tab after the caret, four units on. A tab ends at a tab stop, so only the text up
    // to it moves by the full width of the typed letter.
    const qsizetype tab = line.indexOf(u'\t', far);
    const int tab_before = content_x(tab);
    QTest::keyClick(view, Qt::Key_W);
    // The tab is now one position later. If the letter is 7 pixels wide, the tab's left edge has
    // to move by 7 as well.
    QCOMPARE(content_x(tab + 1) - tab_before, content_x(far + 1) - content_x(far));
    QTest::keyClick(view, Qt::Key_Home);
    QCOMPARE(view->horizontalScrollBar()->value(), 0);
    QTest::keyClick(view, Qt::Key_Down);
    // The line has grown by the typed letter and its break takes one more unit, so the next line
    // starts at size + 2.
    QCOMPARE(view->caret_position(), line.size() + 2);

    // Typing at the end of the long line scrolls by a stretch, not at every key.
    view->set_caret(line.size() + 1);
    view->ensure_caret_visible();
    // Both spies start after the caret is in sight, so they count only what the ten keys cause.
    // One change each is allowed; scrolling or widening the range at each key would give ten.
    QSignalSpy scrolled(view->horizontalScrollBar(), &QScrollBar::valueChanged);
    QSignalSpy ranged(view->horizontalScrollBar(), &QScrollBar::rangeChanged);
    QTest::keyClicks(view, u"abcdefghij"_s);
    QVERIFY2(scrolled.count() <= 1, qPrintable(QString::number(scrolled.count())));
    QVERIFY2(ranged.count() <= 1, qPrintable(QString::number(ranged.count())));
    QVERIFY(view->viewport()->rect().contains(view->caret_rect()));
}

// Opens the menu with an event as a right click sends it, compares the titles and runs one action.
// The menu is found by its object name, so renaming it breaks the search.
void TestEditorView::context_menu_in_russian()
{
    view->set_text(u"abc"_s);
    view->set_selection(0, 1);
    QContextMenuEvent event(QContextMenuEvent::Mouse, point_at(1),
                            view->viewport()->mapToGlobal(point_at(1)));
    // The call has to return with the menu still open, or the lines below could not reach it; a
    // menu run in its own event loop would block here.
    QApplication::sendEvent(view->viewport(), &event);
    auto *menu = view->findChild<QMenu *>(u"editor_context_menu"_s);
    QVERIFY(menu);
    QStringList titles;
    // Separators have no title to compare, and the ampersands mark keyboard mnemonics, which may
    // move without changing the wording.
    for (QAction *action : menu->actions())
        if (!action->isSeparator())
            titles << action->text().remove(u'&');
    QCOMPARE(titles, (QStringList{u"Отменить"_s, u"Повторить"_s, u"Вырезать"_s, u"Копировать"_s,
                                  u"Вставить"_s, u"Удалить"_s, u"Выделить всё"_s}));
    // This index counts separators, unlike the titles above: the action is at 3 among the titles
    // and at 4 here, as one separator stands before it. Moving a separator changes the number.
    menu->actions().at(4)->trigger(); // Копировать
    QCOMPARE(QGuiApplication::clipboard()->text(), u"a"_s);
    menu->close();
}

// Talks to the view as a screen reader would, through Qt's accessibility interfaces, and checks
// that both directions agree: what is set there shows in the view, and the other way round.
void TestEditorView::accessibility_text_interface()
{
    view->set_text(u"<p>текст</p>"_s);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(view);
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), QAccessible::EditableText);
    QVERIFY(accessible->state().editable && accessible->state().multiLine);
    QAccessibleTextInterface *text = accessible->textInterface();
    QVERIFY(text);
    // 3 + 5 + 4 units; the five letters between the tags are 3 to 8, the end not included.
    QCOMPARE(text->characterCount(), 12);
    QCOMPARE(text->text(3, 8), u"текст"_s);
    // The 0 is the index of the selection, the first and here the only one.
    text->setSelection(0, 3, 8);
    QCOMPARE(view->selected_text(), u"текст"_s);
    int start = -1;
    int end = -1;
    text->selection(0, &start, &end);
    QCOMPARE(start, 3);
    QCOMPARE(end, 8);
    text->setCursorPosition(1);
    QCOMPARE(view->caret_position(), 1);
    QCOMPARE(text->cursorPosition(), 1);
    // Accessibility works in screen coordinates, so the viewport point has to be mapped first.
    QCOMPARE(text->offsetAtPoint(view->viewport()->mapToGlobal(point_at(4))), 4);

    QSignalSpy changes(view, &EditorView::text_changed);
    QAccessibleEditableTextInterface *editable = accessible->editableTextInterface();
    QVERIFY(editable);
    // The new word is as long as the old, so the text keeps its length, and the insertion at 0
    // then shifts it by one. Each call has to notify once, as an edit by hand does.
    editable->replaceText(3, 8, u"слово"_s);
    editable->insertText(0, u"!"_s);
    QCOMPARE(view->text(), u"!<p>слово</p>"_s);
    QCOMPARE(changes.size(), 2);
    QCOMPARE(accessible->text(QAccessible::Value), view->text());
}

// Judges the colouring by pixels on the third line and its cost by the number of lines read.
void TestEditorView::markup_colouring_of_the_shown_lines()
{
    QString page;
    for (int i = 0; i < 5000; ++i)
        page += u"<p class=\"a\">text</p>\n"_s;
    view->set_text(page);
    QVERIFY(view->markup_colouring());
    // Kept for the whole test: typing on the first line adds no line break, so the third line
    // stays at the same height.
    const QRect third_line = view->position_rect(view->buffer().line_start(2));
    auto third_line_blue = [this, &third_line] {
        // grab paints the viewport at once, so each call sees the present text without waiting for
        // an update.
        return blue_pixels(view->viewport()->grab().toImage(), third_line);
    };
    QVERIFY(third_line_blue() > 0);
    // Only the lines on the screen were read, not the 5000 of the page.
    const int shown = view->viewport()->height() / third_line.height() + 2;
    QVERIFY2(view->colouring()->lines_known() <= shown,
             qPrintable(QString::number(view->colouring()->lines_known())));

    // A comment opened on the first line reaches the lines after it; undoing it brings the tags back.
    QTest::keyClicks(view, u"<!--"_s);
    QCOMPARE(third_line_blue(), 0);
    // One undo has to remove all four characters, as they were typed in a row.
    view->undo();
    QCOMPARE(view->text(), page);
    QVERIFY(third_line_blue() > 0);

    view->set_markup_colouring(false);
    // Switched off, there is no colouring object at all, so callers have to check for null.
    QCOMPARE(view->colouring(), nullptr);
    QCOMPARE(third_line_blue(), 0);
}

// Uses the counter of columns read to show that the work follows what is on the screen and what
// changes, not the length of the line. The counter adds up over time, so the last check compares a
// difference.
void TestEditorView::markup_colouring_of_a_long_line()
{
    QString line;
    while (line.size() < 1'000'000)
        line += u"<td class=\"x\">ячейка &amp; <!-- c --></td>"_s;
    view->set_text(line);
    // Painting is what sets off the reading, so the counter means something only after a grab.
    view->viewport()->grab();
    // Shown from its start: nothing beyond the screen is read.
    QCOMPARE(view->colouring()->long_line_columns_read(), 0);
    // At its end the tags are coloured, and a keystroke there reads again only around the change, not the
    // megabyte before it.
    QTest::keyClick(view, Qt::Key_End);
    const QRect caret_band = view->caret_rect();
    QVERIFY(blue_pixels(view->viewport()->grab().toImage(), caret_band) > 0);
    const qsizetype read_to_end = view->colouring()->long_line_columns_read();
    // The colour at the end depends on the text before it, such as an open comment, so going there
    // once reads nearly the whole line; up to 10,000 columns may be left out.
    QVERIFY(read_to_end >= line.size() - 10'000);
    QTest::keyClicks(view, u"<b"_s);
    view->viewport()->grab();
    // Covers both keys and the painting after them. Reading from the start again would add about a
    // million columns.
    QVERIFY2(view->colouring()->long_line_columns_read() - read_to_end < 20'000,
             qPrintable(QString::number(view->colouring()->long_line_columns_read() - read_to_end)));
}

// Records the region of the viewport painted after some keys, with markup colouring on and then
// off.
void TestEditorView::an_edit_repaints_what_it_changes()
{
    QString page;
    for (int i = 0; i < 20; ++i)
        page += u"<p class=\"a\">text</p>\n"_s;
    view->set_text(page);
    PaintRecorder recorder;
    view->viewport()->installEventFilter(&recorder);
    const QRect first_line = view->position_rect(0);
    const QRect third_line = view->position_rect(view->buffer().line_start(2));
    auto repainted_after = [&](const QString &keys) {
        // Flushes repaints still waiting, such as those of a caret move, so that they do not count
        // as the work of the keys. The order matters: flush, clear, type, flush again.
        QCoreApplication::sendPostedEvents(view->window(), QEvent::UpdateRequest);
        recorder.painted = QRegion();
        QTest::keyClicks(view, keys);
        // Delivers the repaint the keys asked for at once. Running the event loop instead could
        // let in paints with other causes, such as a blinking caret.
        QCoreApplication::sendPostedEvents(view->window(), QEvent::UpdateRequest);
        return recorder.painted;
    };
    // A letter typed inside a line: that line alone.
    view->set_caret(view->buffer().line_start(2) + 1);
    QRegion painted = repainted_after(u"x"_s);
    QVERIFY(!painted.isEmpty());
    // Only the top and bottom are compared: no other line may be painted, but how much of this
    // line's width is painted is left open.
    QCOMPARE(painted.boundingRect().top(), third_line.top());
    QCOMPARE(painted.boundingRect().bottom(), third_line.bottom());
    // A comment opened on the first line recolours the lines after it: they are painted too.
    view->set_caret(0);
    painted = repainted_after(u"<!--"_s);
    QVERIFY(painted.contains(third_line.center()));
    // Without colouring the same keys repaint the first line only.
    view->set_markup_colouring(false);
    // Starts again from the clean page, as the comment typed before is still in the text.
    view->set_text(page);
    view->set_caret(0);
    painted = repainted_after(u"<!--"_s);
    QVERIFY(painted.contains(first_line.center()));
    QVERIFY(!painted.contains(third_line.center()));
    view->viewport()->removeEventFilter(&recorder);
}

namespace {

// What an accessibility event says, as one line; an event of the wrong class for its type (what ended the
// program under a screen reader) says so.
QStringList seen_events;

// The update handler is a plain function pointer and can carry no state, so the result goes to the
// list above. Each dynamic_cast compares the event's real class with the one its type promises; a
// listener that trusts the type would read the wrong fields.
void record_event(QAccessibleEvent *event)
{
    auto wrong = [event] { return u"wrong class for type %1"_s.arg(int(event->type())); };
    switch (event->type()) {
    case QAccessible::TextInserted:
        if (auto *insert = dynamic_cast<QAccessibleTextInsertEvent *>(event))
            seen_events << u"inserted %1 +%2"_s.arg(insert->changePosition()).arg(insert->textInserted());
        else
            seen_events << wrong();
        break;
    case QAccessible::TextRemoved:
        if (auto *remove = dynamic_cast<QAccessibleTextRemoveEvent *>(event))
            seen_events << u"removed %1 -%2"_s.arg(remove->changePosition()).arg(remove->textRemoved());
        else
            seen_events << wrong();
        break;
    case QAccessible::TextUpdated:
        // The two texts go in through one call of arg, so a percent sign and digit inside the
        // removed text cannot be taken for the next placeholder.
        if (auto *update = dynamic_cast<QAccessibleTextUpdateEvent *>(event))
            seen_events << u"updated %1 -%2 +%3"_s.arg(update->changePosition())
                               .arg(update->textRemoved(), update->textInserted());
        else
            seen_events << wrong();
        break;
    case QAccessible::TextSelectionChanged:
        if (auto *selection = dynamic_cast<QAccessibleTextSelectionEvent *>(event))
            seen_events
                << u"selection %1-%2"_s.arg(selection->selectionStart()).arg(selection->selectionEnd());
        else
            seen_events << wrong();
        break;
    case QAccessible::TextCaretMoved:
        if (auto *cursor = dynamic_cast<QAccessibleTextCursorEvent *>(event))
            seen_events << u"caret %1"_s.arg(cursor->cursorPosition());
        else
            seen_events << wrong();
        break;
    // Other kinds of event are left out, so the rows list only changes of text, selection and
    // caret.
    default:
        break;
    }
}

// Qt's own answers, which read the whole text at each call: the reference for the buffer's answers.
class WholeText : public QAccessibleTextInterface
{
public:
    // Only text and characterCount feed Qt's default searches by boundary. The other overrides are
    // there because the base class demands them, and return empty answers.
    explicit WholeText(QString text) : text_(std::move(text)) {}
    void selection(int, int *start_offset, int *end_offset) const override
    {
        *start_offset = *end_offset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    // The end is not included: 3 and 8 give the five units from 3.
    QString text(int start_offset, int end_offset) const override
    {
        return text_.mid(start_offset, end_offset - start_offset);
    }
    int characterCount() const override { return int(text_.size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int *start_offset, int *end_offset) const override
    {
        *start_offset = *end_offset = -1;
        return {};
    }

private:
    QString text_;
};

// What a row asks the test to do; each value has its case in the switch of
// accessibility_events_carry_the_change.
enum class ViewAction { AssignText, SetText, TypeX, Backspace, ShiftRight, SelectAll, Enter, Undo };

} // namespace

// Needed for the action column, and placed after the unnamed namespace because the macro only
// works at global scope.
Q_DECLARE_METATYPE(ViewAction)

void TestEditorView::accessibility_events_carry_the_change_data()
{
    // The last column lists the events in the order they must arrive; one too many or two swapped
    // fails the row.
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("anchor");
    QTest::addColumn<qsizetype>("caret");
    QTest::addColumn<ViewAction>("action");
    QTest::addColumn<QStringList>("events");
    using A = ViewAction;
    // The same events as in the next row: a screen reader has to hear of the new text even when
    // text_changed stays silent.
    QTest::newRow("the whole text replaced without a notification (New, Open)")
        << u"old"_s << qsizetype(3) << qsizetype(3) << A::AssignText
        << QStringList{u"updated 0 -old +new page"_s, u"caret 0"_s};
    QTest::newRow("the whole text replaced") << u"old"_s << qsizetype(1) << qsizetype(1) << A::SetText
                                             << QStringList{u"updated 0 -old +new page"_s, u"caret 0"_s};
    QTest::newRow("typing") << u"ab"_s << qsizetype(1) << qsizetype(1) << A::TypeX
                            << QStringList{u"inserted 1 +x"_s, u"caret 2"_s};
    // One update event with both texts, not a removal and an insertion. The selection event 2-2
    // says that the selection is gone; plain typing, which had none, sends no such event.
    QTest::newRow("typing over a selection")
        << u"abcd"_s << qsizetype(1) << qsizetype(3) << A::TypeX
        << QStringList{u"updated 1 -bc +x"_s, u"selection 2-2"_s, u"caret 2"_s};
    QTest::newRow("Backspace") << u"abc"_s << qsizetype(2) << qsizetype(2) << A::Backspace
                               << QStringList{u"removed 1 -b"_s, u"caret 1"_s};
    QTest::newRow("Enter") << u"ab"_s << qsizetype(2) << qsizetype(2) << A::Enter
                           << QStringList{u"inserted 2 +\n"_s, u"caret 3"_s};
    QTest::newRow("Shift+Right") << u"abc"_s << qsizetype(0) << qsizetype(0) << A::ShiftRight
                                 << QStringList{u"selection 0-1"_s, u"caret 1"_s};
    // The caret is already at 3, the end, so only the selection changes and no caret event
    // follows.
    QTest::newRow("Ctrl+A") << u"abc"_s << qsizetype(3) << qsizetype(3) << A::SelectAll
                            << QStringList{u"selection 0-3"_s};
    // The test types an x at 2 before it listens, and the undo takes it off again.
    QTest::newRow("undo of typing") << u"ab"_s << qsizetype(2) << qsizetype(2) << A::Undo
                                    << QStringList{u"removed 2 -x"_s, u"caret 2"_s};
}

// Prepares the view in silence, listens while one action runs, then compares what was heard.
void TestEditorView::accessibility_events_carry_the_change()
{
    QFETCH(QString, text);
    QFETCH(qsizetype, anchor);
    QFETCH(qsizetype, caret);
    QFETCH(ViewAction, action);
    view->set_text(text);
    view->set_selection(anchor, caret);
    // There has to be a step to undo. It is made before the handler is installed, so its own
    // events are not recorded.
    if (action == ViewAction::Undo)
        QTest::keyClick(view, Qt::Key_X);
    // As a screen reader turns it on: Qt hands events to a listener only then.
    QPlatformAccessibility *platform = QGuiApplicationPrivate::platformIntegration()->accessibility();
    QVERIFY(platform);
    platform->setActive(true);
    // Returns the handler in place before, which is put back below.
    QAccessible::UpdateHandler previous = QAccessible::installUpdateHandler(record_event);
    // The list is shared by the rows, so what an earlier one left has to go.
    seen_events.clear();
    switch (action) {
    case ViewAction::AssignText:
        view->assign_text(u"new page"_s);
        break;
    case ViewAction::SetText:
        view->set_text(u"new page"_s);
        break;
    case ViewAction::TypeX:
        QTest::keyClick(view, Qt::Key_X);
        break;
    case ViewAction::Backspace:
        QTest::keyClick(view, Qt::Key_Backspace);
        break;
    case ViewAction::ShiftRight:
        QTest::keyClick(view, Qt::Key_Right, Qt::ShiftModifier);
        break;
    case ViewAction::SelectAll:
        QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
        break;
    case ViewAction::Enter:
        QTest::keyClick(view, Qt::Key_Return);
        break;
    case ViewAction::Undo:
        QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
        break;
    }
    // Restored before the comparison, because a failed QTEST returns at once and would leave the
    // recorder and the active state in place for the tests that follow.
    QAccessible::installUpdateHandler(previous);
    platform->setActive(false);
    QTEST(seen_events, "events");
}

// Lines from the line index, characters, words and sentences from a stretch of the text: the answers are
// Qt's own on the whole text, also far along a line longer than the stretch.
void TestEditorView::accessibility_text_by_boundary_matches_qt()
{
    // The sentence mixes a combining accent, an emoji with a skin tone and a flag, so that a
    // stretch cut in the wrong place would show as a wrong character or word.
    QString long_line;
    while (long_line.size() < 10'000)
        long_line += u"Слово за\u0301мок, 👍🏽 и 🇷🇺 ещё. "_s;
    const QString text = u"<p>первая</p>\n\nВторая строка. Ещё одна!\n"_s + long_line + u"\nlast"_s;
    view->set_text(text);
    QAccessibleTextInterface *accessible = QAccessible::queryAccessibleInterface(view)->textInterface();
    WholeText whole(text);
    QList<int> offsets;
    // Every offset of the short lines, the empty one included, and the start of the long line.
    for (int offset = 0; offset < 60; ++offset)
        offsets << offset;
    // Samples the long line. Its sentence repeats every 31 units and 331 leaves a remainder of 21,
    // so successive samples fall at different places within it.
    for (int offset = 60; offset < text.size() - 20; offset += 331)
        offsets << offset;
    // Each offset at the end, up to the text's size itself, which lies after the last character.
    for (int offset = int(text.size()) - 20; offset <= text.size(); ++offset)
        offsets << offset;
    using B = QAccessible::TextBoundaryType;
    for (B type : {QAccessible::CharBoundary, QAccessible::WordBoundary, QAccessible::SentenceBoundary,
                   QAccessible::LineBoundary, QAccessible::ParagraphBoundary}) {
        for (int offset : offsets) {
            int start = 0;
            int end = 0;
            int expected_start = 0;
            int expected_end = 0;
            // Captures by reference, so the message shows the values at the moment of the failure.
            auto where = [&] {
                return u"boundary %1 at %2: %3-%4, Qt %5-%6"_s.arg(int(type))
                    .arg(offset)
                    .arg(start)
                    .arg(end)
                    .arg(expected_start)
                    .arg(expected_end);
            };
            // Qt's own word and sentence search never ends at the start of a text that starts with no word,
            // nor at its end: there the text is the first word, and nothing.
            const bool by_lines = type == QAccessible::LineBoundary || type == QAccessible::ParagraphBoundary;
            // After the last character there is no character, word or sentence: an empty answer
            // with a start of -1.
            if (offset == text.size() && !by_lines) {
                QCOMPARE(accessible->textAtOffset(offset, type, &start, &end), QString());
                QCOMPARE(start, -1);
            } else if (offset == 0 && type == QAccessible::WordBoundary) {
                // The text opens with "<", which has to come back as a word of its own, from 0 to
                // 1.
                QCOMPARE(accessible->textAtOffset(offset, type, &start, &end), u"<"_s);
                QCOMPARE(end, 1);
            } else {
                QCOMPARE(accessible->textAtOffset(offset, type, &start, &end),
                         whole.textAtOffset(offset, type, &expected_start, &expected_end));
                QVERIFY2(start == expected_start && end == expected_end, qPrintable(where()));
            }
            // Both calls fill their offsets while the texts are being compared, so the offsets are
            // ready for the checks below.
            QCOMPARE(accessible->textBeforeOffset(offset, type, &start, &end),
                     whole.textBeforeOffset(offset, type, &expected_start, &expected_end));
            // Nothing before the first item: Qt says so with a start of -1 and an end of 0.
            if (expected_start == -1)
                QVERIFY2(start == -1 && end == -1, qPrintable(where()));
            else
                QVERIFY2(start == expected_start && end == expected_end, qPrintable(where()));
            QCOMPARE(accessible->textAfterOffset(offset, type, &start, &end),
                     whole.textAfterOffset(offset, type, &expected_start, &expected_end));
            QVERIFY2(start == expected_start && end == expected_end, qPrintable(where()));
        }
    }
}

// A screen reader may bring text into sight without taking over the user's selection.
void TestEditorView::accessibility_scrolls_without_selecting()
{
    QString text;
    for (int line = 0; line < 500; ++line)
        text += u"line %1\n"_s.arg(line);
    view->set_text(text);
    view->set_selection(2, 4);
    const qsizetype far = view->buffer().line_start(400);
    QAccessible::queryAccessibleInterface(view)->textInterface()->scrollToSubstring(int(far), int(far + 4));
    QVERIFY(view->viewport()->rect().contains(view->position_rect(far).topLeft()));
    QCOMPARE(view->anchor_position(), 2);
    QCOMPARE(view->caret_position(), 4);
}

// A character's rectangle far along a long line: where the caret would stand, as wide as the character is
// drawn (a tab to its stop, a surrogate pair whole).
void TestEditorView::accessibility_character_rect_on_a_long_line()
{
    QString line;
    for (int i = 0; i < 20000; ++i)
        line += u"<td>ячейка\U0001F600</td>\t"_s;
    view->set_text(line);
    QAccessibleTextInterface *accessible = QAccessible::queryAccessibleInterface(view)->textInterface();
    QWidget *viewport = view->viewport();
    // The tab that ends the line, the last emoji, and the last letter of the last cell's word,
    // nine units from the end.
    for (qsizetype offset : {line.lastIndexOf(u'\t'), line.lastIndexOf(u"\U0001F600"_s), line.size() - 9}) {
        view->ensure_visible(offset);
        // Stepping one unit into the emoji would measure to the middle of a pair.
        const qsizetype next = offset + (line[offset].isHighSurrogate() ? 2 : 1);
        const QRect rect = accessible->characterRect(int(offset));
        const QPoint left = viewport->mapToGlobal(view->position_rect(offset).topLeft());
        const QPoint right = viewport->mapToGlobal(view->position_rect(next).topLeft());
        QCOMPARE(rect.topLeft(), left);
        // left + width is the edge just past the character; QRect::right() would be one pixel
        // short of it. One pixel is allowed for rounding.
        QVERIFY2(qAbs(rect.left() + rect.width() - right.x()) <= 1,
                 qPrintable(u"%1: %2 against %3"_s.arg(offset).arg(rect.width()).arg(right.x() - left.x())));
    }
}

// Typing at two places, or on both sides of a caret moved away and back or of a line break, is undone in
// as many steps; so is typing on both sides of a save.
void TestEditorView::undo_steps_of_typing()
{
    view->set_text(QString());
    QTest::keyClicks(view, u"ab"_s);
    // Puts the caret between "a" and "b", so the "c" goes in at another place than where the
    // typing ended and makes a step of its own.
    QTest::keyClick(view, Qt::Key_Left);
    QTest::keyClicks(view, u"c"_s);
    QCOMPARE(view->text(), u"acb"_s);
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(view->text(), u"ab"_s);

    // Moving away and back to where typing stopped still ends its step.
    view->set_text(QString());
    QTest::keyClicks(view, u"ab"_s);
    QTest::keyClick(view, Qt::Key_Left);
    QTest::keyClick(view, Qt::Key_Right);
    QTest::keyClicks(view, u"c"_s);
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(view->text(), u"ab"_s);

    view->set_text(QString());
    QTest::keyClicks(view, u"ab"_s);
    // The line break is a step by itself: the first undo takes off "cd", the second the break, and
    // "ab" stays.
    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClicks(view, u"cd"_s);
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(view->text(), u"ab\n"_s);
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(view->text(), u"ab"_s);

    view->set_text(QString());
    QTest::keyClicks(view, u"a"_s);
    // Stands for a save. Without a new step here, one undo would go back past the saved text.
    view->set_modified(false);
    QTest::keyClicks(view, u"b"_s);
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(view->text(), u"a"_s);
}

// A click anywhere on letters with accents puts the caret before or after a letter, never on its accent.
void TestEditorView::clicks_land_on_cluster_boundaries()
{
    view->set_text(u"е\u0301е\u0301е\u0301е\u0301"_s);
    // The end of the four letters, 8 units, and a few pixels beyond it, so that points past the
    // text are tried too.
    const int right = view->position_rect(8).left() + 4;
    for (int x = 0; x <= right; ++x) {
        const qsizetype position = view->position_at(QPoint(x, 2));
        // Each letter with its accent is two units, so the even positions are the places between
        // letters and an odd one lies before an accent.
        QVERIFY2(position % 2 == 0, qPrintable(u"x %1 gives %2"_s.arg(x).arg(position)));
    }
    // 3 is before the second letter's accent. Wherever the view places it, a click there has to
    // end on an even position.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(view->position_rect(3).left(), 2));
    QCOMPARE(view->caret_position() % 2, 0);
}

// The emoji covers 2 to 4. One pixel inside either edge has to select it alone, and not the
// letters it touches.
void TestEditorView::double_click_selects_an_emoji_alone()
{
    view->set_text(u"ab\U0001F600cd"_s);
    const int left = view->position_rect(2).left();
    const int right = view->position_rect(4).left();
    for (int x : {left + 1, right - 1}) {
        view->set_caret(0);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, QPoint(x, 2));
        QCOMPARE(view->selected_text(), u"\U0001F600"_s);
        // Without the pause the next double click could count as going on from this one.
        QTest::qWait(QApplication::doubleClickInterval() + 10); // no third click
    }
}

void TestEditorView::triple_click_selects_the_line()
{
    view->set_text(u"first line\nsecond line\nthird"_s);
    QWidget *viewport = view->viewport();
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, point_at(13));
    QCOMPARE(view->selected_text(), u"second"_s);
    // A click at the same place soon after the double click counts as the third. The line is
    // selected with its break, so cutting it would leave no empty line.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, point_at(13));
    QCOMPARE(view->selected_text(), u"second line\n"_s);
}

// A drag that leaves the view below its edge goes on scrolling and selecting while the pointer stays still,
// and stops when the button is let go.
void TestEditorView::dragging_past_the_edge_scrolls()
{
    QString text;
    for (int line = 0; line < 300; ++line)
        text += u"line %1\n"_s.arg(line);
    view->set_text(text);
    QWidget *viewport = view->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, point_at(2));
    const QPoint below(20, viewport->height() + 15);
    // The only move sent. All scrolling after the first step has to come from the view itself
    // while the pointer rests 15 pixels below the edge.
    QMouseEvent move(QEvent::MouseMove, below, viewport->mapToGlobal(below), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    // Runs the event loop until the check holds or the time limit is reached, which gives the
    // view's repeated scrolling time to work.
    QTRY_VERIFY(view->verticalScrollBar()->value() >= 10);
    QCOMPARE(view->anchor_position(), 2);
    QVERIFY(view->buffer().line_of(view->caret_position()) >= 10 + view->viewport()->height() / 20);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, below);
    const int stopped = view->verticalScrollBar()->value();
    // Time enough for scrolling to show if it went on after the release.
    QTest::qWait(200);
    QCOMPARE(view->verticalScrollBar()->value(), stopped);
}

void TestEditorView::middle_click_pastes_the_primary_selection()
{
    view->set_text(u"abcd"_s);
    view->set_selection(0, 1);
    // Supplies the primary selection from a function, so the test does not depend on a platform
    // that has one.
    view->set_primary_selection_source([] { return u"<b>"_s; });
    // A little left of the middle of "c", so the text goes in at 2. The view's own selection of
    // "a" is not replaced, and the caret ends after the three pasted units, at 5.
    QTest::mouseClick(view->viewport(), Qt::MiddleButton, {}, point_at(2) - QPoint(3, 0));
    QCOMPARE(view->text(), u"ab<b>cd"_s);
    QCOMPARE(view->caret_position(), 5);
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(view->text(), u"abcd"_s);
    // Nothing selected elsewhere: nothing happens.
    view->set_primary_selection_source([] { return QString(); });
    QTest::mouseClick(view->viewport(), Qt::MiddleButton, {}, point_at(1));
    QCOMPARE(view->text(), u"abcd"_s);
}

void TestEditorView::shift_wheel_scrolls_sideways()
{
    QString text = u"x"_s.repeated(3000);
    for (int line = 0; line < 100; ++line)
        text += u"\nline"_s;
    view->set_text(text);
    auto wheel = [this](Qt::KeyboardModifiers modifiers) {
        const QPoint at(20, 20);
        // One notch of an ordinary wheel towards the user. The delta is vertical both times, so
        // only the modifier can turn it sideways.
        QWheelEvent event(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &event);
    };
    wheel(Qt::ShiftModifier);
    QVERIFY(view->horizontalScrollBar()->value() > 0);
    QCOMPARE(view->verticalScrollBar()->value(), 0);
    const int sideways = view->horizontalScrollBar()->value();
    wheel(Qt::NoModifier);
    QVERIFY(view->verticalScrollBar()->value() > 0);
    QCOMPARE(view->horizontalScrollBar()->value(), sideways);
}

void TestEditorView::tabs_are_eight_average_characters()
{
    view->set_text(u"\tx"_s);
    // The second size shows that the tab distance follows a change of font.
    for (int size : {14, 22}) {
        QFont font = view->font();
        font.setPixelSize(size);
        view->setFont(font);
        const double expected = 8 * QFontMetricsF(view->layout().drawing_font()).averageCharWidth();
        QCOMPARE(view->tab_stop_distance(), expected);
        // The tab stands at the start of the line, so its drawn width is the whole distance
        // between stops. An average of 7.5 gives 60, within a pixel for rounding.
        const int drawn = view->position_rect(1).left() - view->position_rect(0).left();
        QVERIFY2(qAbs(drawn - expected) <= 1, qPrintable(u"%1 against %2"_s.arg(drawn).arg(expected)));
    }
}

// Text being composed stands at the caret and pushes the rest of the line aside: what follows is drawn
// where it would be drawn with the text typed, and the caret stands at the composition's own cursor.
void TestEditorView::input_method_text_is_drawn_inline()
{
    // Leaves the colouring of markup out of the comparison of the two pictures.
    view->set_markup_colouring(false);
    view->set_text(u"xabyz"_s);
    // Covers "yz", from two pixels inside "y", so that what is drawn right at the border with "b"
    // does not count. The caret is at 2 and then between the composed letters, outside this area
    // both times.
    const QRect after = QRect(QPoint(view->position_rect(3).left() + 2, 0),
                              QPoint(view->position_rect(5).left() + 2, view->caret_rect().bottom()));
    view->set_caret(2);
    const QImage typed = view->viewport()->grab(after).toImage();

    view->set_text(u"xyz"_s);
    view->set_caret(1);
    // The cursor attribute puts the composition's own cursor after its first letter; the length of
    // 1 makes it visible.
    QInputMethodEvent composing(u"ab"_s, {{QInputMethodEvent::Cursor, 1, 1, QVariant()}});
    QApplication::sendEvent(view, &composing);
    QCOMPARE(view->text(), u"xyz"_s);
    const QImage composed = view->viewport()->grab(after).toImage();
    QCOMPARE(composed, typed);
    const int a_width = int(std::round(QFontMetricsF(view->layout().drawing_font()).horizontalAdvance(u'a')));
    // The text's caret is still at 1, but it is drawn one "a" further on, inside the composition.
    QCOMPARE(view->caret_rect().left(), view->position_rect(1).left() + a_width);
    // Input methods get the rectangle in the view's coordinates, so it differs from caret_rect by
    // the viewport's place in the view.
    QCOMPARE(view->inputMethodQuery(Qt::ImCursorRectangle).toRect().left(),
             view->caret_rect().translated(view->viewport()->pos()).left());

    QInputMethodEvent commit;
    commit.setCommitString(u"ab"_s);
    QApplication::sendEvent(view, &commit);
    QCOMPARE(view->text(), u"xabyz"_s);
    // 1 + 2: after the commit the two letters are real text and the caret follows them.
    QCOMPARE(view->caret_rect(), view->position_rect(3));
}

// A line with Hebrew and Arabic in it: the caret stands where QTextLayout puts it (right-to-left words run
// leftwards), selecting part of it leaves the rest where it was drawn, and a very long line keeps the fast
// path of summed advances.
void TestEditorView::right_to_left_lines_as_qt_lays_them_out()
{
    view->set_markup_colouring(false);
    const QString line = u"<p>abc שלום עולם def مرحبا</p>"_s;
    view->set_text(u"first\n"_s + line);
    // Qt's own layout of the same line with the same font. It gets one unwrapped line with left to
    // right as its base direction, the way the view has to lay it out.
    QTextLayout reference(line, view->layout().drawing_font());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(Qt::LeftToRight);
    reference.setTextOption(option);
    reference.beginLayout();
    const QTextLine text_line = reference.createLine();
    reference.endLayout();
    const qsizetype start = view->buffer().line_start(1);
    // The view may leave a margin before the text while the reference starts at 0, so the margin
    // is subtracted from each x.
    const int origin = view->position_rect(0).left();
    bool leftwards = false;
    for (int column = 0; column <= line.size(); ++column) {
        const int x = view->position_rect(start + column).left() - origin;
        QCOMPARE(x, int(std::floor(text_line.cursorToX(column))));
        // Moving on by one column went left, which happens only inside a right-to-left word.
        // Without this check the loop could pass on a line where no reordering took place.
        if (column > 0 && x < view->position_rect(start + column - 1).left() - origin)
            leftwards = true;
    }
    QVERIFY(leftwards);

    // Selecting one right-to-left word changes the pixels of that word alone: the rest stays in its order.
    const int hebrew = int(line.indexOf(u"שלום"_s));
    // The rows of the second line over at least the width of the viewport.
    const QRect band = view->position_rect(start).adjusted(0, 0, view->viewport()->width(), 0);
    view->clearFocus(); // no caret in the pictures
    const QImage plain = view->viewport()->grab(band).toImage();
    view->set_selection(start + hebrew, start + hebrew + 4);
    const QImage selected = view->viewport()->grab(band).toImage();
    // Starts as an empty range: if no pixel differs, the start stays right of the end and the
    // check below fails.
    int changed_from = plain.width();
    int changed_to = -1;
    for (int x = 0; x < plain.width(); ++x) {
        for (int y = 0; y < plain.height(); ++y) {
            if (plain.pixel(x, y) != selected.pixel(x, y)) {
                changed_from = std::min(changed_from, x);
                changed_to = std::max(changed_to, x);
            }
        }
    }
    const double word = QFontMetricsF(view->layout().drawing_font()).horizontalAdvance(u"שלום"_s);
    QVERIFY(changed_to >= changed_from);
    // The width from the first to the last changed column may exceed the word by four pixels at
    // most. Were other words moved or redrawn elsewhere, the range would be far wider.
    QVERIFY2(changed_to - changed_from <= word + 4,
             qPrintable(u"%1..%2 for a word %3 wide"_s.arg(changed_from).arg(changed_to).arg(word)));

    QString long_line;
    while (long_line.size() < 20'000)
        long_line += u"<td>שלום</td>"_s;
    view->set_text(long_line);
    // For a line this long the view makes no bidirectional layout.
    QVERIFY(!view->layout().bidi_layout(0));
    // 19 and 20 both lie in the Hebrew word of the second cell, which covers 17 to 21. Here x
    // grows with the position even inside that word, the opposite of the short line above.
    QVERIFY(view->position_rect(20).left() > view->position_rect(19).left());
}

ZARVIK_TEST_MAIN(TestEditorView)
#include "tst_editor_view.moc"
