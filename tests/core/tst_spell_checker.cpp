// Tests the spelling rule: which dictionary a word is asked of, mixed alphabets, ё, the words skipped and
// added, the personal word list's file; then the same with the system's Russian and English dictionaries
// over a fixture page.
#include "test_environment.h"

#include "core/hunspell_dictionary.h"
#include "core/spell_checker.h"
#include "editor/model/spell_text.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace Qt::StringLiterals;
using zarvik::SpellChecker;
using zarvik::WordScript;

// Lets WordScript travel in a QVariant, which is how test data carries the "expected" column of
// scripts(). The macro has to stand outside any namespace and take the type's full name.
Q_DECLARE_METATYPE(zarvik::WordScript)

namespace {

// A dictionary that knows a fixed set of words and records what it was asked.
class WordSet : public zarvik::SpellDictionary
{
public:
    // The dictionary only borrows the list, which must outlive it; the tests pass members of the
    // test object, so the questions can still be read while the checker owns the dictionary.
    WordSet(QSet<QString> words, QStringList *asked) : words_(std::move(words)), asked_(asked) {}
    bool knows(const QString &word) override
    {
        // Noted before the answer is given, so the list shows every question in order, whether the
        // word was known or not.
        asked_->append(word);
        return words_.contains(word);
    }
    QStringList suggestions(const QString &word) override
    {
        // The question mark tells a request for suggestions from a knows() question in the same
        // list.
        asked_->append(u"?"_s + word);
        // Deliberately untidy: the word itself, a duplicate and more entries than the checker may
        // pass on.
        return {word, u"one"_s, u"two"_s, u"one"_s, u"three"_s, u"four"_s, u"five"_s, u"six"_s};
    }

private:
    QSet<QString> words_;
    QStringList *asked_;
};

// Runs a page through the checker line by line and returns the words found wrong, in page order
// and with repeats. The markup state is carried from each line to the next, so that a comment, tag
// or style block spanning several lines is still recognised on its later lines.
QStringList unknown_words(SpellChecker &checker, const QString &page)
{
    QStringList unknown;
    zarvik::MarkupState state;
    for (const QString &line : page.split(u'\n')) {
        for (const zarvik::SpellWord &word : zarvik::spell_words(line, {0, state}, 0, line.size())) {
            if (!checker.is_correct(word.text))
                unknown.append(word.text);
        }
        // Moved on only after the line's words are taken, because spell_words() needs the state at
        // the start of the line.
        state = zarvik::markup_line_end_state(line, state);
    }
    return unknown;
}

} // namespace

// Most tests build a SpellChecker on WordSet dictionaries, whose small vocabularies and logged
// questions make it possible to check not only the verdict but also which dictionary was asked,
// and how often. The word list tests work on files in temporary folders. The last three tests use
// real Hunspell dictionaries and so need the Russian and English ones installed on the system.
class TestSpellChecker : public QObject
{
    Q_OBJECT
private slots:
    void scripts_data();
    void scripts();
    void rule_over_two_dictionaries();
    void dictionaries_wanted_when_first_needed();
    void suggestions_are_five_at_most();
    void personal_word_list_file();
    void word_list_refusals_data();
    void word_list_refusals();
    void real_dictionaries_on_a_page();
    void real_suggestions();
    void missing_dictionaries();

private:
    // Filled by the WordSet objects and shared between tests, so a test that compares a whole list
    // clears it first.
    QStringList russian_asked_;
    QStringList english_asked_;
};

void TestSpellChecker::scripts_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<WordScript>("expected");

    QTest::newRow("Cyrillic") << u"ёлка"_s << WordScript::cyrillic;
    QTest::newRow("Latin with an accent") << u"café"_s << WordScript::latin;
    // The first letter is a Latin c that looks just like the Cyrillic one; the eye cannot tell the
    // word from a correct one, the alphabets can.
    QTest::newRow("Latin c in a Russian word") << u"cлово"_s << WordScript::mixed;
    QTest::newRow("Cyrillic о in an English word") << u"wоrd"_s << WordScript::mixed;
    QTest::newRow("Greek") << u"λόγος"_s << WordScript::other;
    // A letter of a third alphabet outweighs the mixture: the word is "other" and not "mixed",
    // which is_correct() would reject.
    QTest::newRow("Greek with Latin") << u"aλ"_s << WordScript::other;
    // The apostrophe and the hyphen belong to no alphabet, so they do not make the word mixed.
    QTest::newRow("apostrophe and hyphen only beside letters") << u"don't-go"_s << WordScript::latin;
}

