// Spell checking in the editor with the system's dictionaries: the switch in "Инструменты", the words
// underlined on a page, the context menu's suggestions (one change, taken back by the menu's Undo), skipping
// and adding a word (kept after a restart), missing dictionaries, and how little of a page is read.
#include "test_environment.h"
#include "ui_test_support.h"

#include "core/hunspell_dictionary.h"
#include "core/recovery.h"
#include "core/spell_checker.h"
#include "editor/editor_view.h"
#include "editor/model/spell_text.h"
#include "ui/edit_window.h"
#include "ui/forms.h"
#include "ui/main_panel.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QFile>
#include <QMenu>
#include <QScrollBar>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

EditorView *memo()
{
    return window_form->Memo1;
}

// Every underlined word of the editor's text, in order.
QStringList underlined_words()
{
    QStringList words;
    for (qsizetype position = 0; position < memo()->length(); ++position) {
        const std::optional<zarvik::SpellWord> word = memo()->unknown_word_at(position);
        if (word && word->start == position)
            words.append(word->text);
    }
    return words;
}

// The pixels of the underline's red in the viewport's rows [top, bottom).
int red_pixels(int top, int bottom)
{
    const QImage image = memo()->viewport()->grab().toImage();
    int count = 0;
    for (int y = std::max(0, top); y < std::min(image.height(), bottom); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            count += pixel.red() > 200 && pixel.red() - pixel.green() > 80 && pixel.red() - pixel.blue() > 80;
        }
    }
    return count;
}

// Types `text` key by key, as a keyboard does.
void type(const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, memo(), c == u' ' ? Qt::Key_Space : Qt::Key_A, QString(c),
                            Qt::NoModifier);
}

// Opens the editor's context menu with the caret at `position`, as the menu key does.
QMenu *context_menu_at(qsizetype position)
{
    // A menu closed earlier is deleted later: it goes now, so that the one found is the new one.
    qDeleteAll(memo()->findChildren<QMenu *>(u"editor_context_menu"_s));
    memo()->set_caret(position);
    QContextMenuEvent event(QContextMenuEvent::Keyboard, memo()->caret_rect().center(),
                            memo()->viewport()->mapToGlobal(memo()->caret_rect().center()));
    QApplication::sendEvent(memo(), &event);
    return memo()->findChild<QMenu *>(u"editor_context_menu"_s);
}

QList<QAction *> actions_named(QMenu *menu, const QString &name)
{
    QList<QAction *> found;
    for (QAction *action : menu->actions()) {
        if (action->objectName() == name)
            found.append(action);
    }
    return found;
}

// Puts `text` in the editor and waits for the dictionaries the words of its first lines call for: each is
// read the first time a word of its alphabet is asked about.
void set_page(const QString &text)
{
    memo()->set_text(text);
    for (qsizetype line = 0; line < std::min(memo()->buffer().line_count(), qsizetype(50)); ++line)
        memo()->unknown_words_in_line(line, 0, 1000);
    QTRY_VERIFY(!main_form->spell_checker()->dictionary_pending());
}

const QString fixture_page =
    u"<html><head><title>Страница с таблицей</title>\n"
    "<style>.menu { color: red }</style><script>var recieve = 'превед';</script></head>\n"
    "<body><table border class=\"menu\"><tr><td>Нажмите&nbsp;кнопки, откройте ссылку.\n"
    "<img src=\"pic.png\" alt=\"Превед\"> Изображение, таблицы и ёлка, recieve the page.\n"
    "<!-- превед страници --> Text of the страници.</td></tr></table></body></html>\n"_s;

} // namespace

class TestSpelling : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void switch_in_the_tools_menu();
    void unknown_words_underlined();
    void suggestion_is_one_change_that_undo_takes_back();
    void word_being_typed_is_checked_when_finished();
    void skipped_word_for_this_run();
    void added_word_kept_after_a_restart();
    void without_dictionaries_the_switch_is_disabled();
    void dictionary_read_when_its_alphabet_first_shown();
    void only_shown_and_edited_lines_are_checked();
    void long_line_checked_where_shown();
    void screen_readers_find_unknown_words_data();
    void screen_readers_find_unknown_words();
    void screen_readers_questions_read_one_line();
};

