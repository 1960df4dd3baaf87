// Help with tags in the program's windows: the partner tag and its key, "Закрыть тег" by its key on both
// layouts, end tags brought by ">" and the menu's Undo, the completion list's keys, and "Кодировка".
#include "test_environment.h"
#include "test_files.h"
#include "ui_test_support.h"

#include "core/recovery.h"
#include "editor/completion_popup.h"
#include "ui/edit_window.h"
#include "ui/forms.h"
#include "ui/main_panel.h"

#include <QActionGroup>
#include <QListWidget>
#include <QMenu>

using namespace Qt::StringLiterals;

class TestTags : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void menu_items_after_the_others();
    void partner_highlight_and_ctrl_m();
    void close_tag_by_its_key_data();
    void close_tag_by_its_key();
    void typing_gt_closes_the_tag_and_undo_takes_both();
    void typing_stays_as_typed_while_the_aid_is_off();
    void completion_list_keys();
    void encoding_menu_follows_and_switches_the_page_data();
    void encoding_menu_follows_and_switches_the_page();
    void encoding_without_head_is_reported();

private:
    static EditorView *memo() { return window_form->Memo1; }
    static void type(const QString &text)
    {
        for (QChar c : text)
            QTest::sendKeyEvent(QTest::Click, memo(), Qt::Key(c.toUpper().unicode()), QString(c),
                                Qt::NoModifier);
    }
    QTemporaryDir folder_;
};

void TestTags::init()
{
    zarvik::remove_recovery();
    create_forms();
    main_form->show();
    window_form->show();
    window_form->activateWindow();
    memo()->setFocus();
}

void TestTags::cleanup()
{
    zarvik_test::cancel_pending_answers();
    window_form->set_modified(false);
    destroy_forms();
    zarvik::remove_recovery();
}

void TestTags::menu_items_after_the_others()
{
    QCOMPARE(main_form->mmE->actions().constLast(), main_form->E_closetag);
    // After the specified items; other additions may follow.
    const QList<QAction *> tools = main_form->mmT->actions();
    QVERIFY(tools.indexOf(main_form->T_closetags) > tools.indexOf(main_form->T_browser));
    QCOMPARE(tools.indexOf(main_form->T_completion), tools.indexOf(main_form->T_closetags) + 1);
    QCOMPARE(main_form->mmF->actions().constLast(), main_form->F_encoding->menuAction());
    QVERIFY(main_form->T_closetags->isCheckable() && !main_form->T_closetags->isChecked());
    QVERIFY(main_form->T_completion->isCheckable() && !main_form->T_completion->isChecked());
    QCOMPARE(main_form->E_partnertag->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_M));
    // Each access key once in its menu.
    for (QMenu *menu : {main_form->mmF, main_form->mmE, main_form->mmT}) {
        QList<QKeySequence> keys;
        for (QAction *action : menu->actions()) {
            const QKeySequence key = QKeySequence::mnemonic(action->text());
            if (key.isEmpty())
                continue;
            QVERIFY2(!keys.contains(key), qPrintable(action->text()));
            keys.append(key);
        }
    }
}

void TestTags::partner_highlight_and_ctrl_m()
{
    memo()->set_text(u"<div>\n<div>x</div>\n<br>\n</div>"_s);
    memo()->set_caret(2); // in the outer "div"
    QVERIFY(memo()->partner_tags().has_value());
    QCOMPARE(memo()->partner_tags()->partner.line, 3);
    // In text: nothing; at a void element: nothing.
    memo()->set_caret(11);
    QVERIFY(!memo()->partner_tags().has_value());
    memo()->set_caret(22);
    QVERIFY(!memo()->partner_tags().has_value());

    memo()->set_caret(2);
    QTest::keyClick(memo(), Qt::Key_M, Qt::ControlModifier);
    QCOMPARE(memo()->caret_position(), 27); // the same place in "</div>"'s name
    QCOMPARE(memo()->text(), u"<div>\n<div>x</div>\n<br>\n</div>"_s);
    // And back, by the Russian layout's letter on the same key.
    QTest::sendKeyEvent(QTest::Click, memo(), Qt::Key(0x042C), QString(), Qt::ControlModifier);
    QCOMPARE(memo()->caret_position(), 2);
    // The marks go with the colouring; the command works without it.
    main_form->T_colouring->trigger();
    QVERIFY(!memo()->partner_tags().has_value());
    QTest::keyClick(memo(), Qt::Key_M, Qt::ControlModifier);
    QCOMPARE(memo()->caret_position(), 27);
    main_form->T_colouring->trigger();
    QVERIFY(memo()->partner_tags().has_value());
    memo()->set_caret(2);

    // The highlight is painted: a pale background behind the partner's "</div>".
    memo()->resize(400, 200);
    const QImage with = memo()->viewport()->grab().toImage();
    memo()->set_caret(11);
    const QImage without = memo()->viewport()->grab().toImage();
    QVERIFY(with != without);
}

