// File commands through the real windows: New, Open, Save, Save As, Exit, encodings and the recovery file.
#include "test_environment.h"
#include "test_files.h"
#include "ui_test_support.h"

#include "core/document_file.h"
#include "core/page_template.h"
#include "core/recovery.h"
#include "ui/browser_window.h"
#include "ui/edit_window.h"
#include "ui/forms.h"
#include "ui/main_panel.h"

#include <QAbstractScrollArea>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <sys/resource.h>

using namespace Qt::StringLiterals;
using zarvik_test::read_file;
using zarvik_test::write_file;

namespace {

// Drives the program's file commands through its real windows and checks the bytes on disk, the
// editor's text, the captions and the modified and untitled flags. Answers to dialogs and boxes
// are armed before the command that shows them, because the command may return only once they are
// answered. The forms are built anew for each test and data row, while the temporary folder and
// the recovery file outlive a single test, so setup and teardown both remove the recovery file.
// The constant holds the start page as it is saved, with CR LF line ends.
const QByteArray template_bytes = "<html>\r\n<head>\r\n\t<title>Untitled</title>\r\n</head>\r\n\r\n<body>\r\n"
                                  "\r\n\r\n\r\n</body>\r\n</html>\r\n";

} // namespace

// Qt Test runs the private slots in the order declared here and pairs a slot with the one of the
// same name ending in _data, which supplies its rows. The helpers sit under plain private so that
// they are not run as tests.
class TestFiles : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void save_untitled_asks_for_a_name_then_writes_the_template();
    void cancelled_save_keeps_the_document_untitled();
    void failed_save_as_keeps_path_flags_and_captions();
    void open_converts_line_breaks_and_save_writes_crlf();
    void open_takes_a_name_without_a_dot_as_it_stands();
    void open_and_save_keep_the_encoding_data();
    void open_and_save_keep_the_encoding();
    void unencodable_characters_ask_before_writing();
    void new_page_is_saved_in_the_charset_it_declares();
    void choosing_utf8_over_a_declaration_asks_once();
    void new_discards_and_removes_the_recovery_file();
    void save_asks_before_overwriting_another_programs_change_data();
    void save_asks_before_overwriting_another_programs_change();
    void read_only_file_is_not_replaced();
    void end_from_outside_keeps_only_a_modified_text();
    void exit_asks_when_modified();
    void start_offers_the_recovery_file_data();
    void start_offers_the_recovery_file();
    void page_named_at_start_never_replaces_a_restored_text_data();
    void page_named_at_start_never_replaces_a_restored_text();
    void preview_writes_the_recovery_file();
    void drop_opens_files_and_inserts_text_data();
    void drop_opens_files_and_inserts_text();
    void open_refuses_a_page_past_the_memory_left();

private:
    // Opens a page as a user does, through the menu action and its file dialog. A QVERIFY that
    // fails in here leaves only this helper: the test is marked failed, but its remaining lines
    // still run.
    void open(const QString &path)
    {
        auto seen = zarvik_test::answer_file_dialog(path);
        main_form->F_open->trigger();
        QVERIFY(seen->appeared);
    }
    // Appends at the end of the text with one key event per character, so the editor sees as many
    // separate changes as there are letters. The key code is the upper-case letter's code, which
    // for Latin letters is Qt's own key value ('x' gives 0x58, Qt::Key_X); the character itself
    // travels in the event's text.
    void type(const QString &text)
    {
        window_form->Memo1->set_caret(window_form->Memo1->length());
        for (QChar c : text)
            QTest::sendKeyEvent(QTest::Click, window_form->Memo1, Qt::Key(c.toUpper().unicode()), QString(c),
                                Qt::NoModifier);
    }
    // Lives as long as the test object, so files written by one test are still there for the next.
    // Tests therefore use names of their own or write the file again before opening it.
    QTemporaryDir folder_;
};

void TestFiles::init()
{
    // Must come before create_forms(), which asks about a recovery file if it finds one; no answer
    // is armed here for that question.
    zarvik::remove_recovery();
    create_forms();
    main_form->show();
}

// Qt Test calls this after a failed test too, so the text may still be modified and answers may
// still be armed.
void TestFiles::cleanup()
{
    // Some tests arm an answer that is meant to stay unused. Left armed, it could be spent on a
    // box of the next test.
    zarvik_test::cancel_pending_answers();
    if (window_form) {
        window_form->set_modified(false);
        destroy_forms();
    }
    zarvik::remove_recovery();
}

