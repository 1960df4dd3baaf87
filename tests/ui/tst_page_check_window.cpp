// The page check window: "Проверить страницу" lists the findings, double-clicking one moves the editor's
// caret there (bringing the editor back), a clean page says so, and the page is never changed. The check runs
// in the check program: a page it cannot survive, a crash, a hang or "Прервать" end that process, while the
// editor goes on taking keys; findings about a page changed meanwhile are marked.
#include "test_environment.h"
#include "ui_test_support.h"

#include "core/page_check_report.h"
#include "core/recovery.h"
#include "editor/editor_view.h"
#include "ui/edit_window.h"
#include "ui/forms.h"
#include "ui/main_panel.h"
#include "ui/page_check_window.h"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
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
    void too_deep_page_is_refused_while_typing_goes_on();
    void abort_ends_a_running_check();
    void a_new_check_replaces_the_running_one();
    void findings_belong_to_their_document_data();
    void findings_belong_to_their_document();
    void an_edit_marks_the_findings_outdated();
    void failures_of_the_check_program_data();
    void failures_of_the_check_program();

private:
    // Puts `page` into the editor as typing would and runs the check from the menu, until it ends.
    static void check(const QString &page)
    {
        window_form->Memo1->set_text(page);
        QSignalSpy ended(check_form, &Tcheck_form::check_ended);
        main_form->T_check->trigger();
        QVERIFY(ended.wait(20000));
        QVERIFY(check_form->isVisible());
    }
    // A check program standing in for ours: a shell script with `body`, in the test's folder.
    QString stand_in(const QString &name, const QByteArray &body)
    {
        QString path = folder_.filePath(name);
        QFile script(path);
        if (!script.open(QIODevice::WriteOnly) || script.write("#!/bin/sh\n" + body + '\n') < 0)
            return QString();
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return path;
    }
    // Whether the process whose id the stand-in wrote to `file` has ended (and been reaped).
    bool process_gone(const QString &file)
    {
        QFile pid_file(folder_.filePath(file));
        if (!pid_file.open(QIODevice::ReadOnly))
            return false;
        const QByteArray pid = pid_file.readAll().trimmed();
        return !pid.isEmpty() && !QFileInfo::exists(u"/proc/"_s + QString::fromLatin1(pid));
    }

    QTemporaryDir folder_;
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
    check_form->set_check_program(QStringLiteral(ZARVIK_CHECK_PROGRAM));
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