void TestSpelling::init()
{
    zarvik::remove_recovery();
    QFile::remove(zarvik::personal_word_list_path());
    create_forms();
    main_form->show();
    // Painting asks about the shown lines: under a window manager the editor is shown a moment later.
    QVERIFY(QTest::qWaitForWindowExposed(window_form));
    QTRY_VERIFY(memo()->spell_checking());
}

void TestSpelling::cleanup()
{
    zarvik_test::cancel_pending_answers();
    window_form->set_modified(false);
    destroy_forms();
    zarvik::remove_recovery();
    Tmain_form::set_dictionary_folder(zarvik::system_dictionary_folder());
}

void TestSpelling::switch_in_the_tools_menu()
{
    QAction *item = main_form->T_spelling;
    QVERIFY(item);
    // After the menu's other items, behind a separator of its own (only the window arrangement follows).
    const QList<QAction *> tools = main_form->mmT->actions();
    QCOMPARE(tools.value(tools.indexOf(main_form->N11) + 1), item);
    QCOMPARE(item->text(), u"Про&верка орфографии"_s);
    QVERIFY(item->isCheckable() && item->isChecked() && item->isEnabled());
    // Each access key of the menu is its own.
    QSet<QChar> keys;
    for (QAction *action : main_form->mmT->actions()) {
        const qsizetype mark = action->text().indexOf(u'&');
        if (mark >= 0)
            QVERIFY2(!keys.contains(action->text().at(mark + 1).toLower()), qPrintable(action->text()));
        if (mark >= 0)
            keys.insert(action->text().at(mark + 1).toLower());
    }

    memo()->set_text(u"<p>превед</p>"_s);
    QTRY_VERIFY(memo()->unknown_word_at(4));
    item->trigger();
    QVERIFY(!item->isChecked());
    QVERIFY(!memo()->spell_checking());
    QVERIFY(!memo()->unknown_word_at(4));
    item->trigger();
    QVERIFY(memo()->spell_checking());
    QVERIFY(memo()->unknown_word_at(4));
}

void TestSpelling::unknown_words_underlined()
{
    set_page(fixture_page);
    QCOMPARE(underlined_words(), (QStringList{u"Превед"_s, u"recieve"_s, u"страници"_s}));

    // The wavy line is drawn under the unknown word's line only, and goes with the switch.
    memo()->viewport()->repaint();
    const int line_height = memo()->layout().line_height();
    QVERIFY(red_pixels(3 * line_height, 4 * line_height) > 10);
    QCOMPARE(red_pixels(0, 3 * line_height), 0);
    main_form->T_spelling->trigger();
    memo()->viewport()->repaint();
    QCOMPARE(red_pixels(0, 5 * line_height), 0);

    // Markup colouring off: the lines' states come from the checking's own reading.
    main_form->T_spelling->trigger();
    main_form->T_colouring->trigger();
    QVERIFY(!memo()->markup_colouring());
    QCOMPARE(underlined_words(), (QStringList{u"Превед"_s, u"recieve"_s, u"страници"_s}));
    // An edit that opens a comment above changes what the lines after it are.
    memo()->set_caret(memo()->text().indexOf(u"<img"_s));
    memo()->insert_text(u"<!--"_s);
    QCOMPARE(underlined_words(), (QStringList{u"страници"_s}));
    main_form->T_colouring->trigger();
    QCOMPARE(underlined_words(), (QStringList{u"страници"_s}));
}

void TestSpelling::suggestion_is_one_change_that_undo_takes_back()
{
    const QString page = u"<p>Это страници сайта</p>"_s;
    set_page(page);
    const int changes = window_form->change_count();
    QMenu *menu = context_menu_at(page.indexOf(u"страници"_s) + 3);
    QVERIFY(menu);
    const QList<QAction *> suggestions = actions_named(menu, u"spelling_suggestion"_s);
    QVERIFY(!suggestions.isEmpty() && suggestions.size() <= zarvik::most_suggestions);
    QCOMPARE(menu->actions().constFirst(), suggestions.first());
    QCOMPARE(actions_named(menu, u"spelling_skip"_s).value(0)->text().remove(u'&'), u"Пропустить"_s);
    QCOMPARE(actions_named(menu, u"spelling_add"_s).value(0)->text().remove(u'&'), u"Добавить в словарь"_s);
    QAction *right = nullptr;
    for (QAction *action : suggestions) {
        if (action->text() == u"страницы"_s)
            right = action;
    }
    QVERIFY2(right, "страницы among the suggestions");
    right->trigger();
    menu->close();
    QCOMPARE(memo()->text(), u"<p>Это страницы сайта</p>"_s);
    QCOMPARE(window_form->change_count(), changes + 1);
    QVERIFY(!memo()->unknown_word_at(page.indexOf(u"страници"_s)));

    main_form->E_undo->trigger();
    QCOMPARE(memo()->text(), page);

    // A correct word has no spelling items.
    menu = context_menu_at(4);
    QVERIFY(menu);
    QVERIFY(actions_named(menu, u"spelling_skip"_s).isEmpty());
    QCOMPARE(menu->actions().constFirst()->text(), u"&Отменить"_s);
    menu->close();
}

