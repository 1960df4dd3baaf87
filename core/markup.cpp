// Builds the wizards' markup literal by literal; values are used exactly as typed.
#include "core/markup.h"

#include "core/colors.h"

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace zarvik {

namespace {

// The value of `character` as a digit of `base` (10 or 16, ASCII only), or -1 when it is not one.
int digit_value(QChar character, int base)
{
    const char16_t code = character.unicode();
    if (code >= u'0' && code <= u'9')
        return code - u'0';
    if (base == 16 && code >= u'a' && code <= u'f')
        return code - u'a' + 10;
    if (base == 16 && code >= u'A' && code <= u'F')
        return code - u'A' + 10;
    return -1;
}

} // namespace

QString build_body(const BodyFields &fields)
{
    // Each colour is translated by sc into a fresh, empty text: an index sc ignores gives empty text.
    QString background, text, link, visited_link, active_link;
    sc(fields.background_colour, background);
    sc(fields.text_colour, text);
    sc(fields.link_colour, link);
    sc(fields.visited_link_colour, visited_link);
    sc(fields.active_link_colour, active_link);
    // The attributes up to topmargin are written even when their values are empty, and the two
    // margins go in without quotes. The tag is left open after them, so that the optional
    // bgproperties can still be added before the closing bracket.
    QString body = u"<body bgcolor=\""_s + background + u"\" background=\""_s + fields.picture +
                   u"\" text=\""_s + text + u"\" link=\""_s + link + u"\" vlink=\""_s + visited_link +
                   u"\" alink=\""_s + active_link + u"\" title=\""_s + fields.title + u"\" id=\""_s +
                   fields.id + u"\" class=\""_s + fields.class_name + u"\" leftmargin="_s +
                   fields.left_margin + u" topmargin="_s + fields.top_margin;
    if (fields.fixed_background)
        body += u" bgproperties=\"FIXED\""_s;
    body += u"></body>"_s;
    return body;
}

QString build_link(const LinkFields &fields)
{
    // The href and name pieces each bring a space on both sides, so target has none of its own.
    // With both present two spaces stand between them; with neither, the lone space added below
    // keeps target apart from the tag name.
    QString link = u"<a"_s;
    if (!fields.address.isEmpty())
        link += u" href=\""_s + fields.address + u"\" "_s;
    if (!fields.name.isEmpty())
        link += u" name=\""_s + fields.name + u"\" "_s;
    if (fields.address.isEmpty() && fields.name.isEmpty())
        link += u' ';
    link += u"target=\""_s + fields.target + u"\" title=\""_s + fields.title + u"\" id=\""_s + fields.id +
            u"\" class=\""_s + fields.class_name + u"\">"_s + fields.description + u"</a> "_s;
    return link;
}

QString build_image(const ImageFields &fields)
{
    // The quote around src stays open here: each following piece starts by closing the value
    // before it. With width 10 and no height the text runs src="a.png" width="10" hspace=, so a
    // piece can be left out but not moved without its leading quote.
    QString image = u"<img src=\""_s + fields.source;
    if (!fields.width.isEmpty())
        image += u"\" width=\""_s + fields.width;
    if (!fields.height.isEmpty())
        image += u"\" height=\""_s + fields.height;
    image += u"\" hspace=\""_s + fields.hspace + u"\" vspace=\""_s + fields.vspace + u"\" border=\""_s +
             fields.border + u"\" align=\""_s + fields.align + u"\" alt=\""_s + fields.alt + u"\">"_s;
    return image;
}

// Skips leading spaces, takes either a sign or a hexadecimal prefix, then reads digits up to the
// first character that is not one. Text without digits gives 0, "$1F" gives 31 and "12abc" gives
// 12.
qint64 read_count(QStringView text)
{
    const qsizetype length = text.size();
    qsizetype position = 0;
    while (position < length && text[position] == u' ')
        ++position;

    bool negative = false;
    int base = 10;
    // A sign and a prefix exclude each other: after the minus of "-$10" the base is still 10, so
    // reading stops at the dollar sign and the result is 0.
    if (position < length && (text[position] == u'+' || text[position] == u'-')) {
        negative = text[position] == u'-';
        ++position;
    } else if (position < length &&
               (text[position] == u'$' || text[position] == u'x' || text[position] == u'X')) {
        base = 16;
        ++position;
    } else if (position + 1 < length && text[position] == u'0' &&
               (text[position + 1] == u'x' || text[position + 1] == u'X')) {
        base = 16;
        position += 2;
    }

    // Typed text can be arbitrarily long: the magnitude sticks at the top instead of wrapping.
    constexpr quint64 ceiling = std::numeric_limits<quint64>::max();
    quint64 magnitude = 0;
    for (; position < length; ++position) {
        const int digit = digit_value(text[position], base);
        if (digit < 0)
            break;
        const quint64 unsigned_digit = static_cast<quint64>(digit);
        // The test comes before the multiplication, which could wrap. Once at the ceiling, the
        // magnitude fails it for every further digit and stays there.
        magnitude = magnitude > (ceiling - unsigned_digit) / static_cast<quint64>(base)
                        ? ceiling
                        : magnitude * static_cast<quint64>(base) + unsigned_digit;
    }

    constexpr quint64 largest = static_cast<quint64>(std::numeric_limits<qint64>::max());
    // A reading that stopped early keeps the digits but drops the sign.
    const bool stopped_early = position < length;
    // "-12" gives -12, but "-12abc" gives 12. Both this path and plain positive numbers are capped
    // at the largest qint64.
    if (!negative || stopped_early)
        return static_cast<qint64>(std::min(magnitude, largest));
    // Magnitudes from 2^63 up end here, because they do not fit in a qint64 to be negated.
    if (magnitude > largest)
        return std::numeric_limits<qint64>::min();
    return -static_cast<qint64>(magnitude);
}

QString table_border_text(QString border)
{
    // Only the first dash becomes a space, so "-1" gives " 1" and "1-2-3" gives "1 2-3". A dot
    // anywhere replaces the whole text, so "1.5" gives "0".
    const qsizetype dash = border.indexOf(u'-');
    if (dash >= 0)
        border[dash] = u' ';
    if (border.contains(u'.'))
        border = u"0"_s;
    return border;
}

TableMarkup build_table(const TableFields &fields)
{
    const qint64 rows = read_count(fields.rows);
    const qint64 columns = read_count(fields.columns);
    // Both limits are checked before any text is built; a refusal returns empty markup with the
    // message. Zero or negative counts pass, and the second test must exclude them before dividing
    // by rows.
    if (rows > table_row_limit)
        return {QString(), u"Таблица слишком велика: строк может быть не больше %1."_s.arg(table_row_limit)};
    // Divide rather than multiply: a typed column count can be near the top of 64 bits.
    if (rows > 0 && columns > 0 && columns > table_cell_limit / rows)
        return {QString(), u"Таблица слишком велика: ячеек (строк × столбцов) может быть не больше %1."_s.arg(
                               table_cell_limit)};

    static constexpr QStringView row_open = u"\r\n <tr>";
    static constexpr QStringView cell = u"\r\n   <td></td>";
    static constexpr QStringView row_close = u"\r\n </tr>";
    static constexpr QStringView table_close = u"\r\n</table>";

    QString background, border_colour;
    sc(fields.background_colour, background);
    sc(fields.border_colour, border_colour);
    QString text = u"<table bgcolor=\""_s + background + u"\" border=\""_s +
                   table_border_text(fields.border) + u"\" bordercolor=\""_s + border_colour + u"\" >"_s;
    // A negative count is treated as zero, which leaves just the opening and closing table tags.
    const qint64 row_count = std::max<qint64>(rows, 0);
    // Without rows the column count is never used, however large it was typed.
    const qint64 cells_per_row = row_count > 0 ? std::max<qint64>(columns, 0) : 0;
    // This is the exact final length, kept in bounds by the limits above. For 2 rows of 3 cells it
    // adds 10 + 2 * (7 + 8 + 3 * 14) = 124 characters to the opening tag. Changing what the loop
    // appends means changing this sum too.
    text.reserve(text.size() + table_close.size() +
                 row_count * (row_open.size() + row_close.size() + cells_per_row * cell.size()));
    for (qint64 row = 0; row < row_count; ++row) {
        text += row_open;
        for (qint64 column = 0; column < cells_per_row; ++column)
            text += cell;
        text += row_close;
    }
    text += table_close;
    return {text, QString()};
}

} // namespace zarvik