void TestTags::close_tag_by_its_key_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Ctrl+E") << int(Qt::Key_E);
    QTest::newRow("Ctrl+У, the Russian E key") << 0x0423;
}

void TestTags::close_tag_by_its_key()
{
    QFETCH(int, key);
    memo()->set_text(u"<ul>\n<li>one"_s);
    memo()->set_caret(memo()->length());
    const int changes = window_form->change_count();
    QTest::sendKeyEvent(QTest::Click, memo(), Qt::Key(key), QString(), Qt::ControlModifier);
    QCOMPARE(memo()->text(), u"<ul>\n<li>one</li>"_s);
    QCOMPARE(window_form->change_count(), changes + 1);
    QTest::sendKeyEvent(QTest::Click, memo(), Qt::Key(key), QString(), Qt::ControlModifier);
    QCOMPARE(memo()->text(), u"<ul>\n<li>one</li></ul>"_s);
    // Nothing open: nothing inserted.
    QTest::sendKeyEvent(QTest::Click, memo(), Qt::Key(key), QString(), Qt::ControlModifier);
    QCOMPARE(memo()->text(), u"<ul>\n<li>one</li></ul>"_s);
    QCOMPARE(window_form->change_count(), changes + 2);
}

void TestTags::typing_gt_closes_the_tag_and_undo_takes_both()
{
    main_form->T_closetags->trigger();
    QVERIFY(memo()->auto_close_tags());
    memo()->set_text(u"<body>\n\n</body>"_s);
    memo()->set_caret(7);
    type(u"<p class=\"a>b\">"_s);
    QCOMPARE(memo()->text(), u"<body>\n<p class=\"a>b\"></p>\n</body>"_s);
    QCOMPARE(memo()->caret_position(), 22); // between the two
    type(u"<br>"_s);
    QCOMPARE(memo()->text(), u"<body>\n<p class=\"a>b\"><br></p>\n</body>"_s);
    // The menu's Undo takes the ">" and its end tag back together.
    memo()->set_caret(memo()->length());
    type(u"<script>"_s);
    QCOMPARE(memo()->text(), u"<body>\n<p class=\"a>b\"><br></p>\n</body><script></script>"_s);
    main_form->E_undo->trigger();
    QCOMPARE(memo()->text(), u"<body>\n<p class=\"a>b\"><br></p>\n</body><script"_s);
    // Inside a script, "if (a>b)" stays as typed.
    memo()->set_text(u"<script>\n</script>"_s);
    memo()->set_caret(8);
    type(u"if (a>b) {}"_s);
    QCOMPARE(memo()->text(), u"<script>if (a>b) {}\n</script>"_s);
    // The partner already follows: nothing doubled.
    memo()->set_text(u"<em</em>"_s);
    memo()->set_caret(3);
    type(u">"_s);
    QCOMPARE(memo()->text(), u"<em></em>"_s);
}

void TestTags::typing_stays_as_typed_while_the_aid_is_off()
{
    memo()->set_text(QString());
    type(u"<p><"_s);
    QCOMPARE(memo()->text(), u"<p><"_s);
    auto *popup = memo()->findChild<CompletionPopup *>();
    QVERIFY(!popup || !popup->isVisible());
    QTest::keyClick(memo(), Qt::Key_Return);
    QCOMPARE(memo()->text(), u"<p><\n"_s);
}

