// Keyboard routing: the menu's Ctrl combinations act on the editor and run the file commands from any window.
#include "test_environment.h"
#include "ui_test_support.h"

#include "core/recovery.h"
#include "editor/editor_view.h"
#include "ui/browser_window.h"
#include "ui/common_panel.h"
#include "ui/edit_window.h"
#include "ui/find_form.h"
#include "ui/fonts_panel.h"
#include "ui/forms.h"
#include "ui/main_panel.h"

#include <QClipboard>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>

#include <memory>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

class TestKeys : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void edit_keys_act_on_the_field_or_the_editor_data();
    void edit_keys_act_on_the_field_or_the_editor();
    void file_keys_work_from_every_window();
    void ctrl_letters_in_the_editor_data();
    void ctrl_letters_in_the_editor();
    void typed_text_reaches_the_page_after_each_command_data();
    void typed_text_reaches_the_page_after_each_command();
    void view_and_help_keys();
    void f6_cycles_through_the_shown_windows();

private:
    static EditorView *memo() { return window_form->Memo1; }
};

void TestKeys::init()
{
    zarvik::remove_recovery();
    create_forms();
    main_form->show();
}

void TestKeys::cleanup()
{
    zarvik_test::cancel_pending_answers();
    window_form->set_modified(false);
    destroy_forms();
    zarvik::remove_recovery();
}

void TestKeys::edit_keys_act_on_the_field_or_the_editor_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("field");     // the field's text afterwards, its caret after "a" before
    QTest::addColumn<QString>("selected");  // the field's selection afterwards
    QTest::addColumn<QString>("editor");    // the editor's text after the same key from a palette
    QTest::addColumn<QString>("clipboard"); // the clipboard after the key from the palette

    const QString page = u"<p>body</p>"_s;
    QTest::newRow("Ctrl+V") << int(Qt::Key_V) << u"aPASTEDbc"_s << QString() << u"<p>PASTED</p>"_s
                            << u"PASTED"_s;
    QTest::newRow("Ctrl+V, Russian layout")
        << 0x041C << u"aPASTEDbc"_s << QString() << u"<p>PASTED</p>"_s << u"PASTED"_s;
    QTest::newRow("Ctrl+A") << int(Qt::Key_A) << u"abc"_s << u"abc"_s << page << u"PASTED"_s;
    QTest::newRow("Ctrl+A, Russian layout") << 0x0424 << u"abc"_s << u"abc"_s << page << u"PASTED"_s;
    QTest::newRow("Ctrl+C") << int(Qt::Key_C) << u"abc"_s << QString() << page << u"body"_s;
    QTest::newRow("Ctrl+X") << int(Qt::Key_X) << u"abc"_s << QString() << u"<p></p>"_s << u"body"_s;
}

// In a single-line field (the find window's stands in for a wizard's) the editing keys act on that field, as
// in every other program, and the page is untouched; from a palette they act on the editor's selection.
void TestKeys::edit_keys_act_on_the_field_or_the_editor()
{
    QFETCH(int, key);
    QFETCH(QString, field);
    QFETCH(QString, selected);
    QFETCH(QString, editor);
    QFETCH(QString, clipboard);
    memo()->set_text(u"<p>body</p>"_s);
    memo()->set_selection(3, 7);
    QGuiApplication::clipboard()->setText(u"PASTED"_s);

    main_form->E_find->trigger();
    QVERIFY(QTest::qWaitForWindowActive(find1));
    QLineEdit *find_field = find1->find_edit;
    find_field->setText(u"abc"_s);
    find_field->setFocus();
    find_field->setCursorPosition(1);
    QTest::sendKeyEvent(QTest::Click, find_field, Qt::Key(key), QString(), Qt::ControlModifier);
    QCOMPARE(find_field->text(), field);
    QCOMPARE(find_field->selectedText(), selected);
    QCOMPARE(memo()->text(), u"<p>body</p>"_s);
    QCOMPARE(memo()->selected_text(), u"body"_s);

    QGuiApplication::clipboard()->setText(u"PASTED"_s);
    common_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(common_form));
    QTest::sendKeyEvent(QTest::Click, common_form, Qt::Key(key), QString(), Qt::ControlModifier);
    QCOMPARE(memo()->text(), editor);
    QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
}

