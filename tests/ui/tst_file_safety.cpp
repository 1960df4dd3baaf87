// Nothing of the user's text lost by the file commands: the question before New, Open and a dropped file,
// Undo that stays with its document, the overwrite question, a file's own line breaks, the recovery copy's
// timing and its note, and the preview and help for any page.
#include "test_environment.h"
#include "test_files.h"
#include "ui_test_support.h"

#include "core/recovery.h"
#include "core/recovery_page.h"
#include "ui/browser_window.h"
#include "ui/edit_window.h"
#include "ui/forms.h"
#include "ui/main_panel.h"

#include <QAbstractScrollArea>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using zarvik_test::read_file;
using zarvik_test::write_file;

class TestFileSafety : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void replacing_a_modified_text_asks_first_data();
    void replacing_a_modified_text_asks_first();
    void undo_stays_with_its_document_data();
    void undo_stays_with_its_document();
    void save_as_asks_before_replacing_a_file_data();
    void save_as_asks_before_replacing_a_file();
    void line_breaks_are_kept_data();
    void line_breaks_are_kept();
    void recovery_copy_after_a_pause_and_at_once_after_a_paste();
    void restored_copy_names_its_page_data();
    void restored_copy_names_its_page();
    void preview_and_help_for_any_page_data();
    void preview_and_help_for_any_page();
    void recovery_notice_stands_over_the_browser_view();

private:
    static EditorView *memo() { return window_form->Memo1; }
    static void type(const QString &text)
    {
        memo()->set_caret(memo()->length());
        for (QChar c : text)
            QTest::sendKeyEvent(QTest::Click, memo(), Qt::Key(c.toUpper().unicode()), QString(c),
                                Qt::NoModifier);
    }
    // Drops the file onto the editor as a file manager does.
    static void drop(const QString &path)
    {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        auto *scrolling = qobject_cast<QAbstractScrollArea *>(memo());
        QWidget *target = scrolling ? scrolling->viewport() : memo();
        const QPoint place(2, 2);
        QDragEnterEvent enter(place, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDropEvent dropped(place, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &dropped);
    }
    // The program ends without its close handling, as a crash ends it; the recovery copy stays.
    static void end_abnormally()
    {
        window_form->wait_for_recovery_copy();
        window_form->set_modified(false);
        destroy_forms();
    }
    QTemporaryDir folder_;
};

namespace {

// Presses Esc on the next message box, as the keyboard answers it; records its text.
std::shared_ptr<bool> press_escape(QString *text)
{
    return zarvik_test::when_modal_appears_if([text](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (!box)
            return false;
        *text = box->text();
        QTest::keyClick(box, Qt::Key_Escape);
        return true;
    });
}

} // namespace

void TestFileSafety::init()
{
    zarvik::remove_recovery();
    create_forms();
    main_form->show();
}

void TestFileSafety::cleanup()
{
    zarvik_test::cancel_pending_answers();
    if (window_form) {
        window_form->set_modified(false);
        destroy_forms();
    }
    zarvik::remove_recovery();
}

void TestFileSafety::replacing_a_modified_text_asks_first_data()
{
    QTest::addColumn<QString>("command"); // new, open (with its dialog), drop
    QTest::addColumn<bool>("titled");     // the modified document has a file
    QTest::addColumn<QString>("answer");  // save, discard, cancel, escape; save-cancelled: Save As cancelled
    QTest::addColumn<bool>("goes_on");
    for (const QString &command : {u"new"_s, u"open"_s, u"drop"_s}) {
        QTest::addRow("%s, Не сохранять", qPrintable(command)) << command << true << u"discard"_s << true;
        QTest::addRow("%s, Сохранить", qPrintable(command)) << command << true << u"save"_s << true;
        QTest::addRow("%s, Отмена", qPrintable(command)) << command << true << u"cancel"_s << false;
        QTest::addRow("%s, Esc", qPrintable(command)) << command << false << u"escape"_s << false;
    }
    QTest::newRow("new, untitled, Сохранить through Save As") << u"new"_s << false << u"save"_s << true;
    QTest::newRow("open, untitled, Save As cancelled") << u"open"_s << false << u"save-cancelled"_s << false;
}

