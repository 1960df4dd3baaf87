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

std::unique_ptr<SpellChecker> load_spell_checker(const QString &folder, const QString &personal_list,
                                                 WordListProblem *list_problem)
{
    using Pair = std::pair<std::shared_ptr<SpellDictionary>, std::shared_ptr<SpellDictionary>>;
    // Never destroyed: a loader still running when the program ends must not find them gone.
    static auto *loaded_mutex = new std::mutex;
    static auto *loaded_dictionaries = new QHash<QString, Pair>;
    std::lock_guard lock(*loaded_mutex);
    QHash<QString, Pair> &loaded = *loaded_dictionaries;
    Pair &dictionaries = loaded[folder];
    if (!dictionaries.first || !dictionaries.second) {
        auto load = [&folder](const char *language) {
            const QString base = folder + u'/' + QLatin1StringView(language);
            return load_hunspell_dictionary(base + QStringLiteral(".aff"), base + QStringLiteral(".dic"));
        };
        dictionaries = {load("ru_RU"), load("en_US")};
    }
    if (!dictionaries.first || !dictionaries.second) {
        loaded.remove(folder); // looked for again next time: the packages may have been installed meanwhile
        return nullptr;
    }
    auto checker = std::make_unique<SpellChecker>(dictionaries.first, dictionaries.second);
    WordList list = read_word_list_file(personal_list);
    if (list_problem)
        *list_problem = list.problem;
    checker->set_personal(list.words);
    return checker;
}

} // namespace zarvik
