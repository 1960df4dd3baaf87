// The four wizard windows: forms, showing rules, arrows, picture dialog, every field reaching its builder.
#include "test_environment.h"
#include "test_files.h"
#include "ui_test_support.h"

#include "core/colors.h"
#include "core/markup.h"
#include "core/recovery.h"
#include "ui/body_wiz.h"
#include "ui/edit_window.h"
#include "ui/forms.h"
#include "ui/href_wiz.h"
#include "ui/img_wiz.h"
#include "ui/main_panel.h"
#include "ui/picture_dialog.h"
#include "ui/table_wiz.h"
#include "ui/up_down.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOptionComboBox>
#include <QTemporaryDir>
#include <QToolButton>

using namespace Qt::StringLiterals;

// The data tables carry whole field structs as columns. QTest::addColumn and QFETCH pass values
// through Qt's meta-type system, and these declarations make the four structs known to it. One
// struct can then both fill a form and go to the builder that gives the expected markup.
Q_DECLARE_METATYPE(zarvik::BodyFields)
Q_DECLARE_METATYPE(zarvik::LinkFields)
Q_DECLARE_METATYPE(zarvik::ImageFields)
Q_DECLARE_METATYPE(zarvik::TableFields)

class TestWizards : public QObject
{
    Q_OBJECT
private slots:
    // QTest calls init() before and cleanup() after each test, once for every data row. A row
    // therefore cannot lean on text, wizard values or document paths left by the row before it.
    void init();
    void cleanup();
    void windows_as_designed_data();
    void windows_as_designed();
    void buttons_answer_enter_only_when_focused_data();
    void buttons_answer_enter_only_when_focused();
    void escape_and_the_close_box_cancel_data();
    void escape_and_the_close_box_cancel();
    void picture_dialog_by_keyboard_data();
    void picture_dialog_by_keyboard();
    void minimising_is_not_a_new_showing();
    void keyboard_walk_data();
    void keyboard_walk();
    void lists_are_named_by_their_labels();

    void body_keeps_its_values();
    void body_inserts_at_caret_data();
    void body_inserts_at_caret();
    void body_picture_from_dialog();
    void picture_dialog_lists_and_previews();
    void picture_path_follows_the_document_data();
    void picture_path_follows_the_document();
    void picture_size_and_relative_path_after_the_first_save();

    void link_resets_on_each_showing();
    void link_address_and_name_exclude_each_other();
    void link_inserts_at_caret_data();
    void link_inserts_at_caret();

    void image_resets_on_each_showing();
    void image_border_changes_only_by_arrows();
    void image_inserts_at_caret_data();
    void image_inserts_at_caret();

    void table_resets_on_each_showing();
    void table_arrows_and_typing_data();
    void table_arrows_and_typing();
    void table_inserts_at_caret_data();
    void table_inserts_at_caret();
    void table_too_large_keeps_wizard_open_data();
    void table_too_large_keeps_wizard_open();

private:
    // The form globals are read again at each call, so no pointer is held over from forms that
    // cleanup() has already destroyed.
    static EditorView *memo() { return window_form->Memo1; }
    // QTest runs a _data function before init() has created any form, so rows can hold only object
    // names; the test turns the name into a window here. The result is null when main_form has no
    // WizardWindow of that name below it.
    static WizardWindow *wizard(const QString &name) { return main_form->findChild<WizardWindow *>(name); }
    // The editor holds "<<>>" with the caret in the middle, so an insertion's place and extent show.
    static void put_caret_in_editor()
    {
        memo()->set_text(u"<<>>"_s);
        memo()->set_caret(2);
    }
    // `markup` (CR LF breaks) went in at the caret, exactly, and the caret ended after it.
    static void expect_inserted(const QString &markup)
    {
        // The whole document is compared, so a second insertion or a lost "<" or ">" fails too. A
        // failed QCOMPARE leaves only this helper, not the test that called it, which is why the
        // tests call it as their last step.
        QCOMPARE(window_form->document_text().to_utf8_crlf(), (u"<<"_s + markup + u">>"_s).toUtf8());
        // The editor counts a line break as one character while the markup has two, so the breaks
        // are shortened before counting. For "a\r\nb" the length falls from 4 to 3 and the caret
        // must stand at 5. The copy is needed because replace() changes the string it is called
        // on.
        QCOMPARE(memo()->caret_position(), 2 + QString(markup).replace(u"\r\n"_s, u"\n"_s).size());
        QVERIFY(main_form->edit_tmp1->text().isEmpty());
    }
    static QString shown_text() { return window_form->document_text().text(); }
    static QStringList items(const QComboBox *list)
    {
        QStringList texts;
        for (int item = 0; item < list->count(); ++item)
            texts.append(list->itemText(item));
        return texts;
    }
    // Types `text` key by key (Cyrillic too, which QTest::keyClicks cannot).
    static void type(QWidget *field, const QString &text)
    {
        // The key code is the character in upper case, as Qt numbers its letter keys: "a" goes out
        // as Qt::Key_A with the text "a". The field takes its input from the text, so letters
        // without a key name of their own work too. An empty string sends no events at all.
        for (QChar character : text)
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key(character.toUpper().unicode()),
                                QString(character), Qt::NoModifier);
    }
};

void TestWizards::init()
{
    // Recovery data is removed before the forms are created, and again in cleanup() after they are
    // gone, so none passes from one test to the next.
    zarvik::remove_recovery();
    create_forms();
    main_form->show();
    put_caret_in_editor();
}

void TestWizards::cleanup()
{
    // Tests that insert markup end with a changed document. The mark is cleared first, so that the
    // forms are destroyed with no unsaved change outstanding.
    window_form->set_modified(false);
    destroy_forms();
    zarvik::remove_recovery();
}

void TestWizards::windows_as_designed_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    // QRect takes left, top, width and height: the body window must stand at (261, 152) and
    // measure 467 by 395.
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QStringList>("tab_order");
    // Every tab order runs top to bottom, each row left to right.
    QTest::newRow("body") << u"body_form"_s << u"Тело"_s << QRect(261, 152, 467, 395)
                          << QStringList{u"pic_edit"_s,
                                         u"open_dialog_start_btn"_s,
                                         u"bg_color_box"_s,
                                         u"text_color_box"_s,
                                         u"link_color_box"_s,
                                         u"visited_link_color_box"_s,
                                         u"active_link_color_box"_s,
                                         u"title_edit"_s,
                                         u"id_edit"_s,
                                         u"class_edit"_s,
                                         u"left_margin_edit"_s,
                                         u"top_margin_edit"_s,
                                         u"watermark_check"_s,
                                         u"ok_btn"_s,
                                         u"cancel_btn"_s};
    // Both adress_edit and name_edit are in the order, because on an untouched form neither has
    // hidden the other.
    QTest::newRow("link") << u"href_form"_s << u"Ссылка"_s << QRect(145, 89, 455, 258)
                          << QStringList{u"adress_edit"_s,   u"target_edit"_s, u"name_edit"_s,
                                         u"title_edit"_s,    u"id_edit"_s,     u"class_edit"_s,
                                         u"describe_edit"_s, u"ok_btn"_s,      u"cancel_btn"_s};
    // The arrows take no focus: the field beside them is where the Up and Down keys work. The picture
    // button does: it is the keyboard's way to the picture dialog.
    QTest::newRow("image") << u"img_form"_s << u"Рисунок"_s << QRect(145, 89, 488, 223)
                           << QStringList{u"source_edit"_s, u"opendlg_btn"_s, u"alt_edit"_s,
                                          u"width_edit"_s,  u"vspace_edit"_s, u"height_edit"_s,
                                          u"hspace_edit"_s, u"border_edit"_s, u"align_box"_s,
                                          u"ok_btn"_s,      u"cancel_btn"_s};
    QTest::newRow("table") << u"table_form"_s << u"Разметчик таблиц"_s << QRect(427, 101, 265, 217)
                           << QStringList{u"row_edit"_s,    u"column_edit"_s,      u"border_width_edit"_s,
                                          u"bgcolor_box"_s, u"border_color_box"_s, u"ok_btn"_s,
                                          u"cancel_btn"_s};
}

