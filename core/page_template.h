// The page a new editor opens on, and the fixed texts of the editor's document.
#pragma once

#include <QString>

namespace zarvik {

// Eleven lines, each ended by a line break, the third indented by a tab ("\n" breaks; saved as CR LF).
QString page_template();

// Caption of the editor and browser windows: "[Безымянный]" while no file name is known, else "[" + path +
// "]".
QString document_caption(const QString &path);

// Adds a full stop to an error message that does not already end in one.
QString with_full_stop(const QString &message);

} // namespace zarvik
