// Checking the page's markup with libtidy, which reports its findings without writing a repaired page.
#pragma once

#include "core/page_problems.h"

#include <QByteArrayView>

namespace zarvik {

// Checks `utf8` (the page's text in UTF-8; line breaks CR LF, LF or CR) as HTML5 and returns the
// checker's warnings and errors, its notes left out. Lines and columns are the editor's: a tab and each
// character of the Basic Multilingual Plane count one column, a character beyond it two. Text with no
// findings gives an empty list; NUL characters and malformed bytes are checked like any other text. A page
// nested deeper than page_nesting_limit is not checked: its one finding, NESTING_TOO_DEEP, names the limit
// and stands at the start tag where the estimate (too_deep_nesting) passed it.
PageCheck check_page(QByteArrayView utf8);

} // namespace zarvik