void TestFiles::save_untitled_asks_for_a_name_then_writes_the_template()
{
    const QString path = folder_.filePath(u"page"_s); // typed without an extension
    // The typed name has no extension; the dialog's default suffix turns "page" into "page.html",
    // the name checked below.
    auto seen = zarvik_test::answer_file_dialog(path);
    main_form->F_save->trigger();
    QVERIFY(seen->appeared);
    QCOMPARE(seen->filters.size(), 3);
    QCOMPARE(seen->filters.constFirst(), u"Файлы HTML (*.html *.htm)"_s);
    QCOMPARE(seen->default_suffix, u"html"_s);
    const QString saved = path + u".html"_s;
    QCOMPARE(read_file(saved), template_bytes);
    // Pins the length independently of the constant: 63 characters on 11 lines, plus two bytes for
    // each of the 11 line ends, make 85.
    QCOMPARE(read_file(saved).size(), 85);
    QVERIFY(!main_form->untitled());
    QVERIFY(!window_form->modified());
    QCOMPARE(window_form->windowTitle(), u'[' + saved + u']');
    QCOMPARE(browser_form->windowTitle(), window_form->windowTitle());

    // A titled document saves without a dialog.
    type(u"x"_s);
    // The empty path cancels the dialog should one appear after all, so a wrong Save fails the
    // check below instead of waiting for input.
    auto none = zarvik_test::answer_file_dialog(QString());
    main_form->tb_save->click();
    QVERIFY(!none->appeared);
    // The letter lands behind the final CR LF of the page, since type() first moves the caret to
    // the end.
    QCOMPARE(read_file(saved), template_bytes + "x");
}

void TestFiles::cancelled_save_keeps_the_document_untitled()
{
    // An empty path stands for pressing Cancel.
    auto cancelled = zarvik_test::answer_file_dialog(QString());
    main_form->F_save->trigger();
    QVERIFY(cancelled->appeared);
    QVERIFY(main_form->untitled()); // so the next Save asks again instead of writing to an empty name
    auto again = zarvik_test::answer_file_dialog(folder_.filePath(u"b.html"_s));
    main_form->F_save->trigger();
    QVERIFY(again->appeared);
    QVERIFY(!main_form->untitled());

    // Save As while untitled sets the path but keeps untitled: the next Save shows the dialog again,
    // proposing the same name.
    main_form->F_new->trigger();
    const QString a = folder_.filePath(u"a.html"_s);
    auto first = zarvik_test::answer_file_dialog(a);
    main_form->F_saveas->trigger();
    QVERIFY(main_form->untitled());
    // New leaves an empty text, not the start page, so this letter is the whole document and the
    // file checked at the end holds one byte.
    type(u"y"_s);
    auto second = zarvik_test::answer_file_dialog(a);
    main_form->F_save->trigger();
    QVERIFY(second->appeared);
    QCOMPARE(second->proposed, a);
    QCOMPARE(read_file(a), QByteArray("y"));
}

void TestFiles::failed_save_as_keeps_path_flags_and_captions()
{
    const QString good = folder_.filePath(u"good.html"_s);
    // A first, successful Save As gives the document a path and a caption. The failing one must
    // then leave both alone, along with the modified flag set by the letter typed after it.
    auto first = zarvik_test::answer_file_dialog(good);
    main_form->F_saveas->trigger();
    type(u"z"_s);
    // A folder standing where the file would go: no file can be created there, even by root.
    const QString bad = folder_.filePath(u"taken.html"_s);
    QVERIFY(QDir().mkpath(bad));
    QString error;
    auto dialog = zarvik_test::answer_file_dialog(bad);
    auto box = zarvik_test::answer_message_box(QMessageBox::Ok, &error);
    main_form->F_saveas->trigger();
    // The box may come after the command has returned, so the test keeps the event loop running
    // until the text is filled in, for five seconds at most.
    QTRY_VERIFY_WITH_TIMEOUT(!error.isEmpty(), 5000);
    QVERIFY2(error.startsWith(u"Не удалось создать файл "_s) && error.endsWith(u'.'), qPrintable(error));
    QCOMPARE(main_form->document_path(), good);
    QCOMPARE(window_form->windowTitle(), u'[' + good + u']');
    QVERIFY(window_form->modified());
    // The folder in the way must survive: a failed save may not clear the name it could not use.
    QVERIFY(QFileInfo(bad).isDir());
}

