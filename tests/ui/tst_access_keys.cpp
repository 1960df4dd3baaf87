// The keyboard and screen-reader routes to the strip's commands: access keys on both layouts, F10, Alt with
// a letter, a wizard field's own editing keys, the toggles' accessibility actions, the boxes' Russian texts.
#include "test_environment.h"
#include "ui_test_support.h"

#include "core/page_template.h"
#include "core/recovery.h"
#include "ui/browser_window.h"
#include "ui/edit_window.h"
#include "ui/forms.h"
#include "ui/main_panel.h"
#include "ui/table_wiz.h"

#include <QAccessible>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

using namespace Qt::StringLiterals;

class TestAccessKeys : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void access_key_opens_its_menu_from_the_editor_data();
    void access_key_opens_its_menu_from_the_editor();
    void alt_with_another_letter_types_nothing();
    void wizard_field_keeps_its_editing_keys();
    void view_toggles_answer_a_screen_reader();
    void error_boxes_are_titled_and_russian();
};

void TestAccessKeys::init()
{
    zarvik::remove_recovery();
    create_forms();
    main_form->show();
    window_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_form));
    window_form->Memo1->setFocus();
}

void TestAccessKeys::cleanup()
{
    zarvik_test::cancel_pending_answers();
    if (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
    window_form->set_modified(false);
    destroy_forms();
    zarvik::remove_recovery();
}

void TestAccessKeys::access_key_opens_its_menu_from_the_editor_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("menu");

    QTest::newRow("Alt+Ф, Russian layout") << 0x0424 << Qt::KeyboardModifiers(Qt::AltModifier) << u"mmF"_s;
    QTest::newRow("Alt+A, the same key on the Latin layout")
        << int(Qt::Key_A) << Qt::KeyboardModifiers(Qt::AltModifier) << u"mmF"_s;
    QTest::newRow("Alt+П") << 0x041F << Qt::KeyboardModifiers(Qt::AltModifier) << u"mmE"_s;
    QTest::newRow("Alt+B for Инструменты")
        << int(Qt::Key_B) << Qt::KeyboardModifiers(Qt::AltModifier) << u"mmT"_s;
    QTest::newRow("F10") << int(Qt::Key_F10) << Qt::KeyboardModifiers() << u"mmF"_s;
}

// The editor is another window than the strip: the menus still open from it, and nothing is typed.
void TestAccessKeys::access_key_opens_its_menu_from_the_editor()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, menu);

    const QString page = window_form->Memo1->text();
    QTest::sendKeyEvent(QTest::Click, window_form->Memo1, Qt::Key(key), QString(), modifiers);
    auto *opened = main_form->findChild<QMenu *>(menu);
    QTRY_VERIFY(opened->isVisible());
    QCOMPARE(main_form->menuBar()->activeAction(), opened->menuAction());
    QCOMPARE(window_form->Memo1->text(), page);
}

void TestAccessKeys::alt_with_another_letter_types_nothing()
{
    window_form->Memo1->set_caret(window_form->Memo1->length());
    QTest::keyClick(window_form->Memo1, Qt::Key_Q, Qt::AltModifier); // no access key
    QTest::sendKeyEvent(QTest::Click, window_form->Memo1, Qt::Key(0x0419), u"й"_s, Qt::AltModifier); // й
    QCOMPARE(window_form->Memo1->text(), zarvik::page_template());
    QVERIFY(!QApplication::activePopupWidget());
    QTest::keyClick(window_form->Memo1, Qt::Key_Q); // a plain letter still types
    QCOMPARE(window_form->Memo1->text(), zarvik::page_template() + u'q');
}

// Ctrl+V and Ctrl+A in a wizard's field act on that field: Ctrl+A then "Принять" must never replace the page.
void TestAccessKeys::wizard_field_keeps_its_editing_keys()
{
    table_form->show();
    table_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(table_form));
    QLineEdit *rows = table_form->row_edit;
    QVERIFY(rows);
    rows->setFocus();
    rows->clear();
    QGuiApplication::clipboard()->setText(u"3"_s);
    const QString page = window_form->Memo1->text();
    QTest::keyClick(rows, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(rows->text(), u"3"_s);
    QTest::keyClick(rows, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(rows->selectedText(), u"3"_s);
    QCOMPARE(window_form->Memo1->text(), page);
    QVERIFY(!window_form->Memo1->has_selection());
}

// A screen reader toggles "Браузер" and "Редактор" without clicking: the views follow all the same.
void TestAccessKeys::view_toggles_answer_a_screen_reader()
{
    auto toggle = [](QPushButton *button) {
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(button);
        QVERIFY(accessible && accessible->actionInterface());
        accessible->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    };
    toggle(main_form->br_btn);
    QVERIFY(main_form->br_btn->isChecked());
    QVERIFY(browser_form->isVisible());
    QVERIFY(!window_form->isVisible());
    toggle(main_form->ed_btn);
    QVERIFY(main_form->ed_btn->isChecked());
    QVERIFY(window_form->isVisible());
    QVERIFY(!browser_form->isVisible());
}

void TestAccessKeys::error_boxes_are_titled_and_russian()
{
    QString title, text;
    auto answered = zarvik_test::when_modal_appears([&title, &text](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (!box)
            return false;
        title = box->windowTitle();
        text = box->text();
        box->accept();
        return true;
    });
    // A failing open: a folder where a file was expected.
    QTemporaryDir folder;
    auto chosen = zarvik_test::answer_file_dialog(folder.filePath(u"missing.html"_s));
    main_form->F_open->trigger();
    QTRY_VERIFY(*answered);
    QCOMPARE(title, u"Zarvik"_s);
    QVERIFY2(text.startsWith(u"Не удалось открыть файл "_s) && text.endsWith(u'.'), qPrintable(text));
}

ZARVIK_TEST_MAIN(TestAccessKeys)
#include "tst_access_keys.moc"
