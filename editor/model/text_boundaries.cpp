// Grapheme clusters and words for caret moves, deletions and double-click.
#include "editor/model/text_boundaries.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace zarvik {

namespace {

// A unit that is a cluster of its own unless a later unit attaches to it: Latin and Cyrillic letters, digits,
// markup. Checked first so that most moves need no boundary finder. The copyright and registered signs are
// pictographs that a joiner may attach, a carriage return pairs with a line feed.
bool is_simple(char16_t unit)
{
    // Combining marks begin at 0x300, so a unit below it can't attach to the letter before it.
    if (unit < 0x300)
        return unit != u'\r' && unit != 0xA9 && unit != 0xAE;
    // The gap from 0x483 to 0x489 leaves out the Cyrillic combining marks, which do attach to the
    // letter before them.
    return (unit >= 0x400 && unit <= 0x482) || (unit >= 0x48A && unit <= 0x52F);
}

// Walks the clusters of one text with one finder.
class Clusters
{
public:
    // The finder reads the units in place rather than from a copy, so the viewed text must outlive
    // this object.
    explicit Clusters(QStringView text)
        : text_(text), finder_(QTextBoundaryFinder::Grapheme, text.data(), text.size())
    {
    }

    qsizetype size() const { return text_.size(); }
    qsizetype next(qsizetype position)
    {
        if (position >= text_.size())
            return text_.size();
        // Each query sets the finder's position anew, so calls may come in any order and none
        // depends on where an earlier one stopped.
        finder_.setPosition(std::max<qsizetype>(0, position));
        const qsizetype next = finder_.toNextBoundary();
        // The finder answers -1 when it has no boundary to give; that becomes the end of the text
        // here, and the start in previous().
        return next < 0 ? text_.size() : next;
    }
    qsizetype previous(qsizetype position)
    {
        if (position <= 0)
            return 0;
        finder_.setPosition(std::min(position, text_.size()));
        const qsizetype previous = finder_.toPreviousBoundary();
        return previous < 0 ? 0 : previous;
    }
    qsizetype at_or_before(qsizetype position)
    {
        position = std::clamp<qsizetype>(position, 0, text_.size());
        finder_.setPosition(position);
        return finder_.isAtBoundary() ? position : previous(position);
    }
    // The kind of the cluster that starts at `position` (a boundary), or ends there.
    CharacterKind kind_at(qsizetype position)
    {
        // At the end of the text the cluster is empty and so counts as Space, just as
        // kind_before(0) does. Loops over a run must therefore test the bounds themselves: next()
        // stays at the end and previous() at 0, and a loop over spaces would not stop.
        return kind_of_cluster(text_.mid(position, next(position) - position));
    }
    CharacterKind kind_before(qsizetype position)
    {
        const qsizetype start = previous(position);
        return kind_of_cluster(text_.mid(start, position - start));
    }

private:
    QStringView text_;
    QTextBoundaryFinder finder_;
};

// True only on the high surrogate of a pair that fits in the buffer, so a caller walking a run of
// indicators has to step two units at a time.
bool is_regional_indicator(const TextBuffer &buffer, qsizetype position)
{
    // U+1F1E6..U+1F1FF: D83C followed by DDE6..DDFF.
    return position >= 0 && position + 1 < buffer.length() && buffer.at(position).unicode() == 0xD83C &&
           buffer.at(position + 1).unicode() >= 0xDDE6 && buffer.at(position + 1).unicode() <= 0xDDFF;
}

// Whether a cluster may start at `position` as far as the units around it tell.
bool may_start_cluster(const TextBuffer &buffer, qsizetype position)
{
    const QChar unit = buffer.at(position);
    const char16_t code = unit.unicode();
    if (unit.isLowSurrogate() || unit.isMark() || code == 0x200D)
        return false;
    if ((code >= 0x1160 && code <= 0x11FF) || (code >= 0xD7B0 && code <= 0xD7FF))
        return false; // a Hangul vowel or final jamo joins the syllable before it
    // An emoji modifier (U+1F3FB..U+1F3FF) extends the emoji before it.
    if (code == 0xD83C && position + 1 < buffer.length() && buffer.at(position + 1).unicode() >= 0xDFFB &&
        buffer.at(position + 1).unicode() <= 0xDFFF)
        return false;
    // The unit after a zero-width joiner is refused too: starting there would cut a joined emoji
    // sequence in two.
    return position == 0 || buffer.at(position - 1).unicode() != 0x200D;
}

// Units taken on each side of the position, so a cluster query looks at about 256 units and a word
// query at about 8192, however long the line is.
constexpr qsizetype cluster_radius = 128;
constexpr qsizetype word_radius = 4096;

} // namespace

qsizetype next_grapheme_boundary(QStringView text, qsizetype position)
{
    if (position >= text.size())
        return text.size();
    return Clusters(text).next(position);
}