void TestFiles::open_converts_line_breaks_and_save_writes_crlf()
{
    const QString path = folder_.filePath(u"mixed.html"_s);
    // Three breaks, one each of LF, CR and CR LF, separate four lines. The editor holds each of
    // them as a single \n.
    QVERIFY(write_file(path, "a\nb\rc\r\nd"));
    open(path);
    QCOMPARE(window_form->Memo1->text(), u"a\nb\nc\nd"_s);
    QCOMPARE(window_form->Memo1->line_count(), 4);
    QVERIFY(!window_form->modified());
    QVERIFY(!main_form->untitled());
    QCOMPARE(window_form->windowTitle(), u'[' + path + u']');
    // One of each kind: the tie goes to CR LF.
    main_form->F_save->trigger();
    // Save wrote although the text was unmodified, and it gave every line the same kind of break
    // instead of restoring the original mixture.
    QCOMPARE(read_file(path), QByteArray("a\r\nb\r\nc\r\nd"));
}

// The open dialog adds ".html" to a typed name only when no file has that name as it stands.
void TestFiles::open_takes_a_name_without_a_dot_as_it_stands()
{
    // A folder of its own, because the shared one may already hold a page.html from another test.
    // Here it is certain that "notes" exists without an extension and that "page" exists only with
    // one.
    QTemporaryDir folder;
    QVERIFY(write_file(folder.filePath(u"notes"_s), "<p>notes</p>"));
    QVERIFY(write_file(folder.filePath(u"page.html"_s), "<p>page</p>"));
    auto failed = zarvik_test::answer_message_box(QMessageBox::Ok); // a failing open must not hang the test
    open(folder.filePath(u"notes"_s));
    QCOMPARE(window_form->windowTitle(), u'[' + folder.filePath(u"notes"_s) + u']');
    QCOMPARE(window_form->Memo1->text(), u"<p>notes</p>"_s);
    // No file is called "page", so ".html" is added and page.html opens. With "notes" above the
    // bare name matched and was kept.
    open(folder.filePath(u"page"_s));
    QCOMPARE(window_form->windowTitle(), u'[' + folder.filePath(u"page.html"_s) + u']');
    QCOMPARE(window_form->Memo1->text(), u"<p>page</p>"_s);
    QVERIFY(!*failed);
}

void TestFiles::open_and_save_keep_the_encoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    const QString russian = u"Привет, мир"_s;
    QByteArray cp1251;
    // The letters from U+0410 to U+044F lie in the same order at 0xC0 to 0xFF in windows-1251, so
    // an offset is enough: П is U+041F and becomes 0xC0 + 0x0F = 0xCF. The letter ё is outside
    // that run and would come out wrong, so the sample text must not contain it.
    for (QChar c : russian)
        cp1251 += c.unicode() < 0x80 ? char(c.unicode()) : char(c.unicode() - 0x0410 + 0xC0);
    QTest::newRow("windows-1251 without a declaration") << cp1251 << russian;
    QTest::newRow("windows-1251 declared") << QByteArray("<meta charset=\"windows-1251\">") + cp1251
                                           << u"<meta charset=\"windows-1251\">"_s + russian;
    QTest::newRow("UTF-8") << russian.toUtf8() << russian;
    // The bytes decide here: text that is valid UTF-8 is read as such although the page declares
    // another charset, and saving must not convert it to the declared one.
    QTest::newRow("UTF-8 declaring windows-1251")
        << QByteArray("<meta charset=\"windows-1251\">") + russian.toUtf8()
        << u"<meta charset=\"windows-1251\">"_s + russian;
    // The mark is absent from the editor's text but must be back in the saved file, so it has to
    // be remembered apart from the text.
    QTest::newRow("UTF-8 with a byte-order mark") << QByteArray("\xEF\xBB\xBF") + russian.toUtf8() << russian;
    // The length 6 is given because a plain C string would end at the NUL after the first letter.
    // Read as windows-1251, 0xFF is я and 0xC3 is Г, so the six bytes become six characters.
    QTest::newRow("invalid UTF-8 and NUL bytes")
        << QByteArray("a\0\xFF\xC3(b", 6) << u"a"_s + QChar(0) + u"яГ(b"_s;
}

// Opens and saves without an edit, so any difference in the bytes comes from decoding and encoding
// alone. No row contains a line break, which saving could change.
void TestFiles::open_and_save_keep_the_encoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    const QString path = folder_.filePath(u"enc.html"_s);
    QVERIFY(write_file(path, bytes));
    open(path);
    // With a NUL in the text only the length is compared; what the editor holds in its place is
    // left open. The saved bytes below still show that the NUL itself is not lost.
    QCOMPARE(window_form->Memo1->text().size(), text.size());
    if (!text.contains(QChar(0)))
        QCOMPARE(window_form->Memo1->text(), text);
    main_form->F_save->trigger();
    QCOMPARE(read_file(path), bytes); // byte-identical
}