void TestWizards::windows_as_designed()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QRect, geometry);
    QFETCH(QStringList, tab_order);
    WizardWindow *window = wizard(name);
    // A name that finds no window stops the row here, before the null pointer is used.
    QVERIFY(window);
    QVERIFY(!window->isVisible()); // wizards open only from their palette buttons
    QCOMPARE(window->windowTitle(), caption);
    // Position and size are read while the window is still hidden, before a window manager has had
    // the chance to place it elsewhere.
    QCOMPARE(window->pos(), geometry.topLeft());
    QCOMPARE(window->size(), geometry.size());
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    QCOMPARE(window->minimumSize(), window->maximumSize());
    QVERIFY(window->windowFlags().testFlag(Qt::Tool));
    // A close box alone: no minimise or maximise box, no system menu beyond the window manager's own.
    QVERIFY(window->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!window->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));

    // Walk the focus chain the way Tab does.
    QWidget *first = window->findChild<QWidget *>(tab_order.first());
    QVERIFY(first);
    // Qt's focus chain is a ring through all widgets of the window, the window itself and controls
    // without focus included, so the loop ends on meeting the first field again. The filter keeps
    // what Tab would stop at. isVisibleTo() asks whether a control would show if the window did;
    // isVisible() would be false for all of them while the window is hidden.
    QStringList order{first->objectName()};
    for (QWidget *next = first->nextInFocusChain(); next != first; next = next->nextInFocusChain())
        if (next != window && (next->focusPolicy() & Qt::TabFocus) && next->isVisibleTo(window))
            order.append(next->objectName());
    QCOMPARE(order, tab_order);
    // A window remembers its focus control even while hidden, so the starting field is already
    // settled before the first showing.
    QCOMPARE(window->focusWidget(), first);

    // Every text fits its place: labels whole and clear of the controls, list items within the list's field.
    const QList<QWidget *> controls = window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QLabel *label : window->findChildren<QLabel *>()) {
        QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->text()));
        // The list holds only direct children of the window, because geometry() is relative to a
        // widget's parent. The inner parts of a combo box are measured from another corner and
        // could not be compared with a label.
        for (QWidget *control : controls)
            if (!qobject_cast<QLabel *>(control))
                QVERIFY2(!label->geometry().intersects(control->geometry()),
                         qPrintable(label->text() + u" / "_s + control->objectName()));
    }
    for (QCheckBox *check : window->findChildren<QCheckBox *>())
        QVERIFY2(check->sizeHint().width() <= check->width(), qPrintable(check->text()));
    for (QComboBox *list : window->findChildren<QComboBox *>()) {
        // The style is asked for the part of the list box that is left for text, without the frame
        // and the drop-down arrow. initFrom() fills in only the general widget state, so the
        // frame, which takes room from the text, is set by hand. Every item is then measured, not
        // just the current one.
        QStyleOptionComboBox option;
        option.initFrom(list);
        option.frame = true;
        const QRect field =
            list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list);
        for (int item = 0; item < list->count(); ++item)
            QVERIFY2(list->fontMetrics().horizontalAdvance(list->itemText(item)) <= field.width(),
                     qPrintable(list->itemText(item)));
    }
    for (QPushButton *button : window->findChildren<QPushButton *>()) {
        // In a dialog, a default or auto-default button is pressed by Enter typed in some other
        // field. Neither property may be set here; buttons_answer_enter_only_when_focused() checks
        // the behaviour itself.
        QVERIFY(!button->autoDefault());
        QVERIFY(!button->isDefault());
    }
}

void TestWizards::buttons_answer_enter_only_when_focused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("field");
    QTest::newRow("body") << u"body_form"_s << u"pic_edit"_s;
    QTest::newRow("link") << u"href_form"_s << u"adress_edit"_s;
    QTest::newRow("image") << u"img_form"_s << u"source_edit"_s;
    QTest::newRow("table") << u"table_form"_s << u"row_edit"_s;
}

void TestWizards::buttons_answer_enter_only_when_focused()
{
    QFETCH(QString, name);
    QFETCH(QString, field);
    WizardWindow *window = wizard(name);
    window->show();
    auto *edit = window->findChild<QLineEdit *>(field);
    // Qt tells the main Enter key (Key_Return) from the keypad's (Key_Enter), so both are tried.
    // Neither may close the window or insert anything from a field.
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClick(edit, Qt::Key_Enter);
    QVERIFY(window->isVisible());
    QCOMPARE(shown_text(), u"<<>>"_s);

    QTest::keyClick(window->findChild<QPushButton *>(u"ok_btn"_s), Qt::Key_Return);
    QVERIFY(!window->isVisible());
    // The form is untouched, yet accepting it must still insert something. Only the change is
    // checked here; the tests named *_inserts_at_caret compare the exact markup.
    QVERIFY(shown_text() != u"<<>>"_s);
}

void TestWizards::escape_and_the_close_box_cancel_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("focus");  // the control holding the focus when Esc is pressed
    QTest::addColumn<bool>("close_box"); // closed from its frame instead
    QTest::newRow("body, field") << u"body_form"_s << u"title_edit"_s << false;
    QTest::newRow("body, list") << u"body_form"_s << u"text_color_box"_s << false;
    QTest::newRow("body, check box") << u"body_form"_s << u"watermark_check"_s << false;
    QTest::newRow("link, field") << u"href_form"_s << u"adress_edit"_s << false;
    QTest::newRow("link, Принять") << u"href_form"_s << u"ok_btn"_s << false;
    QTest::newRow("image, read-only field") << u"img_form"_s << u"border_edit"_s << false;
    QTest::newRow("image, picture button") << u"img_form"_s << u"opendlg_btn"_s << false;
    QTest::newRow("table, field") << u"table_form"_s << u"row_edit"_s << false;
    QTest::newRow("table, Отмена") << u"table_form"_s << u"cancel_btn"_s << false;
    // The close box rows name no control, since the focus column is not used when close_box is
    // true.
    QTest::newRow("body, close box") << u"body_form"_s << QString() << true;
    QTest::newRow("table, close box") << u"table_form"_s << QString() << true;
}