void TestSpellChecker::scripts()
{
    QFETCH(QString, word);
    QFETCH(WordScript, expected);
    QCOMPARE(zarvik::word_script(word), expected);
}

void TestSpellChecker::rule_over_two_dictionaries()
{
    russian_asked_.clear();
    english_asked_.clear();
    // The Russian set holds "елка" but not "ёлка", which sets up the check of ё below.
    SpellChecker checker(std::make_unique<WordSet>(QSet<QString>{u"слово"_s, u"елка"_s}, &russian_asked_),
                         std::make_unique<WordSet>(QSet<QString>{u"word"_s}, &english_asked_));
    QVERIFY(checker.is_correct(u"слово"_s));
    QVERIFY(checker.is_correct(u"word"_s));
    QVERIFY2(!checker.is_correct(u"word\u0441"_s), "mixed alphabets are wrong whatever the dictionaries say");
    QVERIFY(!checker.is_correct(u"слава"_s));
    QVERIFY2(checker.is_correct(u"ёлка"_s), "ё is right when the dictionary has е");
    QVERIFY(!checker.is_correct(u"ёжик"_s));
    QVERIFY2(checker.is_correct(u"λόγος"_s), "no dictionary for Greek");
    // The order shows how ё is handled: "ёлка" is asked as written, then as "елка", which is
    // known, while "ёжик" fails in both spellings. The mixed and the Greek word are in neither
    // list, so they were decided without a dictionary.
    QCOMPARE(russian_asked_,
             (QStringList{u"слово"_s, u"слава"_s, u"ёлка"_s, u"елка"_s, u"ёжик"_s, u"ежик"_s}));
    QCOMPARE(english_asked_, QStringList{u"word"_s});

    // Asked once: the verdict is kept.
    const qsizetype questions = checker.dictionary_questions();
    QVERIFY(!checker.is_correct(u"слава"_s));
    QCOMPARE(checker.dictionary_questions(), questions);

    // "слава" already has a kept verdict of wrong, so skipping must win over it.
    checker.skip(u"слава"_s);
    QVERIFY(checker.is_correct(u"слава"_s));
    QVERIFY2(!checker.is_correct(u"Слава"_s), "a word skipped is that word alone");

    checker.add_personal(u"Zarvik"_s);
    QVERIFY(checker.is_correct(u"Zarvik"_s));
    // A personal word added with a capital also covers the lower-case spelling, unlike a skipped
    // word, which counts only as written.
    QVERIFY(checker.is_correct(u"zarvik"_s));
    // Replaces the whole list, and the verdict "right" that the word got from the old list must go
    // with it.
    checker.set_personal({});
    QVERIFY(!checker.is_correct(u"Zarvik"_s));

    // Without dictionaries a misspelled Russian word passes, as nobody can judge it. The second
    // word starts with a Latin o, and the rule against mixed alphabets needs no dictionary.
    SpellChecker without(nullptr, nullptr);
    QVERIFY(without.is_correct(u"ощибка"_s));
    QVERIFY(!without.is_correct(u"oшибка"_s));
}

