// "Найти далее" and "Найти ранее" from the caret with their wrap notice, and the replace window: its keys,
// its messages, and a replacement of every match that is one change for both undos. Searches with an
// expression run on a thread: a slow one offers Прервать, an edit meanwhile is not undone by its answer, and
// an engine that gave up is said so.
#include "test_environment.h"
#include "ui_test_support.h"

#include "core/recovery.h"
#include "ui/edit_window.h"
#include "ui/editor_search.h"
#include "ui/find_form.h"
#include "ui/forms.h"
#include "ui/main_panel.h"
#include "ui/replace_form.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSemaphore>
#include <QSignalSpy>
#include <atomic>

using namespace Qt::StringLiterals;

class TestReplace : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void find_again_from_the_caret_data();
    void find_again_from_the_caret();
    void find_again_uses_the_replace_windows_options();
    void find_again_scrolls_the_match_into_view();
    void access_keys_are_cyrillic_and_unique();
    void enter_finds_and_escape_closes();
    void replace_selects_first_then_replaces();
    void replace_all_is_one_change();
    void replace_all_of_nothing_says_so();
    void invalid_expression_is_reported_in_the_window();
    void quick_presses_of_f3_keep_one_notice();
    void a_slow_search_offers_to_stop();
    void an_edit_during_a_search_is_kept_data();
    void an_edit_during_a_search_is_kept();
    void too_complex_an_expression_is_said();

private:
    static EditorView *memo() { return window_form->Memo1; }
    static bool notice_shown()
    {
        const QList<QWidget *> windows = QApplication::topLevelWidgets();
        return std::any_of(windows.begin(), windows.end(), [](QWidget *window) {
            return qobject_cast<QMessageBox *>(window) && window->isVisible();
        });
    }
    // The text of every notice on the screen, closing them.
    static QStringList take_notices()
    {
        QStringList texts;
        const QList<QWidget *> windows = QApplication::topLevelWidgets();
        for (QWidget *widget : windows) {
            auto *box = qobject_cast<QMessageBox *>(widget);
            if (box && box->isVisible()) {
                texts << box->text();
                box->close();
            }
        }
        return texts;
    }
    // Holds every search at its start until the test lets it go.
    inline static QSemaphore gate_{0};
    inline static std::atomic<int> started_{0};
    static void hold_searches()
    {
        gate_.acquire(gate_.available());
        started_ = 0;
        EditorSearch::set_start_hook([] {
            ++started_;
            gate_.acquire();
        });
    }
    static void open_replace()
    {
        main_form->E_replace->trigger();
        QVERIFY(QTest::qWaitForWindowActive(replace1));
        QTRY_COMPARE(QApplication::activeWindow(), replace1);
    }
};

void TestReplace::init()
{
    // Done before the forms are created, so that they start without text kept from an earlier run.
    zarvik::remove_recovery();
    create_forms();
    main_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(main_form));
}

void TestReplace::cleanup()
{
    // A search held by a test is let go, so its thread ends.
    EditorSearch::set_start_hook(nullptr);
    gate_.release(1000);
    zarvik_test::cancel_pending_answers();
    take_notices();
    window_form->set_modified(false);
    destroy_forms();
    zarvik::remove_recovery();
}

void TestReplace::find_again_from_the_caret_data()
{
    // Anchor and caret are equal for a bare caret; otherwise they are the two ends of a selection.
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("caret");
    QTest::addColumn<bool>("backward");
    QTest::addColumn<int>("start"); // of the match selected
    QTest::addColumn<bool>("wrapped");
    // In "мир, Мир, мир, мир": matches at 0, 10 and 15; "Мир" at 5 differs in case.
    QTest::newRow("F3 from the caret") << 1 << 1 << false << 10 << false;
    // The selection covers 10 to 13; the search goes on from its end and finds 15.
    QTest::newRow("F3 from a selected match goes on") << 10 << 13 << false << 15 << false;
    // 16 lies inside the last match, so none starts after it and the search begins again at 0.
    QTest::newRow("F3 past the last wraps") << 16 << 16 << false << 0 << true;
    // The match at 10 ends at 13, before the caret at 14, so it is the nearest one backwards.
    QTest::newRow("Shift+F3 before the caret") << 14 << 14 << true << 10 << false;
    // The search goes back from the selection's start, 15. Taken from the caret at 18, it would
    // find the selected match again.
    QTest::newRow("Shift+F3 from a selected match goes back") << 15 << 18 << true << 10 << false;
    QTest::newRow("Shift+F3 before the first wraps") << 0 << 0 << true << 15 << true;
}