void TestSpelling::word_being_typed_is_checked_when_finished()
{
    // Both dictionaries read first, so that a word typed is asked of its own.
    set_page(u"<p>слово word</p>"_s);
    memo()->set_text(u"<p></p>"_s);
    memo()->setFocus();
    memo()->set_caret(3);
    type(u"превед"_s);
    memo()->viewport()->repaint();
    QVERIFY2(!memo()->unknown_word_at(5), "the word at the caret is being typed");
    type(u" "_s);
    QCOMPARE(underlined_words(), QStringList{u"превед"_s});

    // Backspace into a word and a caret moved away from it.
    type(u"медвед"_s);
    QTest::keyClick(memo(), Qt::Key_Backspace);
    QCOMPARE(underlined_words(), QStringList{u"превед"_s});
    QTest::keyClick(memo(), Qt::Key_Home);
    QCOMPARE(underlined_words(), (QStringList{u"превед"_s, u"медве"_s}));

    // The menu key right after a word typed offers its suggestions.
    memo()->set_caret(memo()->text().indexOf(u"</p>"_s));
    type(u" recieve"_s);
    QMenu *menu = context_menu_at(memo()->caret_position());
    QVERIFY(!actions_named(menu, u"spelling_suggestion"_s).isEmpty());
    menu->close();
}

void TestSpelling::skipped_word_for_this_run()
{
    set_page(u"<p>превед и превед, превeд</p>"_s);
    QCOMPARE(underlined_words(), (QStringList{u"превед"_s, u"превед"_s, u"превeд"_s}));
    QMenu *menu = context_menu_at(4);
    actions_named(menu, u"spelling_skip"_s).value(0)->trigger();
    menu->close();
    QCOMPARE(underlined_words(), QStringList{u"превeд"_s});
    QVERIFY(!QFile::exists(zarvik::personal_word_list_path()));

    // The next run flags it again.
    destroy_forms();
    create_forms();
    main_form->show();
    QTRY_VERIFY(memo()->spell_checking());
    set_page(u"<p>превед</p>"_s);
    QCOMPARE(underlined_words(), QStringList{u"превед"_s});
}

void TestSpelling::added_word_kept_after_a_restart()
{
    set_page(u"<p>Зарвик и зарвик</p>"_s);
    QCOMPARE(underlined_words(), (QStringList{u"Зарвик"_s, u"зарвик"_s}));
    QMenu *menu = context_menu_at(3);
    actions_named(menu, u"spelling_add"_s).value(0)->trigger();
    menu->close();
    QVERIFY2(underlined_words().isEmpty(), "the word added, in any case");
    QCOMPARE(zarvik::read_word_list(zarvik::personal_word_list_path()), QStringList{u"Зарвик"_s});

    destroy_forms();
    create_forms();
    main_form->show();
    QTRY_VERIFY(memo()->spell_checking());
    set_page(u"<p>Зарвик, зарвика</p>"_s);
    QCOMPARE(underlined_words(), QStringList{u"зарвика"_s});
}

void TestSpelling::without_dictionaries_the_switch_is_disabled()
{
    const int items = main_form->mmT->actions().size();
    destroy_forms();
    QTemporaryDir empty;
    Tmain_form::set_dictionary_folder(empty.path());
    create_forms();
    main_form->show();
    QCOMPARE(main_form->mmT->actions().size(), items);
    QAction *item = main_form->T_spelling;
    QVERIFY(!item->isEnabled());
    QVERIFY(!item->isChecked());
    QCOMPARE(item->toolTip(), u"Нет словарей: установите пакеты hunspell-ru и hunspell-en-us"_s);
    QVERIFY(main_form->mmT->toolTipsVisible());
    memo()->set_text(u"<p>превед</p>"_s);
    QTest::qWait(100);
    QVERIFY(!memo()->spell_checking());
    QVERIFY(!main_form->spell_checker());
    QVERIFY(memo()->markup_colouring());
}

