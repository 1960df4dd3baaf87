// The HTML tokenizer behind coloured markup: one token per step, resumable between any two steps.
#include "core/markup_colouring.h"

#include <algorithm>
#include <string_view>

namespace zarvik {

namespace {

// A run of like characters is cut after this many, so that a long comment or text still has points
// where reading can resume.
constexpr qsizetype run_limit = 1024;
// A character reference longer than this is taken for plain text.
constexpr qsizetype reference_limit = 40;
// No step reads further than this past its own end (a tag name checked for "script", a reference's ";").
constexpr qsizetype resume_margin = 16;

constexpr quint8 unknown_state = 0x7F;
constexpr quint8 dirty_bit = 0x80;
constexpr quint8 state_bits = 0x7F;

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
    return (c >= u'A' && c <= u'Z') ? char16_t(c + (u'a' - u'A')) : c;
}

// Whether `line` has `word` (lower-case ASCII) at `position`, ignoring ASCII case.
bool has_word_at(QStringView line, qsizetype position, std::u16string_view word)
{
    const auto length = qsizetype(word.size());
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
        if (i == digits)
            return 0;
        if (i < size && line[i] == u';')
            ++i;
        return i - position;
    }
    if (i >= size || !is_ascii_letter(line[i].unicode()))
        return 0;
    while (i < size && (is_ascii_letter(line[i].unicode()) || is_ascii_digit(line[i].unicode())))
        ++i;
    return (i < size && line[i] == u';') ? i + 1 - position : 0;
}

// The length of the run from `position` up to the first character `stop` accepts, at most run_limit and
// at least 1.
template <typename Stop> qsizetype run_length(QStringView line, qsizetype position, Stop stop)
{
    const qsizetype end = std::min(line.size(), position + run_limit);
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
        const char16_t next = p + 1 < size ? line[p + 1].unicode() : u'\0';
        if (is_ascii_letter(next)) {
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
                state.mode = MarkupMode::comment;
                return {MarkupKind::comment, 4};
            }
            if (has_word_at(line, p + 2, u"doctype")) {
                state.mode = MarkupMode::doctype;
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
        if (has_word_at(line, p + 1, u"/") && has_word_at(line, p + 2, end_name) &&
            name_ends_at(line, name_end)) {
            state = {MarkupMode::tag_name, MarkupElement::other};
            return {MarkupKind::tag_punctuation, 2};
        }
        return {kind, 1};
    }
    return {kind, run_length(line, p, [](char16_t d) { return d == u'<'; })};
}

Step quoted_value_step(QStringView line, qsizetype p, MarkupState &state, char16_t quote)
{
    const char16_t c = line[p].unicode();
    if (c == quote) {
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
                    state = after_tag(state);
                    return {MarkupKind::tag_punctuation, 2};
                }
                return {MarkupKind::tag_punctuation, 1};
            }
            // The first character of a name may be anything else, "=" too.
            state.mode = MarkupMode::attribute_name;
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
            state.mode = MarkupMode::before_attribute;
            continue;
        case MarkupMode::before_value:
            if (is_blank(c))
                return {MarkupKind::text, blank_run(line, p)};
            if (c == u'"' || c == u'\'') {
                state.mode = c == u'"' ? MarkupMode::value_double_quoted : MarkupMode::value_single_quoted;
                return {MarkupKind::attribute_value, 1};
            }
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

// A line break ends names and unquoted values.
MarkupState at_line_end(MarkupState state)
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

} // namespace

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
    return at_line_end(state);
}

MarkupState markup_tokens(QStringView line, MarkupState start,
                          const std::function<bool(const MarkupToken &)> &visit)
{
    MarkupState state = start;
    for (qsizetype p = 0; p < line.size();) {
        const Step step = next_step(line, p, state);
        if (!visit({step.kind, p, step.length, state}))
            return state;
        p += step.length;
    }
    return at_line_end(state);
}

QList<MarkupSpan> markup_spans(QStringView line, MarkupState start, qsizetype from, qsizetype to)
{
    return markup_spans(line, MarkupPoint{0, start}, from, to);
}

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
            const qsizetype begin = std::max(p, from);
            const qsizetype length = std::min(end, to) - begin;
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

MarkupPoint markup_advance(QStringView line, MarkupPoint point, qsizetype target)
{
    target = std::min(target, line.size());
    while (point.position < target)
        point.position += next_step(line, point.position, point.state).length;
    return point;
}