void TestWizards::escape_and_the_close_box_cancel()
{
    QFETCH(QString, name);
    QFETCH(QString, focus);
    QFETCH(bool, close_box);
    WizardWindow *window = wizard(name);
    window->show();
    window->activateWindow();
    // QApplication::focusWidget() is null while no window of the application is active, so the
    // focus check further down can succeed only after this wait.
    QVERIFY(QTest::qWaitForWindowActive(window));
    auto *first = window->focusWidget();
    QVERIFY(first);
    type(first, u"5"_s); // something to keep, or to lose at the next showing

    if (close_box) {
        QVERIFY(window->close()); // what the window manager's close box asks
    } else {
        QWidget *control = window->findChild<QWidget *>(focus);
        QVERIFY(control);
        control->setFocus();
        // The focus may arrive a little after setFocus(), so the comparison is repeated until it
        // holds or the time runs out.
        QTRY_COMPARE(QApplication::focusWidget(), control);
        QTest::keyClick(control, Qt::Key_Escape);
    }
    QVERIFY(!window->isVisible());
    QCOMPARE(shown_text(), u"<<>>"_s); // nothing inserted
    QCOMPARE(memo()->caret_position(), 2);
    // It is the same window, hidden: it opens again, at its first field.
    window->show();
    QVERIFY(window->isVisible());
    // Where Esc was pressed in a control further down the form, this shows that a new showing
    // moves the focus back and does not resume where it was left.
    QCOMPARE(window->focusWidget(), first);
}

void TestWizards::picture_dialog_by_keyboard_data()
{
    QTest::addColumn<QString>("name");
    // The key travels as an int, which QTest can store without any declaration, and is turned back
    // into a Qt::Key when it is pressed.
    QTest::addColumn<int>("key");
    QTest::newRow("body, Space") << u"body_form"_s << int(Qt::Key_Space);
    QTest::newRow("body, Enter") << u"body_form"_s << int(Qt::Key_Return);
    QTest::newRow("image, Space") << u"img_form"_s << int(Qt::Key_Space);
    QTest::newRow("image, keypad Enter") << u"img_form"_s << int(Qt::Key_Enter);
}

void TestWizards::picture_dialog_by_keyboard()
{
    QFETCH(QString, name);
    QFETCH(int, key);
    QTemporaryDir folder;
    const QString picture = folder.filePath(u"кот.png"_s);
    // Width and height differ, so a form that swapped them would be caught.
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(Qt::green);
    QVERIFY(image.save(picture));

    WizardWindow *window = wizard(name);
    const bool body = window == body_form;
    QLineEdit *field = body ? body_form->pic_edit : img_form->source_edit;
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    // The test sends Tab to the first field, so that field must really hold the application's
    // focus before the walk to the button means anything.
    QTRY_COMPARE(QApplication::focusWidget(), field);
    // One Tab from the picture's field is its button.
    QTest::keyClick(field, Qt::Key_Tab);
    QWidget *button = QApplication::focusWidget();
    QVERIFY(button);
    // The casts bring the buttons to the pointer type of the focus widget, so that QCOMPARE gets
    // two values of one type.
    QCOMPARE(button, body ? static_cast<QWidget *>(body_form->open_dialog_start_btn)
                          : static_cast<QWidget *>(img_form->opendlg_btn));

    // The handler has to be waiting before the key press, because a modal dialog holds up whoever
    // opened it until it is closed. The value it returns turns true once the dialog has been met.
    // The path is captured by reference and must outlive the handler.
    auto chose = zarvik_test::when_modal_appears([&picture](QWidget *modal) {
        auto *dialog = qobject_cast<QDialog *>(modal);
        // "fileNameEdit" is the object name that Qt's own file dialog, as opposed to a native one,
        // gives its file name field.
        if (auto *file_name = modal->findChild<QLineEdit *>(u"fileNameEdit"_s))
            file_name->setText(picture);
        if (qobject_cast<PictureDialog *>(modal))
            dialog->accept();
        // Reached with the dialog still open if it is of another kind or did not accept the name.
        // It is then closed, and the test fails on the field's text instead of hanging.
        if (dialog->isVisible())
            dialog->reject();
    });
    // The keypad's Enter arrives with the keypad modifier, as it would from a real keyboard.
    QTest::keyClick(button, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    // Repeated until true, which allows for a dialog that opens only after the key click has
    // returned.
    QTRY_VERIFY(*chose);
    QTRY_COMPARE(field->text(), picture);
    if (!body) {
        // The picture's own size, which the mouse alone could fetch before.
        QCOMPARE(img_form->width_edit->text(), u"30"_s);
        QCOMPARE(img_form->height_edit->text(), u"20"_s);
    }
    QVERIFY(window->isVisible());
}

void TestWizards::minimising_is_not_a_new_showing()
{
    href_form->show();
    href_form->adress_edit->setText(u"keep.html"_s);
    main_form->setWindowState(Qt::WindowMinimized);
    // The wizard goes from visible to hidden and back without a cancel or a fresh show() from this
    // test. Its text must survive that, so visibility alone must not be what clears the form.
    QVERIFY(!href_form->isVisible());
    main_form->setWindowState(Qt::WindowNoState);
    QVERIFY(href_form->isVisible());
    QCOMPARE(href_form->adress_edit->text(), u"keep.html"_s);
    // Closing and opening again is a new showing.
    href_form->cancel_btn->click();
    href_form->show();
    QCOMPARE(href_form->adress_edit->text(), QString());
}

void TestWizards::keyboard_walk_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed");     // into the first field before the walk
    // The order starts at the second stop and ends with the starting field, so its last entry also
    // tells keyboard_walk() where the walk begins.
    QTest::addColumn<QStringList>("order"); // the controls Tab reaches from the first, back to it

    QTest::newRow("body") << u"body_form"_s << u"фон.png"_s
                          << QStringList{u"open_dialog_start_btn"_s,
                                         u"bg_color_box"_s,
                                         u"text_color_box"_s,
                                         u"link_color_box"_s,
                                         u"visited_link_color_box"_s,
                                         u"active_link_color_box"_s,
                                         u"title_edit"_s,
                                         u"id_edit"_s,
                                         u"class_edit"_s,
                                         u"left_margin_edit"_s,
                                         u"top_margin_edit"_s,
                                         u"watermark_check"_s,
                                         u"ok_btn"_s,
                                         u"cancel_btn"_s,
                                         u"pic_edit"_s};
    // "Имя" hides itself once an address is typed: Tab passes it over.
    QTest::newRow("link, address typed")
        << u"href_form"_s << u"a.html"_s
        << QStringList{u"target_edit"_s,   u"title_edit"_s, u"id_edit"_s,    u"class_edit"_s,
                       u"describe_edit"_s, u"ok_btn"_s,     u"cancel_btn"_s, u"adress_edit"_s};
    QTest::newRow("link, nothing typed")
        << u"href_form"_s << QString()
        << QStringList{u"target_edit"_s,   u"name_edit"_s, u"title_edit"_s, u"id_edit"_s,    u"class_edit"_s,
                       u"describe_edit"_s, u"ok_btn"_s,    u"cancel_btn"_s, u"adress_edit"_s};
    QTest::newRow("image") << u"img_form"_s << u"a.png"_s
                           << QStringList{u"opendlg_btn"_s, u"alt_edit"_s,    u"width_edit"_s,
                                          u"vspace_edit"_s, u"height_edit"_s, u"hspace_edit"_s,
                                          u"border_edit"_s, u"align_box"_s,   u"ok_btn"_s,
                                          u"cancel_btn"_s,  u"source_edit"_s};
    // It opens in its first field, not on "Принять".
    QTest::newRow("table") << u"table_form"_s << u"3"_s
                           << QStringList{u"column_edit"_s, u"border_width_edit"_s,
                                          u"bgcolor_box"_s, u"border_color_box"_s,
                                          u"ok_btn"_s,      u"cancel_btn"_s,
                                          u"row_edit"_s};
}