// A page without Cyrillic words leaves the Russian dictionary unread; its first Cyrillic word has it read,
// and the word is underlined once it is there.
void TestSpelling::dictionary_read_when_its_alphabet_first_shown()
{
    // A folder of its own, so that what this process read before does not count.
    QTemporaryDir folder;
    for (const QString &file : {u"ru_RU.aff"_s, u"ru_RU.dic"_s, u"en_US.aff"_s, u"en_US.dic"_s})
        QVERIFY(QFile::link(zarvik::system_dictionary_folder() + u'/' + file, folder.filePath(file)));
    destroy_forms();
    Tmain_form::set_dictionary_folder(folder.path());
    create_forms();
    main_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_form));
    QVERIFY(main_form->T_spelling->isEnabled() && main_form->T_spelling->isChecked());
    QTRY_VERIFY(memo()->spell_checking());

    const QString page = u"<p>A page in English with one mistake: recieve.</p>\n"_s;
    memo()->set_text(page);
    QTRY_COMPARE(underlined_words(), QStringList{u"recieve"_s});
    QVERIFY(zarvik::language_loaded(folder.path(), u"en_US"_s));
    QTest::qWait(200); // time enough for a reading that should not happen
    QVERIFY(!zarvik::language_loaded(folder.path(), u"ru_RU"_s));
    QVERIFY(!main_form->spell_checker()->has_dictionary(zarvik::WordScript::cyrillic));

    memo()->set_caret(page.indexOf(u"</p>"_s));
    memo()->insert_text(u" превед"_s);
    QTRY_COMPARE(underlined_words(), (QStringList{u"recieve"_s, u"превед"_s}));
    QVERIFY(zarvik::language_loaded(folder.path(), u"ru_RU"_s));
    QVERIFY(main_form->spell_checker()->has_dictionary(zarvik::WordScript::cyrillic));
}

// Painting asks the dictionaries about the shown lines only, once; an edit asks again about its line alone.
void TestSpelling::only_shown_and_edited_lines_are_checked()
{
    // Every line has words of its own, none known: each word asked is a question the checker counts.
    QString page;
    auto word = [](int n) {
        QString letters;
        for (int i = 0; i < 4; ++i, n /= 26)
            letters += QChar(u'a' + n % 26);
        return u"zq"_s + letters;
    };
    constexpr int lines = 20'000;
    for (int line = 0; line < lines; ++line)
        page += u"<p>"_s + word(2 * line) + u' ' + word(2 * line + 1) + u"</p>\n"_s;
    set_page(page);
    zarvik::SpellChecker &checker = *main_form->spell_checker();
    memo()->viewport()->repaint();
    const qsizetype shown = checker.dictionary_questions();
    QVERIFY(shown > 0);
    QVERIFY2(shown < 400, qPrintable(QString::number(shown)));
    memo()->viewport()->repaint();
    QCOMPARE(checker.dictionary_questions(), shown);

    // A keystroke in a shown line asks about that line's words alone.
    memo()->set_caret(memo()->buffer().line_start(3) + 4);
    memo()->insert_text(u"x"_s);
    memo()->viewport()->repaint();
    QVERIFY(checker.dictionary_questions() - shown <= 2);

    // The end of the page: its lines, not the ones between.
    const qsizetype before_end = checker.dictionary_questions();
    memo()->verticalScrollBar()->setValue(memo()->verticalScrollBar()->maximum());
    memo()->viewport()->repaint();
    QVERIFY(checker.dictionary_questions() - before_end < 400);
    QVERIFY(memo()->unknown_word_at(memo()->buffer().line_start(lines - 1) + 4));
}

