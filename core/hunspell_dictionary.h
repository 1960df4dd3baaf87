// The system's Hunspell dictionaries behind the checker's interface, and the loading of both languages.
#pragma once

#include "core/spell_checker.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace zarvik {

// Where Debian's dictionary packages put their files.
QString system_dictionary_folder();

// The packages whose dictionaries are missing from `folder` (hunspell-ru for ru_RU.aff and .dic,
// hunspell-en-us for en_US); empty when both are there. Reads only the folder's listing.
QStringList missing_dictionary_packages(const QString &folder);

// One language's dictionary from its .aff and .dic files; null when they cannot be read or their encoding
// (the .aff file's SET line) is unknown. Words are converted to that encoding and back.
std::unique_ptr<SpellDictionary> load_hunspell_dictionary(const QString &aff_path, const QString &dic_path);

// The dictionary of `language` (ru_RU, en_US) from `folder`. The first call for a folder and language takes a
// few hundred milliseconds and megabytes (meant for a thread of its own); the dictionary is then kept for the
// process and shared by later callers. Null when it cannot be read, and looked for again next time. Safe to
// call from several threads.
std::shared_ptr<SpellDictionary> load_language(const QString &folder, const QString &language);
// Whether this process has read the dictionary of `language` from `folder`.
bool language_loaded(const QString &folder, const QString &language);

// A checker over ru_RU and en_US from `folder`, with the personal word list read from `personal_list`
// (read_word_list_file; why it was left unread goes to `list_problem` when given).
// The first call for a folder takes a few hundred milliseconds (meant for a thread of its own); the
// dictionaries are then kept for the process, and later checkers (the tests make many windows) share them.
// Null when either dictionary is missing. A checker is used on one thread at a time, as are its dictionaries.
std::unique_ptr<SpellChecker> load_spell_checker(const QString &folder, const QString &personal_list,
                                                 WordListProblem *list_problem = nullptr);

} // namespace zarvik