void TestWizards::keyboard_walk()
{
    QFETCH(QString, name);
    QFETCH(QString, typed);
    QFETCH(QStringList, order);
    WizardWindow *window = wizard(name);
    // The last entry of the walk is the field the window must open in, since Tab finally wraps
    // round to it.
    const QString first = order.constLast();
    // The window's own focus control is the one that takes the keys once the window is active.
    window->show();
    QVERIFY(window->focusWidget());
    QCOMPARE(window->focusWidget()->objectName(), first);
    // For the link form the typed address also hides name_edit, which is why its two rows expect
    // different orders. An empty string types nothing.
    type(window->focusWidget(), typed);
    // Each Tab goes down the form, or right along the same row, until it wraps round to the first field.
    const auto comes_after = [](const QWidget *later, const QWidget *earlier) {
        // Equal y means the same row, and then x decides: (200, 20) comes after (10, 20). The tops
        // must match exactly, for a right-hand neighbour placed even one pixel higher counts as
        // going back up the form.
        return later->y() > earlier->y() || (later->y() == earlier->y() && later->x() > earlier->x());
    };
    // The list is viewed as const because a range-based loop over a plain Qt container may make it
    // copy its data.
    for (const QString &expected : std::as_const(order)) {
        QWidget *previous = window->focusWidget();
        QTest::keyClick(previous, Qt::Key_Tab);
        QWidget *focus = window->focusWidget();
        QVERIFY(focus);
        QCOMPARE(focus->objectName(), expected);
        QVERIFY2(focus->isVisibleTo(window), qPrintable(expected));
        // The last step goes from the bottom of the form back to its first field, so it is exempt
        // from the rule of moving down or right.
        if (expected != first)
            QVERIFY2(comes_after(focus, previous), qPrintable(previous->objectName() + u" → "_s + expected));
    }
    // Shift+Tab walks the same way back.
    for (qsizetype index = order.size() - 2; index >= 0; --index) {
        // Qt delivers Shift+Tab as Key_Backtab. The walk ended on the first field, the list's last
        // entry, so going back starts one entry before it: for the body's 15 entries the indexes
        // run from 13, cancel_btn, down to 0, open_dialog_start_btn.
        QTest::keyClick(window->focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(window->focusWidget()->objectName(), order.at(index));
    }
    // Closed with the focus further on, the next opening starts at the top again.
    window->hide();
    window->show();
    // The way back stopped one control after the first field, so the focus really has to be moved
    // by the new showing.
    QCOMPARE(window->focusWidget()->objectName(), first);
}

// A screen reader hears what a list is for, and then what it holds; no two lists of a window sound alike.
void TestWizards::lists_are_named_by_their_labels()
{
    const QStringList expected{u"Цвет фона"_s,
                               u"Цвет текста"_s,
                               u"Цвет ссылок"_s,
                               u"Цвет посещенных ссылок"_s,
                               u"Цвет активных ссылок"_s,
                               u"Выравнивание"_s,
                               u"Цвет фона"_s,
                               u"Цвет рамки"_s};
    QStringList heard;
    // The casts give the three pointers one type, without which the braced list could not be
    // looped over.
    for (WizardWindow *window :
         {static_cast<WizardWindow *>(body_form), static_cast<WizardWindow *>(img_form),
          static_cast<WizardWindow *>(table_form)}) {
        window->show();
        QStringList names;
        for (QComboBox *list : window->findChildren<QComboBox *>()) {
            QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(list);
            QVERIFY(reader);
            QCOMPARE(reader->role(), QAccessible::ComboBox);
            QCOMPARE(reader->text(QAccessible::Value), list->currentText());
            names.append(reader->text(QAccessible::Name));
            // A name equal to the current item would tell the listener the value twice and never
            // what the list is for.
            QVERIFY2(!names.constLast().isEmpty() && names.constLast() != list->currentText(),
                     qPrintable(list->objectName()));
            // The item list is still there to be read, and the list opens from the reader.
            QVERIFY(reader->childCount() == 1 && reader->child(0));
            // The popup is opened through the accessibility action and not by showPopup(), so this
            // proves the path a reader takes. It is closed again before the next list is opened.
            reader->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
            QVERIFY(list->view()->isVisible());
            list->hidePopup();
        }
        // A set drops repeats, so equal sizes mean that no two names in this window are the same.
        QCOMPARE(QSet<QString>(names.cbegin(), names.cend()).size(), names.size());
        heard += names;
        window->hide();
    }
    // Both sides are sorted because the order in which lists are found does not matter, but their
    // number does: "Цвет фона" belongs to the body and to the table, and must be heard twice.
    std::sort(heard.begin(), heard.end());
    QStringList sorted = expected;
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(heard, sorted);
}

void TestWizards::body_keeps_its_values()
{
    body_form->show();
    // Filled from the colour table, whose position is the only link to the keyword written.
    for (QComboBox *list : {body_form->bg_color_box, body_form->text_color_box, body_form->link_color_box,
                            body_form->visited_link_color_box, body_form->active_link_color_box})
        QCOMPARE(items(list), zarvik::colour_list_names(false));
    // A text field, a list and a check box are changed, one of each kind of control on the form.
    body_form->title_edit->setText(u"Главная"_s);
    body_form->bg_color_box->setCurrentIndex(3);
    body_form->watermark_check->setChecked(true);
    // Both ways of closing are tried in turn, "cancel" here and "ok" further down. The body form
    // keeps its values after either, unlike the other three wizards, which start afresh at each
    // showing.
    body_form->cancel_btn->click();
    QVERIFY(!body_form->isVisible());
    QCOMPARE(shown_text(), u"<<>>"_s);

    body_form->show();
    QCOMPARE(body_form->title_edit->text(), u"Главная"_s);
    QCOMPARE(body_form->bg_color_box->currentIndex(), 3);
    QVERIFY(body_form->watermark_check->isChecked());
    body_form->ok_btn->click();
    body_form->show();
    QCOMPARE(body_form->title_edit->text(), u"Главная"_s);
    QCOMPARE(body_form->bg_color_box->currentIndex(), 3);
}

void TestWizards::body_inserts_at_caret_data()
{
    QTest::addColumn<bool>("fill"); // otherwise the form is left as it first shows
    QTest::addColumn<zarvik::BodyFields>("fields");
    // A default BodyFields must describe the form exactly as it first shows: nothing is filled in,
    // and the form's markup is compared with the builder's result for the empty struct.
    QTest::newRow("initial form") << false << zarvik::BodyFields{};
    // A distinct value in every field, so a field read into the wrong place shows.
    zarvik::BodyFields every;
    every.picture = u"фон.jpg"_s;
    // Colours are held as positions in the lists, not as keywords. Position 0 is among them, so a
    // form that took the first entry for "nothing chosen" would be noticed.
    every.background_colour = 0;
    every.text_colour = 3;
    every.link_colour = 5;
    every.visited_link_colour = 7;
    every.active_link_colour = 15;
    every.title = u"Главная"_s;
    every.id = u"main"_s;
    every.class_name = u"page"_s;
    every.left_margin = u"10"_s;
    every.top_margin = u"5"_s;
    every.fixed_background = true;
    QTest::newRow("every field") << true << every;
}

void TestWizards::body_inserts_at_caret()
{
    QFETCH(bool, fill);
    QFETCH(zarvik::BodyFields, fields);
    body_form->show();
    if (fill) {
        body_form->pic_edit->setText(fields.picture);
        body_form->bg_color_box->setCurrentIndex(fields.background_colour);
        body_form->text_color_box->setCurrentIndex(fields.text_colour);
        body_form->link_color_box->setCurrentIndex(fields.link_colour);
        body_form->visited_link_color_box->setCurrentIndex(fields.visited_link_colour);
        body_form->active_link_color_box->setCurrentIndex(fields.active_link_colour);
        body_form->title_edit->setText(fields.title);
        body_form->id_edit->setText(fields.id);
        body_form->class_edit->setText(fields.class_name);
        body_form->left_margin_edit->setText(fields.left_margin);
        body_form->top_margin_edit->setText(fields.top_margin);
        body_form->watermark_check->setChecked(fields.fixed_background);
    }
    body_form->ok_btn->click();
    QVERIFY(!body_form->isVisible());
    // The expected markup comes from the builder itself, so this test does not judge the builder's
    // wording. It fails when a form field lands in the wrong member or when the insertion goes
    // wrong.
    expect_inserted(zarvik::build_body(fields));
}

void TestWizards::body_picture_from_dialog()
{
    QTemporaryDir folder;
    const QString picture = folder.filePath(u"фон.png"_s);
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QVERIFY(image.save(picture));

    body_form->show();
    auto chose = zarvik_test::when_modal_appears([&picture](QWidget *modal) {
        // The path typed into the file name field, then the dialog's Open button.
        auto *dialog = qobject_cast<QDialog *>(modal);
        if (auto *file_name = modal->findChild<QLineEdit *>(u"fileNameEdit"_s))
            file_name->setText(picture);
        // Only a PictureDialog is accepted; a dialog of any other kind falls through to the
        // rejection below, and the empty field then fails the test.
        if (qobject_cast<PictureDialog *>(modal))
            dialog->accept();
        if (dialog->isVisible())
            dialog->reject(); // never leave the test waiting
    });
    body_form->show();
    body_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(body_form));
    body_form->open_dialog_start_btn->click();
    // Checked without waiting, because the click is expected to return only after the modal dialog
    // has closed.
    QVERIFY(*chose);
    QCOMPARE(body_form->pic_edit->text(), picture);
    // The keyboard comes back to the wizard, so what is typed next goes into its fields, not the page.
    QTRY_COMPARE(QApplication::activeWindow(), body_form);
    QVERIFY(body_form->isAncestorOf(QApplication::focusWidget()));

    // Cancelling changes nothing.
    auto cancelled =
        zarvik_test::when_modal_appears([](QWidget *modal) { qobject_cast<QDialog *>(modal)->reject(); });
    body_form->open_dialog_start_btn->click();
    QVERIFY(*cancelled);
    QCOMPARE(body_form->pic_edit->text(), picture);

    body_form->ok_btn->click();
    // Only the picture is set, so the comparison also shows that choosing a file changed no other
    // field. The document is untitled, and the path is therefore expected whole, as the dialog
    // gave it.
    zarvik::BodyFields chosen;
    chosen.picture = picture;
    expect_inserted(zarvik::build_body(chosen));
}

