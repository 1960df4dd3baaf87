// The editor window: template, bookkeeping, Undo, autosave, and snippet insertion through gen.
#include "test_environment.h"
#include "test_files.h"
#include "ui_test_support.h"

#include "core/line_breaks.h"
#include "core/page_template.h"
#include "core/recovery.h"
#include "ui/browser_window.h"
#include "ui/edit_window.h"
#include "ui/forms.h"
#include "ui/main_panel.h"

#include <QClipboard>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

class TestEditor : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void starts_on_the_template();
    void autosave_on_the_25th_change();
    void undo_toggles_between_two_states();
    void undo_before_any_change_empties_the_editor();
    void snippet_replaces_selection_as_one_change();
    void snippet_leaves_clipboard_alone_data();
    void snippet_leaves_clipboard_alone();
    void snippet_with_browser_view_shown();
    void tab_inserts_nothing_and_long_lines_stay_whole();
    void document_copy_follows_every_kind_of_edit();
    void edit_while_a_large_page_is_prepared_keeps_it_data();
    void edit_while_a_large_page_is_prepared_keeps_it();
    void own_undo_keeps_the_document_modified();
    void failing_recovery_file_is_reported_once_and_takes_no_keys();

private:
    static EditorView *memo() { return window_form->Memo1; }
    static void insert(const QString &snippet)
    {
        main_form->edit_tmp1->setText(snippet);
        main_form->gen();
    }
};

namespace {

// The notices shown beside the editor, by icon.
int notices(QMessageBox::Icon icon)
{
    int count = 0;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(window))
            count += box->isVisible() && box->icon() == icon;
    return count;
}

} // namespace

void TestEditor::init()
{
    zarvik::remove_recovery();
    create_forms();
    main_form->show();
}

void TestEditor::cleanup()
{
    zarvik_test::cancel_pending_answers();
    window_form->set_modified(false);
    destroy_forms();
    zarvik::remove_recovery();
}

void TestEditor::starts_on_the_template()
{
    QCOMPARE(memo()->text(), zarvik::page_template());
    QCOMPARE(memo()->line_count(), 12); // eleven lines and the empty one after the last break
    QVERIFY(!window_form->modified());
    QCOMPARE(window_form->change_count(), 0);
    QCOMPARE(window_form->current_text(), zarvik::page_template());
    QCOMPARE(window_form->previous_text(), QString());
    QCOMPARE(window_form->windowTitle(), u"[Безымянный]"_s);
}

void TestEditor::autosave_on_the_25th_change()
{
    memo()->setFocus();
    memo()->set_caret(memo()->length());
    QTest::keyClicks(memo(), u"abcdefghijklmnopqrstuvwx"_s); // 24 keystrokes
    QCOMPARE(window_form->change_count(), 24);
    QVERIFY(!zarvik::recovery_exists());
    QTest::keyClick(memo(), Qt::Key_Y);
    QCOMPARE(window_form->change_count(), 0);
    // Written in the background, from the text as it stood at the 25th change.
    QTest::keyClicks(memo(), u"z"_s);
    QTRY_VERIFY(zarvik::recovery_exists());
    window_form->wait_for_recovery_copy();
    QFile file(zarvik::recovery_path());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray expected = zarvik::page_template().toUtf8().replace("\n", "\r\n");
    expected += "abcdefghijklmnopqrstuvwxy";
    QCOMPARE(file.readAll(), expected);
}

void TestEditor::undo_toggles_between_two_states()
{
    memo()->set_caret(memo()->length());
    QTest::keyClick(memo(), Qt::Key_Z, Qt::NoModifier, 0);
    const QString typed = memo()->text();
    QCOMPARE(typed, zarvik::page_template() + u'z');
    main_form->E_undo->trigger();
    QCOMPARE(memo()->text(), zarvik::page_template());
    QVERIFY(window_form->modified());
    QCOMPARE(memo()->caret_position(), 0);
    QVERIFY(!memo()->has_selection());
    main_form->E_undo->trigger();
    QCOMPARE(memo()->text(), typed);
    main_form->tb_undo->click(); // the tool bar runs the same command
    QCOMPARE(memo()->text(), zarvik::page_template());
}

void TestEditor::undo_before_any_change_empties_the_editor()
{
    main_form->E_undo->trigger();
    QCOMPARE(memo()->text(), QString());
    QVERIFY(window_form->modified());
    main_form->E_undo->trigger();
    QCOMPARE(memo()->text(), zarvik::page_template());
}

