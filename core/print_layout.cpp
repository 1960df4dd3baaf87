// Page layout of the source printout: rows, wrapping, tab stops and page breaks in the caller's font.
#include "core/print_layout.h"

#include <algorithm>
#include <cmath>
#include <utility>

using namespace Qt::StringLiterals;

namespace zarvik {

namespace {

constexpr QChar tab_character = u'\t';
constexpr QChar form_feed_character = u'\f';
constexpr QChar carriage_return_character = u'\r';
constexpr int characters_per_tab_stop = 8;
constexpr qreal text_row_spacing = 2; // drawn rows sit this far apart beyond the text's own height

// Length of the longest prefix of `text` no wider than `room`; 0 when not even one character fits.
// Galloping from the short end keeps a row's cost near what the row holds, even on a line megabytes long
// (measuring the whole remainder on every row would make such a line quadratic). A surrogate pair is never
// split: a character is either whole on a row or not there at all.
qsizetype fitting_length(QStringView text, qreal room, const std::function<qreal(QStringView)> &width)
{
    const auto fits = [&](qsizetype length) { return width(text.first(length)) <= room; };
    qsizetype good = 0;              // longest prefix known to fit
    qsizetype bad = text.size() + 1; // shortest prefix known not to fit
    for (qsizetype probe = 1; probe <= text.size(); probe = std::min(probe * 2, text.size())) {
        if (!fits(probe)) {
            bad = probe;
            break;
        }
        good = probe;
        if (probe == text.size())
            break;
    }
    while (bad - good > 1) {
        const qsizetype middle = good + (bad - good) / 2;
        if (fits(middle))
            good = middle;
        else
            bad = middle;
    }
    if (good > 0 && good < text.size() && text[good - 1].isHighSurrogate() && text[good].isLowSurrogate())
        --good;
    return good;
}

// Where a row that holds the first `fitting` units of `text` (but not all of it) ends at a space: the length
// up to and with the last space among them or right after them (a space past the edge draws nothing), or 0
// when there is none but at the very start, which would leave the row with nothing but a space.
qsizetype length_to_last_space(QStringView text, qsizetype fitting)
{
    const qsizetype space = text.first(std::min(fitting + 1, text.size())).lastIndexOf(u' ');
    return space > 0 ? space + 1 : 0;
}

// Units of the first character: two for a surrogate pair, one otherwise.
qsizetype first_character_length(QStringView text)
{
    return text.size() > 1 && text[0].isHighSurrogate() && text[1].isLowSurrogate() ? 2 : 1;
}

// The running layout. A row is one printed line of text: a document line takes one row, or several when
// it wraps, and every row, a continuation row included, ends the same way and meets the same page-break
// test. A row on which nothing was drawn (an empty line, a line of tabs, the rest of a line after a form
// feed) counts as empty.
class PageLayout
{
public:
    PageLayout(const TextMeasurer &measurer, QSizeF area)
        : measurer_(measurer), area_(area), text_row_height_(measurer.text_height + text_row_spacing)
    {
        pages_.append(PrintPage{});
    }

    void lay_out_line(QStringView line)
    {
        qsizetype run_start = 0;
        for (qsizetype i = 0; i < line.size(); ++i) {
            const QChar character = line[i];
            if (character != tab_character && character != form_feed_character)
                continue;
            place(line.sliced(run_start, i - run_start));
            if (character == tab_character)
                move_to_next_tab_stop();
            else
                start_page();
            run_start = i + 1;
        }
        place(line.sliced(run_start));
        end_row();
    }