// Searches once in the find window, then presses F3 or Shift+F3 in the editor and checks
// selection, caret, notice and focus for one row of the table.
void TestReplace::find_again_from_the_caret()
{
    QFETCH(int, anchor);
    QFETCH(int, caret);
    QFETCH(bool, backward);
    QFETCH(int, start);
    QFETCH(bool, wrapped);
    memo()->set_text(u"мир, Мир, мир, мир"_s);
    // The text last searched in the find window is the one F3 looks for; that window still selects the
    // first occurrence.
    main_form->E_find->trigger();
    QVERIFY(QTest::qWaitForWindowActive(find1));
    find1->find_edit->setText(u"мир"_s);
    QTest::mouseClick(find1->find_btn, Qt::LeftButton);
    // The find window has selected the first occurrence; the anchor and caret of the row replace
    // this selection below.
    QCOMPARE(memo()->selection_start(), 0);

    window_form->activateWindow();
    // The find window was active until now. The key has to go to the editor, so both the window
    // and the focus are waited for.
    QVERIFY(QTest::qWaitForWindowActive(window_form));
    memo()->setFocus();
    QTRY_VERIFY(memo()->hasFocus());
    memo()->set_selection(anchor, caret);
    QTest::keyClick(memo(), Qt::Key_F3, backward ? Qt::ShiftModifier : Qt::NoModifier);
    QCOMPARE(memo()->selection_start(), start);
    QCOMPARE(memo()->selected_text(), u"мир"_s);
    // The caret stands at the end of the match, 3 characters on, for a backward search too.
    QCOMPARE(memo()->caret_position(), start + 3);
    // A notice may appear a little after the key press, so it is waited for when one is expected;
    // in the other rows the list has to be empty.
    if (wrapped)
        QTRY_VERIFY(notice_shown());
    QCOMPARE(take_notices(),
             wrapped ? QStringList{zarvik::wrap_notice(backward ? zarvik::SearchDirection::Backward
                                                                : zarvik::SearchDirection::Forward)}
                     : QStringList{});
    // The keyboard stays in the editor.
    QVERIFY(memo()->hasFocus());

    // The find window's own search is unchanged by all this: the first occurrence again.
    QTest::mouseClick(find1->find_btn, Qt::LeftButton);
    QCOMPARE(memo()->selection_start(), 0);
}

void TestReplace::find_again_uses_the_replace_windows_options()
{
    // Position 0 holds the same letters in capitals but inside a longer word, 8 is the plain word
    // and 12 differs in case. Whole word rules out 0, and ignoring case lets 12 in.
    memo()->set_text(u"МИРОВОЙ мир Мир"_s);
    open_replace();
    replace1->find_edit->setText(u"мир"_s);
    replace1->case_check->setChecked(false);
    replace1->word_check->setChecked(true);
    QTest::mouseClick(replace1->find_btn, Qt::LeftButton);
    QCOMPARE(memo()->selection_start(), 8);
    // The menu command has no options of its own. Reaching 12 shows that it took both from the
    // replace window: with case respected, "Мир" would not match.
    main_form->E_findnext->trigger();
    QCOMPARE(memo()->selection_start(), 12);
    QCOMPARE(memo()->selected_text(), u"Мир"_s);
    main_form->E_findprev->trigger();
    QCOMPARE(memo()->selection_start(), 8);
    // A query that finds nothing says so, with its options.
    replace1->find_edit->setText(u"ёж"_s);
    QTest::mouseClick(replace1->find_btn, Qt::LeftButton);
    QCOMPARE(replace1->result_label->text(), u"Не найдено: «ёж» (без учёта регистра, слово целиком)."_s);
    // The query that failed has still become the last search. From the menu the report is a
    // message box with its own wording, not the window's label.
    main_form->E_findnext->trigger();
    QTRY_VERIFY(notice_shown());
    QCOMPARE(take_notices(), QStringList{u"Строка «ёж» не найдена (без учёта регистра, слово целиком)."_s});
    // A search without a result leaves the earlier selection alone.
    QCOMPARE(memo()->selection_start(), 8);
}