void TestWizards::picture_path_follows_the_document_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("body") << u"body_form"_s;
    QTest::newRow("image") << u"img_form"_s;
}

// The document path reaches the wizards as it changes: Open, Save As, New.
void TestWizards::picture_size_and_relative_path_after_the_first_save()
{
    QTemporaryDir folder;
    const QString site = folder.filePath(u"site"_s);
    QVERIFY(QDir().mkpath(site + u"/img"_s));
    const QString picture = site + u"/img/my cat.png"_s;
    // This picture lies beside the site folder, not under it, so after the save it has no path
    // below the page's folder. The other one does, and the space in its name must be encoded.
    const QString outside = folder.filePath(u"far.png"_s);
    QImage image(12, 7, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(picture) && image.save(outside));
    // Shows the image wizard and answers its dialog with the given path. A failed QVERIFY in here
    // ends only the lambda, and the comparisons that follow each call then fail in their turn.
    const auto choose = [](const QString &path) {
        img_form->show();
        auto chose = zarvik_test::when_modal_appears([&path](QWidget *modal) {
            if (auto *file_name = modal->findChild<QLineEdit *>(u"fileNameEdit"_s))
                file_name->setText(path);
            qobject_cast<QDialog *>(modal)->accept();
        });
        img_form->opendlg_btn->click();
        QVERIFY(*chose);
    };

    put_caret_in_editor();
    choose(picture);
    QCOMPARE(img_form->width_edit->text(), u"12"_s);
    QCOMPARE(img_form->height_edit->text(), u"7"_s);
    img_form->ok_btn->click();
    // A width the user wrote stays.
    img_form->show();
    img_form->width_edit->setText(u"50%"_s);
    // The helper shows the form again, but while it is open this is no new showing, so "50%" must
    // survive that as well. Only an empty size field is filled: the height, cleared by the
    // reopening, takes 7 while the width keeps what was written.
    choose(outside);
    QCOMPARE(img_form->width_edit->text(), u"50%"_s);
    QCOMPARE(img_form->height_edit->text(), u"7"_s);
    img_form->ok_btn->click();
    // An untitled document has no folder to be relative to, so the tag still holds the full path.
    // The save below is what changes it.
    QVERIFY(window_form->Memo1->text().contains(u"src=\""_s + picture + u'"'));

    // The answer is prepared before the action is triggered, since the first save of an untitled
    // document opens a file dialog and waits for it.
    auto saved = zarvik_test::answer_file_dialog(site + u"/index.html"_s);
    main_form->F_save->trigger();
    QVERIFY(saved->appeared);
    const QString text = window_form->Memo1->text();
    // Seen from site/index.html, the picture site/img/my cat.png becomes img/my%20cat.png. The
    // whole text is printed if this fails.
    QVERIFY2(text.contains(u"src=\"img/my%20cat.png\""_s), qPrintable(text));
    QVERIFY(text.contains(u"src=\""_s + outside + u'"'));
    // The file on disk must hold the new path too, which means the paths are changed before
    // writing and not only in the editor afterwards.
    QVERIFY(zarvik_test::read_file(site + u"/index.html"_s).contains("src=\"img/my%20cat.png\""));
    // Changing the paths alters the text, yet editor and file agree after the save, so the
    // document must not count as modified.
    QVERIFY(!window_form->modified());
    // The picture left absolute is named in a notice.
    bool named = false;
    // The notice must still be open at this point although trigger() has returned, so it may not
    // hold up the save. It is looked for among all top-level windows, as the test has no pointer
    // to it.
    for (QWidget *window : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(window); box && box->isVisible())
            named = named || box->text().contains(outside);
    QVERIFY(named);
    // The menu's Undo takes the change back.
    main_form->E_undo->trigger();
    QVERIFY(window_form->Memo1->text().contains(u"src=\""_s + picture + u'"'));
}

