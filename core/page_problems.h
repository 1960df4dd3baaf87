// What a check of the page found, and how each finding is said to the user in Russian.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace zarvik {

enum class ProblemSeverity { Warning, Error };

// One finding of the checker. `line` and `column` count from 1, the column in characters as the editor
// counts them (UTF-16 units, a tab one); both are 0 for a finding about the page as a whole. `kind` is the
// checker's own name for it ("MISSING_TITLE_ELEMENT"), `arguments` the element, attribute and value names
// it is about, in the checker's order, and `message` the checker's English text.
struct PageProblem
{
    int line = 0;
    int column = 0;
    ProblemSeverity severity = ProblemSeverity::Warning;
    QString kind;
    QStringList arguments;
    QString message;

    friend bool operator==(const PageProblem &, const PageProblem &) = default;
};

// At most this many findings are kept: a long broken page would otherwise fill a list nobody reads.
inline constexpr qsizetype page_problem_limit = 1000;

// What a check of the page gives: its findings, or why it could not run.
struct PageCheck
{
    QList<PageProblem> problems; // in the order of the page: by line, then column
    bool more = false;           // the checker found more than page_problem_limit
    QString error;               // why the check could not run (then there are no findings); empty otherwise

    friend bool operator==(const PageCheck &, const PageCheck &) = default;
};

// The finding in our Russian words when its kind is one we word, otherwise the checker's English message;
// also the English one when the finding brings fewer arguments than our wording names.
QString problem_text(const PageProblem &problem);

// "Ошибка" or "Предупреждение".
QString severity_text(ProblemSeverity severity);

} // namespace zarvik