void TestFiles::unencodable_characters_ask_before_writing()
{
    const QString path = folder_.filePath(u"cp.html"_s);
    // Six bytes, one per letter. They are not valid UTF-8, so the page opens as windows-1251,
    // which has no code for the Chinese character typed next.
    const QByteArray original("\xCF\xF0\xE8\xE2\xE5\xF2"); // "Привет" in windows-1251
    QVERIFY(write_file(path, original));
    open(path);
    type(u"中"_s);
    QString question;
    auto no = zarvik_test::answer_message_box(QMessageBox::No, &question);
    main_form->F_save->trigger();
    QVERIFY(*no);
    QVERIFY(question.contains(u"UTF-8"_s));
    QCOMPARE(read_file(path), original); // nothing written
    // After No the text still counts as modified, so the second Save meets the same question
    // again.
    QVERIFY(window_form->modified());
    auto yes = zarvik_test::answer_message_box(QMessageBox::Yes);
    main_form->F_save->trigger();
    QVERIFY(*yes);
    // Yes converts the whole page, not just the new character: the six letters that took one byte
    // each now take two.
    QCOMPARE(read_file(path), u"Привет中"_s.toUtf8());
    QVERIFY(!window_form->modified());
}

void TestFiles::new_page_is_saved_in_the_charset_it_declares()
{
    main_form->F_new->trigger();
    const QString page = u"<meta charset=\"windows-1251\">\n<p>Привет, мир</p>"_s;
    // New has left the text empty, so the declaration inserted here is the only thing that can
    // tell the program which charset to write.
    window_form->Memo1->insert_text(page);
    const QByteArray bytes =
        "<meta charset=\"windows-1251\">\r\n<p>\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0</p>";
    // The recovery copy goes through the same choice of charset and line breaks as a real save,
    // hence one expected value for both files.
    QVERIFY(window_form->write_recovery_copy());
    QCOMPARE(read_file(zarvik::recovery_path()), bytes); // restored, it reads as the saved file does
    const QString path = folder_.filePath(u"declared.html"_s);
    auto seen = zarvik_test::answer_file_dialog(path);
    main_form->F_save->trigger();
    QVERIFY(seen->appeared);
    QCOMPARE(read_file(path), bytes);

    // Empties the editor first, so that the comparison below can only succeed with text read back
    // from the file.
    main_form->F_new->trigger();
    open(path);
    QCOMPARE(window_form->Memo1->text(), page);
}

// Characters the declared charset lacks: the question says the declaration will not fit, the file becomes
// UTF-8 as chosen, and later saves keep UTF-8 without asking again until the declaration changes.
void TestFiles::choosing_utf8_over_a_declaration_asks_once()
{
    const QString path = folder_.filePath(u"chosen.html"_s);
    QVERIFY(write_file(path, "<meta charset=\"windows-1251\"><p>\xCF\xF0\xE8\xE2\xE5\xF2</p>"));
    open(path);
    type(u"中"_s);
    QString question;
    auto yes = zarvik_test::answer_message_box(QMessageBox::Yes, &question);
    main_form->F_save->trigger();
    QVERIFY(*yes);
    QVERIFY2(question.contains(u"объявляет кодировку windows-1251"_s), qPrintable(question));
    // The old declaration stays in the text, so the file now says windows-1251 but holds UTF-8.
    // Opening it again at the end shows that it is still read correctly.
    const QString text = u"<meta charset=\"windows-1251\"><p>Привет</p>中"_s;
    QCOMPARE(read_file(path), text.toUtf8());

    type(u"x"_s);
    // Armed only to detect a question. If one came, No would answer it, the flag would be set and
    // the check below would fail.
    auto unexpected = zarvik_test::answer_message_box(QMessageBox::No);
    main_form->F_save->trigger();
    QVERIFY(!*unexpected);
    QCOMPARE(read_file(path), text.toUtf8() + "x");

    main_form->F_new->trigger();
    open(path);
    QCOMPARE(window_form->Memo1->text(), text + u"x"_s);
}

// Discard must drop both copies of the text, the one in the editor and the one in the recovery
// file; otherwise the next start would offer text the user has thrown away.
void TestFiles::new_discards_and_removes_the_recovery_file()
{
    type(u"abc"_s);
    QVERIFY(window_form->write_recovery_copy());
    QVERIFY(zarvik::recovery_exists());
    auto discarded = zarvik_test::answer_message_box(QMessageBox::Discard);
    main_form->F_new->trigger();
    QVERIFY(*discarded);
    QCOMPARE(window_form->Memo1->text(), QString());
    QVERIFY(!window_form->modified());
    QVERIFY(main_form->untitled());
    QCOMPARE(window_form->windowTitle(), u"[Безымянный]"_s);
    QVERIFY(!zarvik::recovery_exists());
}