void TestFileSafety::replacing_a_modified_text_asks_first()
{
    QFETCH(QString, command);
    QFETCH(bool, titled);
    QFETCH(QString, answer);
    QFETCH(bool, goes_on);

    const QString mine = folder_.filePath(u"mine.html"_s);
    const QString other = folder_.filePath(u"other.html"_s);
    QVERIFY(write_file(other, "<p>other</p>"));
    QString expected_name = u"Безымянный"_s;
    QByteArray saved_text = "<p>mine</p>x";
    if (titled) {
        QVERIFY(write_file(mine, "<p>mine</p>"));
        main_form->open_document(mine); // unmodified: no question
        expected_name = mine;
    } else {
        memo()->set_text(u"<p>mine</p>"_s);
    }
    type(u"x"_s);
    QVERIFY(window_form->write_recovery_copy());
    const QString text_before = memo()->text();

    QString question;
    std::shared_ptr<bool> asked;
    std::shared_ptr<zarvik_test::FileDialogSeen> save_dialog;
    if (answer == u"escape"_s) {
        asked = press_escape(&question);
    } else {
        const QMessageBox::StandardButton button = answer == u"discard"_s  ? QMessageBox::Discard
                                                   : answer == u"cancel"_s ? QMessageBox::Cancel
                                                                           : QMessageBox::Save;
        asked = zarvik_test::answer_message_box(button, &question);
        if (!titled && answer == u"save"_s)
            save_dialog = zarvik_test::answer_file_dialog(mine);
        if (answer == u"save-cancelled"_s)
            save_dialog = zarvik_test::answer_file_dialog(QString());
    }
    if (command == u"new"_s) {
        main_form->F_new->trigger();
    } else if (command == u"open"_s && !save_dialog) {
        // The question comes after the open dialog: a cancelled Open asks nothing.
        auto open_dialog = zarvik_test::answer_file_dialog(other);
        main_form->F_open->trigger();
        QVERIFY(open_dialog->appeared);
    } else if (command == u"open"_s) {
        main_form->open_document(other); // one file dialog at a time: the save dialog's
    } else {
        drop(other);
    }
    QTRY_VERIFY(*asked);
    QCOMPARE(question, u"Сохранить изменения в «%1»?"_s.arg(expected_name));
    if (save_dialog)
        QTRY_VERIFY(save_dialog->appeared);

    if (!goes_on) {
        QTest::qWait(50); // a dropped file's queued opening would have run by now
        QCOMPARE(memo()->text(), text_before);
        QVERIFY(window_form->modified());
        QCOMPARE(main_form->document_path(), titled ? mine : QString());
        QVERIFY(zarvik::recovery_exists()); // the copy stays with the text
        return;
    }
    if (command == u"new"_s) {
        QCOMPARE(memo()->text(), QString());
        QVERIFY(!zarvik::recovery_exists());
    } else {
        QTRY_COMPARE(memo()->text(), u"<p>other</p>"_s);
        QCOMPARE(main_form->document_path(), other);
    }
    QVERIFY(!window_form->modified());
    if (answer == u"save"_s)
        QCOMPARE(read_file(mine), saved_text);
    else if (titled)
        QCOMPARE(read_file(mine), "<p>mine</p>"_ba);
}

void TestFileSafety::undo_stays_with_its_document_data()
{
    QTest::addColumn<bool>("open"); // else New
    QTest::newRow("after Open") << true;
    QTest::newRow("after New") << false;
}