qsizetype previous_grapheme_boundary(QStringView text, qsizetype position)
{
    if (position <= 0 || text.isEmpty())
        return 0;
    return Clusters(text).previous(position);
}

qsizetype grapheme_boundary_at_or_before(QStringView text, qsizetype position)
{
    if (text.isEmpty())
        return 0;
    return Clusters(text).at_or_before(position);
}

// This goes by code units and not by the finder, so a mark goes without its letter: with "e" and
// U+0301, position 2 gives 1. With "a\r\n", position 3 gives 1, as the break is taken whole.
qsizetype previous_code_point(QStringView text, qsizetype position)
{
    position = std::min(position, text.size());
    if (position <= 0)
        return 0;
    const qsizetype before = position - 1;
    if (before > 0 && ((text[before].isLowSurrogate() && text[before - 1].isHighSurrogate()) ||
                       (text[before] == u'\n' && text[before - 1] == u'\r')))
        return before - 1;
    return before;
}

CharacterKind kind_of_cluster(QStringView cluster)
{
    if (cluster.isEmpty())
        return CharacterKind::Space;
    char32_t code = cluster.front().unicode();
    if (cluster.size() > 1 && cluster[0].isHighSurrogate() && cluster[1].isLowSurrogate())
        code = QChar::surrogateToUcs4(cluster[0], cluster[1]);
    // Breaks must be tested before spaces, since QChar::isSpace also accepts line feeds and
    // carriage returns; word moves would otherwise run across lines.
    if (code == U'\n' || code == U'\r' || code == 0x2029)
        return CharacterKind::Break;
    if (QChar::isSpace(code))
        return CharacterKind::Space;
    if (QChar::isLetterOrNumber(code) || code == U'_' || QChar::isMark(code))
        return CharacterKind::Word;
    // Emoji, flags and other signs; markup's < = > are math symbols and stay punctuation.
    if (QChar::category(code) == QChar::Symbol_Other || (code >= 0x1F1E6 && code <= 0x1F1FF))
        return CharacterKind::Symbol;
    return CharacterKind::Punctuation;
}

// Grows the cluster under `position` both ways while the neighbours have its kind. In "ab cd",
// position 3 starts as [3, 4), is stopped on the left by the space and grows to [3, 5). On a space
// the whole run of spaces is taken.
std::pair<qsizetype, qsizetype> word_at(QStringView text, qsizetype position)
{
    if (position < 0 || position >= text.size())
        return {position, position};
    Clusters clusters(text);
    qsizetype start = clusters.at_or_before(position);
    qsizetype end = clusters.next(start);
    const CharacterKind kind = kind_of_cluster(text.mid(start, end - start));
    if (kind == CharacterKind::Break)
        return {position, position};
    if (kind == CharacterKind::Symbol)
        return {start, end};
    while (start > 0 && clusters.kind_before(start) == kind)
        start = clusters.previous(start);
    while (end < text.size() && clusters.kind_at(end) == kind)
        end = clusters.next(end);
    return {start, end};
}

// In "foo  bar", position 1 runs to the word's end at 3, then over the spaces to 5. From 0 in
// "foo\nbar" the result is 3, because a Break is not a Space and ends the move before the line
// changes.
qsizetype next_word_position(QStringView text, qsizetype position)
{
    if (position >= text.size())
        return text.size();
    Clusters clusters(text);
    position = clusters.at_or_before(std::max<qsizetype>(0, position));
    const CharacterKind kind = clusters.kind_at(position);
    if (kind == CharacterKind::Break)
        return clusters.next(position);
    if (kind == CharacterKind::Symbol)
        position = clusters.next(position);
    else if (kind != CharacterKind::Space)
        while (position < text.size() && clusters.kind_at(position) == kind)
            position = clusters.next(position);
    // The size test comes first because kind_at() at the end reports Space and next() would no
    // longer advance.
    while (position < text.size() && clusters.kind_at(position) == CharacterKind::Space)
        position = clusters.next(position);
    return position;
}

// The order is the reverse of next_word_position: spaces first, then the run. In "foo  bar",
// position 5 goes back over the spaces to 3 and then to 0. In "a\n  ", position 4 reaches 2 and
// then steps over the break alone, to 1.
qsizetype previous_word_position(QStringView text, qsizetype position)
{
    if (position <= 0 || text.isEmpty())
        return 0;
    Clusters clusters(text);
    position = clusters.at_or_before(position);
    while (position > 0 && clusters.kind_before(position) == CharacterKind::Space)
        position = clusters.previous(position);
    if (position == 0)
        return 0;
    const CharacterKind kind = clusters.kind_before(position);
    if (kind == CharacterKind::Break || kind == CharacterKind::Symbol)
        return clusters.previous(position);
    while (position > 0 && clusters.kind_before(position) == kind)
        position = clusters.previous(position);
    return position;
}

