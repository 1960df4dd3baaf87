// Hunspell's dictionaries in their own encoding: each word is encoded on the way in and suggestions are
// decoded on the way out.
#include "core/hunspell_dictionary.h"

#include <QFile>
#include <QHash>
#include <QStringDecoder>
#include <QStringEncoder>

#include <hunspell.hxx>

#include <mutex>

namespace zarvik {

namespace {

class HunspellDictionary : public SpellDictionary
{
public:
    HunspellDictionary(std::unique_ptr<Hunspell> hunspell, const QByteArray &encoding)
        : hunspell_(std::move(hunspell)), encoding_(encoding),
          utf8_(encoding.compare("UTF-8", Qt::CaseInsensitive) == 0 ||
                encoding.compare("UTF8", Qt::CaseInsensitive) == 0)
    {
    }

    bool valid() const { return utf8_ || QStringEncoder(encoding_.constData()).isValid(); }

    bool knows(const QString &word) override
    {
        const std::string encoded = encode(word);
        return !encoded.empty() && hunspell_->spell(encoded);
    }

    QStringList suggestions(const QString &word) override
    {
        QStringList found;
        const std::string encoded = encode(word);
        if (encoded.empty())
            return found;
        for (const std::string &suggestion : hunspell_->suggest(encoded)) {
            const QByteArrayView bytes(suggestion.data(), qsizetype(suggestion.size()));
            found.append(utf8_ ? QString::fromUtf8(bytes)
                               : QStringDecoder(encoding_.constData()).decode(bytes));
        }
        return found;
    }

private:
    // Empty when the word has a character the dictionary's encoding cannot hold: such a word is unknown. A
    // converter of its own each time: one that met such a character keeps reporting it.
    std::string encode(const QString &word) const
    {
        if (utf8_)
            return word.toStdString();
        QStringEncoder encoder(encoding_.constData());
        const QByteArray bytes = encoder.encode(word);
        return encoder.hasError() ? std::string() : bytes.toStdString();
    }

    std::unique_ptr<Hunspell> hunspell_;
    QByteArray encoding_;
    bool utf8_;
};

// The encoding the .aff file names on its SET line; ISO8859-1 when it names none, as Hunspell assumes.
QByteArray dictionary_encoding(const QString &aff_path)
{
    QFile file(aff_path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (line.startsWith("SET ") || line.startsWith("SET\t"))
            return line.mid(4).trimmed();
    }
    return "ISO8859-1";
}

} // namespace

QString system_dictionary_folder()
{
    return QStringLiteral("/usr/share/hunspell");
}

QStringList missing_dictionary_packages(const QString &folder)
{
    QStringList missing;
    const std::pair<const char *, const char *> languages[] = {{"ru_RU", "hunspell-ru"},
                                                               {"en_US", "hunspell-en-us"}};
    for (const auto &[language, package] : languages) {
        const QString base = folder + u'/' + QLatin1StringView(language);
        if (!QFile::exists(base + QStringLiteral(".aff")) || !QFile::exists(base + QStringLiteral(".dic")))
            missing.append(QLatin1StringView(package));
    }
    return missing;
}

std::unique_ptr<SpellDictionary> load_hunspell_dictionary(const QString &aff_path, const QString &dic_path)
{
    const QByteArray encoding = dictionary_encoding(aff_path);
    if (encoding.isEmpty() || !QFile::exists(dic_path))
        return nullptr;
    auto hunspell = std::make_unique<Hunspell>(QFile::encodeName(aff_path).constData(),
                                               QFile::encodeName(dic_path).constData());
    auto dictionary = std::make_unique<HunspellDictionary>(std::move(hunspell), encoding);
    if (!dictionary->valid())
        return nullptr;
    return dictionary;
}

namespace {

// The dictionaries read, by folder and language. Never destroyed: a loader still running when the program
// ends must not find them gone.
std::mutex &loaded_mutex()
{
    static auto *mutex = new std::mutex;
    return *mutex;
}

QHash<QString, std::shared_ptr<SpellDictionary>> &loaded_dictionaries()
{
    static auto *loaded = new QHash<QString, std::shared_ptr<SpellDictionary>>;
    return *loaded;
}

} // namespace

std::shared_ptr<SpellDictionary> load_language(const QString &folder, const QString &language)
{
    const QString base = folder + u'/' + language;
    // Under the lock, so that two threads asking for one language read it once.
    const std::lock_guard lock(loaded_mutex());
    std::shared_ptr<SpellDictionary> &dictionary = loaded_dictionaries()[base];
    if (!dictionary)
        dictionary = load_hunspell_dictionary(base + QStringLiteral(".aff"), base + QStringLiteral(".dic"));
    std::shared_ptr<SpellDictionary> found = dictionary;
    if (!found)
        loaded_dictionaries().remove(base); // the packages may be installed meanwhile
    return found;
}

bool language_loaded(const QString &folder, const QString &language)
{
    const std::lock_guard lock(loaded_mutex());
    return loaded_dictionaries().contains(folder + u'/' + language);
}

std::unique_ptr<SpellChecker> load_spell_checker(const QString &folder, const QString &personal_list,
                                                 WordListProblem *list_problem)
{
    std::shared_ptr<SpellDictionary> russian = load_language(folder, QStringLiteral("ru_RU"));
    std::shared_ptr<SpellDictionary> english = load_language(folder, QStringLiteral("en_US"));
    if (!russian || !english)
        return nullptr;
    auto checker = std::make_unique<SpellChecker>(std::move(russian), std::move(english));
    WordList list = read_word_list_file(personal_list);
    if (list_problem)
        *list_problem = list.problem;
    checker->set_personal(list.words);
    return checker;
}

} // namespace zarvik