// A page of one long line: only its shown part is read, wherever the view stands on it.
void TestSpelling::long_line_checked_where_shown()
{
    QString line;
    for (int n = 0; line.size() < 2'000'000; ++n)
        line += u"<b>zq"_s + QChar(u'a' + n % 26) + QChar(u'a' + n / 26 % 26) + QChar(u'a' + n / 676 % 26) +
                u"</b> "_s;
    set_page(line);
    zarvik::SpellChecker &checker = *main_form->spell_checker();
    memo()->viewport()->repaint();
    const qsizetype at_start = checker.dictionary_questions();
    QVERIFY(at_start > 0 && at_start < 2000);
    memo()->set_caret(line.size());
    memo()->ensure_caret_visible();
    memo()->viewport()->repaint();
    QVERIFY(checker.dictionary_questions() - at_start < 2000);
    QVERIFY(memo()->unknown_word_at(line.size() - 6));
}

void TestSpelling::screen_readers_find_unknown_words_data()
{
    QTest::addColumn<QString>("at");   // the offset asked: just before this text's first occurrence
    QTest::addColumn<QString>("from"); // the run's start, before this text's first occurrence
    QTest::addColumn<QString>("to");   // the run's end, before it (empty: the line's end, with its break)
    QTest::addColumn<QString>("attributes");
    const QString misspelt = u"invalid:spelling;"_s;
    QTest::newRow("in an unknown word") << u"евед"_s << u"превед"_s << u" и"_s << misspelt;
    QTest::newRow("at an unknown word's start") << u"превед"_s << u"превед"_s << u" и"_s << misspelt;
    QTest::newRow("the line's start, before the first") << u"<p>"_s << u"<p>"_s << u"превед"_s << QString();
    QTest::newRow("just after an unknown word") << u" и"_s << u" и"_s << u"recieve"_s << QString();
    QTest::newRow("after the last, to the line's end") << u" the"_s << u" the"_s << QString() << QString();
    QTest::newRow("a line without one") << u"вторая"_s << u"вторая"_s << QString() << QString();
}

// The accessible text interface gives the unknown words as runs with the attribute a screen reader reads as
// a spelling mistake, in the "name:value;" form Qt's bridge hands to AT-SPI, and the text between as runs
// without attributes.
void TestSpelling::screen_readers_find_unknown_words()
{
    QFETCH(QString, at);
    QFETCH(QString, from);
    QFETCH(QString, to);
    const QString page = u"<p>превед и recieve the page</p>\nвторая строка\n"_s;
    set_page(page);
    QAccessibleTextInterface *text = QAccessible::queryAccessibleInterface(memo())->textInterface();
    QVERIFY(text);
    int start = -2;
    int end = -2;
    QTEST(text->attributes(int(page.indexOf(at)), &start, &end), "attributes");
    QCOMPARE(start, int(page.indexOf(from)));
    const qsizetype line_end = page.indexOf(u'\n', page.indexOf(at));
    QCOMPARE(end, int(to.isEmpty() ? line_end + 1 : page.indexOf(to)));

    // Checking off: one run of the whole text, without attributes.
    main_form->T_spelling->trigger();
    QCOMPARE(text->attributes(int(page.indexOf(at)), &start, &end), QString());
    QCOMPARE(start, 0);
    QCOMPARE(end, int(page.size()));
}

// A question about one offset asks the dictionaries about that line's words, not the page's.
void TestSpelling::screen_readers_questions_read_one_line()
{
    auto letters = [](int n) { // words of letters only: a word with digits is never checked
        QString word;
        for (int i = 0; i < 3; ++i, n /= 26)
            word += QChar(u'a' + n % 26);
        return word;
    };
    QString page;
    for (int line = 0; line < 5000; ++line)
        page += u"<p>zq"_s + letters(line) + u" zx"_s + letters(line) + u"</p>\n"_s;
    set_page(page);
    zarvik::SpellChecker &checker = *main_form->spell_checker();
    QAccessibleTextInterface *text = QAccessible::queryAccessibleInterface(memo())->textInterface();
    const qsizetype line = 4000;
    const qsizetype offset = memo()->buffer().line_start(line) + 4;
    const qsizetype asked = checker.dictionary_questions();
    int start = -1;
    int end = -1;
    QCOMPARE(text->attributes(int(offset), &start, &end), u"invalid:spelling;"_s);
    QCOMPARE(start, int(memo()->buffer().line_start(line) + 3));
    QVERIFY2(checker.dictionary_questions() - asked <= 2,
             qPrintable(QString::number(checker.dictionary_questions() - asked)));
}

ZARVIK_TEST_MAIN(TestSpelling)
#include "tst_spelling.moc"