void TestFiles::save_asks_before_overwriting_another_programs_change_data()
{
    // Both ways of changing the file must be noticed. Writing in place keeps the same file and
    // alters its content, while renaming puts a different file under the name.
    QTest::addColumn<bool>("by_rename"); // as editors and version control write: a new file over the name
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::newRow("in place, No") << false << QMessageBox::No;
    QTest::newRow("by rename, No") << true << QMessageBox::No;
    QTest::newRow("in place, Yes") << false << QMessageBox::Yes;
}

void TestFiles::save_asks_before_overwriting_another_programs_change()
{
    QFETCH(bool, by_rename);
    QFETCH(QMessageBox::StandardButton, answer);

    const QString path = folder_.filePath(u"shared.html"_s);
    QVERIFY(write_file(path, "<html>first</html>"));
    open(path);
    type(u"ж"_s);
    // Our own save is no change by others: no question.
    auto unasked = zarvik_test::answer_message_box(QMessageBox::No);
    main_form->F_save->trigger();
    QVERIFY(!*unasked);
    // The unused No has to go before the next answer is armed, or it could take the box meant for
    // that one.
    zarvik_test::cancel_pending_answers();
    type(u"ё"_s);

    QTest::qWait(20); // a later time stamp than our save's
    const QByteArray theirs = "<html>written by another program</html>";
    if (by_rename) {
        const QString other = folder_.filePath(u"other.html"_s);
        QVERIFY(write_file(other, theirs));
        // QFile::rename() does not overwrite an existing file, so the name must be freed first.
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::rename(other, path));
    } else {
        QVERIFY(write_file(path, theirs));
    }
    QString question;
    auto asked = zarvik_test::answer_message_box(answer, &question);
    main_form->F_save->trigger();
    QVERIFY(*asked);
    QVERIFY(question.contains(u"изменён другой программой"_s));
    // No keeps both versions: theirs on disk and ours in the editor, still marked modified so that
    // it can be saved elsewhere.
    if (answer == QMessageBox::No) {
        QCOMPARE(read_file(path), theirs);
        QVERIFY(window_form->modified());
        QCOMPARE(window_form->Memo1->text(), u"<html>first</html>жё"_s);
    } else {
        // The page was plain ASCII with no declaration, so the Cyrillic letters are written as
        // UTF-8 without a question about encoding.
        QCOMPARE(read_file(path), "<html>first</html>жё"_ba);
        QVERIFY(!window_form->modified());
    }
}

void TestFiles::read_only_file_is_not_replaced()
{
    const QString path = folder_.filePath(u"read-only.html"_s);
    QVERIFY(write_file(path, "<html>keep</html>"));
    // Only the file is made read-only; the folder stays writable. A save that wrote a new file and
    // renamed it over this one would therefore get past the protection, which the content and
    // permission checks below would reveal.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    open(path);
    type(u"x"_s);
    QString message;
    auto error = zarvik_test::answer_message_box(QMessageBox::Ok, &message);
    main_form->F_save->trigger();
    QVERIFY(*error);
    QCOMPARE(message, u"Не удалось создать файл %1."_s.arg(QDir::toNativeSeparators(path)));
    QCOMPARE(read_file(path), "<html>keep</html>"_ba);
    QVERIFY(!(QFileInfo(path).permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther)));
    QVERIFY(window_form->modified());
}

// A signal or the session's end: a modified text stays in the recovery file, up to its last change; an
// unmodified one leaves nothing to offer.
void TestFiles::end_from_outside_keeps_only_a_modified_text()
{
    // Ten separate key events, since type() sends one per letter.
    type(u"0123456789"_s);
    QVERIFY(!zarvik::recovery_exists()); // ten changes: no copy yet
    // Writes the copy at once, whatever the number of changes so far. The start page stands before
    // the digits because the forms open with it.
    QVERIFY(window_form->keep_recovery_copy_for_next_start());
    QCOMPARE(read_file(zarvik::recovery_path()), template_bytes + "0123456789");

    const QString path = folder_.filePath(u"saved.html"_s);
    auto saved = zarvik_test::answer_file_dialog(path);
    main_form->F_save->trigger();
    QVERIFY(saved->appeared);
    QVERIFY(!window_form->modified());
    // Having nothing to keep counts as success: the call returns true and no recovery file is
    // left.
    QVERIFY(window_form->keep_recovery_copy_for_next_start());
    QVERIFY(!zarvik::recovery_exists());
}

