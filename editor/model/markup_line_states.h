// The tokenizer's state at the start of each line of one document, found on demand and kept up to date
// through edits: what the colouring draws from, and what the tag rules and spell checking read.
#pragma once

#include "editor/model/markup_tokens.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <array>
#include <functional>
#include <vector>

namespace zarvik {

// The start states of every line of one document, found on demand: opening a page reads no line, and
// asking for line N reads the lines before N once. After an edit only the edited lines are read again, and
// the following ones only until their states agree with what was stored before. Long lines keep resume
// points every few thousand columns, so colouring the shown part of a long line reads only from the
// nearest point before it.
class MarkupLineStates
{
public:
    // Returns the text of `line` (without its break); may fill `buffer` and return a view of it.
    using LineText = std::function<QStringView(qsizetype line, QString &buffer)>;

    // `line_count` is at least 1 (an empty document has one empty line).
    MarkupLineStates(LineText line_text, qsizetype line_count);

    // The whole text was replaced: forgets every state.
    void reset(qsizetype line_count);

    // The lines [first, first + removed) were replaced by the lines [first, first + inserted); the lines
    // before and after them kept their text. A keystroke inside a line is (line, 1, 1), Enter (line, 1, 2).
    // `column` is the first column of `first` that changed when that line stays (removed and inserted at
    // least 1): a long line then keeps its resume points before it. Values out of range are clamped.
    void lines_changed(qsizetype first, qsizetype removed, qsizetype inserted, qsizetype column = 0);

    // The characters [column, column + removed) of `line` were replaced by `inserted` others, none a line
    // break: a keystroke, a deletion, a paste inside one line. A long line then reads again only from the
    // change to where its reading meets what it read before.
    void line_edited(qsizetype line, qsizetype column, qsizetype removed, qsizetype inserted);

    // The state at the start of `line`, reading the lines before it that were not yet read; lines out of
    // range give the text state.
    MarkupState line_start_state(qsizetype line);

    // The runs of columns [from, to) of `line`, whose current text is `text` (what the LineText gives).
    QList<MarkupSpan> line_spans(qsizetype line, QStringView text, qsizetype from, qsizetype to);
    // Where reading `line` (text `text`) may start to reach column `from`: column 0 with the line's start
    // state, or on a long line the nearest resume point at or before `from`.
    MarkupPoint line_resume_point(qsizetype line, QStringView text, qsizetype from);

    qsizetype line_count() const { return qsizetype(m_states.size()); }
    // How many leading lines have a start state known to be right (grows only as lines are asked for).
    qsizetype lines_known() const { return m_known; }
    // How many columns of long lines were read for their resume points and end states, in all.
    qsizetype long_line_columns_read() const { return m_long_line_columns_read; }

private:
    struct LongLine
    {
        qsizetype line = -1;
        MarkupState start;
        std::vector<MarkupPoint> points; // from column 0 on, in order, about long_line_step apart
        // Points read before an edit, past it, moved with the text after it; last in order first. Once the
        // reading after the edit meets one of them, it and all after it are right again.
        std::vector<MarkupPoint> after_edit;
    };
    static constexpr qsizetype long_line_step = 4096;

    void ensure_known(qsizetype line);
    LongLine &long_line(qsizetype line, MarkupState start);
    void extend_points(LongLine &entry, QStringView text, qsizetype until);
    MarkupPoint resume_point(qsizetype line, QStringView text, MarkupState start, qsizetype from);
    MarkupState long_line_end_state(qsizetype line, QStringView text, MarkupState start);

    LineText m_line_text;
    // One byte a line: the packed start state, or `unknown`. Beyond the lines known to be right, a line
    // without the `dirty` bit has the next line's state stored as read from its own state and text; the
    // bit marks an edited line, and a line whose state changed after the next one was stored.
    std::vector<quint8> m_states;
    qsizetype m_known = 1;
    // Enough for every long line a view shows at once; the oldest entry gives way to a new line.
    std::array<LongLine, 64> m_long_lines;
    size_t m_next_long_line = 0;
    qsizetype m_long_line_columns_read = 0;
    QString m_buffer;
};

} // namespace zarvik
