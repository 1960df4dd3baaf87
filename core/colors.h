// The sixteen colours the wizards offer: Russian list names paired with the HTML keywords they write.
#pragma once

#include <QString>
#include <QStringList>

namespace zarvik {

// Indexes 0..15 are real colours; index 16 is the table wizard's "unset" entry.
inline constexpr int colour_count = 16;

// The HTML keyword for a list position ("Aqua".."Yellow"); empty for 16 and for any index out of range.
QString colour_keyword(int index);

// The names the colour lists show, in table order; with_unset appends "Неустановленно" as entry 16.
// The list position is the only link to the keyword, so every list must be filled from here.
QStringList colour_list_names(bool with_unset);

// Writes the keyword of `index` into `name`: 0..15 the keyword, 16 empty text; any other index
// (-1 for a list without a selection) leaves `name` as the caller supplied it.
void sc(int index, QString &name);

} // namespace zarvik