void TestReplace::find_again_scrolls_the_match_into_view()
{
    QStringList lines;
    for (int i = 0; i < 400; ++i)
        lines.append(u"строка "_s + QString::number(i));
    // The word stands in this one line, far below what the editor shows at the start.
    lines[350] += u" цель"_s;
    memo()->set_text(lines.join(u'\n'));
    // Sets the query directly, with default options, so no search window is opened or takes the
    // focus.
    main_form->set_last_search({u"цель"_s, {}});
    memo()->set_caret(0);
    // The view has to start at the top, or the last check would pass without any scrolling.
    QCOMPARE(memo()->verticalScrollBar()->value(), 0);
    main_form->E_findnext->trigger();
    QCOMPARE(memo()->selected_text(), u"цель"_s);
    // The caret, at the end of the match, has to lie wholly inside the visible part of the editor.
    QVERIFY(memo()->viewport()->rect().contains(memo()->caret_rect()));
}

void TestReplace::access_keys_are_cyrillic_and_unique()
{
    open_replace();
    QCOMPARE(replace1->windowTitle(), u"Замена"_s);
    // Not modal, so the editor can be used while the window is open.
    QVERIFY(!replace1->isModal());
    QVERIFY(replace1->case_check->isChecked());
    QVERIFY(!replace1->word_check->isChecked());
    QVERIFY(!replace1->regex_check->isChecked());
    QVERIFY(replace1->find_btn->isDefault());
    QCOMPARE(QApplication::focusWidget(), replace1->find_edit);
    // The captions as the user reads them; the & that marks the access key is taken out before
    // comparing.
    const QList<std::pair<QString, QString>> captions = {
        {replace1->find_label->text(), u"Найти:"_s},
        {replace1->replace_label->text(), u"Заменить на:"_s},
        {replace1->case_check->text(), u"Учитывать регистр"_s},
        {replace1->word_check->text(), u"Слово целиком"_s},
        {replace1->regex_check->text(), u"Регулярное выражение"_s},
        {replace1->find_btn->text(), u"Найти далее"_s},
        {replace1->replace_btn->text(), u"Заменить"_s},
        {replace1->replace_all_btn->text(), u"Заменить все"_s},
        {replace1->close_btn->text(), u"Закрыть"_s}};
    QSet<QChar> keys;
    for (const auto &[caption, plain] : captions) {
        QCOMPARE(QString(caption).remove(u'&'), plain);
        const qsizetype mark = caption.indexOf(u'&');
        // An & as the last character would mark no key, and the next line would read past the end
        // of the caption.
        QVERIFY2(mark >= 0 && mark + 1 < caption.size(), qPrintable(caption));
        // Upper case on both sides, so that "с" and "С" count as the same key.
        const QChar key = caption[mark + 1].toUpper();
        QVERIFY2(key.script() == QChar::Script_Cyrillic, qPrintable(caption));
        // With two controls on one key, Alt and that key would no longer lead straight to one of
        // them.
        QVERIFY2(!keys.contains(key), qPrintable(caption));
        keys.insert(key);
    }
    // The access key of an option moves the keyboard there.
    QTest::sendKeyEvent(QTest::Click, replace1, Qt::Key(0x0421), u"с"_s, Qt::AltModifier);
    QTRY_COMPARE(QApplication::focusWidget(), replace1->word_check);
}

void TestReplace::enter_finds_and_escape_closes()
{
    memo()->set_text(u"один два один"_s);
    // Past the start of the first match, so the first Enter has to find the one at 9.
    memo()->set_caret(1);
    // Ctrl+H from the editor opens the window.
    window_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_form));
    memo()->setFocus();
    QTRY_VERIFY(memo()->hasFocus());
    QTest::keyClick(memo(), Qt::Key_H, Qt::ControlModifier);
    QTRY_VERIFY(replace1->isVisible());
    QTRY_COMPARE(QApplication::focusWidget(), replace1->find_edit);
    replace1->find_edit->setText(u"один"_s);
    QTest::keyClick(replace1->find_edit, Qt::Key_Return);
    // "один " and "два " take up nine characters, so the second match starts at 9.
    QCOMPARE(memo()->selection_start(), 9);
    QCOMPARE(memo()->selected_text(), u"один"_s);
    QCOMPARE(QApplication::activeWindow(), replace1); // the window keeps the keyboard
    QTest::keyClick(replace1->find_edit, Qt::Key_Return);
    // Nothing follows the match at 9, so the search wraps to 0 and says so in the label, without a
    // message box.
    QCOMPARE(memo()->selection_start(), 0);
    QCOMPARE(replace1->result_label->text(), zarvik::wrap_notice(zarvik::SearchDirection::Forward));
    QTest::keyClick(replace1->find_edit, Qt::Key_Escape);
    QTRY_VERIFY(!replace1->isVisible());
    // The Enter presses went to the window alone: one that reached the editor would have replaced
    // the selected word with a line break.
    QCOMPARE(memo()->text(), u"один два один"_s);
}