void TestPageCheckWindow::too_deep_page_is_refused_while_typing_goes_on()
{
    // Alone, this page ends the checker's process; nested <b> instead hold it for minutes.
    QString page = u"<!DOCTYPE html>\n<html><head><title>Кот</title></head><body>\n"_s;
    for (int level = 0; level < 100'000; ++level)
        page += u"<div>"_s;
    window_form->Memo1->set_text(page);
    window_form->Memo1->set_caret(0);
    QSignalSpy ended(check_form, &Tcheck_form::check_ended);
    main_form->T_check->trigger();
    // Typed while the check runs: the editor takes it, and the findings are about the text before it.
    QVERIFY(check_form->checking());
    QTest::keyClicks(window_form->Memo1, u"mew"_s);
    QVERIFY(ended.wait(20000));

    QCOMPARE(check_form->problem_list->topLevelItemCount(), 1);
    const QTreeWidgetItem *item = check_form->problem_list->topLevelItem(0);
    QCOMPARE(item->text(0), u"3"_s);
    QCOMPARE(item->text(1), QString::number(9'998 * 5 + 1)); // html, body and 9,999 divs pass the limit
    QCOMPARE(item->text(3), u"Элементы вложены слишком глубоко (больше 10000 уровней): страницу с такой "
                            u"вложенностью проверить нельзя"_s);
    const QString label = check_form->result_label->text();
    QVERIFY2(label.startsWith(u"Замечаний: 1 (ошибок: 1, предупреждений: 0)."_s), qPrintable(label));
    QVERIFY2(label.contains(u"Страница изменилась во время проверки"_s), qPrintable(label));
    QCOMPARE(window_form->Memo1->text(), u"mew"_s + page);

    // Checked again with nothing typed, the findings are current.
    main_form->T_check->trigger();
    QVERIFY(ended.wait(20000));
    QVERIFY(!check_form->result_label->text().contains(u"изменилась"_s));
}

void TestPageCheckWindow::abort_ends_a_running_check()
{
    check_form->set_check_program(
        stand_in(u"slow"_s, "echo $$ > " + folder_.filePath(u"slow.pid"_s).toUtf8() + "; exec sleep 60"));
    window_form->Memo1->set_text(u"<p>Кот</p>"_s);
    main_form->T_check->trigger();
    // Half a second on, the window shows that it checks, and how to stop it.
    QTRY_VERIFY(check_form->isVisible());
    QCOMPARE(check_form->result_label->text(), u"Проверка страницы…"_s);
    QVERIFY(check_form->abort_button->isVisible());
    QCOMPARE(check_form->problem_list->topLevelItemCount(), 0);
    // The editor goes on meanwhile.
    window_form->Memo1->set_caret(window_form->Memo1->length());
    QTest::keyClicks(window_form->Memo1, u"!"_s);
    QCOMPARE(window_form->Memo1->text(), u"<p>Кот</p>!"_s);

    QSignalSpy ended(check_form, &Tcheck_form::check_ended);
    QTest::mouseClick(check_form->abort_button, Qt::LeftButton);
    QCOMPARE(ended.size(), 1);
    QVERIFY(!check_form->checking());
    QCOMPARE(check_form->result_label->text(), u"Проверка прервана."_s);
    QVERIFY(!check_form->abort_button->isVisible());
    QTRY_VERIFY(process_gone(u"slow.pid"_s));

    // Closing the window ends a check too, and leaves it closed.
    QFile::remove(folder_.filePath(u"slow.pid"_s));
    main_form->T_check->trigger();
    QTRY_VERIFY(check_form->abort_button->isVisible());
    QTRY_VERIFY(QFileInfo::exists(folder_.filePath(u"slow.pid"_s)));
    QVERIFY(check_form->close());
    QCOMPARE(ended.size(), 2);
    QVERIFY(!check_form->checking());
    QVERIFY(!check_form->isVisible());
    QTRY_VERIFY(process_gone(u"slow.pid"_s));
}

void TestPageCheckWindow::a_new_check_replaces_the_running_one()
{
    check_form->set_check_program(
        stand_in(u"slow"_s, "echo $$ > " + folder_.filePath(u"first.pid"_s).toUtf8() + "; exec sleep 60"));
    window_form->Memo1->set_text(u"<p>Кот</p>"_s);
    main_form->T_check->trigger();
    QTRY_VERIFY(QFileInfo::exists(folder_.filePath(u"first.pid"_s)));

    check_form->set_check_program(QStringLiteral(ZARVIK_CHECK_PROGRAM));
    QSignalSpy ended(check_form, &Tcheck_form::check_ended);
    main_form->T_check->trigger();
    QVERIFY(ended.wait(20000));
    QCOMPARE(ended.size(), 1);
    QVERIFY2(check_form->result_label->text().startsWith(u"Замечаний: "_s),
             qPrintable(check_form->result_label->text()));
    QTRY_VERIFY(process_gone(u"first.pid"_s));
}

void TestPageCheckWindow::findings_belong_to_their_document_data()
{
    QTest::addColumn<bool>("open");    // else New
    QTest::addColumn<bool>("running"); // the document is replaced while the check still runs
    QTest::newRow("open") << true << false;
    QTest::newRow("new") << false << false;
    QTest::newRow("open while checking") << true << true;
    QTest::newRow("new while checking") << false << true;
}

void TestPageCheckWindow::findings_belong_to_their_document()
{
    QFETCH(bool, open);
    QFETCH(bool, running);
    // The other page has lines enough for every finding of the first, so a stray move would land.
    const QString other = folder_.filePath(u"other.html"_s);
    {
        QFile file(other);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("<p>Другая</p>\n").repeated(10));
    }
    const QString page = u"<html>\n<body>\n<p>Кот</p>\n<img src=\"kot.png\">\n</body>\n</html>\n"_s;
    QSignalSpy ended(check_form, &Tcheck_form::check_ended);
    if (running) {
        check_form->set_check_program(stand_in(u"slow"_s, "exec sleep 60"));
        window_form->Memo1->set_text(page);
        main_form->T_check->trigger();
        QVERIFY(check_form->checking());
    } else {
        check(page);
        QVERIFY(check_form->problem_list->topLevelItemCount() > 0);
        ended.clear();
    }

    window_form->set_modified(false); // no question about saving
    if (open)
        main_form->open_document(other);
    else
        main_form->F_new->trigger();
    QCOMPARE(window_form->Memo1->text().startsWith(u"<p>Другая</p>"_s), open);

    QVERIFY(!check_form->checking());
    QCOMPARE(ended.size(), running ? 1 : 0);
    QCOMPARE(check_form->problem_list->topLevelItemCount(), 0);
    QVERIFY2(check_form->result_label->text().startsWith(u"В редакторе другая страница"_s),
             qPrintable(check_form->result_label->text()));
    // Nothing about the first page turns up later either, nor moves the caret here.
    QSignalSpy asked(check_form, &Tcheck_form::go_to_requested);
    window_form->Memo1->set_caret(0);
    QTest::qWait(200);
    check_form->problem_list->setFocus();
    QTest::keyClick(check_form->problem_list, Qt::Key_Return);
    QCOMPARE(asked.size(), 0);
    QCOMPARE(window_form->Memo1->caret_position(), 0);
}

void TestPageCheckWindow::an_edit_marks_the_findings_outdated()
{
    const QString page = u"<html>\n<body>\n<p>Кот</p>\n<img src=\"kot.png\">\n</body>\n</html>\n"_s;
    check(page);
    QTreeWidget *list = check_form->problem_list;
    QVERIFY(list->topLevelItemCount() > 0);
    QVERIFY(!check_form->findings_outdated());
    const QString summary = check_form->result_label->text();
    QVERIFY(!summary.contains(u"изменилась"_s));
    const QBrush fresh = list->topLevelItem(0)->foreground(3);

    window_form->Memo1->set_caret(0);
    QTest::keyClick(window_form->Memo1, Qt::Key_Return);
    QVERIFY(check_form->findings_outdated());
    QCOMPARE(check_form->result_label->text(),
             summary + u" Страница изменилась после проверки: замечания относятся к прежнему тексту, их "
                       u"строки могли сдвинуться."_s);
    for (int index = 0; index < list->topLevelItemCount(); ++index) {
        QVERIFY(list->topLevelItem(index)->foreground(3) != fresh);
        QCOMPARE(list->topLevelItem(index)->data(3, Qt::AccessibleDescriptionRole).toString(),
                 u"относится к прежнему тексту"_s);
    }
    // Still the same document: its finding may still be gone to, a line off as the note says.
    QSignalSpy asked(check_form, &Tcheck_form::go_to_requested);
    check_form->problem_listDblClick(list->topLevelItem(0));
    QCOMPARE(asked.size(), 1);

    // A fresh check is current again.
    main_form->T_check->trigger();
    QTRY_VERIFY(!check_form->checking());
    QVERIFY(!check_form->findings_outdated());
    QVERIFY(!check_form->result_label->text().contains(u"изменилась"_s));
    QCOMPARE(list->topLevelItem(0)->foreground(3), fresh);
}

void TestPageCheckWindow::failures_of_the_check_program_data()
{
    QTest::addColumn<QByteArray>("script"); // empty: no program at the path
    QTest::addColumn<int>("time_limit");
    QTest::addColumn<QString>("expected");

    const int no_limit = zarvik::page_check_time_limit_ms;
    QTest::newRow("crash")
        << "kill -SEGV $$"_ba << no_limit
        << u"Проверить страницу не удалось: программа проверки завершилась аварийно; страница, "
           u"видимо, слишком сложна для проверки. Текст страницы не пострадал."_s;
    QTest::newRow("past the time limit")
        << "exec sleep 60"_ba << 1000
        << u"Проверить страницу не удалось: проверка шла дольше 1 с и прервана; страница, видимо, слишком "
           u"велика или сложна для проверки."_s;
    QTest::newRow("report cut short")
        << "echo 'zarvik-page-check 1'"_ba << no_limit
        << u"Проверить страницу не удалось: программа проверки вернула неполный "
           u"ответ."_s;
    QTest::newRow("output without end")
        << "exec yes"_ba << no_limit
        << u"Проверить страницу не удалось: программа проверки выдала больше 8 МБ и остановлена; это не её "
           u"ответ. Текст страницы не пострадал."_s;
    QTest::newRow("exit code")
        << "exit 3"_ba << no_limit
        << u"Проверить страницу не удалось: программа проверки завершилась с кодом 3."_s;
    QTest::newRow("no program") << QByteArray() << no_limit
                                << u"Проверить страницу не удалось: не удалось запустить программу проверки "
                                   u"«%1»."_s;
}

void TestPageCheckWindow::failures_of_the_check_program()
{
    QFETCH(QByteArray, script);
    QFETCH(int, time_limit);
    QFETCH(QString, expected);
    const QString program =
        script.isEmpty() ? folder_.filePath(u"missing"_s) : stand_in(u"stand-in"_s, script);
    check_form->set_check_program(program);
    check_form->set_time_limit(time_limit);
    window_form->Memo1->set_text(u"<p>Кот</p>"_s);
    QSignalSpy ended(check_form, &Tcheck_form::check_ended);
    main_form->T_check->trigger();
    QVERIFY(ended.wait(20000));
    QCOMPARE(check_form->result_label->text(), expected.contains(u"%1"_s) ? expected.arg(program) : expected);
    QCOMPARE(check_form->problem_list->topLevelItemCount(), 0);
    QVERIFY(!check_form->checking());
    QVERIFY(check_form->isVisible());
    QCOMPARE(window_form->Memo1->text(), u"<p>Кот</p>"_s);
}

ZARVIK_TEST_MAIN(TestPageCheckWindow)
#include "tst_page_check_window.moc"
