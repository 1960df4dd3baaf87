// The table of palette buttons and their snippets.
#include "core/palette_buttons.h"

#include <array>

using namespace Qt::StringLiterals;

namespace zarvik {

namespace {

using enum PaletteId;
using enum ButtonAction;

// Keeps the buttons in one constant array and hands out either a view of all of it or a pointer to
// one entry. Names, hints and snippets are views of string literals, so nothing is copied and the
// results stay valid while the program runs. Two helpers build the picture buttons, one for those
// that insert text and one for those with another action; the letter buttons are written out in
// full because they also set a letter and a font style.
constexpr PaletteButton snippet(PaletteId palette, QLatin1StringView name, int left, int top,
                                QStringView hint, QLatin1StringView text, QLatin1StringView icon)
{
    return {palette, name, left, top, hint, Snippet, text, icon, {}, false, false};
}

// Leaves the snippet empty, so it fits actions other than Snippet, which have no text to insert.
constexpr PaletteButton opener(PaletteId palette, QLatin1StringView name, int left, int top, QStringView hint,
                               ButtonAction action, QLatin1StringView icon)
{
    return {palette, name, left, top, hint, action, {}, icon, {}, false, false};
}

// The array's length is deduced from its rows, which must therefore all be PaletteButton.
// Positions step by 32 from 8, one less than page buttons' size of 33, so neighbours share a
// pixel: the first covers 8 to 40 and the next starts at 40. Names must stay unique, since the
// lookup stops at the first match.
const std::array buttons{
    opener(Common, "body_btn"_L1, 8, 8, u"Тело", BodyWizard, "body"_L1),
    opener(Common, "href_btn"_L1, 40, 8, u"Ссылка", LinkWizard, "link"_L1),
    opener(Common, "image_btn"_L1, 72, 8, u"Рисунок", ImageWizard, "image"_L1),
    snippet(Common, "Par_btn"_L1, 8, 40, u"Абзац", "<p></p>"_L1, "paragraph"_L1),
    snippet(Common, "nb_btn"_L1, 40, 40, u"Неразрывный пробел", "&nbsp;"_L1, "nbsp"_L1),
    snippet(Common, "br_btn"_L1, 72, 40, u"Перенос каретки", "<br>"_L1, "line_break"_L1),
    // Left alignment for the left-align button (not the right-align text of SpeedButton9).
    snippet(Common, "al_left_btn"_L1, 8, 72, u"Выравнивание по левому краю", "<p align=\"left\"></p>"_L1,
            "align_left"_L1),
    snippet(Common, "al_center_btn"_L1, 40, 72, u"Выравнивание по центру", "<div align=\"center\"></div>"_L1,
            "align_center"_L1),
    snippet(Common, "SpeedButton9"_L1, 72, 72, u"Выравнивание по правому краю", "<p align=\"right\"></p>"_L1,
            "align_right"_L1),

    opener(Tables, "table_sizer_btn"_L1, 8, 8, u"Разметчик", TableWizard, "table_sizer"_L1),
    snippet(Tables, "table_btn"_L1, 40, 8, u"Таблица", "<table></table>"_L1, "table"_L1),
    snippet(Tables, "table_row_btn"_L1, 72, 8, u"Ряд", "<tr></tr>"_L1, "table_row"_L1),
    snippet(Tables, "table_data_btn"_L1, 8, 40, u"Ячейка", "<td></td>"_L1, "table_cell"_L1),
    snippet(Tables, "table_header_btn"_L1, 40, 40, u"Заголовок таблицы", "<th></th>"_L1, "table_header"_L1),
    snippet(Tables, "table_caption_btn"_L1, 72, 40, u"Заголовок", "<caption></caption>"_L1,
            "table_caption"_L1),

    snippet(Fonts, "h1_btn"_L1, 8, 8, u"Заголовок 1", "<h1></h1>"_L1, "h1"_L1),
    snippet(Fonts, "h2_btn"_L1, 40, 8, u"Заголовок 2", "<h2></h2>"_L1, "h2"_L1),
    snippet(Fonts, "h3_btn"_L1, 72, 8, u"Заголовок 3", "<h3></h3>"_L1, "h3"_L1),
    snippet(Fonts, "fp_btn"_L1, 8, 40, u"Увеличить размер шрифта на 1 пункт", "<font size=\"+1\"></font>"_L1,
            "font_bigger"_L1),
    snippet(Fonts, "fm_btn"_L1, 40, 40, u"Уменьшить размер шрифта на 1 пункт", "<font size=\"-1\"></font>"_L1,
            "font_smaller"_L1),
    PaletteButton{Fonts, "b_btn"_L1, 72, 40, u"Жирный", Snippet, "<b></b>"_L1, {}, u"Ж", true, false},
    snippet(Fonts, "sup_btn"_L1, 8, 72, u"Надстрочный текст", "<sup></sup>"_L1, "superscript"_L1),
    snippet(Fonts, "sub_btn"_L1, 40, 72, u"Подстрочный текст", "<sub></sub>"_L1, "subscript"_L1),
    PaletteButton{Fonts, "i_btn"_L1, 72, 72, u"Курсив", Snippet, "<i></i>"_L1, {}, u"К", false, true},
};

} // namespace

std::span<const PaletteButton> palette_buttons()
{
    return buttons;
}

// Compares names exactly, including case: "par_btn" does not find "Par_btn".
const PaletteButton *find_palette_button(QLatin1StringView name)
{
    // Iterates by reference because the entry's address is returned; a copy would be gone after
    // the loop.
    for (const PaletteButton &button : buttons)
        if (button.name == name)
            return &button;
    return nullptr;
}

} // namespace zarvik