void TestReplace::replace_selects_first_then_replaces()
{
    memo()->set_text(u"ab ab"_s);
    // From 1 the first "ab" is already passed and nothing is selected, so the first press can only
    // search.
    memo()->set_caret(1);
    open_replace();
    replace1->find_edit->setText(u"ab"_s);
    replace1->replace_edit->setText(u"в"_s);
    QTest::mouseClick(replace1->replace_btn, Qt::LeftButton);
    QCOMPARE(memo()->text(), u"ab ab"_s); // the first press shows what it would replace
    QCOMPARE(memo()->selection_start(), 3);
    // Counted after the first press, so the difference below belongs to the replacement alone.
    const int changes = window_form->change_count();
    QTest::mouseClick(replace1->replace_btn, Qt::LeftButton);
    QCOMPARE(memo()->text(), u"ab в"_s);
    // The new text is left selected at the place of the old one, so the user sees what was
    // changed.
    QCOMPARE(memo()->selection_start(), 3);
    QCOMPARE(memo()->selected_text(), u"в"_s);
    QCOMPARE(window_form->change_count(), changes + 1);
    QCOMPARE(replace1->result_label->text(), u"Заменено совпадений: 1."_s);
    memo()->undo();
    QCOMPARE(memo()->text(), u"ab ab"_s);
}

void TestReplace::replace_all_is_one_change()
{
    // Four matches as whole words without regard to case, two of them inside attributes; "миру" is
    // a longer word and has to stay.
    const QString before = u"<p class=\"мир\">Мир</p>\n<p class=\"мир\">мир миру</p>"_s;
    memo()->set_text(before);
    memo()->set_caret(0);
    open_replace();
    replace1->find_edit->setText(u"мир"_s);
    replace1->replace_edit->setText(u"свет"_s);
    replace1->case_check->setChecked(false);
    replace1->word_check->setChecked(true);
    // Created after set_text(), so that filling the editor is not counted.
    QSignalSpy changes(memo(), &EditorView::text_changed);
    const int counted = window_form->change_count();
    QTest::mouseClick(replace1->replace_all_btn, Qt::LeftButton);
    const QString after = u"<p class=\"свет\">свет</p>\n<p class=\"свет\">свет миру</p>"_s;
    QCOMPARE(memo()->text(), after);
    // The window's own copy of the document has to follow the editor; this is checked again after
    // each kind of undo.
    QCOMPARE(window_form->document_text().text(), after);
    QCOMPARE(replace1->result_label->text(), u"Заменено совпадений: 4."_s);
    // Four replacements, one signal: a signal for each would make four steps to undo.
    QCOMPARE(changes.size(), 1);
    QCOMPARE(window_form->change_count(), counted + 1);
    // The last replacement is selected, the caret at its end.
    QCOMPARE(memo()->selection_start(), after.lastIndexOf(u"свет"_s));
    QCOMPARE(memo()->selected_text(), u"свет"_s);
    // The caret is 4 characters on, the length of the new word, not of the old one.
    QCOMPARE(memo()->caret_position(), after.lastIndexOf(u"свет"_s) + 4);

    // The menu's Undo brings the whole text back in one step.
    main_form->E_undo->trigger();
    QCOMPARE(memo()->text(), before);
    QCOMPARE(window_form->document_text().text(), before);

    // So does one step of the control's own undo.
    QTest::mouseClick(replace1->replace_all_btn, Qt::LeftButton);
    QCOMPARE(memo()->text(), after);
    memo()->undo();
    QCOMPARE(memo()->text(), before);
    QCOMPARE(window_form->document_text().text(), before);
}

