// The sixteen colours the wizards offer: Russian list names paired with the HTML keywords they write.
#pragma once

#include <QString>
#include <QStringList>

namespace zarvik {

// Indexes 0..15 are real colours; index 16 is the table wizard's "unset" entry.
inline constexpr int colour_count = 16;

// The names the colour lists show, in table order; with_unset appends "Неустановленно" as entry 16.
// The list position is the only link to the keyword, so every list must be filled from here.
QStringList colour_list_names(bool with_unset);

// The one translation of a list position: writes the HTML keyword of `index` ("Aqua".."Yellow") into `name`
// for 0..15, empty text for 16; any other index (-1 for a list without a selection) leaves `name` as the
// caller supplied it.
void sc(int index, QString &name);

} // namespace zarvik
