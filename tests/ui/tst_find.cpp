// The find window: its form, the search and its message, focus, and the field's keys.
#include "test_environment.h"
#include "ui_test_support.h"

#include "core/recovery.h"
#include "ui/edit_window.h"
#include "ui/find_form.h"
#include "ui/forms.h"
#include "ui/main_panel.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

using namespace Qt::StringLiterals;

// Drives the real forms through simulated clicks and keys and checks what the find window, the
// editor and the message box show. Qt Test runs init before each test row and cleanup after it, so
// each row starts on fresh forms with the find window open and active; a slot named with _data
// supplies the rows for its namesake. The tests share the global form pointers and go through
// open_find and search. A search that fails blocks in a modal box, so whatever answers the box
// must be armed before the click.
class TestFind : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void laid_out_as_designed();
    void tab_order();
    void search_selects_first_occurrence_data();
    void search_selects_first_occurrence();
    void search_scrolls_the_hit_into_view();
    void missing_text_is_reported_data();
    void missing_text_is_reported();
    void field_emptied_on_close_and_focused_on_show_data();
    void field_emptied_on_close_and_focused_on_show();
    void find_again_keeps_the_field();
    void enter_does_not_search_and_escape_does_not_close();

private:
    // Looked up on each call because init creates the forms anew; a pointer kept from an earlier
    // test would dangle.
    static EditorView *memo() { return window_form->Memo1; }
    static void open_find()
    {
        main_form->E_find->trigger();
        // The window system reports the activation first; the application's focus follows it.
        QVERIFY(QTest::qWaitForWindowActive(find1));
        QTRY_COMPARE(QApplication::activeWindow(), find1);
    }
    // The click is handled synchronously, so callers can check the selection or the message on the
    // next line.
    static void search(const QString &text)
    {
        find1->find_edit->setText(text);
        QTest::mouseClick(find1->find_btn, Qt::LeftButton);
    }
};

void TestFind::init()
{
    zarvik::remove_recovery();
    create_forms();
    main_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(main_form));
    open_find();
}

void TestFind::cleanup()
{
    zarvik_test::cancel_pending_answers();
    // The flag is cleared before destroy_forms, so the forms go down with no document marked as
    // modified, whatever the test did to the text.
    window_form->set_modified(false);
    destroy_forms();
    zarvik::remove_recovery();
}

void TestFind::laid_out_as_designed()
{
    QCOMPARE(find1->windowTitle(), u"Поиск"_s);
    // Equal minimum and maximum sizes mean the window can't be resized.
    QCOMPARE(find1->minimumSize(), find1->maximumSize());
    QVERIFY(find1->windowFlags() & Qt::Tool);
    QVERIFY(find1->windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!find1->isModal());
    QCOMPARE(find1->Label1->text(), u"Найти:"_s);
    QCOMPARE(find1->find_btn->text(), u"Найти"_s);
    QCOMPARE(find1->cansel_btn->text(), u"Отмена"_s);
    QVERIFY(find1->find_edit->text().isEmpty());
    // In a dialog, Enter in a field presses a default or autoDefault button; the Enter test
    // further down depends on neither button being one.
    for (QPushButton *button : {find1->find_btn, find1->cansel_btn}) {
        QVERIFY(!button->isDefault());
        QVERIFY(!button->autoDefault());
    }
    // Every control whole inside the window, none covering another, the label's text uncut.
    QVERIFY(find1->Label1->width() >= find1->Label1->sizeHint().width());
    // Geometry is relative to the parent, so only direct children can be compared with each other
    // and with find1's rect.
    const QList<QWidget *> controls = find1->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    // A control nested in some container would escape the loop below, so the known ones are first
    // shown to be in the list.
    for (QWidget *named : std::initializer_list<QWidget *>{find1->Label1, find1->find_btn, find1->cansel_btn,
                                                           find1->find_edit})
        QVERIFY(controls.contains(named));
    for (QWidget *control : controls) {
        // Tested first because a null rectangle intersects nothing and would pass the overlap
        // check.
        QVERIFY2(!control->geometry().isEmpty(), qPrintable(control->objectName()));
        QVERIFY2(find1->rect().contains(control->geometry()), qPrintable(control->objectName()));
        for (QWidget *other : controls)
            if (other != control)
                QVERIFY2(!control->geometry().intersects(other->geometry()),
                         qPrintable(control->objectName() + u" / "_s + other->objectName()));
    }
}

