// The find window: its form, the search and its message, focus, the field's keys (Enter searches, Esc
// closes), and the selected word it opens on.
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
    void enter_searches_and_escape_closes();
    void opens_on_the_selected_word_data();
    void opens_on_the_selected_word();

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

void TestFind::enter_searches_and_escape_closes()
{
    memo()->set_text(u"one two"_s);
    QTest::keyClicks(find1->find_edit, u"two"_s);
    auto box = zarvik_test::answer_message_box(QMessageBox::Yes);
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        memo()->set_caret(0);
        QTest::keyClick(find1->find_edit, key);
        QCOMPARE(memo()->selection_start(), 4);
        QCOMPARE(memo()->selected_text(), u"two"_s);
    }
    QCoreApplication::sendPostedEvents();
    QVERIFY(!*box);
    QCOMPARE(QApplication::activeWindow(), find1); // the keys stay here for the next search
    QCOMPARE(QApplication::focusWidget(), find1->find_edit);

    // Enter on a text that does not occur answers with the box, as the button does.
    find1->find_edit->setText(u"BODY"_s);
    zarvik_test::cancel_pending_answers();
    QString said;
    auto shown = zarvik_test::answer_message_box(QMessageBox::Yes, &said);
    QTest::keyClick(find1->find_edit, Qt::Key_Return);
    QVERIFY(*shown);
    QCOMPARE(said, u"Строка BODY не найдена!"_s);

    // A focused button still answers Enter itself: Отмена closes.
    find1->cansel_btn->setFocus();
    QTest::keyClick(find1->cansel_btn, Qt::Key_Return);
    QVERIFY(!find1->isVisible());

    // Esc closes the window from the field and from a button, emptying the field as closing does.
    for (bool from_field : {true, false}) {
        open_find();
        QTest::keyClicks(find1->find_edit, u"one"_s);
        QWidget *focused = from_field ? static_cast<QWidget *>(find1->find_edit) : find1->find_btn;
        focused->setFocus();
        QTest::keyClick(focused, Qt::Key_Escape);
        QVERIFY2(!find1->isVisible(), from_field ? "from the field" : "from the button");
        QVERIFY(find1->find_edit->text().isEmpty());
    }
    QCOMPARE(memo()->text(), u"one two"_s);
}

void TestFind::opens_on_the_selected_word_data()
{
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("field");
    // In "<p>один два</p>\nтри"
    QTest::newRow("a word") << 3 << 7 << u"один"_s;
    QTest::newRow("a phrase, selected backwards") << 11 << 3 << u"один два"_s;
    QTest::newRow("nothing selected") << 5 << 5 << QString();
    QTest::newRow("over a line break") << 8 << 17 << QString();
    QTest::newRow("only blanks") << 7 << 8 << QString();
}

void TestFind::opens_on_the_selected_word()
{
    QFETCH(int, anchor);
    QFETCH(int, caret);
    QFETCH(QString, field);
    find1->close();
    // The field's own reaction to losing the active window, queued, comes before a user could reopen it.
    QTRY_VERIFY(!find1->isActiveWindow());
    QCoreApplication::processEvents();
    memo()->set_text(u"<p>один два</p>\nтри"_s);
    memo()->set_selection(anchor, caret);
    open_find();
    QCOMPARE(find1->find_edit->text(), field);
    QTRY_COMPARE(QApplication::focusWidget(), find1->find_edit);
    // All of it selected: typing replaces it, Enter searches for it.
    QCOMPARE(find1->find_edit->selectedText(), field);
    if (field.isEmpty())
        return;
    QTest::keyClick(find1->find_edit, Qt::Key_Return);
    QCOMPARE(memo()->selected_text(), field);
    // Open already, the window keeps what the field holds.
    find1->find_edit->setText(u"три"_s);
    open_find();
    QCOMPARE(find1->find_edit->text(), u"три"_s);
}

// The moc output is included below because the Q_OBJECT class is defined in this source file, not
// in a header.
ZARVIK_TEST_MAIN(TestFind)
#include "tst_find.moc"
