// Checking the page's markup with libtidy, which reports its findings without writing a repaired page.
#pragma once

#include "core/page_problems.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

namespace zarvik {

// At most this many findings are kept: a long broken page would otherwise fill a list nobody reads.
inline constexpr qsizetype page_problem_limit = 1000;

struct PageCheck
{
    QList<PageProblem> problems; // in the order of the page: by line, then column
    bool more = false;           // the checker found more than page_problem_limit
    QString error;               // why the check could not run (then there are no findings); empty otherwise
};

// Checks `utf8` (the page's text in UTF-8; line breaks CR LF, LF or CR) as HTML5 and returns the
// checker's warnings and errors, its notes left out. Lines and columns are the editor's: a tab and each
// character of the Basic Multilingual Plane count one column, a character beyond it two. Text with no
// findings gives an empty list; NUL characters and malformed bytes are checked like any other text.
PageCheck check_page(QByteArrayView utf8);

} // namespace zarvik
