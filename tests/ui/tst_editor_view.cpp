// The editor control on its own: keys, mouse, clipboard, drops, input methods, its own undo, the change
// notification, long lines and the accessibility text interface.
#include "test_environment.h"
#include "ui_test_support.h"

#include "ui/editor_view.h"

#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>

using namespace Qt::StringLiterals;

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

private:
    EditorView *view = nullptr;
    // The viewport point at the middle of the character at `position`.
    QPoint point_at(qsizetype position) const
    {
        const QRect here = view->position_rect(position);
        const QRect next = view->position_rect(position + 1);
        return {(here.left() + next.left()) / 2, here.center().y()};
    }
};

Q_DECLARE_METATYPE(QList<QKeyCombination>)

namespace {

// Pixels of a band of rows drawn in the blue of tags rather than in black or grey (anti-aliased edges too).
int blue_pixels(const QImage &image, const QRect &band)
{
    int count = 0;
    for (int y = std::max(0, band.top()); y <= std::min(image.height() - 1, band.bottom()); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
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
    QRegion painted;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent *>(event)->region();
        return false;
    }
};

} // namespace

void TestEditorView::init()
{
    view = new EditorView;
    view->resize(400, 200);
    view->show();
    view->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(view));
    view->setFocus();
}

void TestEditorView::cleanup()
{
    delete view;
    view = nullptr;
}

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
    QTest::newRow("typing replaces the selection")
        << u"<p>abc</p>"_s << qsizetype(3) << qsizetype(6) << K{Qt::Key_X} << u"<p>x</p>"_s << qsizetype(4)
        << qsizetype(4);
    QTest::newRow("Enter breaks the line") << u"ab"_s << qsizetype(1) << qsizetype(1) << K{Qt::Key_Return}
                                           << u"a\nb"_s << qsizetype(2) << qsizetype(2);
    QTest::newRow("Backspace takes a surrogate pair whole")
        << u"a\U0001F600"_s << qsizetype(3) << qsizetype(3) << K{Qt::Key_Backspace} << u"a"_s << qsizetype(1)
        << qsizetype(1);
    QTest::newRow("Delete joins lines") << u"a\nb"_s << qsizetype(1) << qsizetype(1) << K{Qt::Key_Delete}
                                        << u"ab"_s << qsizetype(1) << qsizetype(1);
    QTest::newRow("Ctrl+Backspace takes a word")
        << u"one two"_s << qsizetype(7) << qsizetype(7) << K{ctrl | Qt::Key_Backspace} << u"one "_s
        << qsizetype(4) << qsizetype(4);
    QTest::newRow("Ctrl+Right stops at words and markup")
        << u"<b>word</b> next"_s << qsizetype(0) << qsizetype(0)
        << K{ctrl | Qt::Key_Right, ctrl | Qt::Key_Right, ctrl | Qt::Key_Right, ctrl | Qt::Key_Right}
        << u"<b>word</b> next"_s << qsizetype(7) << qsizetype(7);
    QTest::newRow("Ctrl+Left back over a space and a word")
        << u"one two"_s << qsizetype(7) << qsizetype(7) << K{ctrl | Qt::Key_Left, ctrl | Qt::Key_Left}
        << u"one two"_s << qsizetype(0) << qsizetype(0);
    QTest::newRow("Home and End stay in the line")
        << u"ab\ncd\nef"_s << qsizetype(4) << qsizetype(4) << K{Qt::Key_End} << u"ab\ncd\nef"_s
        << qsizetype(5) << qsizetype(5);
    QTest::newRow("Shift+Home selects to the line's start")
        << u"ab\ncd"_s << qsizetype(5) << qsizetype(5) << K{shift | Qt::Key_Home} << u"ab\ncd"_s
        << qsizetype(5) << qsizetype(3);
    QTest::newRow("Ctrl+End and Ctrl+Shift+Home")
        << u"ab\ncd"_s << qsizetype(1) << qsizetype(1) << K{ctrl | Qt::Key_End, ctrl | shift | Qt::Key_Home}
        << u"ab\ncd"_s << qsizetype(5) << qsizetype(0);
    QTest::newRow("Left collapses a selection to its start")
        << u"abcd"_s << qsizetype(3) << qsizetype(1) << K{Qt::Key_Right} << u"abcd"_s << qsizetype(3)
        << qsizetype(3);
    QTest::newRow("Ctrl+A selects all") << u"ab\ncd"_s << qsizetype(2) << qsizetype(2) << K{ctrl | Qt::Key_A}
                                        << u"ab\ncd"_s << qsizetype(0) << qsizetype(5);
    QTest::newRow("Tab types nothing") << u"ab"_s << qsizetype(1) << qsizetype(1) << K{Qt::Key_Tab} << u"ab"_s
                                       << qsizetype(1) << qsizetype(1);
}