// Open or New, then the menu's Undo, then Save: the file keeps its own text, never the previous page's.
void TestFileSafety::undo_stays_with_its_document()
{
    QFETCH(bool, open);
    type(u"previous page"_s);
    const QString club = folder_.filePath(u"club.html"_s);
    QVERIFY(write_file(club, "<p>club</p>"));
    auto discarded = zarvik_test::answer_message_box(QMessageBox::Discard);
    if (open)
        main_form->open_document(club);
    else
        main_form->F_new->trigger();
    QVERIFY(*discarded);
    const QString opened = open ? u"<p>club</p>"_s : QString();
    main_form->E_undo->trigger();
    QCOMPARE(memo()->text(), opened);
    QVERIFY(!window_form->modified());
    if (open) {
        main_form->F_save->trigger();
        QCOMPARE(read_file(club), "<p>club</p>"_ba);
    }
    // The document's own change is undone as before, and done again.
    type(u"y"_s);
    main_form->E_undo->trigger();
    QCOMPARE(memo()->text(), opened);
    QVERIFY(window_form->modified());
    main_form->E_undo->trigger();
    QCOMPARE(memo()->text(), opened + u'y');
}

void TestFileSafety::save_as_asks_before_replacing_a_file_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::newRow("Yes replaces") << QMessageBox::Yes;
    QTest::newRow("No keeps the file") << QMessageBox::No;
}

void TestFileSafety::save_as_asks_before_replacing_a_file()
{
    QFETCH(QMessageBox::StandardButton, answer);
    const QString taken = folder_.filePath(u"taken.html"_s);
    QVERIFY(write_file(taken, "<p>someone's page</p>"));
    memo()->set_text(u"<p>new</p>"_s);
    type(u"x"_s);
    QString question;
    auto replace = zarvik_test::answer_message_box(answer, &question);
    // Accepted as a user does, through the dialog's own accept, which asks the question.
    auto accepted = zarvik_test::when_modal_appears_if([taken](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        if (!dialog)
            return false;
        dialog->setDirectory(QFileInfo(taken).absolutePath());
        if (auto *name = dialog->findChild<QLineEdit *>(u"fileNameEdit"_s))
            name->setText(QFileInfo(taken).fileName());
        if (dialog->selectedFiles().value(0) != taken)
            return false;                         // the folder is still loading: typed again at the next poll
        static_cast<QDialog *>(dialog)->accept(); // QFileDialog::accept, with its question
        if (dialog->isVisible())
            dialog->reject(); // the question said No: the dialog stays open, and is then cancelled
        return true;
    });
    main_form->F_saveas->trigger();
    QVERIFY(*accepted);
    QVERIFY(*replace);
    QVERIFY2(question.contains(u"taken.html"_s), qPrintable(question));
    if (answer == QMessageBox::Yes) {
        QCOMPARE(read_file(taken), "<p>new</p>x"_ba);
        QCOMPARE(main_form->document_path(), taken);
    } else {
        QCOMPARE(read_file(taken), "<p>someone's page</p>"_ba);
        QCOMPARE(main_form->document_path(), QString());
        QVERIFY(window_form->modified());
    }
}

void TestFileSafety::line_breaks_are_kept_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("switch_to"); // "", or the menu item chosen before the save
    QTest::addColumn<QByteArray>("saved");  // after "<i>\n" is typed at the end
    QTest::newRow("LF") << "<p>\na\n"_ba << QString() << "<p>\na\n<i>\n"_ba;
    QTest::newRow("CR LF") << "<p>\r\na\r\n"_ba << QString() << "<p>\r\na\r\n<i>\r\n"_ba;
    QTest::newRow("CR") << "<p>\ra\r"_ba << QString() << "<p>\ra\r<i>\r"_ba;
    QTest::newRow("mixed, mostly LF") << "1\n2\r\n3\n"_ba << QString() << "1\n2\n3\n<i>\n"_ba;
    QTest::newRow("no line break: CR LF") << "<p>"_ba << QString() << "<p><i>\r\n"_ba;
    QTest::newRow("LF switched to CR LF") << "<p>\n"_ba << u"F_crlf"_s << "<p>\r\n<i>\r\n"_ba;
    QTest::newRow("CR LF switched to LF") << "<p>\r\n"_ba << u"F_lf"_s << "<p>\n<i>\n"_ba;
    QTest::newRow("windows-1251, LF") << "<meta charset=\"windows-1251\">\n\xCF\n"_ba << QString()
                                      << "<meta charset=\"windows-1251\">\n\xCF\n<i>\n"_ba;
}

