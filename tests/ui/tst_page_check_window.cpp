// The page check window: "Проверить страницу" lists the findings, double-clicking one moves the editor's
// caret there (bringing the editor back), a clean page says so, and the page is never changed.
#include "test_environment.h"
#include "ui_test_support.h"

#include "core/recovery.h"
#include "ui/edit_window.h"
#include "ui/editor_view.h"
#include "ui/forms.h"
#include "ui/main_panel.h"
#include "ui/page_check_window.h"

#include <QLabel>
#include <QTextBlock>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

class TestPageCheckWindow : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void findings_listed_and_double_click_moves_the_caret();
    void clean_page_says_so();

private:
    // Puts `page` into the editor as typing would and runs the check from the menu.
    static void check(const QString &page)
    {
        window_form->Memo1->set_text(page);
        main_form->T_check->trigger();
        QTRY_VERIFY(check_form->isVisible());
    }
    static QStringList row(int index)
    {
        QStringList texts;
        const QTreeWidgetItem *item = check_form->problem_list->topLevelItem(index);
        for (int column = 0; column < check_form->problem_list->columnCount(); ++column)
            texts << item->text(column);
        return texts;
    }
};

void TestPageCheckWindow::init()
{
    zarvik::remove_recovery();
    create_forms();
    main_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(main_form));
}

void TestPageCheckWindow::cleanup()
{
    zarvik_test::cancel_pending_answers();
    window_form->set_modified(false);
    destroy_forms();
    zarvik::remove_recovery();
}

void TestPageCheckWindow::findings_listed_and_double_click_moves_the_caret()
{
    // A character beyond the Basic Multilingual Plane before the unknown element: two editor columns.
    const QString page = u"<!DOCTYPE html>\n<html>\n<head><title>Кот</title></head>\n<body>\n"
                         u"\t<p>😀 <kot>мяу</kot></p>\n<img src=\"kot.png\">\n</body>\n</html>\n"_s;
    check(page);

    QTreeWidget *list = check_form->problem_list;
    QCOMPARE(list->topLevelItemCount(), 4);
    QCOMPARE(row(0), (QStringList{u"5"_s, u"8"_s, u"Ошибка"_s, u"Неизвестный элемент <kot>"_s}));
    QCOMPARE(row(1), (QStringList{u"5"_s, u"8"_s, u"Предупреждение"_s, u"Тег <kot> здесь не к месту"_s}));
    QCOMPARE(row(3), (QStringList{u"6"_s, u"1"_s, u"Предупреждение"_s, u"У <img> нет атрибута «alt»"_s}));
    QVERIFY2(check_form->result_label->text().startsWith(u"Замечаний: 4 (ошибок: 1, предупреждений: 3)."_s),
             qPrintable(check_form->result_label->text()));

    // The editor is out of sight, as when the browser view stands in its place.
    window_form->hide();
    QSignalSpy asked(check_form, &Tcheck_form::go_to_requested);
    const QRect place = list->visualItemRect(list->topLevelItem(0));
    QVERIFY(QTest::qWaitForWindowExposed(check_form));
    // A double click is a click followed by the second press, as a mouse gives them.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, place.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, place.center());
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0], (QVariantList{5, 8}));
    QTRY_VERIFY(window_form->isVisible());
    const EditorView *editor = window_form->Memo1;
    const qsizetype caret = editor->caret_position();
    QCOMPARE(editor->buffer().line_of(caret) + 1, 5);
    QCOMPARE(caret - editor->buffer().line_start(4) + 1, 8);
    QVERIFY(!editor->has_selection());
    QCOMPARE(editor->text().mid(caret, 5), u"<kot>"_s);

    // Enter on a finding does the same.
    list->setCurrentItem(list->topLevelItem(3));
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Return);
    QTRY_COMPARE(editor->buffer().line_of(editor->caret_position()) + 1, 6);
    QCOMPARE(editor->caret_position(), editor->buffer().line_start(5));

    // Neither the check nor the moves touched the text.
    QCOMPARE(window_form->Memo1->text(), page);
    QCOMPARE(window_form->current_text(), page);
}

void TestPageCheckWindow::clean_page_says_so()
{
    check(
        u"<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"windows-1251\">\n<title>Кот</title>\n"
        u"</head>\n<body>\n<p>Мяу.</p>\n</body>\n</html>\n"_s);
    QCOMPARE(check_form->problem_list->topLevelItemCount(), 0);
    QCOMPARE(check_form->result_label->text(),
             u"Замечаний нет: ошибок и предупреждений в странице не найдено."_s);

    // A second check after an edit replaces the list.
    window_form->Memo1->set_caret(window_form->Memo1->length());
    window_form->Memo1->insert_text(u"<kot>"_s);
    main_form->T_check->trigger();
    QTRY_VERIFY(check_form->problem_list->topLevelItemCount() > 0);
    QVERIFY(check_form->result_label->text().startsWith(u"Замечаний: "_s));
}

ZARVIK_TEST_MAIN(TestPageCheckWindow)
#include "tst_page_check_window.moc"