void TestEditor::snippet_replaces_selection_as_one_change()
{
    memo()->set_text(u"<body>abc</body>"_s);
    const int before = window_form->change_count();
    memo()->set_selection(6, 9);
    insert(u"<b></b>"_s);
    QCOMPARE(memo()->text(), u"<body><b></b></body>"_s);
    QCOMPARE(memo()->caret_position(), 13); // after "</b>", never between the tags
    QCOMPARE(window_form->change_count(), before + 1);
    QVERIFY(window_form->modified());
    QVERIFY(main_form->edit_tmp1->text().isEmpty());
    // One insertion is one Undo step.
    main_form->E_undo->trigger();
    QCOMPARE(memo()->text(), u"<body>abc</body>"_s);

    // A multi-line snippet arrives with all its line breaks.
    memo()->set_caret(memo()->length());
    insert(u"<table>\r\n <tr>\r\n </tr>\r\n</table>"_s);
    QVERIFY(memo()->text().endsWith(u"</body><table>\n <tr>\n </tr>\n</table>"_s));
    const QByteArray bytes = window_form->document_text().to_utf8_crlf();
    QVERIFY(bytes.endsWith("</body><table>\r\n <tr>\r\n </tr>\r\n</table>"));
}

void TestEditor::snippet_leaves_clipboard_alone_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("text") << u"text"_s;
    QTest::newRow("multi-line text") << u"lines"_s;
    QTest::newRow("picture") << u"image"_s;
    QTest::newRow("empty") << u"empty"_s;
}

void TestEditor::snippet_leaves_clipboard_alone()
{
    QFETCH(QString, kind);
    QClipboard *clipboard = QGuiApplication::clipboard();
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    if (kind == u"text")
        clipboard->setText(u"keep"_s);
    else if (kind == u"lines")
        clipboard->setText(u"first\nsecond\nthird"_s);
    else if (kind == u"image")
        clipboard->setImage(picture);
    else
        clipboard->clear();
    auto formats_now = [clipboard] {
        const QMimeData *data = clipboard->mimeData();
        return data ? data->formats() : QStringList();
    };
    const QStringList formats = formats_now();
    const QString text = clipboard->text();

    memo()->set_caret(memo()->length());
    insert(u"<p></p>"_s);
    QVERIFY(memo()->text().endsWith(u"<p></p>"_s));
    QCOMPARE(formats_now(), formats);
    QCOMPARE(clipboard->text(), text);
    if (kind == u"image")
        QCOMPARE(clipboard->image().pixelColor(1, 1), QColor(Qt::red));
}

void TestEditor::snippet_with_browser_view_shown()
{
    window_form->hide();
    browser_form->show();
    auto box = zarvik_test::answer_message_box(QMessageBox::Ok);
    memo()->set_caret(memo()->length());
    insert(u"<br>"_s);
    // An error box would have been shown and answered inside the insertion, or from an event it posted.
    QCoreApplication::sendPostedEvents();
    QVERIFY(!*box); // no error box: the insertion succeeded
    QVERIFY(memo()->text().endsWith(u"<br>"_s));
    QVERIFY(main_form->edit_tmp1->text().isEmpty());
}

void TestEditor::tab_inserts_nothing_and_long_lines_stay_whole()
{
    memo()->window()->show();
    memo()->window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(memo()->window()));
    memo()->setFocus();
    memo()->set_caret(memo()->length());
    const QString before = memo()->text();
    // With the text a keyboard sends, so that nothing but the control's own rule keeps it out.
    QCOMPARE(QApplication::focusWidget(), memo());
    QTest::sendKeyEvent(QTest::Click, memo(), Qt::Key_Tab, u"\t"_s, Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Click, memo(), Qt::Key_Backtab, QString(), Qt::ShiftModifier);
    QCOMPARE(memo()->text(), before);
    QCOMPARE(QApplication::focusWidget(), memo()); // the focus stays: the editor is its window's only control

    memo()->set_text(QString(300, u'x'));
    QCOMPARE(memo()->line_count(), 1);
    // No wrapping: the line runs on past the right edge, reached by the horizontal scroll bar.
    QVERIFY(memo()->horizontalScrollBar()->maximum() > 0);
    QVERIFY(memo()->position_at(QPoint(memo()->viewport()->width() - 2, 2)) < memo()->length());
    memo()->set_caret(memo()->length());
    memo()->ensure_caret_visible();
    QVERIFY(memo()->horizontalScrollBar()->value() > 0);
    QVERIFY(memo()->viewport()->rect().contains(memo()->caret_rect()));
}

