// Line painting of the editor control.
#include "editor/editor_renderer.h"

#include "editor/editor_spelling.h"
#include "editor/model/line_geometry.h"
#include "editor/model/markup_styles.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace {

// A tag and its partner: a pale yellow that keeps every markup colour readable.
const QColor tag_mark_colour(0xFF, 0xF0, 0xA8);

// A line laid out whole (right-to-left text in it): drawn by its layout in bidirectional order, the markup's
// colours and the selection laid over it as format ranges.
void paint_bidi_line(QPainter &painter, const EditorPaintState &state, const QTextLayout &bidi,
                     qsizetype line, int y, qsizetype selected_from, qsizetype selected_to)
{
    const qsizetype start = state.buffer.line_start(line);
    const qsizetype length = state.buffer.line_end(line) - start;
    QList<QTextLayout::FormatRange> ranges;
    if (state.colouring) {
        const QList<zarvik::MarkupSpan> spans =
            state.colouring->line_spans(line, state.buffer.view(start, length), 0, length);
        for (const zarvik::MarkupSpan &span : spans) {
            if (span.kind == zarvik::MarkupKind::text)
                continue;
            QTextLayout::FormatRange range;
            range.start = int(span.start);
            range.length = int(span.length);
            range.format.setForeground(QColor::fromRgb(zarvik::markup_style(span.kind).rgb));
            ranges.append(range);
        }
    }
    if (state.spelling) {
        const QList<zarvik::SpellWord> unknown =
            state.spelling->unknown_words(line, state.buffer.view(start, length), 0, length, *state.states);
        for (const zarvik::SpellWord &word : unknown) {
            QTextLayout::FormatRange range;
            range.start = int(word.start);
            range.length = int(word.length);
            range.format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
            range.format.setUnderlineColor(spelling_underline_colour);
            ranges.append(range);
        }
    }
    if (selected_to > selected_from) {
        QTextLayout::FormatRange range;
        range.start = int(selected_from);
        range.length = int(selected_to - selected_from);
        range.format.setBackground(state.palette.color(QPalette::Highlight));
        range.format.setForeground(state.palette.color(QPalette::HighlightedText));
        ranges.append(range);
    }
    painter.setPen(state.palette.color(QPalette::Text));
    const double top = y + state.layout.ascent() - bidi.lineAt(0).ascent();
    bidi.draw(&painter, QPointF(state.origin, top), ranges);
}

} // namespace

