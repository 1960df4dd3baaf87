// What the editor control asks about a page's words: whether one is spelled right and what could replace
// it, and what it is told to take as right from now on. The windows hand it an implementation (the
// dictionaries' checker); the control knows nothing of dictionaries or files.
#pragma once

#include <QString>
#include <QStringList>

namespace zarvik {

class WordChecker
{
public:
    virtual ~WordChecker() = default;
    // Whether `word` (a word spell_words gave) is spelled right.
    virtual bool is_correct(const QString &word) = 0;
    // Replacements for `word`, best first.
    virtual QStringList suggestions(const QString &word) = 0;
    // Right from now on, for this run only.
    virtual void skip(const QString &word) = 0;
    // Right from now on; the caller keeps the personal word list's file.
    virtual void add_personal(const QString &word) = 0;
};

} // namespace zarvik
