// Where the preview says a page lives, and which help page is shown.
#pragma once

#include <QString>

namespace zarvik {

// The address the previewed page is given, so that its relative links and pictures resolve as they will
// once it is saved: the document's own path, or "untitled.html" in `start_folder` for an untitled page.
QString preview_document_path(const QString &document_path, const QString &start_folder);

// The help page: `help_path` (under the folder current at start-up) when that file exists, else the copy
// installed with the program beside `program_folder` ("../share/zarvik/help/hs.html") when that exists,
// else `help_path` unchanged.
QString help_page_path(const QString &help_path, const QString &program_folder);

} // namespace zarvik