// A dictionary still to come is asked for once, by the first word of its alphabet; until it is given, such
// words are right and not kept, so that they are asked of it once it is there.
void TestSpellChecker::dictionaries_wanted_when_first_needed()
{
    russian_asked_.clear();
    QList<WordScript> wanted;
    SpellChecker checker(nullptr, nullptr);
    checker.set_personal({u"зарвик"_s});
    // The callback only notes the request; the dictionary is handed over later, as it would be
    // after loading in the background.
    checker.set_dictionary_wanted([&wanted](WordScript script) { wanted.append(script); });
    QVERIFY(!checker.dictionary_pending());
    QVERIFY2(checker.is_correct(u"λόγος"_s) && !checker.is_correct(u"word\u0441"_s),
             "Greek and mixed words want no dictionary");
    // A personal word is settled before any dictionary is considered, so it does not trigger a
    // request.
    QVERIFY(checker.is_correct(u"зарвик"_s));
    QVERIFY(wanted.isEmpty());

    QVERIFY(checker.is_correct(u"слава"_s));
    QVERIFY(checker.is_correct(u"превед"_s));
    // Two unknown Cyrillic words, but one request: the second word finds the dictionary already
    // asked for.
    QCOMPARE(wanted, QList<WordScript>{WordScript::cyrillic});
    QVERIFY(checker.dictionary_pending());
    QVERIFY(!checker.has_dictionary(WordScript::cyrillic));

    checker.set_dictionary(WordScript::cyrillic,
                           std::make_shared<WordSet>(QSet<QString>{u"слава"_s}, &russian_asked_));
    QVERIFY(!checker.dictionary_pending());
    QVERIFY(checker.has_dictionary(WordScript::cyrillic));
    QVERIFY(checker.is_correct(u"слава"_s));
    QVERIFY2(!checker.is_correct(u"превед"_s), "the verdict without the dictionary was not kept");
    QVERIFY(checker.is_correct(u"зарвик"_s));
    // Exactly two questions: the words passed while waiting are now really asked, and the personal
    // word still never reaches the dictionary.
    QCOMPARE(russian_asked_, (QStringList{u"слава"_s, u"превед"_s}));

    QVERIFY(checker.is_correct(u"recieve"_s));
    QVERIFY(checker.is_correct(u"word"_s));
    // Each alphabet is requested separately, so having the Russian dictionary does not stop the
    // request for the English one.
    QCOMPARE(wanted, (QList<WordScript>{WordScript::cyrillic, WordScript::latin}));
    QVERIFY(checker.dictionary_pending());
    checker.set_dictionary(WordScript::latin,
                           std::make_shared<WordSet>(QSet<QString>{u"word"_s}, &english_asked_));
    QVERIFY(!checker.is_correct(u"recieve"_s));
    // Neither handing over a dictionary nor the questions after it lead to another request.
    QCOMPARE(wanted.size(), 2);
}

void TestSpellChecker::suggestions_are_five_at_most()
{
    russian_asked_.clear();
    english_asked_.clear();
    SpellChecker checker(std::make_unique<WordSet>(QSet<QString>{}, &russian_asked_),
                         std::make_unique<WordSet>(QSet<QString>{}, &english_asked_));
    // WordSet answers wrod, one, two, one, three, four, five, six. The word itself and the second
    // "one" are dropped, and the rest is cut after five, which loses "six".
    QCOMPARE(checker.suggestions(u"wrod"_s),
             (QStringList{u"one"_s, u"two"_s, u"three"_s, u"four"_s, u"five"_s}));
    QCOMPARE(english_asked_.last(), u"?wrod"_s);
    // A mixed word is asked of the language most of its letters are in.
    checker.suggestions(u"cлово"_s);
    // One Latin letter against four Cyrillic ones, so the Russian dictionary gets the question,
    // with the word unchanged.
    QCOMPARE(russian_asked_.last(), u"?cлово"_s);
    QVERIFY(checker.suggestions(u"λόγος"_s).isEmpty());
}

void TestSpellChecker::personal_word_list_file()
{
    QVERIFY(zarvik::personal_word_list_path().startsWith(qEnvironmentVariable("XDG_DATA_HOME")));
    QVERIFY(zarvik::personal_word_list_path().endsWith(u"/zarvik/dictionary.txt"_s));

    QTemporaryDir folder;
    const QString path = folder.path() + u"/new/zarvik/dictionary.txt"_s;
    // Neither the file nor its two parent folders exist yet. Reading takes that as an empty list,
    // and the first append creates them.
    QVERIFY(zarvik::read_word_list(path).isEmpty());
    QVERIFY(zarvik::append_to_word_list(path, u"Зарвик"_s));
    QVERIFY(zarvik::append_to_word_list(path, u"frobnicate"_s));
    QCOMPARE(zarvik::read_word_list(path), (QStringList{u"Зарвик"_s, u"frobnicate"_s}));

    // A list written by hand: CR LF breaks, blank lines, no break after the last word.
    QFile file(path);
    // WriteOnly truncates the file, so the two words added above are gone.
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Two leading spaces, "аб" in UTF-8, an empty line and an unfinished last line: reading has to
    // trim the spaces and the carriage returns and pass over the blank line.
    file.write("  \xd0\xb0\xd0\xb1\r\n\r\nxyz");
    file.close();
    // The unfinished line must be ended first, or the two words would run together as "xyzend".
    QVERIFY(zarvik::append_to_word_list(path, u"end"_s));
    QCOMPARE(zarvik::read_word_list(path), (QStringList{u"аб"_s, u"xyz"_s, u"end"_s}));

    QVERIFY2(!zarvik::append_to_word_list(folder.path(), u"x"_s), "a folder is not a list file");
}