void TestKeys::file_keys_work_from_every_window()
{
    // Ctrl+N from a palette, with the Russian layout's letter: New asks about the typed change, then empties
    // the editor.
    memo()->set_caret(memo()->length());
    QTest::keyClick(memo(), Qt::Key_X);
    auto discarded = zarvik_test::answer_message_box(QMessageBox::Discard);
    QTest::sendKeyEvent(QTest::Click, fonts_form, Qt::Key(0x0422), QString(), Qt::ControlModifier);
    QVERIFY(*discarded);
    QCOMPARE(memo()->text(), QString());
    QVERIFY(!window_form->modified());
    QCOMPARE(window_form->windowTitle(), u"[Безымянный]"_s);
    // Ctrl+S from the editor runs the same save as the menu: the save dialog opens (cancelled here).
    window_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_form));
    auto dialog = zarvik_test::answer_file_dialog(QString());
    QTest::keyClick(memo(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(dialog->appeared);
    QVERIFY(main_form->untitled());
}

namespace {

enum class Before { Nothing, TypedAndUndone };

} // namespace

Q_DECLARE_METATYPE(Before)

void TestKeys::ctrl_letters_in_the_editor_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<Before>("before");
    QTest::addColumn<QString>("command"); // the strip's menu item the key runs; empty: none
    QTest::addColumn<QString>("text");    // the editor's text afterwards
    QTest::addColumn<qsizetype>("anchor");
    QTest::addColumn<qsizetype>("caret");
    const int ctrl = Qt::ControlModifier;
    const int shift = Qt::ShiftModifier;
    const QString page = u"<p>ab\ncd"_s; // the caret between "a" and "b"
    // The platform's emacs keys (X11 binds Ctrl+E to the line's end, Ctrl+D to Delete, Ctrl+K, Ctrl+U,
    // Ctrl+Shift+A) are no keys of the editor: the menu's combinations reach the menu, the others do nothing.
    QTest::newRow("Ctrl+E closes the tag") << int(Qt::Key_E) << ctrl << Before::Nothing << u"E_closetag"_s
                                           << u"<p>a</p>b\ncd"_s << qsizetype(8) << qsizetype(8);
    QTest::newRow("Ctrl+D does nothing")
        << int(Qt::Key_D) << ctrl << Before::Nothing << QString() << page << qsizetype(4) << qsizetype(4);
    QTest::newRow("Ctrl+K does nothing")
        << int(Qt::Key_K) << ctrl << Before::Nothing << QString() << page << qsizetype(4) << qsizetype(4);
    QTest::newRow("Ctrl+U does nothing")
        << int(Qt::Key_U) << ctrl << Before::Nothing << QString() << page << qsizetype(4) << qsizetype(4);
    QTest::newRow("Ctrl+B does nothing")
        << int(Qt::Key_B) << ctrl << Before::Nothing << QString() << page << qsizetype(4) << qsizetype(4);
    QTest::newRow("Ctrl+Shift+A does nothing") << int(Qt::Key_A) << (ctrl | shift) << Before::Nothing
                                               << QString() << page << qsizetype(4) << qsizetype(4);
    QTest::newRow("Ctrl+A selects all")
        << int(Qt::Key_A) << ctrl << Before::Nothing << QString() << page << qsizetype(0) << qsizetype(8);
    QTest::newRow("Ctrl+F opens the find window")
        << int(Qt::Key_F) << ctrl << Before::Nothing << u"E_find"_s << page << qsizetype(4) << qsizetype(4);
    QTest::newRow("Ctrl+N is New") << int(Qt::Key_N) << ctrl << Before::Nothing << u"F_new"_s << QString()
                                   << qsizetype(0) << qsizetype(0);
    QTest::newRow("Ctrl+P prints") << int(Qt::Key_P) << ctrl << Before::Nothing << u"F_print"_s << page
                                   << qsizetype(4) << qsizetype(4);
    QTest::newRow("Ctrl+Y redoes") << int(Qt::Key_Y) << ctrl << Before::TypedAndUndone << QString()
                                   << u"<p>axb\ncd"_s << qsizetype(5) << qsizetype(5);
    QTest::newRow("Ctrl+Shift+Z redoes") << int(Qt::Key_Z) << (ctrl | shift) << Before::TypedAndUndone
                                         << QString() << u"<p>axb\ncd"_s << qsizetype(5) << qsizetype(5);
    QTest::newRow("Shift+Insert pastes") << int(Qt::Key_Insert) << shift << Before::Nothing << QString()
                                         << u"<p>aQb\ncd"_s << qsizetype(5) << qsizetype(5);
}

