// The spelling rule over two dictionaries, its cache, and the personal word list's file.
#include "core/spell_checker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zarvik {

namespace {

// The cache forgets everything past this many words: a long session over many pages stays small.
constexpr qsizetype cache_limit = 200'000;

bool is_cyrillic(char16_t c)
{
    return (c >= 0x0400 && c <= 0x052F) || (c >= 0x1C80 && c <= 0x1C8F) || (c >= 0x2DE0 && c <= 0x2DFF) ||
           (c >= 0xA640 && c <= 0xA69F);
}

bool is_latin(QChar c)
{
    return c.script() == QChar::Script_Latin;
}

// Stress marks (combining acute and grave) that Russian texts put on vowels for the reader: the
// dictionaries know the words without them.
QString without_stress(const QString &word)
{
    if (!word.contains(QChar(0x0301)) && !word.contains(QChar(0x0300)))
        return word;
    QString plain = word;
    plain.remove(QChar(0x0301)).remove(QChar(0x0300));
    return plain;
}

QString with_e_for_yo(const QString &word)
{
    QString plain = word;
    plain.replace(u'ё', u'е').replace(u'Ё', u'Е');
    return plain;
}

} // namespace

WordScript word_script(QStringView word)
{
    bool latin = false;
    bool cyrillic = false;
    for (const QChar c : word) {
        if (!c.isLetter())
            continue;
        if (is_cyrillic(c.unicode()))
            cyrillic = true;
        else if (is_latin(c))
            latin = true;
        else
            return WordScript::other;
    }
    if (latin && cyrillic)
        return WordScript::mixed;
    if (cyrillic)
        return WordScript::cyrillic;
    return latin ? WordScript::latin : WordScript::other;
}

SpellChecker::SpellChecker(std::shared_ptr<SpellDictionary> russian, std::shared_ptr<SpellDictionary> english)
    : russian_(std::move(russian)), english_(std::move(english))
{
}

bool SpellChecker::is_correct(const QString &word)
{
    // The kept verdict first: a painted line asks about the same words again and again.
    const auto known = verdicts_.constFind(word);
    if (known != verdicts_.cend())
        return *known;
    if (verdicts_.size() >= cache_limit)
        verdicts_.clear();
    bool keep = true;
    const bool verdict = is_personal(word) || skipped_.contains(word) || ask(word, keep);
    if (keep)
        verdicts_.insert(word, verdict);
    return verdict;
}

void SpellChecker::set_dictionary_wanted(std::function<void(WordScript)> wanted)
{
    wanted_ = std::move(wanted);
}

void SpellChecker::set_dictionary(WordScript script, std::shared_ptr<SpellDictionary> dictionary)
{
    if (script == WordScript::cyrillic)
        russian_ = std::move(dictionary);
    else if (script == WordScript::latin)
        english_ = std::move(dictionary);
    verdicts_.clear(); // words taken as right without a dictionary, should any have been kept
}

bool SpellChecker::has_dictionary(WordScript script) const
{
    return script == WordScript::cyrillic ? bool(russian_) : script == WordScript::latin && english_;
}

bool SpellChecker::dictionary_pending() const
{
    return (russian_wanted_ && !russian_) || (english_wanted_ && !english_);
}

bool SpellChecker::awaiting(WordScript script)
{
    if (!wanted_ || has_dictionary(script))
        return false;
    bool &asked_for = script == WordScript::cyrillic ? russian_wanted_ : english_wanted_;
    if (!asked_for) {
        asked_for = true;
        wanted_(script);
    }
    return !has_dictionary(script); // `wanted` may have given it at once
}

bool SpellChecker::ask(const QString &stressed, bool &keep)
{
    ++questions_;
    const QString word = without_stress(stressed);
    const WordScript script = word_script(word);
    if ((script == WordScript::latin || script == WordScript::cyrillic) && awaiting(script)) {
        keep = false;
        return true;
    }
    switch (script) {
    case WordScript::mixed:
        return false;
    case WordScript::other:
        return true;
    case WordScript::latin:
        return !english_ || english_->knows(word);
    case WordScript::cyrillic:
        if (!russian_ || russian_->knows(word))
            return true;
        // Russian is mostly written without ё: a dictionary may have the word either way.
        return word.contains(u'ё', Qt::CaseInsensitive) && russian_->knows(with_e_for_yo(word));
    }
    return true;
}

