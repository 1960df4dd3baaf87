// Where the caret may stand and what a word is: grapheme clusters (UAX #29, through QTextBoundaryFinder), so
// that no move or deletion lands inside a surrogate pair or between a letter and its combining marks.
#pragma once

#include "editor/model/text_buffer.h"

#include <QString>
#include <QStringView>
#include <utility>

namespace zarvik {

// Positions count UTF-16 units of `text`, whose start counts as a boundary.
// The next grapheme boundary after `position`; text.size() at or past the end. CR LF is one step.
qsizetype next_grapheme_boundary(QStringView text, qsizetype position);
// The grapheme boundary before `position`; 0 at or before the start.
qsizetype previous_grapheme_boundary(QStringView text, qsizetype position);
// `position` if it is a grapheme boundary, else the boundary before it (clamped to the text).
qsizetype grapheme_boundary_at_or_before(QStringView text, qsizetype position);
// Where Backspace at `position` deletes from: one code point back, a surrogate pair or CR LF whole; 0 at the
// start. A wrong accent can so be taken off its letter.
qsizetype previous_code_point(QStringView text, qsizetype position);

// What a cluster is for word moves and double-click: a run of one kind is a word, except that each symbol
// (an emoji, a sign) is a word by itself.
enum class CharacterKind { Space, Word, Punctuation, Symbol, Break };
// The kind of the cluster `cluster` (judged by its first code point; an empty cluster is a Space).
CharacterKind kind_of_cluster(QStringView cluster);

// The word a double-click at `position` selects: the run of clusters of the kind of the cluster at
// `position`; a symbol alone; an empty range at a line break or the end.
std::pair<qsizetype, qsizetype> word_at(QStringView text, qsizetype position);
// Ctrl+Right: to the end of the word at `position`, then over the spaces after it; a break is one step.
qsizetype next_word_position(QStringView text, qsizetype position);
// Ctrl+Left: back over spaces, then to the start of the word before them; a break is one step.
qsizetype previous_word_position(QStringView text, qsizetype position);

// A stretch of a buffer around a position, as the rules above need it: they see a few hundred units, not a
// 10 MB line. It starts at a line start where one is near, else where a cluster may start (never after a
// joiner, on a mark or inside a pair of regional indicators).
struct TextWindow
{
    QString text;
    qsizetype offset = 0; // the buffer position of text[0]

    qsizetype to_window(qsizetype position) const { return position - offset; }
    qsizetype to_buffer(qsizetype position) const { return position + offset; }
};
// The units within `radius` of `position`, moved as said above; `position` is always inside.
TextWindow window_around(const TextBuffer &buffer, qsizetype position, qsizetype radius);

// The same rules on a buffer, through a window: a word or cluster longer than the window stops at its edge.
qsizetype next_grapheme_boundary(const TextBuffer &buffer, qsizetype position);
qsizetype previous_grapheme_boundary(const TextBuffer &buffer, qsizetype position);
qsizetype grapheme_boundary_at_or_before(const TextBuffer &buffer, qsizetype position);
qsizetype previous_code_point(const TextBuffer &buffer, qsizetype position);
std::pair<qsizetype, qsizetype> word_at(const TextBuffer &buffer, qsizetype position);
qsizetype next_word_position(const TextBuffer &buffer, qsizetype position);
qsizetype previous_word_position(const TextBuffer &buffer, qsizetype position);

} // namespace zarvik
