// Page layout of the source printout: turns the document's lines into pages of positioned text pieces.
#pragma once

#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>

namespace zarvik {

// The font as the layout sees it; every length is in the printer's device pixels, and width must be set.
struct TextMeasurer
{
    std::function<qreal(QStringView)> width; // advance width of a piece of text (no tabs or breaks in it)
    qreal text_height = 0;                   // height of drawn text (the font's height)
    qreal character_height = 0;              // advance for an empty line
    qreal average_character_width = 0;       // tab stops every 8 of these
};

// A run of text to draw with its top-left corner at (x, y), relative to the printable area's top-left.
struct PrintPiece
{
    qreal x = 0;
    qreal y = 0; // top of the row
    QString text;
};

struct PrintPage
{
    QList<PrintPiece> pieces; // empty for a blank page
};

// Lays the lines out top to bottom from the printable area's top-left; a line wider than the area continues
// on the next rows (broken after a space where there is one, else where the row is full), a form feed
// starts a page, tabs jump to stops and CRs are dropped; lines hold no LF.
// Always at least one page (an empty document prints one blank page); never ends with a blank page
// otherwise. Any area, however small, terminates: at worst one character per row and one row per page.
QList<PrintPage> lay_out_pages(const QStringList &lines, const TextMeasurer &measurer, QSizeF printable_area);

// The document as each page's foot names it: the file's name without its folder, "[Безымянный]" for an
// untitled one.
QString printed_document_name(const QString &document_path);
// Page `page` (from 1) of `pages`, as the foot of a page says it: "стр. 2 из 5".
QString page_number_text(qsizetype page, qsizetype pages);

// The lines to print: the text split at CR LF or a lone LF, without the empty line after a closing break.
// An empty text has no lines; a lone CR stays in its line (the layout drops it).
QStringList printed_lines(QStringView document_text);

} // namespace zarvik
