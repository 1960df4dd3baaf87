// The spelling rule over two dictionaries, its cache, and the personal word list's file.
#include "core/spell_checker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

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
    const bool verdict = is_personal(word) || skipped_.contains(word) || ask(word);
    verdicts_.insert(word, verdict);
    return verdict;
}

bool SpellChecker::ask(const QString &stressed)
{
    ++questions_;
    const QString word = without_stress(stressed);
    switch (word_script(word)) {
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

QStringList read_word_list(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList words;
    const QString text = QString::fromUtf8(file.readAll());
    for (const QStringView line : QStringView(text).split(u'\n')) {
        const QStringView word = line.trimmed();
        if (!word.isEmpty())
            words.append(word.toString());
    }
    return words;
}

bool append_to_word_list(const QString &path, const QString &word)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    // A file whose last line lacks its break gets one first, so the new word has a line of its own.
    QByteArray line = word.toUtf8() + '\n';
    const qint64 size = file.size();
    if (size > 0 && file.seek(size - 1) && file.read(1) != "\n")
        line.prepend('\n');
    return file.seek(size) && file.write(line) == line.size() && file.flush();
}

} // namespace zarvik