void TestReplace::replace_all_of_nothing_says_so()
{
    memo()->set_text(u"ежик"_s);
    open_replace();
    // "ё" and "е" are different letters to the search, even when case is ignored.
    replace1->find_edit->setText(u"ёжик"_s);
    replace1->case_check->setChecked(false);
    QSignalSpy changes(memo(), &EditorView::text_changed);
    QTest::mouseClick(replace1->replace_all_btn, Qt::LeftButton);
    // With nothing to replace the editor must not report a change, or the document would gain an
    // undo step that does nothing.
    QCOMPARE(changes.size(), 0);
    QCOMPARE(replace1->result_label->text(), u"Не найдено: «ёжик» (без учёта регистра)."_s);
}

void TestReplace::invalid_expression_is_reported_in_the_window()
{
    memo()->set_text(u"(мир)"_s);
    open_replace();
    // An opening bracket without its partner is an error as an expression but an ordinary text
    // otherwise.
    replace1->find_edit->setText(u"(мир"_s);
    replace1->regex_check->setChecked(true);
    QSignalSpy changes(memo(), &EditorView::text_changed);
    for (QPushButton *button : {replace1->find_btn, replace1->replace_btn, replace1->replace_all_btn}) {
        // Cleared before each click, so the message has to come from this button and not from the
        // one before.
        replace1->result_label->clear();
        QTest::mouseClick(button, Qt::LeftButton);
        // Only the beginning is compared; what follows it is not fixed by this test.
        QVERIFY2(replace1->result_label->text().startsWith(u"Ошибка в регулярном выражении"_s),
                 qPrintable(replace1->result_label->text()));
    }
    QCOMPARE(changes.size(), 0);
    QVERIFY(replace1->isVisible());
    // Without the option the same text is plain and found.
    replace1->regex_check->setChecked(false);
    QTest::mouseClick(replace1->find_btn, Qt::LeftButton);
    // The bracket is matched as a character, so the selection starts at 0 and is four characters
    // long.
    QCOMPARE(memo()->selection_start(), 0);
    QCOMPARE(memo()->selected_text(), u"(мир"_s);
}

void TestReplace::quick_presses_of_f3_keep_one_notice()
{
    memo()->set_text(u"один мир два"_s);
    QVERIFY(QTest::qWaitForWindowActive(main_form));
    main_form->E_find->trigger();
    QVERIFY(QTest::qWaitForWindowActive(find1));
    QTRY_COMPARE(QApplication::activeWindow(), find1);
    find1->find_edit->setText(u"мир"_s);
    QTest::mouseClick(find1->find_btn, Qt::LeftButton);
    QCOMPARE(memo()->selection_start(), 5);
    // The only match: each F3 goes round the end back to it, and the keys stay in the find window.
    for (int press = 0; press < 3; ++press)
        QTest::keyClick(find1->find_edit, Qt::Key_F3);
    QCOMPARE(memo()->selection_start(), 5);
    QCOMPARE(QApplication::activeWindow(), find1);
    QTRY_VERIFY(notice_shown());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(take_notices(), QStringList{zarvik::wrap_notice(zarvik::SearchDirection::Forward)});
}