void paint_editor_line(QPainter &painter, const EditorPaintState &state, qsizetype line, int y, double left,
                       double right)
{
    // Before this line's text is viewed: finding its start state may read the lines before it.
    if (state.colouring)
        state.colouring->line_start_state(line);
    const zarvik::TextBuffer &buffer = state.buffer;
    const EditorLayout &layout = state.layout;
    const qsizetype start = buffer.line_start(line);
    const qsizetype length = buffer.line_end(line) - start;
    const int line_height = layout.line_height();
    const int baseline = y + layout.ascent();
    const double origin = state.origin;

    // Composed text in this line pushes the columns from its position on aside by its width.
    const qsizetype inserted_at = state.preedit_position >= start &&
                                          state.preedit_position <= start + length && !state.preedit.isEmpty()
                                      ? state.preedit_position - start
                                      : -1;
    const double inserted_width = inserted_at >= 0 ? state.preedit_width : 0.0;
    auto shift = [&](qsizetype column) {
        return inserted_at >= 0 && column >= inserted_at ? inserted_width : 0.0;
    };

    // The selection's part of this line, a selected line break shown as a space's width.
    qsizetype selected_from = 0;
    qsizetype selected_to = 0;
    const bool in_selection = state.selection_start != state.selection_end &&
                              state.selection_start <= start + length && state.selection_end > start;
    if (in_selection) {
        selected_from = std::max<qsizetype>(0, state.selection_start - start);
        selected_to = std::min<qsizetype>(length, state.selection_end - start);
    }
    if (const QTextLayout *bidi = layout.bidi_layout(line)) {
        if (in_selection && state.selection_end > start + length) // the selected break, after the line
            painter.fillRect(QRectF(bidi->lineAt(0).naturalTextWidth() + origin, y,
                                    QFontMetricsF(layout.drawing_font()).horizontalAdvance(u' '),
                                    line_height),
                             state.palette.color(QPalette::Highlight));
        paint_bidi_line(painter, state, *bidi, line, y, selected_from, selected_to);
        return;
    }
    for (const auto &[mark_from, mark_to] : state.tag_marks) {
        if (mark_to <= start || mark_from > start + length)
            continue;
        const qsizetype from = std::max<qsizetype>(0, mark_from - start);
        const qsizetype to = std::min<qsizetype>(length, mark_to - start);
        const double x_from = layout.x_of(line, from) + shift(from);
        const double x_to = layout.x_of(line, to) + shift(to);
        painter.fillRect(QRectF(x_from + origin, y, x_to - x_from, line_height), tag_mark_colour);
    }
    if (in_selection) {
        const double x_from = layout.x_of(line, selected_from) + shift(selected_from);
        double x_to = layout.x_of(line, selected_to) + shift(selected_to);
        if (state.selection_end > start + length)
            x_to += QFontMetricsF(layout.drawing_font()).horizontalAdvance(u' ');
        painter.fillRect(QRectF(x_from + origin, y, x_to - x_from, line_height),
                         state.palette.color(QPalette::Highlight));
    }
    const QColor normal = state.palette.color(QPalette::Text);
    if (inserted_at >= 0) {
        QFont underlined = layout.drawing_font();
        underlined.setUnderline(true);
        painter.setFont(underlined);
        painter.setPen(normal);
        painter.drawText(QPointF(layout.x_of(line, inserted_at) + origin, baseline), state.preedit);
        painter.setFont(layout.drawing_font());
    }
    if (length == 0)
        return;

    // Only the columns between left and right, one character more on each side for overhanging glyphs.
    qsizetype first_column = std::max<qsizetype>(0, layout.column_at(line, left - inserted_width) - 1);
    qsizetype last_column = std::min(length, layout.column_at(line, right) + 1);
    const QStringView text = buffer.view(start, length);
    if (first_column > 0 && text[first_column].isLowSurrogate())
        --first_column;
    if (last_column < length && text[last_column].isLowSurrogate())
        ++last_column;
    // A letter's combining marks are drawn with it: whole clusters at both ends.
    while (first_column > 0 && zarvik::is_combining_mark(text, first_column)) {
        --first_column;
        if (first_column > 0 && text[first_column].isLowSurrogate())
            --first_column;
    }
    while (last_column < length && zarvik::is_combining_mark(text, last_column))
        last_column += zarvik::character_units(text, last_column);
    double x = layout.x_of(line, first_column) + shift(first_column);
    const zarvik::CharacterAdvances &advances = layout.advances();

    const QColor highlighted = state.palette.color(QPalette::HighlightedText);
    // The colours of the shown columns only; without colouring, one plain run.
    QList<zarvik::MarkupSpan> spans;
    if (state.colouring)
        spans = state.colouring->line_spans(line, text, first_column, last_column);
    if (spans.isEmpty())
        spans.append({zarvik::MarkupKind::text, first_column, last_column - first_column});
    auto span = spans.cbegin();
    // Columns are asked in order: the span iterator only moves on.
    auto colour_at = [&](qsizetype at) {
        while (span + 1 != spans.cend() && span->start + span->length <= at)
            ++span;
        return span->kind == zarvik::MarkupKind::text
                   ? normal.rgba()
                   : QRgb(0xFF000000u | zarvik::markup_style(span->kind).rgb);
    };
    // Whether the character at `at` has a combining mark after it (a pair's second half is never asked: the
    // pair's first half was). Only asked when the shown columns may hold a mark at all: one quick pass over
    // them keeps the runs of a line without marks as cheap as they were.
    const bool marks_shown =
        std::any_of(text.begin() + first_column, text.begin() + last_column,
                    [](QChar unit) { return zarvik::may_be_combining_mark(unit.unicode()); });
    auto marked = [&](qsizetype at) {
        const qsizetype next = text[at].isHighSurrogate() ? at + 2 : at + 1;
        return marks_shown && next < length && zarvik::is_combining_mark(text, next);
    };
    qsizetype column = first_column;
    while (column < last_column) {
        if (column == inserted_at && column != first_column)
            x += inserted_width;
        if (text[column] == u'\t') {
            x = advances.next_tab_stop(x);
            ++column;
            continue;
        }
        const bool selected = column >= selected_from && column < selected_to;
        const QRgb colour = selected ? highlighted.rgba() : colour_at(column);
        // A run ends at a tab, at a selection edge, where the colour changes, where composed text stands or
        // at the end of what is shown; a blank has no ink and joins any run. Fewer runs are fewer calls to
        // shape and draw text.
        // A character with combining marks after it (or a mark with none before) is a run of its own, drawn
        // shaped: the marks stand on it, and it is as wide as its advances sum up to.
        const bool cluster = marks_shown && (zarvik::is_combining_mark(text, column) || marked(column));
        qsizetype end = column + zarvik::character_units(text, column);
        if (cluster) {
            while (end < last_column && zarvik::is_combining_mark(text, end))
                end += zarvik::character_units(text, end);
        } else {
            while (end < last_column && text[end] != u'\t' && end != selected_from && end != selected_to &&
                   end != inserted_at && (selected || text[end] == u' ' || colour_at(end) == colour) &&
                   !marked(end))
                ++end;
        }
        painter.setPen(QColor::fromRgba(colour));
        if (cluster)
            painter.setFont(layout.cluster_font());
        // The run is drawn straight from the buffer, not copied; the view stays valid while this line paints.
        painter.drawText(
            QPointF(x + origin, baseline),
            QString::fromRawData(reinterpret_cast<const QChar *>(text.data() + column), end - column));
        if (cluster)
            painter.setFont(layout.drawing_font());
        x = advances.advance(text, column, end, x);
        column = end;
    }

    if (state.spelling) {
        const double underline_y = std::min(baseline + 2.5, y + line_height - 1.5);
        for (const zarvik::SpellWord &word :
             state.spelling->unknown_words(line, text, first_column, last_column, *state.states)) {
            const qsizetype word_end = word.start + word.length;
            paint_spelling_underline(painter, layout.x_of(line, word.start) + shift(word.start) + origin,
                                     layout.x_of(line, word_end) + shift(word_end) + origin, underline_y);
        }
    }
}
