// The HTML tokenizer behind coloured markup: one token per step, resumable between any two steps.
#include "editor/model/markup_tokens.h"

#include <algorithm>
#include <string_view>

namespace zarvik {

namespace {

// A run of like characters is cut after this many, so that a long comment or text still has points
// where reading can resume.
constexpr qsizetype run_limit = 1024;
// A character reference longer than this is taken for plain text.
constexpr qsizetype reference_limit = 40;

// What one step read: the token's kind and its length in UTF-16 units. The length is at least 1
// and stays inside the line, which is what lets the reading loops below move on and end exactly at
// the line's size.
struct Step
{
    MarkupKind kind;
    qsizetype length;
};

bool is_blank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

bool is_ascii_letter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool is_ascii_digit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool is_hex_digit(char16_t c)
{
    return is_ascii_digit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

char16_t ascii_lower(char16_t c)
{
    // Only A to Z are folded, so a non-ASCII letter never matches a tag or attribute name through
    // case rules.
    return (c >= u'A' && c <= u'Z') ? char16_t(c + (u'a' - u'A')) : c;
}

// Whether `line` has `word` (lower-case ASCII) at `position`, ignoring ASCII case.
bool has_word_at(QStringView line, qsizetype position, std::u16string_view word)
{
    const auto length = qsizetype(word.size());
    // Written as a subtraction so that a position past the end gives a negative rest and fails the
    // test. Callers therefore look ahead at p + 1, p + 2 or p + 4 without checking the size first.
    if (position < 0 || line.size() - position < length)
        return false;
    for (qsizetype i = 0; i < length; ++i) {
        if (ascii_lower(line[position + i].unicode()) != word[size_t(i)])
            return false;
    }
    return true;
}

// Whether a tag name that ends at `end` is complete there: the line ends or a blank, "/" or ">" follows.
bool name_ends_at(QStringView line, qsizetype end)
{
    if (end >= line.size())
        return true;
    const char16_t c = line[end].unicode();
    return is_blank(c) || c == u'/' || c == u'>';
}

// The element a start tag whose name begins at `name_start` opens.
MarkupElement start_tag_element(QStringView line, qsizetype name_start)
{
    // The second test keeps longer names out: "<scripty>" has the word, but the "y" at name_start
    // + 6 does not end the name, so it is an ordinary element.
    if (has_word_at(line, name_start, u"script") && name_ends_at(line, name_start + 6))
        return MarkupElement::script;
    if (has_word_at(line, name_start, u"style") && name_ends_at(line, name_start + 5))
        return MarkupElement::style;
    return MarkupElement::other;
}

// The length of the character reference at `position` (an "&"), 0 when there is none: "&name;",
// "&#123;" or "&#x1F;" (a numeric one may lack its ";").
qsizetype reference_length(QStringView line, qsizetype position)
{
    // The look-ahead is bounded, so a lone "&" in a long line costs at most this many units, even
    // though its step then takes only one.
    const qsizetype size = std::min(line.size(), position + reference_limit);
    qsizetype i = position + 1;
    if (i < size && line[i] == u'#') {
        ++i;
        const bool hex = i < size && (line[i] == u'x' || line[i] == u'X');
        if (hex)
            ++i;
        const qsizetype digits = i;
        while (i < size && (hex ? is_hex_digit(line[i].unicode()) : is_ascii_digit(line[i].unicode())))
            ++i;
        // "&#;" and "&#x" have no digits, so the "&" stays plain text.
        if (i == digits)
            return 0;
        if (i < size && line[i] == u';')
            ++i;
        // For "&#123;" at 0 the digits are at 2 to 4 and the ";" at 5, so i ends at 6, the whole
        // length.
        return i - position;
    }
    if (i >= size || !is_ascii_letter(line[i].unicode()))
        return 0;
    // Digits may follow the first letter, as in "&frac12;" (length 8). The name is not looked up
    // anywhere, so "&foo;" counts too, but without the ";" the result is 0.
    while (i < size && (is_ascii_letter(line[i].unicode()) || is_ascii_digit(line[i].unicode())))
        ++i;
    return (i < size && line[i] == u';') ? i + 1 - position : 0;
}

// The length of the run from `position` up to the first character `stop` accepts, at most run_limit and
// at least 1.
template <typename Stop> qsizetype run_length(QStringView line, qsizetype position, Stop stop)
{
    const qsizetype end = std::min(line.size(), position + run_limit);
    // The first character is taken without asking `stop`, because the caller has already decided
    // its kind; this also guarantees progress. A run of 3000 units comes out as steps of 1024,
    // 1024 and 952, with the mode unchanged between them.
    qsizetype i = position + 1;
    while (i < end && !stop(line[i].unicode()))
        ++i;
    return i - position;
}

qsizetype blank_run(QStringView line, qsizetype position)
{
    return run_length(line, position, [](char16_t c) { return !is_blank(c); });
}

// Whether the attribute name at `position` is one whose value a visitor reads: alt, title, placeholder.
bool is_readable_attribute(QStringView line, qsizetype position)
{
    // Unlike a tag name, an attribute name also ends at "=". So "alt=" matches, while "alternate"
    // has the word "alt" but goes on with "e" and is refused.
    const auto name_ends = [line](qsizetype end) {
        if (end >= line.size())
            return true;
        const char16_t c = line[end].unicode();
        return is_blank(c) || c == u'=' || c == u'/' || c == u'>';
    };
    for (const std::u16string_view name :
         {std::u16string_view(u"alt"), std::u16string_view(u"title"), std::u16string_view(u"placeholder")}) {
        if (has_word_at(line, position, name) && name_ends(position + qsizetype(name.size())))
            return true;
    }
    return false;
}

// The mode after the ">" of a tag: the contents of script and style are not markup.
MarkupState after_tag(MarkupState state)
{
    // The element was noted when the tag's "<" was read and has been carried through the
    // attributes. End tags carry `other`, so "</script>" leads back to text and not into script
    // again.
    switch (state.element) {
    case MarkupElement::script:
        return {MarkupMode::script, MarkupElement::other};
    case MarkupElement::style:
        return {MarkupMode::style, MarkupElement::other};
    case MarkupElement::other:
        break;
    }
    return {};
}

Step text_step(QStringView line, qsizetype p, MarkupState &state)
{
    const qsizetype size = line.size();
    const char16_t c = line[p].unicode();
    if (c == u'<') {
        // At the line's end the zero unit matches none of the cases below, so a final "<" is plain
        // text. So is the one in "a < b", where a blank follows.
        const char16_t next = p + 1 < size ? line[p + 1].unicode() : u'\0';
        if (is_ascii_letter(next)) {
            // The element must be found now, while the whole name lies ahead: later steps may
            // start in the middle of the name and know only what the state holds.
            state = {MarkupMode::tag_name, start_tag_element(line, p + 1)};
            return {MarkupKind::tag_punctuation, 1};
        }
        if (next == u'/' && p + 2 < size && is_ascii_letter(line[p + 2].unicode())) {
            state = {MarkupMode::tag_name, MarkupElement::other};
            return {MarkupKind::tag_punctuation, 2};
        }
        if (next == u'!') {
            if (has_word_at(line, p, u"<!--")) {
                // "<!-->" and "<!--->" are whole (empty) comments.
                if (has_word_at(line, p + 4, u">"))
                    return {MarkupKind::comment, 5};
                if (has_word_at(line, p + 4, u"->"))
                    return {MarkupKind::comment, 6};
                // Only the opening four characters are taken, so the dashes after them can still
                // close the comment: "<!---->" is a step of 4 and then "-->" of 3.
                state.mode = MarkupMode::comment;
                return {MarkupKind::comment, 4};
            }
            if (has_word_at(line, p + 2, u"doctype")) {
                state.mode = MarkupMode::doctype;
                // Nine is "<!" plus the seven letters, in either case. The rest, up to the first
                // ">", is read in doctype mode.
                return {MarkupKind::doctype, 9};
            }
            state.mode = MarkupMode::bogus_comment;
            return {MarkupKind::comment, 2};
        }
        if (next == u'?') {
            state.mode = MarkupMode::bogus_comment;
            return {MarkupKind::comment, 2};
        }
        return {MarkupKind::text, 1};
    }
    if (c == u'&') {
        const qsizetype length = reference_length(line, p);
        return length > 0 ? Step{MarkupKind::character_reference, length} : Step{MarkupKind::text, 1};
    }
    return {MarkupKind::text, run_length(line, p, [](char16_t d) { return d == u'<' || d == u'&'; })};
}

// Script and style contents end at "</script" or "</style" followed by a blank, "/", ">" or the line's end.
Step raw_text_step(QStringView line, qsizetype p, MarkupState &state, MarkupKind kind,
                   std::u16string_view end_name)
{
    if (line[p] == u'<') {
        const auto name_end = p + 2 + qsizetype(end_name.size());
        // For "</script>" at p = 0 the name ends at 0 + 2 + 6 = 8, where ">" is accepted. Only
        // "</" is taken here; the name and what follows are read as those of any other tag. With
        // "</scripts>" the "s" at 8 keeps the text inside the script.
        if (has_word_at(line, p + 1, u"/") && has_word_at(line, p + 2, end_name) &&
            name_ends_at(line, name_end)) {
            state = {MarkupMode::tag_name, MarkupElement::other};
            return {MarkupKind::tag_punctuation, 2};
        }
        return {kind, 1};
    }
    // "&" does not stop the run, since character references have no meaning in script and style
    // contents.
    return {kind, run_length(line, p, [](char16_t d) { return d == u'<'; })};
}

Step quoted_value_step(QStringView line, qsizetype p, MarkupState &state, char16_t quote)
{
    const char16_t c = line[p].unicode();
    if (c == quote) {
        // The next attribute may follow the quote directly, without a blank. Until this quote
        // comes, ">" is part of the value, and so are line breaks, because the mode outlives the
        // line.
        state.mode = MarkupMode::before_attribute;
        return {MarkupKind::attribute_value, 1};
    }
    if (c == u'&') {
        const qsizetype length = reference_length(line, p);
        if (length > 0)
            return {MarkupKind::character_reference, length};
        return {MarkupKind::attribute_value, 1};
    }
    return {MarkupKind::attribute_value,
            run_length(line, p, [quote](char16_t d) { return d == quote || d == u'&'; })};
}

// One token from column `p` (inside the line), moving `state` past it.
Step next_step(QStringView line, qsizetype p, MarkupState &state)
{
    // A mode may hand the character to the next one without reading it; every loop ends in a return
    // after at most three hand-overs.
    for (;;) {
        const char16_t c = line[p].unicode();
        switch (state.mode) {
        case MarkupMode::text:
            return text_step(line, p, state);
        case MarkupMode::tag_name:
            if (!is_blank(c) && c != u'/' && c != u'>')
                return {MarkupKind::tag_name, run_length(line, p, [](char16_t d) {
                            return is_blank(d) || d == u'/' || d == u'>';
                        })};
            // The delimiter is not consumed. In "<p>" the ">" ends the name here and is then read
            // by before_attribute in the same call, giving the steps "<", "p" and ">".
            state.mode = MarkupMode::before_attribute;
            continue;
        case MarkupMode::before_attribute:
            if (is_blank(c))
                return {MarkupKind::text, blank_run(line, p)};
            if (c == u'>') {
                state = after_tag(state);
                return {MarkupKind::tag_punctuation, 1};
            }
            if (c == u'/') {
                if (has_word_at(line, p + 1, u">")) {
                    // The slash does not close the element: "<script/>" still goes on to script
                    // contents. A "/" without ">" is passed over and the mode stays.
                    state = after_tag(state);
                    return {MarkupKind::tag_punctuation, 2};
                }
                return {MarkupKind::tag_punctuation, 1};
            }
            // The first character of a name may be anything else, "=" too.
            state.mode = MarkupMode::attribute_name;
            // Decided at the name's first character, the only point where the whole name is in
            // view. The answer stays in the state while the name, the "=" and the value are read,
            // until another attribute begins.
            state.readable_value = is_readable_attribute(line, p);
            return {MarkupKind::attribute_name, 1};
        case MarkupMode::attribute_name:
            if (!is_blank(c) && c != u'/' && c != u'>' && c != u'=')
                return {MarkupKind::attribute_name, run_length(line, p, [](char16_t d) {
                            return is_blank(d) || d == u'/' || d == u'>' || d == u'=';
                        })};
            state.mode = MarkupMode::after_attribute_name;
            continue;
        case MarkupMode::after_attribute_name:
            if (is_blank(c))
                return {MarkupKind::text, blank_run(line, p)};
            if (c == u'=') {
                state.mode = MarkupMode::before_value;
                return {MarkupKind::text, 1};
            }
            // No "=" came, so the attribute has no value and this character starts the next one or
            // ends the tag, as in "<input disabled checked>".
            state.mode = MarkupMode::before_attribute;
            continue;
        case MarkupMode::before_value:
            if (is_blank(c))
                return {MarkupKind::text, blank_run(line, p)};
            if (c == u'"' || c == u'\'') {
                state.mode = c == u'"' ? MarkupMode::value_double_quoted : MarkupMode::value_single_quoted;
                return {MarkupKind::attribute_value, 1};
            }
            // A ">" right after "=" closes the tag with an empty value. Anything else is left
            // unread as the first character of an unquoted value.
            state.mode = c == u'>' ? MarkupMode::before_attribute : MarkupMode::value_unquoted;
            continue;
        case MarkupMode::value_unquoted:
            if (is_blank(c) || c == u'>') {
                state.mode = MarkupMode::before_attribute;
                continue;
            }
            if (c == u'&') {
                const qsizetype length = reference_length(line, p);
                if (length > 0)
                    return {MarkupKind::character_reference, length};
                return {MarkupKind::attribute_value, 1};
            }
            // "/" does not end an unquoted value: in "<a href=x/>" the value is "x/" and the tag
            // then ends with ">" alone.
            return {MarkupKind::attribute_value,
                    run_length(line, p, [](char16_t d) { return is_blank(d) || d == u'>' || d == u'&'; })};
        case MarkupMode::value_double_quoted:
            return quoted_value_step(line, p, state, u'"');
        case MarkupMode::value_single_quoted:
            return quoted_value_step(line, p, state, u'\'');
        case MarkupMode::comment:
            if (has_word_at(line, p, u"-->")) {
                state.mode = MarkupMode::text;
                return {MarkupKind::comment, 3};
            }
            // Dashes go one at a time so that each is tried as the start of "-->". In "--->" the
            // first is an ordinary step and the second begins the end mark.
            if (c == u'-')
                return {MarkupKind::comment, 1};
            return {MarkupKind::comment, run_length(line, p, [](char16_t d) { return d == u'-'; })};
        case MarkupMode::bogus_comment:
        case MarkupMode::doctype: {
            const MarkupKind kind =
                state.mode == MarkupMode::doctype ? MarkupKind::doctype : MarkupKind::comment;
            if (c == u'>') {
                state.mode = MarkupMode::text;
                return {kind, 1};
            }
            return {kind, run_length(line, p, [](char16_t d) { return d == u'>'; })};
        }
        case MarkupMode::script:
            return raw_text_step(line, p, state, MarkupKind::script, u"script");
        case MarkupMode::style:
            return raw_text_step(line, p, state, MarkupKind::style, u"style");
        }
        // A state from a damaged packed byte: read on as text.
        state = {};
    }
}

} // namespace

// The break itself is not in the line's text, so its effect as a blank is applied here: it ends a
// tag name, an unquoted value or an attribute name. The last goes to after_attribute_name, so an
// "=" on the next line still belongs to it. Other modes stay, and the element is kept, so a script
// tag spread over lines still opens script contents.
MarkupState markup_state_after_line_break(MarkupState state)
{
    switch (state.mode) {
    case MarkupMode::tag_name:
    case MarkupMode::value_unquoted:
        state.mode = MarkupMode::before_attribute;
        break;
    case MarkupMode::attribute_name:
        state.mode = MarkupMode::after_attribute_name;
        break;
    default:
        break;
    }
    return state;
}

// `position` must be inside the line and `state` the one reached there. The state is moved past
// the token in place and also copied into the result; a token that reaches the line's end does not
// get the line break applied.
MarkupToken markup_next_token(QStringView line, qsizetype position, MarkupState &state)
{
    const Step step = next_step(line, position, state);
    return {step.kind, position, step.length, state};
}

MarkupState markup_line_end_state(QStringView line, MarkupState start)
{
    MarkupState state = start;
    for (qsizetype p = 0; p < line.size();)
        p += next_step(line, p, state).length;
    // An empty line takes no step but still gets the break applied.
    return markup_state_after_line_break(state);
}

MarkupState markup_tokens(QStringView line, MarkupState start,
                          const std::function<bool(const MarkupToken &)> &visit)
{
    MarkupState state = start;
    for (qsizetype p = 0; p < line.size();) {
        const Step step = next_step(line, p, state);
        // When the visitor stops the reading, the result is the state just after the token it saw,
        // without the line break, so it is not the next line's start state.
        if (!visit({step.kind, p, step.length, state}))
            return state;
        p += step.length;
    }
    return markup_state_after_line_break(state);
}

QList<MarkupSpan> markup_spans(QStringView line, MarkupState start, qsizetype from, qsizetype to)
{
    return markup_spans(line, MarkupPoint{0, start}, from, to);
}

// `resume` must lie between two steps, with the state reached there. Tokens before `from` are read
// for their effect on the state but give no span, and columns before the resume point are left
// out.
QList<MarkupSpan> markup_spans(QStringView line, MarkupPoint resume, qsizetype from, qsizetype to)
{
    QList<MarkupSpan> spans;
    qsizetype p = std::clamp(resume.position, qsizetype(0), line.size());
    from = std::max(from, p);
    to = std::min(to, line.size());
    if (from >= to)
        return spans;
    MarkupState state = resume.state;
    while (p < to) {
        const Step step = next_step(line, p, state);
        const qsizetype end = p + step.length;
        if (end > from) {
            // The outer tokens are clipped to the range. For "<p>ab" from 1 to 4, "<" ends at 1
            // and is skipped, "p" and ">" are whole, and "ab" is cut to the one column at 3.
            const qsizetype begin = std::max(p, from);
            const qsizetype length = std::min(end, to) - begin;
            // Adjacent pieces of one kind are joined, so a run cut at run_limit, or an attribute
            // name read as its first character and the rest, comes out as one span.
            if (!spans.isEmpty() && spans.back().kind == step.kind &&
                spans.back().start + spans.back().length == begin)
                spans.back().length += length;
            else
                spans.append({step.kind, begin, length});
        }
        p = end;
    }
    return spans;
}

// Stops at the first step's end at or past `target`, so the point may lie beyond it but is never
// inside a token. From 0 with a target of 10, a token over columns 8 to 15 gives position 16. A
// point already past the target comes back unchanged, and no line break is applied at the end.
MarkupPoint markup_advance(QStringView line, MarkupPoint point, qsizetype target)
{
    target = std::min(target, line.size());
    while (point.position < target)
        point.position += next_step(line, point.position, point.state).length;
    return point;
}

} // namespace zarvik
