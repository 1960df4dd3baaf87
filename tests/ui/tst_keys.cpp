// Keyboard routing: the menu's Ctrl combinations act on the editor and run the file commands from any window.
#include "test_environment.h"
#include "ui_test_support.h"

#include "core/recovery.h"
#include "ui/edit_window.h"
#include "ui/find_form.h"
#include "ui/fonts_panel.h"
#include "ui/forms.h"
#include "ui/main_panel.h"

#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace Qt::StringLiterals;

class TestKeys : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void edit_keys_act_on_the_editor_from_any_field_data();
    void edit_keys_act_on_the_editor_from_any_field();
    void file_keys_work_from_every_window();

private:
    static QPlainTextEdit *memo() { return window_form->Memo1; }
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

void TestKeys::edit_keys_act_on_the_editor_from_any_field_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");      // the editor's text afterwards
    QTest::addColumn<QString>("selected");  // the editor's selection afterwards
    QTest::addColumn<QString>("clipboard"); // the clipboard afterwards

    const QString page = u"<p>body</p>"_s;
    QTest::newRow("Ctrl+V") << int(Qt::Key_V) << u"<p>PASTED</p>"_s << QString() << u"PASTED"_s;
    QTest::newRow("Ctrl+V, Russian layout") << 0x041C << u"<p>PASTED</p>"_s << QString() << u"PASTED"_s;
    QTest::newRow("Ctrl+A") << int(Qt::Key_A) << page << page << u"PASTED"_s;
    QTest::newRow("Ctrl+A, Russian layout") << 0x0424 << page << page << u"PASTED"_s;
    QTest::newRow("Ctrl+C") << int(Qt::Key_C) << page << u"body"_s << u"body"_s;
    QTest::newRow("Ctrl+X") << int(Qt::Key_X) << u"<p></p>"_s << QString() << u"body"_s;
}

// A field in another of the program's windows (the find window's stands in for any of them): the editing
// combinations act on the editor's selection, the field never sees them, and other keys still type there.
void TestKeys::edit_keys_act_on_the_editor_from_any_field()
{
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(QString, selected);
    QFETCH(QString, clipboard);
    memo()->setPlainText(u"<p>body</p>"_s);
    QTextCursor cursor = memo()->textCursor();
    cursor.setPosition(3);
    cursor.setPosition(7, QTextCursor::KeepAnchor);
    memo()->setTextCursor(cursor);
    QGuiApplication::clipboard()->setText(u"PASTED"_s);

    main_form->E_find->trigger();
    QVERIFY(QTest::qWaitForWindowActive(find1));
    QLineEdit *field = find1->find_edit;
    field->setText(u"abc"_s);
    field->setFocus();
    field->setCursorPosition(1);

    QTest::sendKeyEvent(QTest::Click, field, Qt::Key(key), QString(), Qt::ControlModifier);
    QCOMPARE(memo()->toPlainText(), text);
    QCOMPARE(memo()->textCursor().selectedText(), selected);
    QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
    QCOMPARE(field->text(), u"abc"_s);
    QVERIFY(!field->hasSelectedText());
    QCOMPARE(field->cursorPosition(), 1);

    QTest::keyClicks(field, u"xyz"_s);
    QCOMPARE(field->text(), u"axyzbc"_s);
    QCOMPARE(memo()->toPlainText(), text);
}

void TestKeys::file_keys_work_from_every_window()
{
    // Ctrl+N from a palette, with the Russian layout's letter: New empties the editor without a question.
    memo()->moveCursor(QTextCursor::End);
    QTest::keyClick(memo(), Qt::Key_X);
    QTest::sendKeyEvent(QTest::Click, fonts_form, Qt::Key(0x0422), QString(), Qt::ControlModifier);
    QCOMPARE(memo()->toPlainText(), QString());
    QVERIFY(!window_form->modified());
    QCOMPARE(window_form->windowTitle(), u"[Безымянный]"_s);
    // Ctrl+S from the editor runs the same save as the menu: the save dialog opens (cancelled here).
    auto dialog = zarvik_test::answer_file_dialog(QString());
    QTest::keyClick(memo(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(dialog->appeared);
    QVERIFY(main_form->untitled());
}

ZARVIK_TEST_MAIN(TestKeys)
#include "tst_keys.moc"
