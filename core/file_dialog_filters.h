// The file dialogs' filters, written as description|patterns pairs, turned into Qt's name filters.
#pragma once

#include <QString>
#include <QStringList>

namespace zarvik {

// "Файлы HTML|*.html;*.htm|..." -> {"Файлы HTML (*.html *.htm)", ...}; empty patterns are dropped, "*.*"
// becomes "*" (every file), a trailing description without patterns is ignored. A dialog shows these with
// its name filter details hidden, so each description appears as written.
QStringList name_filters(QStringView pairs);

QString open_dialog_filter(); // the open dialog's pairs, as the program has always written them
QString save_dialog_filter(); // the save dialog's pairs
inline constexpr QStringView default_suffix = u"html";

} // namespace zarvik
