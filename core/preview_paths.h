// Where the preview says a page lives, and which help page is shown.
#pragma once

#include <QString>
#include <QStringList>

namespace zarvik {

// The address the previewed page is given, so that its relative links and pictures resolve as they will
// once it is saved: the document's own path, or "untitled.html" in `start_folder` for an untitled page.
QString preview_document_path(const QString &document_path, const QString &start_folder);

// The help page: `help_path` (under the folder current at start-up) when that file exists, else the first
// of help_page_candidates(`program_folder`) that exists, else `help_path` unchanged.
QString help_page_path(const QString &help_path, const QString &program_folder);

// Where a help page may lie beside the program in `program_folder`, in the order looked at: its own
// "help" folder (a build tree, which copies the page there), "../help" (a program unpacked with its help
// beside its folder), and "../share/zarvik/help" (installed).
QStringList help_page_candidates(const QString &program_folder);

} // namespace zarvik