void TestEditor::document_copy_follows_every_kind_of_edit()
{
    // Keystrokes, Enter, deletions, the control's own undo and paste: the program's copy stays equal.
    QRandomGenerator random(7);
    memo()->setFocus();
    QGuiApplication::clipboard()->setText(u"вставка\nс переносом"_s);
    for (int step = 0; step < 300; ++step) {
        const qsizetype position = random.bounded(memo()->length() + 1);
        memo()->set_caret(position);
        if (random.bounded(5) == 0)
            memo()->set_selection(position, random.bounded(memo()->length() + 1));
        switch (random.bounded(8)) {
        case 0:
            QTest::keyClick(memo(), Qt::Key_Return);
            break;
        case 1:
            QTest::keyClick(memo(), Qt::Key_Backspace);
            break;
        case 2:
            QTest::keyClick(memo(), Qt::Key_Delete);
            break;
        case 3:
            QTest::keyClick(memo(), Qt::Key_Z, Qt::ControlModifier); // the control's own undo
            break;
        case 4:
            main_form->E_paste->trigger();
            break;
        case 5:
            main_form->E_undo->trigger();
            break;
        default:
            QTest::keyClick(memo(), Qt::Key_A);
            QTest::sendKeyEvent(QTest::Click, memo(), Qt::Key(0x0416), u"Ж"_s, Qt::NoModifier);
        }
        QCOMPARE(window_form->document_text().text(), memo()->text());
    }
}

void TestEditor::edit_while_a_large_page_is_prepared_keeps_it_data()
{
    QTest::addColumn<bool>("after_the_first_copy");
    QTest::newRow("before any spare copy is taken") << false;
    QTest::newRow("after the editor's copy is taken") << true;
}

// A large page gets its room for edits on a thread, one copy after another; a keystroke in between must
// neither be lost to a copy made before it nor leave the two texts apart.
void TestEditor::edit_while_a_large_page_is_prepared_keeps_it()
{
    QFETCH(bool, after_the_first_copy);
    QString page;
    for (int line = 0; page.size() < 1024 * 1024; ++line)
        page += u"<p>строка "_s + QString::number(line) + u"</p>\n"_s;
    QByteArray bytes;
    zarvik::append_utf8_crlf(page, bytes);
    QVERIFY(window_form->load_text(page, bytes));
    if (after_the_first_copy)
        QTRY_VERIFY(memo()->buffer().unprepared_text().isEmpty());
    memo()->setFocus();
    memo()->set_caret(0);
    QTest::sendKeyEvent(QTest::Click, memo(), Qt::Key(0x0416), u"Ж"_s, Qt::NoModifier);
    QTRY_VERIFY(!window_form->preparing_for_edits());
    QVERIFY(memo()->buffer().unprepared_text().isEmpty());
    QVERIFY(window_form->document_text().unprepared_bytes().isEmpty());
    QCOMPARE(memo()->text(), u"Ж"_s + page);
    QCOMPARE(window_form->document_text().text(), memo()->text());
}

// The control's own undo is another edit: Exit must still ask.
void TestEditor::own_undo_keeps_the_document_modified()
{
    memo()->setFocus();
    memo()->set_caret(memo()->length());
    QTest::keyClick(memo(), Qt::Key_A);
    QVERIFY(window_form->modified());
    QTest::keyClick(memo(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(memo()->text(), zarvik::page_template());
    QVERIFY(window_form->modified());
    // The commands that do clear it still do.
    window_form->set_modified(false);
    QVERIFY(!window_form->modified());
}

// With the state folder unusable, the first failed autosave is reported once, in a box that leaves the
// keyboard with the editor; the first write that works again says so once.
void TestEditor::failing_recovery_file_is_reported_once_and_takes_no_keys()
{
    const QString folder = zarvik::recovery_folder();
    const QString aside = folder + u".aside"_s;
    QVERIFY(QDir().rename(folder, aside));
    QVERIFY(zarvik_test::write_file(folder, "a file where the state folder should be"));
    auto restore_folder = qScopeGuard([&] {
        QFile::remove(folder);
        QDir().rename(aside, folder);
    });

    window_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_form));
    memo()->setFocus();
    memo()->set_caret(memo()->length());
    QString typed;
    for (int i = 0; i < 100; ++i)
        typed += QChar(u'a' + i % 26);
    // Each key goes wherever the keyboard focus is at that moment, as a user's would.
    for (QChar letter : std::as_const(typed)) {
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        QTest::keyClick(focus, letter.toLatin1());
    }
    QCOMPARE(memo()->text(), zarvik::page_template() + typed);
    // Reported once the background write has failed. (The offscreen platform activates every window shown,
    // so where the keyboard goes after the notice is left to the runs under a real window manager.)
    QTRY_COMPARE(notices(QMessageBox::Critical), 1);
    QVERIFY(!QApplication::activeModalWidget());

    QVERIFY(QFile::remove(folder));
    QVERIFY(QDir().rename(aside, folder));
    QTest::keyClicks(memo(), u"0123456789012345678901234"_s);
    QTRY_COMPARE(notices(QMessageBox::Information), 1);
    QCOMPARE(notices(QMessageBox::Critical), 1); // the first report stays until answered, no second one
    QVERIFY(zarvik::recovery_exists(window_form->recovery_copy_path()));
}

ZARVIK_TEST_MAIN(TestEditor)
#include "tst_editor.moc"