MarkupStyle markup_style(MarkupKind kind)
{
    // Every colour keeps a contrast of at least 4.5:1 against white.
    switch (kind) {
    case MarkupKind::text:
        return {0x000000};
    case MarkupKind::tag_punctuation: // "<p>" reads as one mark
    case MarkupKind::tag_name:
        return {0x1F3F9F};
    case MarkupKind::attribute_name:
        return {0x8A4B00};
    case MarkupKind::attribute_value:
        return {0x1E7A1E};
    case MarkupKind::comment:
        return {0x6E6E6E};
    case MarkupKind::character_reference:
        return {0x9B0A9B};
    case MarkupKind::doctype:
        return {0x5C4A8A};
    case MarkupKind::script:
        return {0x8B1A1A};
    case MarkupKind::style:
        return {0x00626B};
    }
    return {};
}

MarkupColouring::MarkupColouring(LineText line_text, qsizetype line_count) : m_line_text(std::move(line_text))
{
    reset(line_count);
}

void MarkupColouring::reset(qsizetype line_count)
{
    m_states.assign(size_t(std::max(line_count, qsizetype(1))), unknown_state);
    m_states[0] = MarkupState{}.packed();
    m_known = 1;
    for (LongLine &entry : m_long_lines)
        entry = {};
}

void MarkupColouring::lines_changed(qsizetype first, qsizetype removed, qsizetype inserted, qsizetype column)
{
    const qsizetype count = line_count();
    first = std::clamp(first, qsizetype(0), count - 1);
    removed = std::clamp(removed, qsizetype(0), count - first);
    inserted = std::max(inserted, qsizetype(0));
    if (removed == 0 && inserted == 0)
        return;
    if (count - removed + inserted < 1) {
        reset(1);
        return;
    }
    for (LongLine &entry : m_long_lines) {
        if (entry.line < first)
            continue;
        if (entry.line >= first + removed) {
            entry.line += inserted - removed;
        } else if (entry.line == first && removed > 0 && inserted > 0) {
            // A step reads a few characters past its end: keep the points well before the change.
            const auto kept =
                std::find_if(entry.points.begin() + 1, entry.points.end(),
                             [column](MarkupPoint point) { return point.position + resume_margin > column; });
            entry.points.erase(kept, entry.points.end());
            entry.after_edit.clear();
        } else {
            entry = {};
        }
    }

    // The first line keeps its start state (the text before it is unchanged); the new lines after it are
    // unknown; the line after the block keeps its old state as a guess to compare with.
    const auto at = [this](qsizetype index) { return m_states.begin() + std::ptrdiff_t(index); };
    if (inserted == 0) {
        m_states.erase(at(first + 1), at(std::min(first + removed + 1, count)));
        if (first + removed == count) {
            // The last lines went: the line before the block is now the last.
            m_states.pop_back();
        }
    } else if (removed == 0) {
        const quint8 guess = m_states[size_t(first)];
        m_states.insert(at(first + 1), size_t(inserted), unknown_state);
        m_states[size_t(first + inserted)] = guess;
    } else {
        m_states.erase(at(first + 1), at(first + removed));
        m_states.insert(at(first + 1), size_t(inserted - 1), unknown_state);
    }
    const auto new_count = line_count();
    const qsizetype last_kept = std::min(first, new_count - 1);
    m_states[size_t(last_kept)] |= dirty_bit;

    m_known = std::min(m_known, last_kept + 1);
}

void MarkupColouring::ensure_known(qsizetype line)
{
    line = std::min(line, line_count() - 1);
    while (m_known <= line) {
        const auto current = size_t(m_known - 1);
        const quint8 next = m_states[current + 1];
        if (!(m_states[current] & dirty_bit) && (next & state_bits) != unknown_state) {
            // The stored state was read on from this same state over this same text.
            ++m_known;
            continue;
        }
        const QStringView text = m_line_text(m_known - 1, m_buffer);
        const MarkupState start = MarkupState::from_packed(m_states[current] & state_bits);
        const quint8 end = (text.size() > long_line_step ? long_line_end_state(m_known - 1, text, start)
                                                         : markup_line_end_state(text, start))
                               .packed();
        // A state that changed breaks the chain: the stored state after it was read from the old one.
        const bool agrees = (next & state_bits) == end;
        m_states[current + 1] = quint8(end | (agrees ? (next & dirty_bit) : dirty_bit));
        m_states[current] &= state_bits;
        ++m_known;
    }
}

MarkupState MarkupColouring::line_start_state(qsizetype line)
{
    if (line < 0 || line >= line_count())
        return {};
    ensure_known(line);
    return MarkupState::from_packed(m_states[size_t(line)] & state_bits);
}

QList<MarkupSpan> MarkupColouring::line_spans(qsizetype line, QStringView text, qsizetype from, qsizetype to)
{
    const MarkupState start = line_start_state(line);
    from = std::max(from, qsizetype(0));
    if (from >= std::min(to, text.size()))
        return {};
    MarkupPoint resume{0, start};
    if (from >= long_line_step)
        resume = resume_point(line, text, start, from);
    return markup_spans(text, resume, from, to);
}