void TestReplace::a_slow_search_offers_to_stop()
{
    memo()->set_text(u"мир, мир"_s);
    memo()->set_caret(1);
    open_replace();
    replace1->find_edit->setText(u"м.р"_s);
    replace1->regex_check->setChecked(true);
    hold_searches();
    QTest::mouseClick(replace1->find_btn, Qt::LeftButton);
    // The click has returned with the search still running: the window and the editor answer meanwhile.
    QVERIFY(window_form->search().busy());
    QCOMPARE(started_.load(), 1);
    QCOMPARE(memo()->selection_start(), 1);
    replace1->replace_edit->setText(u"свет"_s);
    // A second request while it runs starts nothing more.
    QTest::mouseClick(replace1->find_btn, Qt::LeftButton);
    QCOMPARE(started_.load(), 1);

    // After half a second Прервать is offered, and stops it.
    QMessageBox *box = nullptr;
    QTRY_VERIFY((box = replace1->findChild<QMessageBox *>(u"progress_box"_s)) && box->isVisible());
    QCOMPARE(box->text(), u"Поиск…"_s);
    QCOMPARE(box->buttons().size(), 1);
    QAbstractButton *stop = box->buttons().constFirst();
    QCOMPARE(stop->text(), u"Прервать"_s);
    stop->click();
    QVERIFY(!window_form->search().busy());
    QCOMPARE(replace1->result_label->text(), u"Поиск прерван."_s);
    QCOMPARE(memo()->selection_start(), 1);
    QCOMPARE(memo()->selection_end(), 1);
    // What the stopped search finds later is dropped.
    gate_.release();
    QTest::qWait(100);
    QCOMPARE(memo()->selection_end(), 1);

    // Esc in the box stops a search too; Заменить все replaces nothing then.
    QTest::mouseClick(replace1->replace_all_btn, Qt::LeftButton);
    QTRY_VERIFY((box = replace1->findChild<QMessageBox *>(u"progress_box"_s)) && box->isVisible());
    QCOMPARE(box->text(), u"Замена всех совпадений…"_s);
    QTest::keyClick(box, Qt::Key_Escape);
    QCOMPARE(replace1->result_label->text(), u"Поиск прерван."_s);
    gate_.release();
    QTest::qWait(100);
    QCOMPARE(memo()->text(), u"мир, мир"_s);
}

void TestReplace::an_edit_during_a_search_is_kept_data()
{
    QTest::addColumn<bool>("replacing");
    QTest::newRow("Найти далее") << false;
    QTest::newRow("Заменить все") << true;
}

void TestReplace::an_edit_during_a_search_is_kept()
{
    QFETCH(bool, replacing);
    memo()->set_text(u"мир, мир"_s);
    memo()->set_caret(1);
    open_replace();
    replace1->find_edit->setText(u"м.р"_s);
    replace1->replace_edit->setText(u"свет"_s);
    replace1->regex_check->setChecked(true);
    hold_searches();
    QTest::mouseClick(replacing ? replace1->replace_all_btn : replace1->find_btn, Qt::LeftButton);
    QVERIFY(window_form->search().busy());
    // Typed while the copy is searched: the answer about the old text must not land on the new one.
    memo()->set_caret(0);
    memo()->insert_text(u"мор "_s);
    gate_.release(); // the first search ends; its answer is about an older text
    QTRY_COMPARE(started_.load(), 2);
    gate_.release(); // the search made again on the text as it stands
    QTRY_VERIFY(!window_form->search().busy());
    if (replacing) {
        QCOMPARE(memo()->text(), u"свет свет, свет"_s);
        QCOMPARE(replace1->result_label->text(), u"Заменено совпадений: 3."_s);
    } else {
        // From the caret after the typed text: the next match in the new text.
        QCOMPARE(memo()->selection_start(), 4);
        QCOMPARE(memo()->selected_text(), u"мир"_s);
    }
    QCOMPARE(window_form->document_text().text(), memo()->text());
}

void TestReplace::too_complex_an_expression_is_said()
{
    const QString text = u"a\nx "_s + QString(30, u'a') + u"!\nb a"_s;
    memo()->set_text(text);
    memo()->set_caret(1);
    open_replace();
    replace1->find_edit->setText(u"(a+)+$"_s);
    replace1->replace_edit->setText(u"-"_s);
    replace1->regex_check->setChecked(true);
    const QString message = u"Выражение слишком сложно для этого текста."_s;
    QTest::mouseClick(replace1->find_btn, Qt::LeftButton);
    QTRY_COMPARE(replace1->result_label->text(), message);
    QCOMPARE(memo()->selection_start(), 1);
    // Not one of the matches is replaced: the one before the hard place would pass for all of them.
    QSignalSpy changes(memo(), &EditorView::text_changed);
    QTest::mouseClick(replace1->replace_all_btn, Qt::LeftButton);
    QTRY_COMPARE(replace1->result_label->text(), message);
    QCOMPARE(changes.size(), 0);
    QCOMPARE(memo()->text(), text);
    // F3 with the same query says so in a notice rather than "не найдена".
    main_form->E_findnext->trigger();
    QTRY_VERIFY(notice_shown());
    QCOMPARE(take_notices(), QStringList{message});
}

ZARVIK_TEST_MAIN(TestReplace)
#include "tst_replace.moc"