// Ctrl with a letter in the editor: the control's own keys, the menu's, and the ones nobody has.
void TestKeys::ctrl_letters_in_the_editor()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(Before, before);
    QFETCH(QString, command);
    memo()->set_text(u"<p>ab\ncd"_s);
    window_form->set_modified(false);
    window_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_form));
    memo()->setFocus();
    QTRY_VERIFY(memo()->hasFocus());
    memo()->set_caret(4);
    QGuiApplication::clipboard()->setText(u"Q"_s);
    if (before == Before::TypedAndUndone) {
        QTest::keyClick(memo(), Qt::Key_X);
        QTest::keyClick(memo(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(memo()->text(), u"<p>ab\ncd"_s);
    }
    std::vector<std::pair<QString, std::unique_ptr<QSignalSpy>>> spies;
    for (QAction *action : main_form->findChildren<QAction *>())
        spies.emplace_back(action->objectName(), std::make_unique<QSignalSpy>(action, &QAction::triggered));
    // Printing asks first: the print dialog is cancelled.
    zarvik_test::when_modal_appears([](QWidget *modal) { static_cast<QDialog *>(modal)->reject(); }, 2000);
    QTest::keyClick(memo(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QStringList triggered;
    for (const auto &[name, spy] : spies)
        if (!spy->isEmpty())
            triggered << name;
    QCOMPARE(triggered, command.isEmpty() ? QStringList() : QStringList{command});
    QTEST(memo()->text(), "text");
    QTEST(memo()->anchor_position(), "anchor");
    QTEST(memo()->caret_position(), "caret");
}

namespace {

enum class CommandEnd { StartUp, SaveAsCancelled, FindCancelled, MenuByF10LeftWithEsc, MenuByAltLeftWithEsc };

// Where the system sends a key: to an open menu, else to the focus widget, else to the active window.
QWidget *key_target()
{
    if (QWidget *popup = QApplication::activePopupWidget())
        return popup;
    if (QWidget *focus = QApplication::focusWidget())
        return focus;
    return QApplication::activeWindow();
}

void type_as_user(const QString &text)
{
    for (const QChar character : text) {
        QTRY_VERIFY(key_target()); // between two active windows there is none
        QTest::sendKeyEvent(QTest::Click, key_target(), Qt::Key(character.toUpper().unicode()),
                            QString(character), Qt::NoModifier);
    }
}

void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTRY_VERIFY(key_target());
    QTest::keyClick(key_target(), key, modifiers);
}

void leave_menus_with_esc()
{
    // Esc closes the open menu, and a second one leaves the menu bar.
    for (int round = 0; round < 2; ++round) {
        QTRY_VERIFY(key_target());
        if (!QApplication::activePopupWidget() && QApplication::focusWidget() != main_form->menuBar())
            break;
        QTest::keyClick(key_target(), Qt::Key_Escape);
    }
    QTRY_VERIFY(!QApplication::activePopupWidget());
}

} // namespace

void TestKeys::typed_text_reaches_the_page_after_each_command_data()
{
    QTest::addColumn<CommandEnd>("end");
    QTest::newRow("start-up") << CommandEnd::StartUp;
    QTest::newRow("Save As cancelled") << CommandEnd::SaveAsCancelled;
    QTest::newRow("find window cancelled") << CommandEnd::FindCancelled;
    QTest::newRow("F10, Esc") << CommandEnd::MenuByF10LeftWithEsc;
    QTest::newRow("Alt+letter, Esc") << CommandEnd::MenuByAltLeftWithEsc;
}

void TestKeys::typed_text_reaches_the_page_after_each_command()
{
    QFETCH(CommandEnd, end);
    // The strip is what the window manager activates first.
    main_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main_form));
    switch (end) {
    case CommandEnd::StartUp:
        break;
    case CommandEnd::SaveAsCancelled: {
        auto dialog = zarvik_test::answer_file_dialog(QString());
        main_form->F_saveas->trigger();
        QVERIFY(dialog->appeared);
        break;
    }
    case CommandEnd::FindCancelled:
        main_form->E_find->trigger();
        QTRY_VERIFY(find1->isActiveWindow());
        find1->cansel_btn->click();
        QVERIFY(!find1->isVisible());
        break;
    case CommandEnd::MenuByF10LeftWithEsc:
        press(Qt::Key_F10);
        QTRY_VERIFY(main_form->mmF->isVisible());
        leave_menus_with_esc();
        break;
    case CommandEnd::MenuByAltLeftWithEsc:
        QTest::sendKeyEvent(QTest::Click, key_target(), Qt::Key(0x0418), u"и"_s,
                            Qt::AltModifier); // Инструменты
        QTRY_VERIFY(main_form->mmT->isVisible());
        leave_menus_with_esc();
        break;
    }
    // The window system's activation comes a moment later, as a user's first key does.
    QTRY_VERIFY(QApplication::activeWindow());
    memo()->set_caret(memo()->length());
    type_as_user(u"фыв"_s);
    type_as_user(u"abc"_s);
    QVERIFY2(memo()->text().endsWith(u"фывabc"_s), qPrintable(memo()->text().right(40)));
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(memo()));
}

