// Whether a word is spelled right: a Cyrillic word is asked of the Russian dictionary, a Latin one of the
// English; a word mixing the two is wrong; the personal word list and the words skipped in this run are
// right. The dictionaries are behind an interface, so the rule is tested without them.
#pragma once

#include "editor/model/word_checker.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <memory>

namespace zarvik {

// One language's word list.
class SpellDictionary
{
public:
    virtual ~SpellDictionary() = default;
    virtual bool knows(const QString &word) = 0;
    // Best first.
    virtual QStringList suggestions(const QString &word) = 0;
};

enum class WordScript { latin, cyrillic, mixed, other };
// Which alphabet the letters of `word` are in: mixed when it has both Latin and Cyrillic letters, other when
// it has neither or a letter of a third alphabet.
WordScript word_script(QStringView word);

inline constexpr int most_suggestions = 5;

class SpellChecker : public WordChecker
{
public:
    // Either dictionary may be null: words of its alphabet are then taken as right. Dictionaries may be
    // shared by checkers of one thread.
    SpellChecker(std::shared_ptr<SpellDictionary> russian, std::shared_ptr<SpellDictionary> english);

    // Called with an alphabet (latin or cyrillic) whose dictionary is null the first time a word of it is
    // asked about, once each: the caller reads that dictionary and gives it with set_dictionary. Until then
    // such words are right and their verdicts are not kept, so they are asked again once it is there.
    void set_dictionary_wanted(std::function<void(WordScript)> wanted);
    // The dictionary of `script` (latin or cyrillic) from now on.
    void set_dictionary(WordScript script, std::shared_ptr<SpellDictionary> dictionary);
    bool has_dictionary(WordScript script) const;
    // Whether a dictionary was wanted and has not been given yet.
    bool dictionary_pending() const;

    // Whether `word` (a word spell_words gave) is right. A word with ё is right when the dictionary has it
    // with ё or with е; stress marks (U+0301, U+0300) are ignored; a word of another alphabet is right
    // (there is no dictionary to ask). Cached.
    bool is_correct(const QString &word) override;
    // Up to most_suggestions replacements, best first; none for a word of another alphabet.
    QStringList suggestions(const QString &word) override;

    // Right from now on, for this run only.
    void skip(const QString &word) override;
    // The personal word list: right in every run (the caller keeps the file).
    void add_personal(const QString &word) override;
    void set_personal(const QStringList &words);
    bool is_personal(const QString &word) const;

    // How many words the dictionaries were asked about (the cache's misses).
    qsizetype dictionary_questions() const { return questions_; }

private:
    bool ask(const QString &word, bool &keep);
    // Whether words of `script` wait for their dictionary (and it is asked for, the first time).
    bool awaiting(WordScript script);

    std::shared_ptr<SpellDictionary> russian_;
    std::shared_ptr<SpellDictionary> english_;
    std::function<void(WordScript)> wanted_;
    bool russian_wanted_ = false;
    bool english_wanted_ = false;
    QSet<QString> personal_; // as given and in lower case
    QSet<QString> skipped_;
    QHash<QString, bool> verdicts_;
    qsizetype questions_ = 0;
};

// The personal word list's file: "dictionary.txt" in "zarvik" under the user's data folder ($XDG_DATA_HOME).
QString personal_word_list_path();
// A personal word list past this size is not read: a list typed by hand is a few hundred kilobytes.
inline constexpr qint64 word_list_size_limit = 4LL * 1024 * 1024;

// Why a list file's words were not read.
enum class WordListProblem { None, NotAFile, TooLarge, Unreadable };

struct WordList
{
    QStringList words;
    WordListProblem problem = WordListProblem::None; // None also when there is no file yet
};

// The words of a list file, one a line (UTF-8, blank lines and surrounding blanks ignored). Only a regular
// file (a link to one counts) up to word_list_size_limit is read, and the open never waits: a pipe, a
// device or a folder at the path is refused, never read from.
WordList read_word_list_file(const QString &path);
// The words alone; none when the file is missing or refused.
QStringList read_word_list(const QString &path);
// The message telling the user that the list at `path` was left unread; empty for None.
QString word_list_problem_message(WordListProblem problem, const QString &path);
// Adds `word` as a line at the end of the list file, making its folder; false when it cannot be written or
// is not a regular file.
bool append_to_word_list(const QString &path, const QString &word);

} // namespace zarvik
