// Coloured markup: a line-by-line HTML tokenizer, the per-line start states of a document kept up to date
// lazily, and the colours of the token kinds.
#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <array>
#include <functional>
#include <vector>

namespace zarvik {

// What a run of characters is. `text` is everything outside markup, and the blanks and "=" inside a tag.
enum class MarkupKind : quint8 {
    text,
    tag_punctuation, // "<", ">", "</", "/>" and a stray "/" inside a tag
    tag_name,
    attribute_name,
    attribute_value, // quoted (with its quotes) or not
    comment,         // "<!-- … -->", also "<!…>" and "<?…>"
    character_reference,
    doctype,
    script, // the contents of <script>…</script>
    style,  // the contents of <style>…</style>
};
inline constexpr int markup_kind_count = 10;

// Where the tokenizer stands between two characters. The tag modes after a tag name say where in the tag.
enum class MarkupMode : quint8 {
    text,
    tag_name,
    before_attribute,
    attribute_name,
    after_attribute_name,
    before_value,
    value_unquoted,
    value_double_quoted,
    value_single_quoted,
    comment,
    bogus_comment,
    doctype,
    script,
    style,
};

// The element whose start tag is being read: its contents after ">" are script or style, not markup.
enum class MarkupElement : quint8 { other, script, style };

// The tokenizer's whole state; at a line's start it is one byte (packed()).
struct MarkupState
{
    MarkupMode mode = MarkupMode::text;
    MarkupElement element = MarkupElement::other;
    // The attribute being read is one a visitor reads (alt, title, placeholder): its value is checked for
    // spelling. Kept in the state because a value may run on over several lines.
    bool readable_value = false;

    constexpr quint8 packed() const
    {
        return quint8(quint8(mode) | quint8(quint8(element) << 4) | (readable_value ? 0x40 : 0));
    }
    static constexpr MarkupState from_packed(quint8 value)
    {
        return {MarkupMode(value & 0x0F), MarkupElement((value >> 4) & 0x03), (value & 0x40) != 0};
    }
    friend constexpr bool operator==(MarkupState a, MarkupState b)
    {
        return a.mode == b.mode && a.element == b.element && a.readable_value == b.readable_value;
    }
};

// One token as the tokenizer reads it (runs of a kind are not merged): its kind, its columns, and the state
// after it. A tag name longer than about a thousand characters comes in more than one token.
struct MarkupToken
{
    MarkupKind kind = MarkupKind::text;
    qsizetype start = 0;
    qsizetype length = 0;
    MarkupState after;
};

// The token of `line` at column `position` (inside the line); `state` moves past it (as the token's
// `after`). Reads at most a few characters past the token's end.
MarkupToken markup_next_token(QStringView line, qsizetype position, MarkupState &state);

// A coloured run: `length` characters of `kind` from column `start` (UTF-16 units of the line).
struct MarkupSpan
{
    MarkupKind kind = MarkupKind::text;
    qsizetype start = 0;
    qsizetype length = 0;

    friend bool operator==(const MarkupSpan &a, const MarkupSpan &b)
    {
        return a.kind == b.kind && a.start == b.start && a.length == b.length;
    }
};

// A column of a line where the tokenizer may resume with `state` alone.
struct MarkupPoint
{
    qsizetype position = 0;
    MarkupState state;
};

// The state after the last character of `line` read from `start`. A line break ends a tag name, an
// attribute name and an unquoted value; a comment, a quoted value, a script or style block carry on.
MarkupState markup_line_end_state(QStringView line, MarkupState start);

// The runs of `line` (read from state `start` at its column 0) that fall in the columns [from, to),
// clipped to them; adjacent runs of one kind are merged, and the runs cover the range without gaps. An
// empty or inverted range, or one beyond the line, gives no runs. Never reads past the line.
QList<MarkupSpan> markup_spans(QStringView line, MarkupState start, qsizetype from, qsizetype to);

// The same, resuming at `resume` (a point markup_advance returned, or column 0 with the line's start
// state) instead of the line's start; `from` must not be before resume.position.
QList<MarkupSpan> markup_spans(QStringView line, MarkupPoint resume, qsizetype from, qsizetype to);

// Reads `line` on from `point` to the first point at or after column `target` (or the line's end) where
// the tokenizer can resume with its state alone; no point is more than about a thousand columns past it.
MarkupPoint markup_advance(QStringView line, MarkupPoint point, qsizetype target);

// Calls `visit` with each token of `line` read from column 0 in state `start`, in order, until it returns
// false. Returns the state at the line's end (as markup_line_end_state) when every token was visited.
MarkupState markup_tokens(QStringView line, MarkupState start,
                          const std::function<bool(const MarkupToken &)> &visit);

// How a kind is drawn on a light background: 0xRRGGBB. Colour only: a bold or slanted face has other
// advances than the ones the caret, clicks and the scroll bar are measured with.
struct MarkupStyle
{
    quint32 rgb = 0;
};

// The style of `kind`; plain text is black.
MarkupStyle markup_style(MarkupKind kind);

// The start states of every line of one document, found on demand: opening a page reads no line, and
// asking for line N reads the lines before N once. After an edit only the edited lines are read again, and
// the following ones only until their states agree with what was stored before. Long lines keep resume
// points every few thousand columns, so colouring the shown part of a long line reads only from the
// nearest point before it.
class MarkupColouring
{
public:
    // Returns the text of `line` (without its break); may fill `buffer` and return a view of it.
    using LineText = std::function<QStringView(qsizetype line, QString &buffer)>;

    // `line_count` is at least 1 (an empty document has one empty line).
    MarkupColouring(LineText line_text, qsizetype line_count);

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