void TestEditorView::keys()
{
    QFETCH(QString, text);
    QFETCH(qsizetype, anchor);
    QFETCH(qsizetype, caret);
    QFETCH(QList<QKeyCombination>, keys);
    view->set_text(text);
    view->set_selection(anchor, caret);
    for (QKeyCombination key : keys) {
        const QString typed = key.key() == Qt::Key_X ? u"x"_s : QString();
        QTest::sendKeyEvent(QTest::Click, view, key.key(), typed, key.keyboardModifiers());
    }
    QTEST(view->text(), "expected");
    QTEST(view->anchor_position(), "expected_anchor");
    QTEST(view->caret_position(), "expected_caret");
}

// Up and Down through a short line come back to the column they started from; PageDown moves by a page.
void TestEditorView::vertical_moves_keep_the_column()
{
    QString text = u"abcdefgh\nab\nabcdefgh"_s;
    for (int line = 0; line < 100; ++line)
        text += u"\nline"_s;
    view->set_text(text);
    view->set_caret(6);
    QTest::keyClick(view, Qt::Key_Down);
    QCOMPARE(view->caret_position(), 11); // the end of "ab"
    QTest::keyClick(view, Qt::Key_Down);
    QCOMPARE(view->caret_position(), 18);
    QTest::keyClick(view, Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(view->anchor_position(), 18);

    view->set_caret(0);
    const qsizetype lines_shown = view->viewport()->height() / view->caret_rect().height();
    QTest::keyClick(view, Qt::Key_PageDown);
    QCOMPARE(view->buffer().line_of(view->caret_position()), lines_shown);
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
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(view->text(), u"startab"_s);
    QVERIFY(!view->can_redo());
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_Q);
    QVERIFY(!view->can_redo());
    QVERIFY(view->is_modified());
}

void TestEditorView::change_notification_carries_the_range()
{
    view->set_text(u"one\ntwo\nthree"_s);
    QSignalSpy changes(view, &EditorView::text_changed);
    view->set_selection(2, 9);
    view->insert_text(u"X\r\nY"_s);
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes[0][0].value<qsizetype>(), 2);
    QCOMPARE(changes[0][1].toString(), u"e\ntwo\nt"_s);
    QCOMPARE(changes[0][2].toString(), u"X\nY"_s); // line breaks arrive as "\n"
    QCOMPARE(view->text(), u"onX\nYhree"_s);
    QCOMPARE(view->caret_position(), 5);
    // Moving the caret is no change.
    QTest::keyClick(view, Qt::Key_Left);
    QCOMPARE(changes.size(), 1);
}

void TestEditorView::mouse_selection()
{
    view->set_text(u"first line\nsecond <b>word</b>"_s);
    QWidget *viewport = view->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, point_at(2));
    QCOMPARE(view->caret_position(), 2);
    QVERIFY(!view->has_selection());
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, point_at(13));
    QCOMPARE(view->anchor_position(), 2);
    QCOMPARE(view->caret_position(), 13);

    QTest::mouseDClick(viewport, Qt::LeftButton, {}, point_at(22));
    QCOMPARE(view->selected_text(), u"word"_s);

    // A drag from one place to another selects between them.
    QTest::mousePress(viewport, Qt::LeftButton, {}, point_at(1));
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

void TestEditorView::clipboard_and_drops()
{
    view->set_text(u"abc def"_s);
    view->set_selection(0, 3);
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), u"abc"_s);
    QTest::keyClick(view, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(view->text(), u" def"_s);
    QGuiApplication::clipboard()->setText(u"1\r\n2"_s);
    view->set_caret(4);
    QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(view->text(), u" def1\n2"_s);

    // Text dropped from elsewhere goes in at the drop point, selected; files are left to the window.
    view->set_text(u"abcdef"_s);
    QMimeData text;
    text.setText(u"XY"_s);
    const QPoint between = point_at(3) - QPoint(3, 0);
    QDragEnterEvent text_enter(between, Qt::CopyAction, &text, Qt::LeftButton, {});
    QApplication::sendEvent(view->viewport(), &text_enter); // a drop goes to where the drag entered
    QVERIFY(text_enter.isAccepted());
    QDropEvent drop(between, Qt::CopyAction, &text, Qt::LeftButton, {});
    QApplication::sendEvent(view->viewport(), &drop);
    QCOMPARE(view->text(), u"abcXYdef"_s);
    QCOMPARE(view->selected_text(), u"XY"_s);
    QMimeData file;
    file.setUrls({QUrl::fromLocalFile(u"/page.html"_s)});
    file.setText(u"/page.html"_s);
    QDragEnterEvent enter(point_at(1), Qt::CopyAction, &file, Qt::LeftButton, {});
    QApplication::sendEvent(view->viewport(), &enter);
    QVERIFY(!enter.isAccepted());
    QCOMPARE(view->text(), u"abcXYdef"_s);
}