// Goes through both ways out, the Exit command answered No and the window's close() answered Yes.
// Refusing must keep the window, the text and the recovery file; agreeing removes the recovery
// file, so the next start has nothing to offer.
void TestFiles::exit_asks_when_modified()
{
    type(u"q"_s);
    QVERIFY(window_form->write_recovery_copy());
    QString question;
    auto no = zarvik_test::answer_message_box(QMessageBox::No, &question);
    main_form->F_exit->trigger();
    QVERIFY(*no);
    QCOMPARE(question, u"Файл [Безымянный] изменен!\r\nПодтверждаете выход?"_s);
    QVERIFY(main_form->isVisible());
    QVERIFY(window_form->modified());
    QVERIFY(zarvik::recovery_exists());
    auto yes = zarvik_test::answer_message_box(QMessageBox::Yes);
    main_form->close();
    QVERIFY(*yes);
    QVERIFY(!main_form->isVisible());
    QVERIFY(!zarvik::recovery_exists());
}

void TestFiles::start_offers_the_recovery_file_data()
{
    QTest::addColumn<bool>("restore");
    QTest::newRow("Yes restores") << true;
    QTest::newRow("No deletes") << false;
}

void TestFiles::start_offers_the_recovery_file()
{
    QFETCH(bool, restore);
    // The forms made by init() are taken down so that creating them again plays the part of a new
    // start, this time with a recovery file in place.
    window_form->set_modified(false);
    destroy_forms();
    QVERIFY(QDir().mkpath(zarvik::recovery_folder()));
    QVERIFY(write_file(zarvik::recovery_path(), "<html>\r\nrecovered\r\n"));
    QString question;
    // Has to be armed before create_forms(), because the question is asked and answered inside
    // that call.
    auto answered = zarvik_test::answer_message_box(restore ? QMessageBox::Yes : QMessageBox::No, &question);
    create_forms();
    QVERIFY(*answered);
    QCOMPARE(question, u"Работа завершена некорректно!\r\nВосстановить файл?"_s);
    if (restore) {
        QCOMPARE(window_form->Memo1->text(), u"<html>\nrecovered\n"_s);
        QVERIFY(window_form->modified());
        // The recovery file does not say where the text came from, so it returns as an untitled,
        // modified document that Save will ask a name for.
        QVERIFY(main_form->untitled());
        QCOMPARE(window_form->windowTitle(), u"[Безымянный]"_s);
        QVERIFY(zarvik::recovery_exists()); // left in place
    } else {
        QCOMPARE(window_form->Memo1->text(), zarvik::page_template());
        QVERIFY(!window_form->modified());
        QVERIFY(!zarvik::recovery_exists());
    }
}

void TestFiles::page_named_at_start_never_replaces_a_restored_text_data()
{
    QTest::addColumn<bool>("restore");
    QTest::newRow("restored: the page waits") << true;
    QTest::newRow("not restored: the page opens") << false;
}

// Starts the program with both a recovery file and a page to open. A restored text is not saved
// anywhere else, so it takes precedence and the page is only mentioned in a notice; after No the
// page opens normally.
void TestFiles::page_named_at_start_never_replaces_a_restored_text()
{
    QFETCH(bool, restore);
    const QString page = folder_.filePath(u"named.html"_s);
    QVERIFY(write_file(page, "<html>named</html>"));
    window_form->set_modified(false);
    destroy_forms();
    QVERIFY(QDir().mkpath(zarvik::recovery_folder()));
    QVERIFY(write_file(zarvik::recovery_path(), "<html>\r\nrecovered\r\n"));
    auto answered = zarvik_test::answer_message_box(restore ? QMessageBox::Yes : QMessageBox::No);
    create_forms();
    QVERIFY(*answered);
    open_start_page(page);
    // The notice is looked up after open_start_page() has returned, so it must be a box that stays
    // open without blocking the caller. It is a child of the editor window and names the page that
    // was not opened.
    const QList<QMessageBox *> notices = window_form->findChildren<QMessageBox *>();
    if (restore) {
        QCOMPARE(window_form->Memo1->text(), u"<html>\nrecovered\n"_s);
        QVERIFY(main_form->untitled());
        QCOMPARE(notices.size(), 1);
        QVERIFY(notices.first()->text().contains(page));
    } else {
        QCOMPARE(window_form->Memo1->text(), u"<html>named</html>"_s);
        QVERIFY(!main_form->untitled());
        QVERIFY(notices.isEmpty());
    }
}