void TestFind::tab_order()
{
    // The window opens with the focus in the field, so the start is set by hand; three Tabs must
    // then close the circle.
    find1->find_btn->setFocus();
    QCOMPARE(QApplication::focusWidget(), find1->find_btn);
    QTest::keyClick(find1->find_btn, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), find1->cansel_btn);
    QTest::keyClick(find1->cansel_btn, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), find1->find_edit);
    QTest::keyClick(find1->find_edit, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), find1->find_btn);
}

void TestFind::search_selects_first_occurrence_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("needle");
    QTest::addColumn<int>("start");       // in the editor, a line break counting one
    QTest::addColumn<int>("crlf_offset"); // in the document, a line break counting two
    // A null document keeps the start-up page. Its first "body" has five line breaks before it,
    // hence 49 + 5 = 54.
    QTest::newRow("body of <body>, not of </body>") << QString() << u"body"_s << 49 << 54;
    QTest::newRow("case matters") << u"Body body"_s << u"body"_s << 5 << 5;
    // Matches start at 0, 4 and 6. The first search leaves the caret at 2, so a repeat that went
    // on from the caret would select 4 instead of 0.
    QTest::newRow("first of several, same line") << u"ab\nxabab"_s << u"ab"_s << 0 << 0;
    // Three breaks and two letters precede the hit: 3 + 2 = 5 in the editor, 3 * 2 + 2 = 8 in the
    // document.
    QTest::newRow("after line breaks") << u"\n\n\nцель"_s << u"ль"_s << 5 << 8;
    QTest::newRow("whole text") << u"x"_s << u"x"_s << 0 << 0;
}

void TestFind::search_selects_first_occurrence()
{
    QFETCH(QString, document);
    QFETCH(QString, needle);
    QFETCH(int, start);
    QFETCH(int, crlf_offset);
    // Tests for null, not empty: an empty string would replace the start-up page.
    if (!document.isNull())
        memo()->set_text(document);
    // The box would be shown, and answered, inside the click: when the click returns it has come or never
    // will.
    auto box = zarvik_test::answer_message_box(QMessageBox::Yes);

    search(needle);
    QVERIFY(!*box);
    QCOMPARE(memo()->selection_start(), start);
    QCOMPARE(memo()->selected_text(), needle);
    QCOMPARE(memo()->caret_position(), start + needle.size()); // the caret at the selection's end
    // The program's copy of the text agrees, counting each earlier line break twice.
    QCOMPARE(window_form->document_text().find_first(needle).offset, crlf_offset);

    // The find window stays active with the focus; the editor is not activated.
    QCOMPARE(QApplication::activeWindow(), find1);
    // The click may move the focus to the button, so any control of the find window is accepted.
    QVERIFY(find1->isAncestorOf(QApplication::focusWidget()));
    QVERIFY(!memo()->hasFocus());
    QVERIFY(!window_form->isActiveWindow());

    // Searching again finds the same first occurrence.
    search(needle);
    QCOMPARE(memo()->selection_start(), start);
    QCoreApplication::sendPostedEvents();
    QVERIFY(!*box);
}

void TestFind::search_scrolls_the_hit_into_view()
{
    QStringList lines;
    for (int i = 0; i < 400; ++i)
        lines.append(u"line "_s + QString::number(i));
    lines[350] += u" target"_s;
    memo()->set_text(lines.join(u'\n'));
    memo()->set_caret(0);
    // Starting from the very top proves that the later scroll position comes from the search.
    QCOMPARE(memo()->verticalScrollBar()->value(), 0);

    search(u"target"_s);
    QCOMPARE(memo()->selected_text(), u"target"_s);
    QVERIFY(memo()->verticalScrollBar()->value() > 0);
    // The caret stands at the end of the hit, so its rectangle shows whether the hit is in view.
    QVERIFY(memo()->viewport()->rect().contains(memo()->caret_rect()));

    // The selection is painted although the editor has no focus.
    const QColor highlight = memo()->palette().color(QPalette::Active, QPalette::Highlight);
    const QImage shot = memo()->viewport()->grab().toImage();
    int painted = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            painted += shot.pixelColor(x, y) == highlight;
    // Blended pixels at the letters' edges don't match exactly and the count varies with the font,
    // so a low threshold stands in for an exact number.
    QVERIFY2(painted > 20, qPrintable(QString::number(painted)));
}

void TestFind::missing_text_is_reported_data()
{
    QTest::addColumn<QString>("needle");
    QTest::addColumn<QString>("message");
    // This row needs a start-up page without an upper-case BODY.
    QTest::newRow("other case") << u"BODY"_s << u"Строка BODY не найдена!"_s;
    // The needle is placed between two spaces, so an empty one leaves both.
    QTest::newRow("empty") << QString() << u"Строка  не найдена!"_s;
    QTest::newRow("markup shown as typed") << u"<BODY>"_s << u"Строка <BODY> не найдена!"_s;
}