void TestTags::completion_list_keys()
{
    main_form->T_completion->trigger();
    auto *popup = CompletionPopup::for_view(memo());
    QVERIFY(popup->enabled());
    memo()->set_text(QString());
    type(u"<tab"_s);
    QVERIFY(popup->isVisible());
    QCOMPARE(popup->currentItem()->text(), u"table"_s);
    type(u"l"_s); // filtered as typed: nothing begins with "tabl" but "table"
    QCOMPARE(popup->count(), 1);
    QTest::keyClick(memo(), Qt::Key_Return);
    QVERIFY(!popup->isVisible());
    QCOMPARE(memo()->text(), u"<table"_s);

    // Inside the start tag: that element's attributes and the global ones, inserted as name="".
    type(u" cl"_s);
    QVERIFY(popup->isVisible());
    QCOMPARE(popup->currentItem()->text(), u"class"_s);
    QTest::keyClick(memo(), Qt::Key_Escape);
    QVERIFY(!popup->isVisible());
    QCOMPARE(memo()->text(), u"<table cl"_s);

    memo()->set_text(u"<img "_s);
    memo()->set_caret(5);
    type(u"s"_s);
    QVERIFY(popup->isVisible());
    QStringList names;
    for (int row = 0; row < popup->count(); ++row)
        names << popup->item(row)->text();
    QVERIFY(names.contains(u"src"_s) && names.contains(u"srcset"_s) && names.contains(u"style"_s));
    QVERIFY(!names.contains(u"span"_s)); // an element, not an attribute
    while (popup->currentItem()->text() != u"src"_s)
        QTest::keyClick(memo(), Qt::Key_Down);
    QTest::keyClick(memo(), Qt::Key_Tab);
    QCOMPARE(memo()->text(), u"<img src=\"\""_s);
    QCOMPARE(memo()->caret_position(), 10); // between the quotes
    QVERIFY(!popup->isVisible());

    // Never in text or scripts.
    memo()->set_text(u"<script>"_s);
    memo()->set_caret(8);
    type(u"a<b"_s);
    QVERIFY(!popup->isVisible());
    memo()->set_text(QString());
    type(u"word"_s);
    QVERIFY(!popup->isVisible());
}

void TestTags::encoding_menu_follows_and_switches_the_page_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("declared");
    QTest::addColumn<bool>("utf8_after_undo");
    // Without a declaration after Undo, the page keeps the encoding last chosen; with the old one back, that
    // decides.
    QTest::newRow("no declaration: one put into head")
        << u"<html>\n<head>\n<title>Т</title>\n</head>\n</html>"_s
        << u"<html>\n<head>\n\t<meta charset=\"windows-1251\">\n<title>Т</title>\n</head>\n</html>"_s
        << false;
    QTest::newRow("a declaration rewritten")
        << u"<html><head><meta charset=\"utf-8\"><title>Т</title></head></html>"_s
        << u"<html><head><meta charset=\"windows-1251\"><title>Т</title></head></html>"_s << true;
}

void TestTags::encoding_menu_follows_and_switches_the_page()
{
    QFETCH(QString, page);
    QFETCH(QString, declared);
    QFETCH(bool, utf8_after_undo);
    memo()->set_text(page);
    emit main_form->mmF->aboutToShow();
    QVERIFY(main_form->F_utf8->isChecked());
    QVERIFY(!main_form->F_cp1251->isChecked());
    const int changes = window_form->change_count();
    main_form->F_cp1251->trigger();
    QCOMPARE(memo()->text(), declared);
    QCOMPARE(window_form->change_count(), changes + 1);
    QVERIFY(main_form->F_cp1251->isChecked());
    QVERIFY(!main_form->F_utf8->isChecked());

    // The saved bytes are in the declared charset.
    const QString path = folder_.filePath(u"page.html"_s);
    auto seen = zarvik_test::answer_file_dialog(path);
    main_form->F_saveas->trigger();
    QVERIFY(seen->appeared);
    QByteArray expected = declared.toUtf8();
    expected.replace("\n", "\r\n").replace("Т", "\xD2");
    QCOMPARE(zarvik_test::read_file(path), expected);

    // Undo takes the declaration back, and the encoding follows it.
    main_form->E_undo->trigger();
    QCOMPARE(memo()->text(), page);
    emit main_form->mmF->aboutToShow();
    QCOMPARE(main_form->F_utf8->isChecked(), utf8_after_undo);
    QCOMPARE(main_form->F_cp1251->isChecked(), !utf8_after_undo);
}

void TestTags::encoding_without_head_is_reported()
{
    memo()->set_text(u"<p>текст</p>"_s);
    QString message;
    auto answered = zarvik_test::answer_message_box(QMessageBox::Ok, &message);
    main_form->F_cp1251->trigger();
    QTRY_VERIFY(*answered);
    QVERIFY2(message.contains(u"<head>"_s), qPrintable(message));
    QCOMPARE(memo()->text(), u"<p>текст</p>"_s);
    emit main_form->mmF->aboutToShow();
    QVERIFY(main_form->F_utf8->isChecked());
}

ZARVIK_TEST_MAIN(TestTags)
#include "tst_tags.moc"
