// The HTML tokenizer behind coloured markup, tag help and spell checking: one token at a time, line by line,
// resumable between any two tokens.
#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <functional>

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

// No token reads further than this past its own end (a tag name checked for "script", a reference's ";").
inline constexpr qsizetype markup_resume_margin = 16;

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

// A line break ends tag names, attribute names and unquoted values: the state the next line starts in,
// given the state at the end of this one.
MarkupState markup_state_after_line_break(MarkupState state);

} // namespace zarvik