void TestFileSafety::line_breaks_are_kept()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, switch_to);
    QFETCH(QByteArray, saved);
    const QString path = folder_.filePath(u"breaks.html"_s);
    QVERIFY(write_file(path, file));
    main_form->open_document(path);
    // The menu marks the file's own kind, and only it.
    emit main_form->F_encoding->aboutToShow();
    const zarvik::LineBreak kind = window_form->line_break();
    QCOMPARE(main_form->F_lf->isChecked(), kind == zarvik::LineBreak::Lf);
    QCOMPARE(main_form->F_crlf->isChecked(), kind == zarvik::LineBreak::CrLf);
    QCOMPARE(main_form->F_cr->isChecked(), kind == zarvik::LineBreak::Cr);
    if (!switch_to.isEmpty()) {
        QAction *item = switch_to == u"F_lf"_s ? main_form->F_lf : main_form->F_crlf;
        item->trigger();
        QVERIFY(window_form->modified());
        QVERIFY(item->isChecked());
    }
    memo()->set_caret(memo()->length());
    memo()->insert_text(u"<i>\n"_s);
    main_form->F_save->trigger();
    QCOMPARE(read_file(path), saved);
    // The recovery copy keeps CR LF whatever the file's kind.
    QVERIFY(window_form->write_recovery_copy());
    QVERIFY(!read_file(zarvik::recovery_path()).replace("\r\n", "").contains('\n'));

    // New documents are CR LF again.
    main_form->F_new->trigger();
    QCOMPARE(window_form->line_break(), zarvik::LineBreak::CrLf);
}

void TestFileSafety::recovery_copy_after_a_pause_and_at_once_after_a_paste()
{
    type(u"abc"_s);
    QVERIFY(!zarvik::recovery_exists()); // three keys: typing goes on
    QTRY_VERIFY_WITH_TIMEOUT(zarvik::recovery_exists(), 4000);
    window_form->wait_for_recovery_copy();
    QVERIFY(read_file(zarvik::recovery_path()).endsWith("abc"));

    // A paste is written at once, not after the pause; so is a cut of much text.
    memo()->set_caret(memo()->length());
    memo()->insert_text(u"\n<p>pasted paragraph</p>"_s);
    QElapsedTimer waited;
    waited.start();
    QTRY_VERIFY_WITH_TIMEOUT(read_file(zarvik::recovery_path()).endsWith("<p>pasted paragraph</p>"), 1000);
    QVERIFY2(waited.elapsed() < 1000, "the paste waited for the pause");
    memo()->set_selection(0, memo()->length());
    memo()->insert_text(QString());
    QTRY_VERIFY_WITH_TIMEOUT(read_file(zarvik::recovery_path()).isEmpty(), 1000);

    // An unmodified text is in its file: opening one writes no copy.
    window_form->wait_for_recovery_copy();
    zarvik::remove_recovery();
    const QString page = folder_.filePath(u"page.html"_s);
    QVERIFY(write_file(page, "<p>page</p>"));
    auto discarded = zarvik_test::answer_message_box(QMessageBox::Discard);
    main_form->open_document(page);
    QVERIFY(*discarded);
    QTest::qWait(100);
    window_form->wait_for_recovery_copy();
    QVERIFY(!zarvik::recovery_exists());
}

void TestFileSafety::restored_copy_names_its_page_data()
{
    QTest::addColumn<QString>("note"); // as written, none (an older copy), or one of another copy
    QTest::newRow("page named") << u"written"_s;
    QTest::newRow("copy without a note") << u"none"_s;
    QTest::newRow("note of another copy") << u"other size"_s;
}