void TestWizards::picture_path_follows_the_document()
{
    QFETCH(QString, name);
    QTemporaryDir folder;
    const QString site = folder.filePath(u"site"_s);
    // The folder "site2" is made beside "site" so that two document folders share the start of
    // their names.
    QVERIFY(QDir().mkpath(site + u"/img"_s) && QDir().mkpath(site + u"2"_s));
    const QString picture = site + u"/img/my cat.png"_s;
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(picture));

    WizardWindow *form = wizard(name);
    const bool body = form == body_form;
    QToolButton *button = body ? body_form->open_dialog_start_btn : img_form->opendlg_btn;
    QLineEdit *field = body ? body_form->pic_edit : img_form->source_edit;
    // Opens the dialog from the wizard under test, chooses the picture and returns the field's
    // text. If no dialog came up it returns a marker text, so the failed comparison names the
    // cause instead of showing an old path.
    const auto choose = [&] {
        form->show();
        auto chose = zarvik_test::when_modal_appears([&picture](QWidget *modal) {
            if (auto *file_name = modal->findChild<QLineEdit *>(u"fileNameEdit"_s))
                file_name->setText(picture);
            if (qobject_cast<PictureDialog *>(modal))
                qobject_cast<QDialog *>(modal)->accept();
            else
                qobject_cast<QDialog *>(modal)->reject();
        });
        button->click();
        return *chose ? field->text() : u"<no dialog>"_s;
    };

    QCOMPARE(choose(), picture); // untitled: as the dialog gives it
    const QString page = site + u"/index.html"_s;
    QVERIFY(zarvik_test::write_file(page, "<html></html>"));
    // The test never closes the wizard between these steps, so each new document path has to reach
    // a window that has already been shown.
    main_form->open_document(page);
    // The picture is under the page's own folder, so the path is shortened and its space becomes
    // %20.
    QCOMPARE(choose(), u"img/my%20cat.png"_s);
    // Saved into a folder whose name only begins like the picture's.
    auto saved = zarvik_test::answer_file_dialog(site + u"2/index.html"_s);
    main_form->F_saveas->trigger();
    QVERIFY(saved->appeared);
    // Confirms that Save As took the new name; without this, the next comparison could be about
    // the old folder.
    QCOMPARE(main_form->document_path(), site + u"2/index.html"_s);
    // For a picture outside the document's folder the path stays whole, with its space as it is.
    // It is not written as ../site/img/my%20cat.png.
    QCOMPARE(choose(), picture);
    // Back under the picture's folder, then a new page: untitled again.
    auto back = zarvik_test::answer_file_dialog(page);
    main_form->F_saveas->trigger();
    QVERIFY(back->appeared);
    QCOMPARE(choose(), u"img/my%20cat.png"_s);
    // The document has just been saved and nothing was inserted since, so New starts from a
    // document without changes.
    main_form->F_new->trigger();
    QCOMPARE(choose(), picture);
}

void TestWizards::picture_dialog_lists_and_previews()
{
    // The dialog is never shown or run. The preview must follow from text in the name field and
    // from the dialog's signals alone.
    PictureDialog dialog;
    const QStringList filters = dialog.nameFilters();
    QVERIFY(filters.first().startsWith(u"Все рисунки ("_s));
    for (const QString &pattern : {u"*.jpg"_s, u"*.jpeg"_s, u"*.png"_s}) {
        QVERIFY2(filters.first().contains(pattern), qPrintable(pattern));
        // filter() keeps every entry that contains the pattern. "*.jpg" is not part of "*.jpeg",
        // so the two are counted separately and each must come to exactly 2.
        QVERIFY2(filters.filter(pattern).size() == 2, qPrintable(pattern)); // in "all" and on its own
    }

    QTemporaryDir folder;
    const QString picture = folder.filePath(u"wide.jpg"_s);
    QImage image(400, 200, QImage::Format_RGB32);
    image.fill(Qt::green);
    QVERIFY(image.save(picture, "JPEG"));
    // Clicking a file in the list or typing its name both fill the name field.
    auto *file_name = dialog.findChild<QLineEdit *>(u"fileNameEdit"_s);
    QVERIFY(file_name);
    file_name->setText(picture);
    QCOMPARE(dialog.picture_size()->text(), u"400 × 200"_s);
    const QSize shown = dialog.preview()->pixmap().size();
    // Both sides shrink by the same factor: 400 × 200 times 0.4 gives 160 × 80. The label above
    // still reports the size of the original picture.
    QCOMPARE(shown, QSize(160, 80)); // scaled into the pane, proportions kept

    // The name passes the picture filter but the contents cannot be decoded. The wide picture is
    // still showing at this point, so the empty preview and empty size text prove that the old
    // ones are cleared.
    const QString not_a_picture = folder.filePath(u"notes.jpg"_s);
    QFile file(not_a_picture);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("plain text");
    file.close();
    // The signal is sent by hand, as if the file had been highlighted in the list. The file is
    // closed before that, so its contents are already on disk.
    emit dialog.currentChanged(not_a_picture);
    QVERIFY(dialog.preview()->pixmap().isNull());
    QVERIFY(dialog.picture_size()->text().isEmpty());
}

void TestWizards::link_resets_on_each_showing()
{
    // The values are typed key by key so that the form reacts as it does to a user. The name typed
    // here also hides the address field, which matters for the last check.
    href_form->show();
    type(href_form->name_edit, u"top"_s);
    type(href_form->describe_edit, u"Наверх"_s);
    // Shown again while open: brought forward, nothing lost.
    href_form->show();
    href_form->raise();
    QCOMPARE(href_form->name_edit->text(), u"top"_s);
    href_form->cancel_btn->click();
    QVERIFY(!href_form->isVisible());
    QCOMPARE(shown_text(), u"<<>>"_s);

    href_form->show();
    // Visibility is checked along with the text because the name typed earlier had hidden
    // adress_edit. A reset that only emptied the fields would leave the form without it.
    for (QLineEdit *field : href_form->findChildren<QLineEdit *>()) {
        QVERIFY2(field->text().isEmpty(), qPrintable(field->objectName()));
        QVERIFY2(field->isVisible(), qPrintable(field->objectName()));
    }
}