void TestFind::missing_text_is_reported()
{
    QFETCH(QString, needle);
    QFETCH(QString, message);
    // A selection that isn't empty lets the checks at the end notice any change to it.
    memo()->set_selection(3, 7);
    const QString text = memo()->text();

    QString shown, title;
    // The starting values differ from the expected ones, so a callback that did not run can't pass
    // the comparisons.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    Qt::TextFormat format = Qt::AutoText;
    qsizetype buttons = 0;
    auto answered = zarvik_test::when_modal_appears_if([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (!box)
            return false;
        // Everything is copied out before the answer, since the click closes the box.
        shown = box->text();
        title = box->windowTitle();
        icon = box->icon();
        format = box->textFormat();
        buttons = box->buttons().size();
        // Without a Yes button the box must still be closed, or the modal loop would keep search
        // from returning.
        if (QAbstractButton *yes = box->button(QMessageBox::Yes))
            yes->click();
        else
            box->reject();
        return true;
    });
    search(needle); // returns once the box is answered
    QVERIFY(*answered);
    QCOMPARE(shown, message);
    QCOMPARE(title, u"Zarvik"_s);
    QCOMPARE(icon, QMessageBox::Question);
    QCOMPARE(buttons, 1);
    QCOMPARE(format, Qt::PlainText);
    // The editor is untouched.
    QCOMPARE(memo()->text(), text);
    QCOMPARE(memo()->selection_start(), 3);
    QCOMPARE(memo()->selection_end(), 7);
    QVERIFY(find1->isVisible());
}

void TestFind::field_emptied_on_close_and_focused_on_show_data()
{
    QTest::addColumn<bool>("by_button");
    QTest::newRow("Отмена") << true;
    QTest::newRow("close box") << false;
}

void TestFind::field_emptied_on_close_and_focused_on_show()
{
    QFETCH(bool, by_button);
    QCOMPARE(QApplication::focusWidget(), find1->find_edit);
    QTest::keyClicks(find1->find_edit, u"head"_s);
    QCOMPARE(find1->find_edit->text(), u"head"_s);
    // Takes the focus off the field, so that finding it there after reopening is the work of the
    // show, not a leftover.
    find1->find_btn->setFocus();

    if (by_button)
        QTest::mouseClick(find1->cansel_btn, Qt::LeftButton);
    else
        find1->close(); // what the window system's close box asks for
    // Closing only hides the window; the same find1 is opened again below.
    QVERIFY(!find1->isVisible());
    QVERIFY(find1->find_edit->text().isEmpty());

    open_find();
    QVERIFY(find1->find_edit->text().isEmpty());
    QTRY_COMPARE(QApplication::focusWidget(), find1->find_edit);
}

void TestFind::find_again_keeps_the_field()
{
    QTest::keyClicks(find1->find_edit, u"title"_s);
    main_form->activateWindow();
    // Without this wait find1 could still count as active, and open_find would pass before the
    // activation had moved at all.
    QTRY_COMPARE(QApplication::activeWindow(), main_form);
    open_find();
    QCOMPARE(find1->find_edit->text(), u"title"_s);
}

void TestFind::enter_does_not_search_and_escape_does_not_close()
{
    QTest::keyClicks(find1->find_edit, u"BODY"_s);
    // A search for "BODY" would answer with a box, inside the key press that started it.
    auto box = zarvik_test::answer_message_box(QMessageBox::Yes);
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        QTest::keyClick(find1->find_edit, key);
        // Sent to the window as well, in case the field consumes the key before its parent sees
        // it.
        QTest::keyClick(find1, key);
        QVERIFY(!*box);
    }
    QCoreApplication::sendPostedEvents();
    QVERIFY(!*box);
    QVERIFY(find1->isVisible());
    QCOMPARE(find1->find_edit->text(), u"BODY"_s);

    // The keys do arrive: the focused button answers Enter.
    find1->find_edit->setText(u"title"_s);
    find1->find_btn->setFocus();
    QTest::keyClick(find1->find_btn, Qt::Key_Return);
    // The start-up page contains "title", so this search ends in a selection and no box has to be
    // answered.
    QCOMPARE(memo()->selected_text(), u"title"_s);
}

// The moc output is included below because the Q_OBJECT class is defined in this source file, not
// in a header.
ZARVIK_TEST_MAIN(TestFind)
#include "tst_find.moc"