    QList<PrintPage> take_pages()
    {
        // A page break only earns its page when something is drawn after it: the last line filling a page,
        // trailing empty lines or a closing form feed would otherwise feed out blank paper.
        while (pages_.size() > 1 && pages_.last().pieces.isEmpty())
            pages_.removeLast();
        return std::move(pages_);
    }

private:
    // Draws `text` from the current position, continuing on the next rows while it is too wide. A row ends
    // after a space where one fits; text without one that started after a tab goes to the next row whole;
    // only a word wider than a whole row is broken inside, where the row is full.
    void place(QStringView text)
    {
        while (!text.isEmpty()) {
            qsizetype length = fitting_length(text, area_.width() - x_, measurer_.width);
            if (length < text.size()) {
                if (const qsizetype at_space = length_to_last_space(text, length); at_space > 0) {
                    length = at_space;
                } else if (x_ > 0) {
                    end_row();
                    continue;
                } else if (length == 0) {
                    // Not even one character fits a whole row: draw one anyway so the text always advances.
                    length = first_character_length(text);
                }
            }
            keep_row_on_page();
            pages_.last().pieces.append(PrintPiece{x_, y_, text.first(length).toString()});
            row_has_text_ = true;
            const QStringView rest = text.sliced(length);
            if (rest.isEmpty()) {
                x_ += measurer_.width(text.first(length));
                return;
            }
            end_row();
            text = rest;
        }
    }

    // After an empty row the position may stand so low that the row about to be drawn would run past the
    // bottom and be cut off; such a row goes to the top of the next page instead (unless it already stands
    // at a top, where nothing better exists).
    void keep_row_on_page()
    {
        if (row_has_text_ || y_ <= 0 || y_ + text_row_height_ <= area_.height())
            return;
        const qreal x = x_;
        start_page();
        x_ = x;
    }

    void move_to_next_tab_stop()
    {
        const qreal stop = characters_per_tab_stop * measurer_.average_character_width;
        if (stop > 0)
            x_ = (std::floor(x_ / stop) + 1) * stop;
    }

    // Back to the left edge, down by the row's height, and onto a new page when the position has passed
    // the lowest point a row of that height may start from.
    void end_row()
    {
        const qreal height = row_has_text_ ? text_row_height_ : measurer_.character_height;
        const qreal lowest = row_has_text_ ? area_.height() - 2 * height : area_.height();
        x_ = 0;
        y_ += height;
        row_has_text_ = false;
        if (y_ > lowest)
            start_page();
    }

    void start_page()
    {
        pages_.append(PrintPage{});
        x_ = 0;
        y_ = 0;
        row_has_text_ = false;
    }

    const TextMeasurer &measurer_;
    const QSizeF area_;
    const qreal text_row_height_;
    QList<PrintPage> pages_;
    qreal x_ = 0;
    qreal y_ = 0;
    bool row_has_text_ = false;
};

} // namespace

QList<PrintPage> lay_out_pages(const QStringList &lines, const TextMeasurer &measurer, QSizeF printable_area)
{
    PageLayout layout(measurer, printable_area);
    for (const QString &line : lines) {
        if (line.contains(carriage_return_character)) {
            QString without_returns = line;
            without_returns.remove(carriage_return_character);
            layout.lay_out_line(without_returns);
        } else {
            layout.lay_out_line(line);
        }
    }
    return layout.take_pages();
}

QString printed_document_name(const QString &document_path)
{
    if (document_path.isEmpty())
        return u"[Безымянный]"_s;
    const qsizetype slash = document_path.lastIndexOf(u'/');
    return document_path.sliced(slash + 1);
}

QString page_number_text(qsizetype page, qsizetype pages)
{
    return u"стр. %1 из %2"_s.arg(page).arg(pages);
}

QStringList printed_lines(QStringView document_text)
{
    QStringList lines;
    qsizetype start = 0;
    while (start < document_text.size()) {
        const qsizetype line_feed = document_text.indexOf(u'\n', start);
        if (line_feed < 0) {
            lines.append(document_text.sliced(start).toString());
            break;
        }
        qsizetype end = line_feed;
        if (end > start && document_text[end - 1] == carriage_return_character)
            --end;
        lines.append(document_text.sliced(start, end - start).toString());
        start = line_feed + 1;
    }
    return lines;
}

} // namespace zarvik