void TestWizards::link_address_and_name_exclude_each_other()
{
    href_form->show();
    // The label is found by its text, and the check after the loop keeps a changed caption from
    // ending in a null pointer.
    QLabel *name_label = nullptr;
    for (QLabel *label : href_form->findChildren<QLabel *>())
        if (label->text() == u"Имя:"_s)
            name_label = label;
    QVERIFY(name_label);

    type(href_form->adress_edit, u"a"_s);
    QVERIFY(!href_form->name_edit->isVisible());
    // Only the field goes away; its label stays where it is.
    QVERIFY(name_label->isVisible());
    // One Backspace empties the field, which is enough to bring the other one back without
    // reopening the form.
    QTest::keyClick(href_form->adress_edit, Qt::Key_Backspace);
    QVERIFY(href_form->name_edit->isVisible());

    type(href_form->name_edit, u"n"_s);
    QVERIFY(!href_form->adress_edit->isVisible());
    QTest::keyClick(href_form->name_edit, Qt::Key_Backspace);
    QVERIFY(href_form->adress_edit->isVisible());
}

void TestWizards::link_inserts_at_caret_data()
{
    QTest::addColumn<zarvik::LinkFields>("fields");
    // Address and name exclude each other on the form; every other field holds a value of its own.
    zarvik::LinkFields address{u"index.html"_s, u"_blank"_s, {}, u"start"_s, u"home"_s, u"nav"_s, u"Домой"_s};
    QTest::newRow("address") << address;
    // The first member, the address, is left empty here and the third, the name, is filled, the
    // other way round from the row above.
    zarvik::LinkFields anchor{{}, u"_top"_s, u"top"_s, u"up"_s, u"anchor"_s, u"mark"_s, u"Наверх"_s};
    QTest::newRow("anchor") << anchor;
    QTest::newRow("nothing") << zarvik::LinkFields{};
}

void TestWizards::link_inserts_at_caret()
{
    QFETCH(zarvik::LinkFields, fields);
    href_form->show();
    // The address and the name are never both filled in the data, so one of these two calls types
    // nothing. The field that does get text is therefore still visible when its turn comes.
    type(href_form->adress_edit, fields.address);
    type(href_form->target_edit, fields.target);
    type(href_form->name_edit, fields.name);
    type(href_form->title_edit, fields.title);
    type(href_form->id_edit, fields.id);
    type(href_form->class_edit, fields.class_name);
    type(href_form->describe_edit, fields.description);
    href_form->ok_btn->click();
    QVERIFY(!href_form->isVisible());
    expect_inserted(zarvik::build_link(fields));
}

void TestWizards::image_resets_on_each_showing()
{
    img_form->show();
    img_form->source_edit->setText(u"a.gif"_s);
    img_form->alt_edit->setText(u"alt"_s);
    img_form->width_edit->setText(u"1"_s);
    img_form->height_edit->setText(u"2"_s);
    img_form->vspace_edit->setText(u"3"_s);
    img_form->hspace_edit->setText(u"4"_s);
    // The border is changed through its arrow because border_edit refuses typing;
    // image_border_changes_only_by_arrows() checks that.
    img_form->UpDown1->up_button()->click();
    img_form->align_box->setCurrentIndex(2);
    img_form->cancel_btn->click();
    QVERIFY(!img_form->isVisible());
    QCOMPARE(shown_text(), u"<<>>"_s);

    img_form->show();
    for (QLineEdit *field : {img_form->source_edit, img_form->alt_edit, img_form->width_edit,
                             img_form->height_edit, img_form->vspace_edit, img_form->hspace_edit})
        QVERIFY2(field->text().isEmpty(), qPrintable(field->objectName()));
    QCOMPARE(img_form->border_edit->text(), u"0"_s);
    // No alignment is chosen after a reset, which is position -1 and not the first item. The count
    // then shows that clearing the choice neither removed nor repeated items.
    QCOMPARE(img_form->align_box->currentIndex(), -1);
    QCOMPARE(img_form->align_box->count(), 8);
}

// The border runs from 0 to 10. Its arrow buttons and the Up and Down keys move it by one, while
// characters and Backspace leave it alone.
void TestWizards::image_border_changes_only_by_arrows()
{
    img_form->show();
    QLineEdit *border = img_form->border_edit;
    img_form->UpDown1->down_button()->click();
    QCOMPARE(border->text(), u"0"_s); // no wrap-around at the bottom
    // The tenth click reaches 10, and the last two must have no effect.
    for (int click = 0; click < 12; ++click)
        img_form->UpDown1->up_button()->click();
    QCOMPARE(border->text(), u"10"_s); // nor at the top
    QTest::keyClick(border, Qt::Key_Down);
    QCOMPARE(border->text(), u"9"_s);
    type(border, u"5"_s);
    QTest::keyClick(border, Qt::Key_Backspace);
    QCOMPARE(border->text(), u"9"_s); // typing is refused
    // The first Up goes from 9 to 10 and the second must stay there, so the keys obey the same
    // limit as the buttons.
    QTest::keyClick(border, Qt::Key_Up);
    QTest::keyClick(border, Qt::Key_Up);
    QCOMPARE(border->text(), u"10"_s);
}

void TestWizards::image_inserts_at_caret_data()
{
    QTest::addColumn<zarvik::ImageFields>("fields");
    // The default struct must carry the border "0", since the test compares that member with what
    // the untouched form shows.
    QTest::newRow("initial form") << zarvik::ImageFields{};
    // The border is set by its arrows only; the alignment is one of the list's items.
    zarvik::ImageFields every{u"pic.gif"_s, u"Фото"_s, u"100"_s, u"50"_s,
                              u"3"_s,       u"4"_s,    u"2"_s,   u"middle"_s};
    QTest::newRow("every field") << every;
}

void TestWizards::image_inserts_at_caret()
{
    QFETCH(zarvik::ImageFields, fields);
    img_form->show();
    img_form->source_edit->setText(fields.source);
    img_form->alt_edit->setText(fields.alt);
    img_form->width_edit->setText(fields.width);
    img_form->height_edit->setText(fields.height);
    img_form->hspace_edit->setText(fields.hspace);
    img_form->vspace_edit->setText(fields.vspace);
    // The clicks start from the reset value 0, so a border of "2" takes two of them. The
    // comparison after the loop confirms the starting point as well as the clicks.
    for (int click = 0; click < fields.border.toInt(); ++click)
        img_form->UpDown1->up_button()->click();
    QCOMPARE(img_form->border_edit->text(), fields.border);
    // An empty alignment leaves the list with nothing chosen. Otherwise the choice is read back,
    // because a list that cannot be edited ignores a text it has no item for.
    if (!fields.align.isEmpty()) {
        img_form->align_box->setCurrentText(fields.align);
        QCOMPARE(img_form->align_box->currentText(), fields.align);
    }
    img_form->ok_btn->click();
    QVERIFY(!img_form->isVisible());
    expect_inserted(zarvik::build_image(fields));
}