QStringList SpellChecker::suggestions(const QString &word)
{
    SpellDictionary *dictionary = nullptr;
    switch (word_script(word)) {
    case WordScript::latin:
        dictionary = english_.get();
        break;
    case WordScript::cyrillic:
        dictionary = russian_.get();
        break;
    case WordScript::mixed: {
        // Most often one letter typed on the other keyboard layout: the alphabet of most letters decides.
        qsizetype cyrillic = 0;
        for (const QChar c : word)
            cyrillic += is_cyrillic(c.unicode()) ? 1 : -1;
        dictionary = cyrillic > 0 ? russian_.get() : english_.get();
        break;
    }
    case WordScript::other:
        break;
    }
    if (!dictionary)
        return {};
    const QString plain = without_stress(word);
    QStringList found = dictionary->suggestions(plain);
    found.removeAll(plain);
    found.removeDuplicates();
    if (found.size() > most_suggestions)
        found.resize(most_suggestions);
    return found;
}

void SpellChecker::skip(const QString &word)
{
    skipped_.insert(word);
    verdicts_.insert(word, true);
}

void SpellChecker::add_personal(const QString &word)
{
    personal_.insert(word);
    personal_.insert(word.toLower());
    verdicts_.clear(); // the word in other cases too
}

void SpellChecker::set_personal(const QStringList &words)
{
    personal_.clear();
    for (const QString &word : words) {
        personal_.insert(word);
        personal_.insert(word.toLower());
    }
    verdicts_.clear();
}

bool SpellChecker::is_personal(const QString &word) const
{
    return personal_.contains(word) || personal_.contains(word.toLower());
}

QString personal_word_list_path()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/zarvik/dictionary.txt");
}

namespace {

// Opens the list file without waiting (a pipe's open would wait for a writer) and keeps it only when it is a
// regular file; -1 with the reason otherwise. A missing file is no problem.
int open_word_list(const QString &path, int flags, WordListProblem &problem, qint64 &size)
{
    problem = WordListProblem::None;
    const int fd =
        ::open(QFile::encodeName(path).constData(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) {
        if (errno == EISDIR)
            problem = WordListProblem::NotAFile;
        else if (errno != ENOENT)
            problem = WordListProblem::Unreadable;
        return -1;
    }
    struct stat status = {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        problem = WordListProblem::NotAFile;
        ::close(fd);
        return -1;
    }
    size = status.st_size;
    // Back to blocking reads and writes: a regular file never waits long, and a partial write is an error.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

} // namespace

WordList read_word_list_file(const QString &path)
{
    WordList list;
    qint64 size = 0;
    const int fd = open_word_list(path, O_RDONLY, list.problem, size);
    if (fd < 0)
        return list;
    if (size > word_list_size_limit) {
        ::close(fd);
        list.problem = WordListProblem::TooLarge;
        return list;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        list.problem = WordListProblem::Unreadable;
        return list;
    }
    // No further than the limit, should the file grow meanwhile.
    const QByteArray bytes = file.read(word_list_size_limit + 1);
    if (bytes.size() > word_list_size_limit) {
        list.problem = WordListProblem::TooLarge;
        return list;
    }
    const QString text = QString::fromUtf8(bytes);
    for (const QStringView line : QStringView(text).split(u'\n')) {
        const QStringView word = line.trimmed();
        if (!word.isEmpty())
            list.words.append(word.toString());
    }
    return list;
}

QStringList read_word_list(const QString &path)
{
    return read_word_list_file(path).words;
}

QString word_list_problem_message(WordListProblem problem, const QString &path)
{
    switch (problem) {
    case WordListProblem::None:
        return {};
    case WordListProblem::NotAFile:
        return QStringLiteral("Личный словарь %1 не прочитан: это не обычный файл").arg(path);
    case WordListProblem::TooLarge:
        return QStringLiteral("Личный словарь %1 не прочитан: он больше %2 МБ")
            .arg(path)
            .arg(word_list_size_limit / (qint64(1024) * 1024));
    case WordListProblem::Unreadable:
        return QStringLiteral("Личный словарь %1 не читается").arg(path);
    }
    return {};
}

bool append_to_word_list(const QString &path, const QString &word)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    WordListProblem problem = WordListProblem::None;
    qint64 size = 0;
    const int fd = open_word_list(path, O_RDWR | O_CREAT, problem, size);
    if (fd < 0)
        return false;
    QFile file;
    if (!file.open(fd, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    // A file whose last line lacks its break gets one first, so the new word has a line of its own.
    QByteArray line = word.toUtf8() + '\n';
    if (size > 0 && file.seek(size - 1) && file.read(1) != "\n")
        line.prepend('\n');
    return file.seek(size) && file.write(line) == line.size() && file.flush();
}

} // namespace zarvik
