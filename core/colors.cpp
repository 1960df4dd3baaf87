// The colour table behind the wizards' lists and the keyword translation they share.
#include "core/colors.h"

#include <array>

namespace zarvik {

namespace {

struct Colour
{
    QStringView keyword;
    QStringView name;
};

// One table for keywords and names, so a list's order can never drift from the keywords.
constexpr std::array<Colour, colour_count> colours{{
    {u"Aqua", u"Светло-голубой"},
    {u"Black", u"Черный"},
    {u"Blue", u"Голубой"},
    {u"Fuchsia", u"Розовый"},
    {u"Gray", u"Серый"},
    {u"Green", u"Зеленый"},
    {u"Lime", u"Салатовый"},
    {u"Maroon", u"Бордовый"},
    {u"Navy", u"Синий"},
    {u"Olive", u"Оливковый"},
    {u"Purple", u"Пурпурный"},
    {u"Red", u"Красный"},
    {u"Silver", u"Серебристый"},
    {u"Teal", u"Морская волна"},
    {u"White", u"Белый"},
    {u"Yellow", u"Желтый"},
}};

constexpr QStringView unset_name = u"Неустановленно";

} // namespace

QStringList colour_list_names(bool with_unset)
{
    QStringList names;
    names.reserve(colour_count + 1);
    for (const Colour &colour : colours)
        names.append(colour.name.toString());
    if (with_unset)
        names.append(unset_name.toString());
    return names;
}

void sc(int index, QString &name)
{
    if (index >= 0 && index < colour_count)
        name = colours[static_cast<std::size_t>(index)].keyword.toString();
    else if (index == colour_count)
        name.clear();
    // Any other index keeps the caller's text: the wizards pass a fresh empty one.
}

} // namespace zarvik