void TestWizards::table_resets_on_each_showing()
{
    table_form->show();
    for (QComboBox *list : {table_form->bgcolor_box, table_form->border_color_box})
        QCOMPARE(items(list), zarvik::colour_list_names(true));
    QCOMPARE(table_form->bgcolor_box->currentIndex(), zarvik::colour_count); // the unset entry
    table_form->row_edit->setText(u"5"_s);
    table_form->column_edit->setText(u"3"_s);
    table_form->border_width_edit->setText(u"2"_s);
    table_form->bgcolor_box->setCurrentIndex(3);
    table_form->border_color_box->setCurrentIndex(4);
    table_form->cancel_btn->click();
    QVERIFY(!table_form->isVisible());
    QCOMPARE(shown_text(), u"<<>>"_s);

    table_form->show();
    // The number fields go back to "0", not to empty text as in the link and image wizards.
    for (QLineEdit *field : {table_form->row_edit, table_form->column_edit, table_form->border_width_edit})
        QCOMPARE(field->text(), u"0"_s);
    // 16 is the position checked through colour_count at the first showing: the unset entry, which
    // follows the colours at 0 to 15.
    QCOMPARE(table_form->bgcolor_box->currentIndex(), 16);
    QCOMPARE(table_form->border_color_box->currentIndex(), 16);
}

void TestWizards::table_arrows_and_typing_data()
{
    QTest::addColumn<int>("arrows"); // 1, 2 or 3: which of the three fields
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("steps"); // positive: up clicks, negative: down clicks
    QTest::addColumn<QString>("expected");
    QTest::newRow("typed value stays") << 1 << u"12"_s << 0 << u"12"_s;
    QTest::newRow("beyond the arrows' range stays") << 1 << u"500"_s << 0 << u"500"_s;
    QTest::newRow("up from typed") << 1 << u"7"_s << 1 << u"8"_s;
    QTest::newRow("down stops at 0") << 1 << u"0"_s << -1 << u"0"_s;
    // Two clicks lead from 98 to 100, and the other three must change nothing.
    QTest::newRow("up stops at 100") << 1 << u"98"_s << 5 << u"100"_s;
    QTest::newRow("up from above the range") << 1 << u"500"_s << 1 << u"100"_s;
    // The value is first brought into the range and then stepped: 500 becomes 100, and one down
    // gives 99. Stepping first would give 499 and end at 100.
    QTest::newRow("down from above the range") << 1 << u"500"_s << -1 << u"99"_s;
    QTest::newRow("columns") << 2 << u"3"_s << 2 << u"5"_s;
    QTest::newRow("border") << 3 << u"3"_s << -2 << u"1"_s;
}

void TestWizards::table_arrows_and_typing()
{
    QFETCH(int, arrows);
    QFETCH(QString, typed);
    QFETCH(int, steps);
    QFETCH(QString, expected);
    table_form->show();
    UpDown *up_down = arrows == 1   ? table_form->UpDown1
                      : arrows == 2 ? table_form->UpDown2
                                    : table_form->UpDown3;
    // The arrows themselves tell which field they serve, so the test also covers the pairing of
    // each set of arrows with its field.
    QLineEdit *field = up_down->associate();
    // The field shows "0" after the reset. With everything selected the typed text replaces it;
    // otherwise the old digit would stay beside the new ones.
    field->selectAll();
    type(field, typed);
    // Read before any click, this shows that typing alone does not force the value into the
    // arrows' range.
    QCOMPARE(field->text(), typed);
    for (int step = 0; step < std::abs(steps); ++step)
        (steps > 0 ? up_down->up_button() : up_down->down_button())->click();
    QCOMPARE(field->text(), expected);
}

void TestWizards::table_inserts_at_caret_data()
{
    QTest::addColumn<zarvik::TableFields>("fields");
    // Rows and columns differ, so swapped fields show; the colours differ from each other and from unset.
    QTest::newRow("3 by 2") << zarvik::TableFields{u"3"_s, u"2"_s, u"1"_s, 16, 16};
    // Zero rows and a negative border must still be accepted: the test requires the builder's ok()
    // for this row as for the others.
    QTest::newRow("no rows") << zarvik::TableFields{u"0"_s, u"5"_s, u"-2"_s, 16, 16};
    QTest::newRow("colours") << zarvik::TableFields{u"1"_s, u"2"_s, u"4"_s, 14, 1};
}

void TestWizards::table_inserts_at_caret()
{
    QFETCH(zarvik::TableFields, fields);
    const zarvik::TableMarkup expected = zarvik::build_table(fields);
    // Makes sure that the row belongs here. A refused table would open a message box, as
    // table_too_large_keeps_wizard_open() describes.
    QVERIFY(expected.ok());
    table_form->show();
    // The texts are set directly, without the arrows, so their limits of 0 and 100 play no part.
    table_form->row_edit->setText(fields.rows);
    table_form->column_edit->setText(fields.columns);
    table_form->border_width_edit->setText(fields.border);
    table_form->bgcolor_box->setCurrentIndex(fields.background_colour);
    table_form->border_color_box->setCurrentIndex(fields.border_colour);
    table_form->ok_btn->click();
    QVERIFY(!table_form->isVisible());
    expect_inserted(expected.text);
}

void TestWizards::table_too_large_keeps_wizard_open_data()
{
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("columns");
    // With 0 columns there are no cells at all, so only a limit on the rows themselves can refuse
    // this one.
    QTest::newRow("rows") << u"10001"_s << u"0"_s;
    // 1000 × 101 makes 101000 cells. The rows are well below the 10001 of the first case, so here
    // it is the product that is too large.
    QTest::newRow("cells") << u"1000"_s << u"101"_s;
    QTest::newRow("beyond 32 bits") << u"99999999999"_s << u"1"_s;
    // The "$" marks a hexadecimal number, here 4294967295. Read into a signed 32-bit number it
    // would become -1 and look like a small size, so it must be judged at its full value.
    QTest::newRow("hex columns") << u"2"_s << u"$FFFFFFFF"_s;
}

void TestWizards::table_too_large_keeps_wizard_open()
{
    QFETCH(QString, rows);
    QFETCH(QString, columns);
    // The builder's refusal, with the form's own border and colours after a showing.
    const zarvik::TableMarkup refused = zarvik::build_table({rows, columns, u"0"_s, 16, 16});
    // Guards the data: if the builder accepted these sizes, the form would rightly close, and no
    // message would appear.
    QVERIFY(!refused.ok());
    table_form->show();
    table_form->row_edit->setText(rows);
    table_form->column_edit->setText(columns);
    QString message;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // The message box is modal, so it must be answered while the click on ok_btn is still being
    // handled. Text and icon are copied out before Ok is pressed, as the box may not outlive its
    // closing.
    auto answered = zarvik_test::when_modal_appears([&message, &icon](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        message = box->text();
        icon = box->icon();
        box->button(QMessageBox::Ok)->click();
    });
    table_form->ok_btn->click();
    QVERIFY(*answered);
    QCOMPARE(icon, QMessageBox::Warning);
    // The form must show the builder's own error text, without wording of its own around it.
    QCOMPARE(message, refused.error);
    QVERIFY(table_form->isVisible());
    // The refused values stay in their fields, so the user can correct them. Neither the document
    // nor edit_tmp1 may hold anything from the attempt.
    QCOMPARE(table_form->row_edit->text(), rows);
    QCOMPARE(table_form->column_edit->text(), columns);
    QCOMPARE(shown_text(), u"<<>>"_s);
    QVERIFY(main_form->edit_tmp1->text().isEmpty());
}

// The class uses Q_OBJECT but is defined in a .cpp file, so the file that moc generates for it has
// to be included after the class, as the next line does.
ZARVIK_TEST_MAIN(TestWizards)
#include "tst_wizards.moc"
