// Names of the files the editor makes beside a document or in its state folder, kept within the file
// system's limit on one name.
#pragma once

#include <QString>
#include <QStringView>

namespace zarvik {

// The longest name one folder entry may have, in bytes of the file system's encoding.
inline constexpr qsizetype file_name_limit = 255;

// `prefix` + `name` + `suffix` when it fits in file_name_limit bytes; else the name is cut short and ends
// in "~" and eight hexadecimal digits of a hash of the whole name, so that the result fits, is the same
// for the same parts in every run, and differs for names that differ. Prefix and suffix are kept whole.
QString fitted_file_name(QStringView prefix, QStringView name, QStringView suffix);

} // namespace zarvik