void TestEditorView::input_method()
{
    view->set_text(u"ab\ncd"_s);
    view->set_caret(4);
    QSignalSpy changes(view, &EditorView::text_changed);
    // Text being composed is shown but is no part of the text.
    QInputMethodEvent composing(u"e"_s, {});
    QApplication::sendEvent(view, &composing);
    QCOMPARE(view->text(), u"ab\ncd"_s);
    QCOMPARE(changes.size(), 0);
    QInputMethodEvent commit;
    commit.setCommitString(u"é"_s);
    QApplication::sendEvent(view, &commit);
    QCOMPARE(view->text(), u"ab\ncéd"_s);
    QCOMPARE(changes.size(), 1);
    // A replacement relative to the caret, as a dead key's compose does.
    QInputMethodEvent replace;
    replace.setCommitString(u"ê"_s, -1, 1);
    QApplication::sendEvent(view, &replace);
    QCOMPARE(view->text(), u"ab\ncêd"_s);
    QCOMPARE(view->inputMethodQuery(Qt::ImSurroundingText).toString(), u"cêd"_s);
    QCOMPARE(view->inputMethodQuery(Qt::ImCursorPosition).toInt(), 2);
    QVERIFY(view->inputMethodQuery(Qt::ImEnabled).toBool());
    const QRect caret = view->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    QVERIFY(view->rect().contains(caret));
}

// A line far wider than the view: positions far along it agree with clicks and with the scroll bar.
void TestEditorView::long_line_positions_and_scrolling()
{
    QString line;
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
    view->ensure_caret_visible();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, point_at(far));
    QCOMPARE(view->caret_position(), far);
    // Typing there moves what follows up to the next tab by the typed character's width.
    // (Content x: the view may scroll to keep the caret in sight.)
    auto content_x = [this](qsizetype position) {
        return view->position_rect(position).left() + view->horizontalScrollBar()->value();
    };
    const qsizetype tab = line.indexOf(u'\t', far);
    const int tab_before = content_x(tab);
    QTest::keyClick(view, Qt::Key_W);
    QCOMPARE(content_x(tab + 1) - tab_before, content_x(far + 1) - content_x(far));
    QTest::keyClick(view, Qt::Key_Home);
    QCOMPARE(view->horizontalScrollBar()->value(), 0);
    QTest::keyClick(view, Qt::Key_Down);
    QCOMPARE(view->caret_position(), line.size() + 2);

    // Typing at the end of the long line scrolls by a stretch, not at every key.
    view->set_caret(line.size() + 1);
    view->ensure_caret_visible();
    QSignalSpy scrolled(view->horizontalScrollBar(), &QScrollBar::valueChanged);
    QSignalSpy ranged(view->horizontalScrollBar(), &QScrollBar::rangeChanged);
    QTest::keyClicks(view, u"abcdefghij"_s);
    QVERIFY2(scrolled.count() <= 1, qPrintable(QString::number(scrolled.count())));
    QVERIFY2(ranged.count() <= 1, qPrintable(QString::number(ranged.count())));
    QVERIFY(view->viewport()->rect().contains(view->caret_rect()));
}

void TestEditorView::context_menu_in_russian()
{
    view->set_text(u"abc"_s);
    view->set_selection(0, 1);
    QContextMenuEvent event(QContextMenuEvent::Mouse, point_at(1),
                            view->viewport()->mapToGlobal(point_at(1)));
    QApplication::sendEvent(view->viewport(), &event);
    auto *menu = view->findChild<QMenu *>(u"editor_context_menu"_s);
    QVERIFY(menu);
    QStringList titles;
    for (QAction *action : menu->actions())
        if (!action->isSeparator())
            titles << action->text().remove(u'&');
    QCOMPARE(titles, (QStringList{u"Отменить"_s, u"Повторить"_s, u"Вырезать"_s, u"Копировать"_s,
                                  u"Вставить"_s, u"Удалить"_s, u"Выделить всё"_s}));
    menu->actions().at(4)->trigger(); // Копировать
    QCOMPARE(QGuiApplication::clipboard()->text(), u"a"_s);
    menu->close();
}