void TestFiles::preview_writes_the_recovery_file()
{
    type(u"p"_s);
    QVERIFY(!zarvik::recovery_exists());
    // Switching to the preview writes the current text to the recovery file, even after a single
    // change, and shows the browser window in place of the editor.
    main_form->br_btn->click();
    QVERIFY(zarvik::recovery_exists());
    QCOMPARE(read_file(zarvik::recovery_path()), template_bytes + "p");
    QVERIFY(browser_form->isVisible());
    QVERIFY(!window_form->isVisible());
    main_form->ed_btn->click();
    QVERIFY(window_form->isVisible());
    // Without an html start tag the toggle springs back and nothing is written.
    zarvik::remove_recovery();
    // A tag whose name merely begins with "html" does not count, and neither does the closing tag,
    // so the preview is refused.
    window_form->Memo1->set_text(u"<htmlx></html>"_s);
    main_form->br_btn->click();
    QVERIFY(main_form->ed_btn->isChecked());
    QVERIFY(!browser_form->isVisible());
    QVERIFY(!zarvik::recovery_exists());
}

void TestFiles::drop_opens_files_and_inserts_text_data()
{
    QTest::addColumn<bool>("onto_strip");
    QTest::addColumn<QStringList>("urls"); // "PAGE" and "MISSING" stand for files in the test's folder
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("opened");   // the document path after the drop, "" for still untitled
    // The start page begins with <html>, so that prefix shows an untouched text, and dropped text
    // must stand directly before it.
    QTest::addColumn<QString>("inserted"); // what the editor's text starts with after the drop
    QTest::addColumn<QString>("error");    // the start of the error box's text, if one is expected

    const QString page = u"PAGE"_s;
    // A file manager sends the file's URL and often its path as text too: the file wins.
    QTest::newRow("file onto the editor")
        << false << QStringList{page} << u"PAGE"_s << page << u"<p>"_s << QString();
    QTest::newRow("file onto the strip")
        << true << QStringList{page} << QString() << page << u"<p>"_s << QString();
    // The web link is passed over and the search stops at the first local file; the missing file
    // behind it must not cause an error.
    QTest::newRow("the first local file among links")
        << false << QStringList{u"https://example.org/a.html"_s, page, u"MISSING"_s} << QString() << page
        << u"<p>"_s << QString();
    QTest::newRow("missing file: the Open command's error")
        << false << QStringList{u"MISSING"_s} << QString() << QString() << u"<html>"_s
        << u"Не удалось открыть файл "_s;
    QTest::newRow("text onto the editor")
        << false << QStringList() << u"<b>жирный</b>"_s << QString() << u"<b>жирный</b><html>"_s << QString();
    // With no local file among the addresses, the drop is treated as text and leaves the document
    // untitled.
    QTest::newRow("a web link is text")
        << false << QStringList{u"https://example.org/"_s} << u"https://example.org/"_s << QString()
        << u"https://example.org/<html>"_s << QString();
}