// What stands at the list's path and is never read from: the open must not wait, nor the read run away.
void TestSpellChecker::word_list_refusals_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("problem");
    QTest::newRow("pipe") << u"pipe"_s << int(zarvik::WordListProblem::NotAFile);
    // The device never reports an end, so reading until the end of the file would not stop.
    QTest::newRow("link to /dev/zero") << u"zero"_s << int(zarvik::WordListProblem::NotAFile);
    QTest::newRow("folder") << u"folder"_s << int(zarvik::WordListProblem::NotAFile);
    QTest::newRow("past the limit") << u"large"_s << int(zarvik::WordListProblem::TooLarge);
    // A link is followed and its target judged, so a list kept elsewhere and linked here is read
    // as usual, whereas the recovery file must not be a link.
    QTest::newRow("link to a list") << u"link"_s << int(zarvik::WordListProblem::None);
}

void TestSpellChecker::word_list_refusals()
{
    QFETCH(QString, kind);
    QFETCH(int, problem);
    QTemporaryDir folder;
    const QString path = folder.filePath(u"dictionary.txt"_s);
    if (kind == u"pipe") {
        // Opening a pipe for reading normally blocks until a writer comes, and none does here, so
        // a plain open would hang the test.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == u"zero") {
        QVERIFY(QFile::link(u"/dev/zero"_s, path));
    } else if (kind == u"folder") {
        QVERIFY(QDir().mkdir(path));
    } else {
        QFile file(kind == u"link" ? folder.filePath(u"words"_s) : path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The large file starts with a valid word too. Its absence from the result shows that a
        // list past the limit is refused whole, not read in part.
        file.write("слово\n");
        if (kind == u"large")
            QVERIFY(file.resize(zarvik::word_list_size_limit + 1)); // sparse
        file.close();
        if (kind == u"link")
            QVERIFY(QFile::link(file.fileName(), path));
    }
    const zarvik::WordList list = zarvik::read_word_list_file(path);
    QCOMPARE(int(list.problem), problem);
    QCOMPARE(list.words,
             problem == int(zarvik::WordListProblem::None) ? QStringList{u"слово"_s} : QStringList{});
    // The message is empty exactly when there is no problem, so a caller can tell from the text
    // alone whether there is something to show.
    QCOMPARE(zarvik::word_list_problem_message(list.problem, path).isEmpty(),
             problem == int(zarvik::WordListProblem::None));
    // Adding a word neither waits on a pipe nor writes into a device.
    if (kind != u"large")
        QCOMPARE(zarvik::append_to_word_list(path, u"ещё"_s), kind == u"link");
}

// The system's dictionaries over a page: the common words and markup pass, misspellings do not.
void TestSpellChecker::real_dictionaries_on_a_page()
{
    std::unique_ptr<SpellChecker> checker =
        zarvik::load_spell_checker(zarvik::system_dictionary_folder(), QString());
    // Loading gives a null pointer when the dictionaries are not there; the message then tells
    // what to install.
    QVERIFY2(checker, "the hunspell-ru and hunspell-en-us dictionaries (scripts/deps.sh)");

    // The same misspellings stand both where they count and where they do not: "recieve" in the
    // script and in the text, "превед" in the script, the comment and the alt text. Stress marks
    // (U+0301), an emoji, entities, abbreviations, addresses and a number must pass without being
    // reported.
    const QString page =
        u"<!DOCTYPE html>\n"
        "<html lang=\"ru\"><head><title>Страница с таблицей</title>\n"
        "<style>.menu { color: red }</style><script>var recieve = 'превед';</script></head>\n"
        "<body><table border class=\"menu\"><tr><td>Нажмите&nbsp;кнопки, откройте ссылку\n"
        "<img src=\"pic.png\" alt=\"Превед\"> Изображение, таблицы и ёлка. Ёлка, ещё и еще. Страни\u0301ца, "
        "доро\u0301га 😀 кнопки.\n"
        "<!-- превед страници -->\n"
        "&laquo;Страници&raquo; recieve the page, it's a table of contents with links.\n"
        "Slovo cлово, HTML, ГОСТ, www.example.com, http://пример.рф, 2024.</td></tr></table>\n"
        "<p title=\"Подсказка для страници\">Text</p></body></html>"_s;
    // In page order: the alt text, the word between the two entities, the plain misspelling, the
    // transliterated word, the word with a Latin c, and the title attribute. The fourth and last
    // differ from their neighbours only in kind; capitals are kept as written, so "Страници" and
    // "страници" are listed separately.
    QCOMPARE(unknown_words(*checker, page),
             (QStringList{u"Превед"_s, u"Страници"_s, u"recieve"_s, u"Slovo"_s, u"cлово"_s, u"страници"_s}));
}

void TestSpellChecker::real_suggestions()
{
    std::unique_ptr<SpellChecker> checker =
        zarvik::load_spell_checker(zarvik::system_dictionary_folder(), QString());
    QVERIFY(checker);
    const QStringList english = checker->suggestions(u"recieve"_s);
    // Only the presence of the right word is checked, since the rest of the list and its order
    // depend on the dictionary installed. On failure the message shows what was offered.
    QVERIFY2(english.contains(u"receive"_s), qPrintable(english.join(u", "_s)));
    QVERIFY(english.size() <= zarvik::most_suggestions);
    const QStringList russian = checker->suggestions(u"страници"_s);
    // Either form is a sensible correction of the misspelling, so one of them is enough.
    QVERIFY2(russian.contains(u"страницы"_s) || russian.contains(u"странице"_s),
             qPrintable(russian.join(u", "_s)));
    QVERIFY(russian.size() <= zarvik::most_suggestions);
}

void TestSpellChecker::missing_dictionaries()
{
    QTemporaryDir folder;
    QCOMPARE(zarvik::missing_dictionary_packages(folder.path()),
             (QStringList{u"hunspell-ru"_s, u"hunspell-en-us"_s}));
    // A Hunspell dictionary is a pair of files, the affix rules and the word list, so both are
    // copied before English counts as present.
    QVERIFY(
        QFile::copy(zarvik::system_dictionary_folder() + u"/en_US.aff"_s, folder.path() + u"/en_US.aff"_s));
    QVERIFY(
        QFile::copy(zarvik::system_dictionary_folder() + u"/en_US.dic"_s, folder.path() + u"/en_US.dic"_s));
    QCOMPARE(zarvik::missing_dictionary_packages(folder.path()), QStringList{u"hunspell-ru"_s});
    // English alone is not enough here: with the Russian dictionary missing no checker is
    // returned.
    QVERIFY(!zarvik::load_spell_checker(folder.path(), QString()));
    QVERIFY(zarvik::missing_dictionary_packages(zarvik::system_dictionary_folder()).isEmpty());

    // A dictionary in KOI8-R: the word is converted to the file's encoding.
    QFile aff(folder.path() + u"/ko.aff"_s);
    QVERIFY(aff.open(QIODevice::WriteOnly));
    aff.write("SET KOI8-R\nTRY \xcf\xcc\xd3\xd7\n"); // the letters of "олсв"
    aff.close();
    QFile dic(folder.path() + u"/ko.dic"_s);
    QVERIFY(dic.open(QIODevice::WriteOnly));
    // The first line of a .dic file is the word count, followed by the words in the encoding that
    // the SET line of the .aff file names.
    dic.write("1\n\xd3\xcc\xcf\xd7\xcf\n"); // "слово"
    dic.close();
    std::unique_ptr<zarvik::SpellDictionary> koi8 =
        zarvik::load_hunspell_dictionary(folder.path() + u"/ko.aff"_s, folder.path() + u"/ko.dic"_s);
    QVERIFY(koi8);
    QVERIFY(koi8->knows(u"слово"_s));
    QVERIFY(!koi8->knows(u"слава"_s));
    // The extra character must make the word unknown. If the conversion simply dropped it, "слово"
    // would remain and be found.
    QVERIFY2(!koi8->knows(u"слово\u4E00"_s), "a character KOI8-R cannot hold");
    // Two letters are swapped. The suggestion must come back converted from KOI8-R, or it would
    // not equal the expected word.
    QVERIFY(koi8->suggestions(u"слвоо"_s).contains(u"слово"_s));
}

ZARVIK_CORE_TEST_MAIN(TestSpellChecker)
#include "tst_spell_checker.moc"