void TestKeys::view_and_help_keys()
{
    window_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_form));
    memo()->assign_text(u"<html><body>x</body></html>"_s);
    // F12 shows the page as the browser toggle does, F11 brings the text back with the keys in it.
    press(Qt::Key_F12);
    QTRY_VERIFY(browser_form->isVisible());
    QVERIFY(!window_form->isVisible());
    QVERIFY(main_form->br_btn->isChecked());
    press(Qt::Key_F11);
    QTRY_VERIFY(window_form->isVisible());
    QVERIFY(!browser_form->isVisible());
    QVERIFY(main_form->ed_btn->isChecked());
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(memo()));
    // F1 is the help command; a missing help page is said in a box, answered here.
    QSignalSpy help(main_form->mmH, &QAction::triggered);
    zarvik_test::answer_message_box(QMessageBox::Ok);
    press(Qt::Key_F1);
    QCOMPARE(help.count(), 1);
    QTRY_VERIFY(browser_form->isVisible());
    // A box closed here gives the activation back to no window: F11 from the strip, then.
    main_form->activateWindow();
    press(Qt::Key_F11);
    QTRY_VERIFY(window_form->isVisible());
    QVERIFY(!browser_form->isVisible());
}

void TestKeys::f6_cycles_through_the_shown_windows()
{
    main_form->E_find->trigger();
    QTRY_VERIFY(find1->isActiveWindow());
    main_form->T_tables->setChecked(false); // a hidden palette is passed over
    main_form->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(main_form));
    const QList<QWidget *> forward{window_form, common_form, fonts_form, find1, main_form};

    for (QWidget *expected : forward) {
        press(Qt::Key_F6);
        QTRY_COMPARE(QApplication::activeWindow(), expected);
    }
    for (QWidget *expected : {static_cast<QWidget *>(find1), static_cast<QWidget *>(fonts_form)}) {
        press(Qt::Key_F6, Qt::ShiftModifier);
        QTRY_COMPARE(QApplication::activeWindow(), expected);
    }
    // Back in the editor, the keys are in the text.
    for (QWidget *expected : {static_cast<QWidget *>(common_form), static_cast<QWidget *>(window_form)}) {
        press(Qt::Key_F6, Qt::ShiftModifier);
        QTRY_COMPARE(QApplication::activeWindow(), expected);
    }
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(memo()));
}

ZARVIK_TEST_MAIN(TestKeys)
#include "tst_keys.moc"
