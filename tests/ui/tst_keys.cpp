// Keyboard routing: the menu's Ctrl combinations act on the editor and run the file commands from any window.
#include "test_environment.h"
#include "ui_test_support.h"

#include "core/recovery.h"
#include "ui/common_panel.h"
#include "ui/edit_window.h"
#include "ui/find_form.h"
#include "ui/fonts_panel.h"
#include "ui/forms.h"
#include "ui/main_panel.h"

#include <QClipboard>
#include <QLineEdit>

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
    // Ctrl+N from a palette, with the Russian layout's letter: New empties the editor without a question.
    memo()->set_caret(memo()->length());
    QTest::keyClick(memo(), Qt::Key_X);
    QTest::sendKeyEvent(QTest::Click, fonts_form, Qt::Key(0x0422), QString(), Qt::ControlModifier);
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

ZARVIK_TEST_MAIN(TestKeys)
#include "tst_keys.moc"