TextWindow window_around(const TextBuffer &buffer, qsizetype position, qsizetype radius)
{
    position = std::clamp<qsizetype>(position, 0, buffer.length());
    const qsizetype line_start = buffer.line_start(buffer.line_of(position));
    qsizetype from = std::max<qsizetype>(0, position - radius);
    const qsizetype to = std::min(buffer.length(), position + radius);
    // A line break before `position` is a boundary on both sides, whatever comes before the window; inside a
    // long line the window starts where a cluster can start.
    if (from > line_start) {
        // Stops at `position` at the latest, so the position stays inside the window even when no
        // earlier unit can start a cluster.
        while (from < position && !may_start_cluster(buffer, from))
            ++from;
        // Regional indicators pair from the start of their run: keep the window's start on a pair's start.
        qsizetype run = 0;
        // Example with indicators at 0, 2, 4 and 6 of a line and `from` at 6: three precede it, an
        // odd count, so 6 is the second half of a pair and the window starts at 4. The count goes
        // back to the line start at most, since a break ends the pairing.
        for (qsizetype at = from - 2; at >= line_start && is_regional_indicator(buffer, at); at -= 2)
            ++run;
        if (run % 2 == 1 && is_regional_indicator(buffer, from))
            from -= 2;
    }
    return {buffer.mid(from, to - from), from};
}

// When the unit here and the one after it are both simple, the boundary between them is certain
// and no text is copied. An "e" followed by U+0301 fails the test on its second unit and goes to
// the finder. Below the end, the result is at least one unit further on.
qsizetype next_grapheme_boundary(const TextBuffer &buffer, qsizetype position)
{
    const qsizetype length = buffer.length();
    if (position >= length)
        return length;
    position = std::max<qsizetype>(0, position);
    if (is_simple(buffer.at(position).unicode()) &&
        (position + 1 == length || is_simple(buffer.at(position + 1).unicode())))
        return position + 1;
    const TextWindow window = window_around(buffer, position, cluster_radius);
    return window.to_buffer(next_grapheme_boundary(window.text, window.to_window(position)));
}

// The fast path also looks at the unit before the one stepped over, because a unit that is not
// simple may form one cluster with what follows it.
qsizetype previous_grapheme_boundary(const TextBuffer &buffer, qsizetype position)
{
    position = std::min(position, buffer.length());
    if (position <= 0)
        return 0;
    if (is_simple(buffer.at(position - 1).unicode()) &&
        (position == 1 || is_simple(buffer.at(position - 2).unicode())))
        return position - 1;
    const TextWindow window = window_around(buffer, position, cluster_radius);
    return window.to_buffer(previous_grapheme_boundary(window.text, window.to_window(position)));
}

// Both ends of the buffer are boundaries and return early, which also keeps the two reads around
// `position` within range.
qsizetype grapheme_boundary_at_or_before(const TextBuffer &buffer, qsizetype position)
{
    position = std::clamp<qsizetype>(position, 0, buffer.length());
    if (position == 0 || position == buffer.length())
        return position;
    if (is_simple(buffer.at(position).unicode()) && is_simple(buffer.at(position - 1).unicode()))
        return position;
    const TextWindow window = window_around(buffer, position, cluster_radius);
    return window.to_buffer(grapheme_boundary_at_or_before(window.text, window.to_window(position)));
}

qsizetype previous_code_point(const TextBuffer &buffer, qsizetype position)
{
    position = std::min(position, buffer.length());
    if (position <= 0)
        return 0;
    // Two units are enough for a surrogate pair or a CR LF. The view may move the buffer's gap to
    // make them contiguous, so it is used up within this one call.
    const qsizetype from = std::max<qsizetype>(0, position - 2);
    return from + previous_code_point(buffer.view(from, position - from), position - from);
}

// An out-of-range position is not clamped here: the text version returns it as an empty range and
// the offset is added back, so the caller gets the same position twice.
std::pair<qsizetype, qsizetype> word_at(const TextBuffer &buffer, qsizetype position)
{
    const TextWindow window = window_around(buffer, position, word_radius);
    const auto [start, end] = word_at(window.text, window.to_window(position));
    return {window.to_buffer(start), window.to_buffer(end)};
}

// From 0 in a word of 10000 letters the window ends at 4096 and so does the move; the next call
// goes on from there.
qsizetype next_word_position(const TextBuffer &buffer, qsizetype position)
{
    const TextWindow window = window_around(buffer, position, word_radius);
    return window.to_buffer(next_word_position(window.text, window.to_window(position)));
}

// The window's start limits this move in the same way: from 5000 in one long run of letters it
// stops at 904.
qsizetype previous_word_position(const TextBuffer &buffer, qsizetype position)
{
    const TextWindow window = window_around(buffer, position, word_radius);
    return window.to_buffer(previous_word_position(window.text, window.to_window(position)));
}

} // namespace zarvik