void TestEditorView::accessibility_text_interface()
{
    view->set_text(u"<p>текст</p>"_s);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(view);
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), QAccessible::EditableText);
    QVERIFY(accessible->state().editable && accessible->state().multiLine);
    QAccessibleTextInterface *text = accessible->textInterface();
    QVERIFY(text);
    QCOMPARE(text->characterCount(), 12);
    QCOMPARE(text->text(3, 8), u"текст"_s);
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
    QCOMPARE(text->offsetAtPoint(view->viewport()->mapToGlobal(point_at(4))), 4);

    QSignalSpy changes(view, &EditorView::text_changed);
    QAccessibleEditableTextInterface *editable = accessible->editableTextInterface();
    QVERIFY(editable);
    editable->replaceText(3, 8, u"слово"_s);
    editable->insertText(0, u"!"_s);
    QCOMPARE(view->text(), u"!<p>слово</p>"_s);
    QCOMPARE(changes.size(), 2);
    QCOMPARE(accessible->text(QAccessible::Value), view->text());
}

void TestEditorView::markup_colouring_of_the_shown_lines()
{
    QString page;
    for (int i = 0; i < 5000; ++i)
        page += u"<p class=\"a\">text</p>\n"_s;
    view->set_text(page);
    QVERIFY(view->markup_colouring());
    const QRect third_line = view->position_rect(view->buffer().line_start(2));
    auto third_line_blue = [this, &third_line] {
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
    view->undo();
    QCOMPARE(view->text(), page);
    QVERIFY(third_line_blue() > 0);

    view->set_markup_colouring(false);
    QCOMPARE(view->colouring(), nullptr);
    QCOMPARE(third_line_blue(), 0);
}

void TestEditorView::markup_colouring_of_a_long_line()
{
    QString line;
    while (line.size() < 1'000'000)
        line += u"<td class=\"x\">ячейка &amp; <!-- c --></td>"_s;
    view->set_text(line);
    view->viewport()->grab();
    // Shown from its start: nothing beyond the screen is read.
    QCOMPARE(view->colouring()->long_line_columns_read(), 0);
    // At its end the tags are coloured, and a keystroke there reads again only around the change, not the
    // megabyte before it.
    QTest::keyClick(view, Qt::Key_End);
    const QRect caret_band = view->caret_rect();
    QVERIFY(blue_pixels(view->viewport()->grab().toImage(), caret_band) > 0);
    const qsizetype read_to_end = view->colouring()->long_line_columns_read();
    QVERIFY(read_to_end >= line.size() - 10'000);
    QTest::keyClicks(view, u"<b"_s);
    view->viewport()->grab();
    QVERIFY2(view->colouring()->long_line_columns_read() - read_to_end < 20'000,
             qPrintable(QString::number(view->colouring()->long_line_columns_read() - read_to_end)));
}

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
        QCoreApplication::sendPostedEvents(view->window(), QEvent::UpdateRequest);
        recorder.painted = QRegion();
        QTest::keyClicks(view, keys);
        QCoreApplication::sendPostedEvents(view->window(), QEvent::UpdateRequest);
        return recorder.painted;
    };
    // A letter typed inside a line: that line alone.
    view->set_caret(view->buffer().line_start(2) + 1);
    QRegion painted = repainted_after(u"x"_s);
    QVERIFY(!painted.isEmpty());
    QCOMPARE(painted.boundingRect().top(), third_line.top());
    QCOMPARE(painted.boundingRect().bottom(), third_line.bottom());
    // A comment opened on the first line recolours the lines after it: they are painted too.
    view->set_caret(0);
    painted = repainted_after(u"<!--"_s);
    QVERIFY(painted.contains(third_line.center()));
    // Without colouring the same keys repaint the first line only.
    view->set_markup_colouring(false);
    view->set_text(page);
    view->set_caret(0);
    painted = repainted_after(u"<!--"_s);
    QVERIFY(painted.contains(first_line.center()));
    QVERIFY(!painted.contains(third_line.center()));
    view->viewport()->removeEventFilter(&recorder);
}

ZARVIK_TEST_MAIN(TestEditorView)
#include "tst_editor_view.moc"