void TestFiles::drop_opens_files_and_inserts_text()
{
    QFETCH(bool, onto_strip);
    QFETCH(QStringList, urls);
    QFETCH(QString, text);
    QFETCH(QString, opened);
    QFETCH(QString, inserted);
    QFETCH(QString, error);
    const QString page = folder_.filePath(u"dropped page.html"_s);
    QVERIFY(zarvik_test::write_file(page, "<p>\n"));
    // Turns the placeholders into real paths, which the data function avoids building itself. An
    // empty string stays empty, which is also the path expected of an untitled document.
    const auto real = [&](QString name) {
        return name.replace(u"PAGE"_s, page).replace(u"MISSING"_s, folder_.filePath(u"missing.html"_s));
    };
    QMimeData data;
    QList<QUrl> addresses;
    for (const QString &url : std::as_const(urls))
        addresses.append(url.startsWith(u"http"_s) ? QUrl(url) : QUrl::fromLocalFile(real(url)));
    // A format is set only when the row has something for it, so the program sees just the formats
    // such a source would offer.
    if (!addresses.isEmpty())
        data.setUrls(addresses);
    if (!text.isEmpty())
        data.setText(real(text));

    // Where the window system delivers a drag: a scrolling editor gets it on its viewport; the strip's
    // tool bar and buttons take no drops, so it goes to the strip itself.
    QWidget *target = main_form;
    if (!onto_strip) {
        auto *scrolling = qobject_cast<QAbstractScrollArea *>(window_form->Memo1);
        target = scrolling ? scrolling->viewport() : window_form->Memo1;
    }
    QString error_text;
    // Armed for every row: rows with an error need the answer, and for the others the last check
    // demands that it was never used.
    auto box = zarvik_test::answer_message_box(QMessageBox::Ok, &error_text);
    const QPoint place(2, 2); // before the first character
    // The three events follow the order of a real drag: enter, move, drop. Copy and move are both
    // offered, so the choice between them is left to the program.
    QDragEnterEvent enter(place, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QVERIFY(enter.isAccepted());
    QDragMoveEvent move(place, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QVERIFY(move.isAccepted());
    QDropEvent drop(place, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    QVERIFY(drop.isAccepted());
    // A file is copied, never moved: after a move its file manager would delete it.
    if (!opened.isEmpty() || !error.isEmpty())
        QCOMPARE(drop.dropAction(), Qt::CopyAction);

    if (!error.isEmpty()) {
        QTRY_VERIFY(*box);
        QVERIFY2(error_text.startsWith(error), qPrintable(error_text));
    }
    // The path is polled because the file may be opened only after the drop event has been
    // handled.
    QTRY_COMPARE(main_form->document_path(), real(opened));
    QCOMPARE(main_form->untitled(), opened.isEmpty());
    QCOMPARE(window_form->windowTitle(), opened.isEmpty() ? u"[Безымянный]"_s : u'[' + page + u']');
    QVERIFY2(window_form->document_text().text().startsWith(inserted),
             qPrintable(window_form->document_text().text()));
    // Only inserted text modifies the document. Opening a file gives an unmodified page, and a
    // failed open leaves the start page as it was.
    QCOMPARE(window_form->modified(), opened.isEmpty() && error.isEmpty());
    QVERIFY(!error.isEmpty() || !*box);
}

// A 200 MB page (sparse) under an address-space limit (ulimit -v) that leaves 600 MB: refused with a message,
// the editor's text and file state as they were, and the program goes on.
void TestFiles::open_refuses_a_page_past_the_memory_left()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__has_feature) && __has_feature(address_sanitizer)
    QSKIP("the sanitizer's own reservations do not mix with an address-space limit");
#endif
    const QString path = folder_.filePath(u"huge.html"_s);
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<html>");
        // Growing the file by resize() leaves a hole instead of written data, so it takes hardly
        // any disk space although it reads as 209,715,200 bytes.
        QVERIFY(file.resize(qint64(200) * 1024 * 1024));
    }
    const QByteArray status = read_file(u"/proc/self/status"_s);
    const qsizetype at = status.indexOf("VmSize:");
    QVERIFY(at >= 0);
    // The line reads like "VmSize:  1000 kB". Skipping the 7 characters of the label, trimming and
    // taking the first word gives 1000, and times 1024 that is 1,024,000 bytes.
    const qint64 used =
        status.mid(at + 7, status.indexOf('\n', at) - at - 7).trimmed().split(' ').first().toLongLong() *
        1024;
    QString error;
    auto box = zarvik_test::answer_message_box(QMessageBox::Ok, &error);
    rlimit saved{};
    QCOMPARE(::getrlimit(RLIMIT_AS, &saved), 0);
    rlimit lowered = saved;
    // Only the soft limit is lowered, so the process may raise it again without privileges. It
    // counts all address space, which is why the amount already in use is added to the 600 MB.
    lowered.rlim_cur = rlim_t(used + qint64(600) * 1024 * 1024);
    QCOMPARE(::setrlimit(RLIMIT_AS, &lowered), 0);
    // Called directly so that no file dialog has to run under the limit. Nothing between setting
    // and restoring the limit can end the test early, or the low limit would stay in force.
    main_form->open_document(path); // as Open does once its dialog is answered
    ::setrlimit(RLIMIT_AS, &saved);
    // Waits for the box with the old limit back in place, so showing it has enough memory.
    QTRY_VERIFY_WITH_TIMEOUT(!error.isEmpty(), 5000);
    QCOMPARE(error, zarvik::file_error_message(zarvik::FileError::NoMemory, path) + u'.');
    QCOMPARE(window_form->Memo1->text(), zarvik::page_template());
    QVERIFY(main_form->untitled());
    QCOMPARE(window_form->windowTitle(), u"[Безымянный]"_s);
}

// The class with Q_OBJECT is defined in this source file, so the generated .moc has to be included
// after it; without it the program would not link.
ZARVIK_TEST_MAIN(TestFiles)
#include "tst_files.moc"
