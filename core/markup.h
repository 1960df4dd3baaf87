// The markup the four wizards write from their form fields: body, link, image and table skeleton.
#pragma once

#include <QString>
#include <QStringView>

namespace zarvik {

// The body wizard's form; colours are list positions (0..15), the defaults are the form's initial ones.
struct BodyFields
{
    QString picture;
    int background_colour = 14;
    int text_colour = 1;
    int link_colour = 2;
    int visited_link_colour = 10;
    int active_link_colour = 11;
    QString title, id, class_name, left_margin, top_margin;
    bool fixed_background = false;
};

// One `<body ...></body>` line; every attribute is written, even empty, the margins unquoted;
// bgproperties only when the background is fixed. Values go in as typed, unescaped.
QString build_body(const BodyFields &fields);

// The link wizard's form.
struct LinkFields
{
    QString address, target, name, title, id, class_name, description;
};

// One `<a ...>...</a> ` element with a trailing blank; href and name only when they hold text,
// target, title, id and class always. Values go in as typed, unescaped.
QString build_link(const LinkFields &fields);

// The image wizard's form; border is the arrows' text, align the chosen item (empty when none).
struct ImageFields
{
    QString source, alt, width, height, hspace, vspace, border = QStringLiteral("0");
    QString align;
};

// One `<img ...>` element; width and height only when they hold text, all others always.
QString build_image(const ImageFields &fields);

// Reads a typed count: leading blanks, then an optional sign and decimal digits, or a hex prefix
// ("$", "x", "X", "0x", "0X") and hex digits without a sign. Stopping before the end gives the digits
// read so far without the sign; no digits give 0. Values beyond 64 bits saturate.
qint64 read_count(QStringView text);

// The border text as written: the first "-" becomes a blank, then any "." turns the whole text into "0".
QString table_border_text(QString border);

// The largest table the wizard builds; anything beyond gets an error instead of markup.
inline constexpr qint64 table_row_limit = 10000;
inline constexpr qint64 table_cell_limit = 100000;

// The table wizard's form: the three fields as typed and the two colour positions (16 = unset).
struct TableFields
{
    QString rows, columns, border;
    int background_colour = 16;
    int border_colour = 16;
};

// Either the markup or a message saying why there is none.
struct TableMarkup
{
    QString text;
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// The table skeleton, lines joined by "\r\n" and nothing after </table>. Counts of 0 or less give no
// rows (or rows without cells). More than table_row_limit rows, or more than table_cell_limit cells when
// both counts are positive, give an empty text and a Russian message naming the limit.
TableMarkup build_table(const TableFields &fields);

} // namespace zarvik