MarkupPoint MarkupColouring::line_resume_point(qsizetype line, QStringView text, qsizetype from)
{
    const MarkupState start = line_start_state(line);
    if (from < long_line_step || text.size() <= long_line_step)
        return {0, start};
    return resume_point(line, text, start, std::min(from, text.size()));
}

void MarkupColouring::line_edited(qsizetype line, qsizetype column, qsizetype removed, qsizetype inserted)
{
    if (line < 0 || line >= line_count())
        return;
    m_states[size_t(line)] |= dirty_bit;
    m_known = std::min(m_known, line + 1);
    for (LongLine &entry : m_long_lines) {
        if (entry.line != line || entry.points.empty())
            continue;
        // What was read from the end of the change on holds again wherever the new reading meets it.
        std::vector<MarkupPoint> moved;
        const qsizetype change_end = column + removed;
        for (const std::vector<MarkupPoint> *list : {&entry.points, &entry.after_edit}) {
            for (const MarkupPoint point : *list) {
                if (point.position >= change_end)
                    moved.push_back({point.position + inserted - removed, point.state});
            }
        }
        std::sort(moved.begin(), moved.end(),
                  [](MarkupPoint a, MarkupPoint b) { return a.position > b.position; });
        moved.erase(std::unique(moved.begin(), moved.end(),
                                [](MarkupPoint a, MarkupPoint b) { return a.position == b.position; }),
                    moved.end());
        entry.after_edit = std::move(moved);
        // A step reads a few characters past its end: keep the points well before the change.
        const auto kept =
            std::find_if(entry.points.begin() + 1, entry.points.end(),
                         [column](MarkupPoint point) { return point.position + resume_margin > column; });
        entry.points.erase(kept, entry.points.end());
    }
}

MarkupColouring::LongLine &MarkupColouring::long_line(qsizetype line, MarkupState start)
{
    LongLine *entry = nullptr;
    for (LongLine &candidate : m_long_lines) {
        if (candidate.line == line)
            entry = &candidate;
    }
    if (entry == nullptr) {
        entry = &m_long_lines[m_next_long_line];
        m_next_long_line = (m_next_long_line + 1) % m_long_lines.size();
        *entry = {};
        entry->line = line;
    }
    if (entry->points.empty() || !(entry->start == start)) {
        // The text is the same: the points read from the old start become points to meet.
        for (auto point = entry->points.rbegin(); point != entry->points.rend(); ++point) {
            if (entry->after_edit.empty() || point->position < entry->after_edit.back().position)
                entry->after_edit.push_back(*point);
        }
        entry->start = start;
        entry->points.assign(1, MarkupPoint{0, start});
    }
    return *entry;
}

// Reads on from the last point until a point lies at or past `until` (or at the line's end), leaving a
// point about every long_line_step columns.
void MarkupColouring::extend_points(LongLine &entry, QStringView text, qsizetype until)
{
    until = std::min(until, text.size());
    std::vector<MarkupPoint> &ahead = entry.after_edit;
    while (entry.points.back().position < until) {
        const MarkupPoint last = entry.points.back();
        while (!ahead.empty() &&
               (ahead.back().position <= last.position || ahead.back().position > text.size()))
            ahead.pop_back();
        qsizetype target = last.position + long_line_step;
        if (!ahead.empty())
            target = std::min(target, ahead.back().position);
        const MarkupPoint point = markup_advance(text, last, target);
        m_long_line_columns_read += point.position - last.position;
        while (!ahead.empty() && ahead.back().position < point.position)
            ahead.pop_back();
        if (!ahead.empty() && ahead.back().position == point.position && ahead.back().state == point.state) {
            entry.points.insert(entry.points.end(), ahead.rbegin(), ahead.rend());
            ahead.clear();
        } else {
            entry.points.push_back(point);
        }
    }
}

MarkupPoint MarkupColouring::resume_point(qsizetype line, QStringView text, MarkupState start, qsizetype from)
{
    LongLine &entry = long_line(line, start);
    extend_points(entry, text, from);
    const auto after =
        std::upper_bound(entry.points.begin(), entry.points.end(), from,
                         [](qsizetype column, MarkupPoint point) { return column < point.position; });
    return *(after - 1);
}

// Reading a long line to its end leaves its resume points behind, so that after a change only the part
// from the change on is read again.
MarkupState MarkupColouring::long_line_end_state(qsizetype line, QStringView text, MarkupState start)
{
    LongLine &entry = long_line(line, start);
    extend_points(entry, text, text.size());
    return at_line_end(entry.points.back().state);
}

} // namespace zarvik