void TestFileSafety::restored_copy_names_its_page()
{
    QFETCH(QString, note);
    const QString club = folder_.filePath(u"club.html"_s);
    QVERIFY(write_file(club, "<p>\nclub\n"));
    main_form->open_document(club);
    type(u"x"_s);
    QVERIFY(window_form->keep_recovery_copy_for_next_start());
    const QString copy = zarvik::recovery_path();
    const QString note_path = zarvik::recovery_page_path(copy);
    QVERIFY(QFileInfo::exists(note_path));
    if (note == u"none"_s)
        QVERIFY(QFile::remove(note_path));
    end_abnormally();
    if (note == u"other size"_s)
        QVERIFY(write_file(copy, read_file(copy) + "y"));

    QString details;
    QString question;
    auto yes = zarvik_test::when_modal_appears_if([&details, &question](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (!box)
            return false;
        question = box->text();
        details = box->informativeText();
        box->button(QMessageBox::Yes)->click();
        return true;
    });
    create_forms();
    main_form->show();
    QVERIFY(*yes);
    QCOMPARE(question, u"Работа завершена некорректно!\r\nВосстановить файл?"_s);
    QVERIFY(main_form->untitled());
    QCOMPARE(window_form->windowTitle(), u"[Безымянный]"_s);
    QTRY_VERIFY(memo()->text().startsWith(u"<p>\nclub\nx"_s));
    const QString written = QFileInfo(copy).lastModified().toString(u"dd.MM.yyyy в HH:mm"_s);
    if (note == u"written"_s) {
        QCOMPARE(details, u"Копия страницы %1 записана %2."_s.arg(club, written));
    } else {
        QCOMPARE(details, u"Копия записана %1."_s.arg(written));
    }

    // The first save starts at the page's folder and name, and writes the page's own line breaks.
    const QString saved = folder_.filePath(u"restored.html"_s);
    auto dialog = zarvik_test::answer_file_dialog(saved);
    main_form->F_save->trigger();
    QVERIFY(dialog->appeared);
    if (note == u"written"_s) {
        QCOMPARE(dialog->proposed, club);
        QVERIFY(read_file(saved).startsWith("<p>\nclub\nx"));
    } else {
        QVERIFY(dialog->proposed != club);
        QVERIFY(read_file(saved).startsWith("<p>\r\nclub\r\nx"));
    }
}

void TestFileSafety::preview_and_help_for_any_page_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("previewed");
    QTest::newRow("<html lang=\"ru\">") << u"<!DOCTYPE html>\n<html lang=\"ru\">\n<p>Привет</p>"_s << true;
    QTest::newRow("<HTML>") << u"<HTML><BODY>x</BODY></HTML>"_s << true;
    QTest::newRow("<html> at the end of a line") << u"<html\n>"_s << true;
    QTest::newRow("no start tag") << u"<htmlx><p>x</p>"_s << false;
    QTest::newRow("an end tag only") << u"</html>"_s << false;
}

void TestFileSafety::preview_and_help_for_any_page()
{
    QFETCH(QString, text);
    QFETCH(bool, previewed);
    memo()->set_text(text);
    main_form->br_btn->click();
    QCOMPARE(browser_form->isVisible(), previewed);
    QCOMPARE(main_form->br_btn->isChecked(), previewed);
    main_form->ed_btn->click();
    QVERIFY(!browser_form->isVisible());

    // Help shows whatever the text (a missing help page is said in a box).
    auto box = zarvik_test::answer_message_box(QMessageBox::Ok);
    main_form->mmH->trigger();
    QVERIFY(browser_form->isVisible());
    QVERIFY(!window_form->isVisible());
}

void TestFileSafety::recovery_notice_stands_over_the_browser_view()
{
    // A folder where the recovery file should be: the write fails.
    QVERIFY(QDir().mkpath(window_form->recovery_copy_path()));
    main_form->br_btn->click();
    QVERIFY(browser_form->isVisible());
    const QList<QMessageBox *> over_browser = browser_form->findChildren<QMessageBox *>(u"notice_box"_s);
    QCOMPARE(over_browser.size(), 1);
    QVERIFY(over_browser.first()->isVisible());
    QVERIFY(window_form->findChildren<QMessageBox *>(u"notice_box"_s).isEmpty());
    QDir().rmdir(window_form->recovery_copy_path());
}

ZARVIK_TEST_MAIN(TestFileSafety)
#include "tst_file_safety.moc"
