// Tags found with the markup tokenizer, and the searches over them, each bounded by a budget of characters.
#include "editor/model/tag_structure.h"

#include "editor/model/html_elements.h"

#include <unordered_map>

using namespace Qt::StringLiterals;

namespace zarvik {

namespace {

// True for the modes between a tag's "<" and its ">". Comments, doctypes and the contents of
// script and style count as outside, like plain text.
bool in_tag(MarkupMode mode)
{
    switch (mode) {
    case MarkupMode::tag_name:
    case MarkupMode::before_attribute:
    case MarkupMode::attribute_name:
    case MarkupMode::after_attribute_name:
    case MarkupMode::before_value:
    case MarkupMode::value_unquoted:
    case MarkupMode::value_double_quoted:
    case MarkupMode::value_single_quoted:
        return true;
    default:
        return false;
    }
}

// How the tag a line starts inside (begun on an earlier line) ends in it.
enum class Continued { none, open, closed, self_closed };

struct LineTags
{
    // In the order they start in the line. A tag whose `end` is negative is still open at the
    // line's end.
    std::vector<TagPlace> tags;
    Continued continued = Continued::none;
    qsizetype continued_end = -1; // the column after the continued tag's ">"
    MarkupState end_state;
};

// The searches compare names in the line's text (with_names false), so a line's tags cost no allocation.
// Into `result`, whose storage a search reuses from line to line.
void scan_line_into(LineTags &result, QStringView text, MarkupState start, qsizetype line_number,
                    bool with_names)
{
    result.tags.clear();
    result.continued = Continued::none;
    result.continued_end = -1;
    bool continuing = in_tag(start.mode);
    if (continuing)
        result.continued = Continued::open;
    // Points into result.tags, whose elements push_back may move. The pointer is therefore set
    // anew right after each push_back, and dropped at the tag's ">".
    TagPlace *current = nullptr;
    result.end_state = markup_tokens(text, start, [&](const MarkupToken &token) {
        if (token.kind == MarkupKind::tag_punctuation && token.after.mode == MarkupMode::tag_name) {
            TagPlace tag;
            tag.line = line_number;
            tag.start = token.start;
            tag.closing = token.length == 2;
            // The name starts out empty, right after the punctuation, and the name tokens extend
            // it: for "</div>" it grows from [2, 2) to [2, 5).
            tag.name_start = tag.name_end = token.start + token.length;
            result.tags.push_back(tag);
            current = &result.tags.back();
            continuing = false;
        } else if (token.kind == MarkupKind::tag_name && current && current->end < 0 &&
                   current->name_end == token.start) {
            current->name_end = token.start + token.length;
            if (with_names)
                current->name += text.mid(token.start, token.length);
        } else if (token.kind == MarkupKind::tag_punctuation && !in_tag(token.after.mode)) {
            // ">" or "/>": the tag ends.
            const bool self_closing = token.length == 2;
            // A stray "/" does not get here, because the tag goes on after it. The mode after ">"
            // can be script or style as well as text, so the test above asks whether the tag was
            // left. With no `current`, the ">" belongs to a tag begun on an earlier line.
            if (current) {
                current->end = token.start + token.length;
                current->self_closing = self_closing;
                current = nullptr;
            } else if (continuing) {
                result.continued = self_closing ? Continued::self_closed : Continued::closed;
                result.continued_end = token.start + token.length;
                continuing = false;
            }
        }
        return true;
    });
}

LineTags scan_line(QStringView text, MarkupState start, qsizetype line_number = 0, bool with_names = true)
{
    LineTags result;
    scan_line_into(result, text, start, line_number, with_names);
    return result;
}

bool same_name(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The columns fit the text the tag was scanned from and no other; the result is a view into that
// text.
QStringView name_in(QStringView text, const TagPlace &tag)
{
    return text.sliced(tag.name_start, tag.name_end - tag.name_start);
}

TagPlace named(TagPlace tag, QStringView text)
{
    tag.name = name_in(text, tag).toString();
    return tag;
}

bool has_partner_kind(QStringView name, bool self_closing)
{
    return !name.isEmpty() && !self_closing && !is_void_element(name);
}

bool has_partner_kind(const TagPlace &tag)
{
    return has_partner_kind(tag.name, tag.self_closing);
}

// How the tag left open at the end of line `line - 1` ends, reading on from `line` (within `budget`).
Continued ending_from(MarkupLines &lines, qsizetype line, qsizetype &budget)
{
    QString buffer;
    for (; line < lines.line_count() && budget > 0; ++line) {
        const QStringView text = lines.line_text(line, buffer);
        // The extra one stands for the line break, so that empty lines use up the budget too.
        // `budget` is a reference: the caller's own count goes down.
        budget -= text.size() + 1;
        const LineTags scanned = scan_line(text, lines.line_start_state(line), line, false);
        // A line wholly inside the tag passes the question on to the next. For "<img", "alt='x'"
        // and "/>" on three lines, the second says open and the third self_closed.
        if (scanned.continued != Continued::open)
            return scanned.continued;
    }
    return Continued::open;
}

// Reads forward from the tag at `index` of line `line`'s tags (`scanned`, read from `first_text`) to the end
// tag that brings the count of open `name` elements from `depth` to zero.
std::optional<TagPlace> search_forward(MarkupLines &lines, qsizetype line, QStringView first_text,
                                       LineTags scanned, QStringView name, std::size_t index, int depth,
                                       qsizetype budget)
{
    budget -= first_text.size() + 1;
    QStringView text = first_text;
    QString buffer;
    for (;;) {
        if (scanned.continued == Continued::self_closed)
            --depth; // the same-named start tag counted at the line before closed itself
        for (; index < scanned.tags.size(); ++index) {
            const TagPlace &tag = scanned.tags[index];
            if (tag.self_closing || !same_name(name_in(text, tag), name))
                continue;
            // Nested elements of the same name raise the count. From the first tag of
            // "<b><b></b></b>", with depth 1 on entry, it goes 2, 1, 0, and the last tag is the
            // partner.
            depth += tag.closing ? -1 : 1;
            if (depth == 0)
                return named(tag, text);
        }
        ++line;
        if (line >= lines.line_count() || budget <= 0)
            return std::nullopt;
        // The state is carried on from the scan, not asked from `lines`. end_tag_for_typed_gt
        // needs this: its first line holds a ">" that `lines` does not have, so the start states
        // known there may still be inside the tag.
        const MarkupState state = scanned.end_state;
        text = lines.line_text(line, buffer);
        budget -= text.size() + 1;
        scan_line_into(scanned, text, state, line, false);
        index = 0;
    }
}

// Walks the tags before (line, column) backward, nearest first, each with whether it closes itself (one
// left open at its line's end is resolved from the lines after it), and the text of its line, valid during
// the call. `visit` returns true to stop.
template <typename Visit>
void walk_backward(MarkupLines &lines, qsizetype line, qsizetype column, qsizetype budget, Visit visit)
{
    QString buffer;
    QStringView text = lines.line_text(line, buffer);
    LineTags scanned = scan_line(text, lines.line_start_state(line), line, false);
    budget -= text.size() + 1;
    // How a tag left open at the end of the line before this one ends; unknown (open) when the place is
    // inside it.
    Continued into_line = scanned.continued;
    // A continued tag that ends past the place holds the place, so its start on an earlier line
    // must be passed over. One that ends exactly at `column` lies before the place.
    if (into_line != Continued::none && scanned.continued_end > column)
        into_line = Continued::open;
    for (size_t index = scanned.tags.size(); index-- > 0;) {
        const TagPlace &tag = scanned.tags[index];
        if (tag.end < 0 || tag.end > column)
            continue; // holds the place, or comes after it
        if (visit(tag, text))
            return;
    }
    while (--line >= 0 && budget > 0) {
        // `text` may lie in `buffer`, which this call can refill, so a visitor must copy what it
        // wants to keep from the line before.
        text = lines.line_text(line, buffer);
        budget -= text.size() + 1;
        scan_line_into(scanned, text, lines.line_start_state(line), line, false);
        for (size_t index = scanned.tags.size(); index-- > 0;) {
            TagPlace resolved = scanned.tags[index];
            if (resolved.end < 0) {
                if (into_line == Continued::open)
                    continue; // the place is inside it, or its end is beyond reach
                resolved.self_closing = into_line == Continued::self_closed;
            }
            if (visit(resolved, text))
                return;
        }
        // A line wholly inside a tag cannot tell how that tag ends, so the answer from further
        // down is kept until the line where the tag starts.
        if (scanned.continued != Continued::open)
            into_line = scanned.continued;
    }
}

// The tag left open at the end of the nearest line before `line` that has tags.
std::optional<TagPlace> tag_left_open_before(MarkupLines &lines, qsizetype line, qsizetype budget)
{
    QString buffer;
    while (--line >= 0 && budget > 0) {
        const QStringView text = lines.line_text(line, buffer);
        budget -= text.size() + 1;
        const LineTags scanned = scan_line(text, lines.line_start_state(line), line);
        if (!scanned.tags.empty())
            return scanned.tags.back().end < 0 ? std::optional(scanned.tags.back()) : std::nullopt;
        // Without tags of its own, a line must lie wholly inside one for the search to go on;
        // otherwise no open tag reaches past it.
        if (scanned.continued != Continued::open)
            return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

TextMarkupLines::TextMarkupLines(QStringView text)
{
    for (QStringView line : text.split(u'\n'))
        lines_.append((line.endsWith(u'\r') ? line.chopped(1) : line).toString());
    // A line's start state depends on the lines before it, so they are read once in order, and
    // states_ gets one entry per line.
    MarkupState state;
    for (const QString &line : std::as_const(lines_)) {
        states_.push_back(state);
        state = markup_line_end_state(line, state);
    }
}

// The views point into lines_, so the caller's buffer stays unused. A line out of range gives an
// empty view.
QStringView TextMarkupLines::line_text(qsizetype line, QString &)
{
    return line >= 0 && line < lines_.size() ? QStringView(lines_.at(line)) : QStringView();
}

MarkupState TextMarkupLines::line_start_state(qsizetype line)
{
    return line >= 0 && line < qsizetype(states_.size()) ? states_[size_t(line)] : MarkupState{};
}

std::optional<TagPair> partner_tags(MarkupLines &lines, qsizetype line, qsizetype column, qsizetype budget)
{
    if (line < 0 || line >= lines.line_count())
        return std::nullopt;
    QString buffer;
    QStringView text = lines.line_text(line, buffer);
    const LineTags scanned = scan_line(text, lines.line_start_state(line), line, false);
    std::size_t index = 0;
    // Both ends of the name count as on it: in "<b>" the name is [1, 2), so columns 1 and 2 match
    // while 0 and 3 do not.
    while (index < scanned.tags.size() &&
           !(scanned.tags[index].name_end > scanned.tags[index].name_start &&
             column >= scanned.tags[index].name_start && column <= scanned.tags[index].name_end))
        ++index;
    if (index == scanned.tags.size())
        return std::nullopt;
    TagPlace tag = named(scanned.tags[index], text);
    if (is_void_element(tag.name))
        return std::nullopt;
    // A start tag whose ">" is on a later line may turn out to close itself, which must be known
    // before a partner is sought. If its end is out of reach, there is no pair.
    if (tag.end < 0 && !tag.closing) {
        qsizetype reach = budget;
        const Continued ending = ending_from(lines, line + 1, reach);
        if (ending == Continued::open)
            return std::nullopt;
        tag.self_closing = ending == Continued::self_closed;
        text = lines.line_text(line, buffer); // reading other lines may have moved this one
    }
    if (!has_partner_kind(tag))
        return std::nullopt;
    if (!tag.closing) {
        // The tag itself makes up the depth of 1, so the search begins with the one after it.
        if (auto partner = search_forward(lines, line, text, scanned, tag.name, index + 1, 1, budget))
            return TagPair{tag, *partner};
        return std::nullopt;
    }
    std::optional<TagPlace> partner;
    int depth = 1;
    // The end tag's own ">" may come later; the tags before its "<" are what counts.
    walk_backward(lines, line, tag.start, budget, [&](const TagPlace &other, QStringView other_text) {
        if (other.self_closing || !same_name(name_in(other_text, other), tag.name))
            return false;
        // The signs are the reverse of search_forward's, since an end tag met going backward opens
        // a level. From the last tag of "<b><b></b></b>" the depth goes 2, 1, 0 and stops at the
        // first.
        depth += other.closing ? 1 : -1;
        if (depth == 0)
            partner = named(other, other_text);
        return depth == 0;
    });
    if (partner)
        return TagPair{tag, *partner};
    return std::nullopt;
}

QString open_element_at(MarkupLines &lines, qsizetype line, qsizetype column, qsizetype budget)
{
    if (line < 0 || line >= lines.line_count())
        return {};
    QString open;
    std::unordered_map<std::u16string, int> closed; // end tags seen, not yet matched, by lower-case name
    walk_backward(lines, line, column, budget, [&](const TagPlace &tag, QStringView text) {
        const QStringView name = name_in(text, tag);
        if (!has_partner_kind(name, tag.self_closing))
            return false;
        const QString lower = name.toString().toLower();
        int &count = closed[lower.toStdU16String()];
        if (tag.closing) {
            ++count;
            return false;
        }
        // A start tag uses up an end tag of its name seen earlier; the first one with none left is
        // the open element. In "<div><p></p>" the "<p>" uses up "</p>", and "div" is returned.
        if (count > 0) {
            --count;
            return false;
        }
        open = name.toString();
        return true;
    });
    return open;
}

QString end_tag_for_typed_gt(MarkupLines &lines, qsizetype line, qsizetype column, qsizetype budget)
{
    if (line < 0 || line >= lines.line_count())
        return {};
    QString buffer;
    const QStringView current = lines.line_text(line, buffer);
    if (column < 0 || column > current.size())
        return {};
    // The line is scanned as it would read with the ">" in place, while `lines` stays as it is.
    const QString typed = current.left(column) + u'>' + current.mid(column);
    const LineTags scanned = scan_line(typed, lines.line_start_state(line), line);
    std::optional<TagPlace> tag;
    std::size_t index = 0;
    // The tag that the typed ">" ends has its end just after it: "<b" with column 2 becomes "<b>",
    // ending at 3. A ">" inside a quoted value ends no tag, so nothing matches.
    for (; index < scanned.tags.size(); ++index)
        if (scanned.tags[index].end == column + 1) {
            tag = scanned.tags[index];
            break;
        }
    // The tag began on an earlier line. A self_closed one is not looked up, so it gets no end tag.
    if (!tag && scanned.continued == Continued::closed && scanned.continued_end == column + 1)
        tag = tag_left_open_before(lines, line, budget);
    if (!tag || tag->closing || !has_partner_kind(*tag))
        return {};
    // When a balancing end tag already lies ahead, no other is offered. A tag from an earlier line
    // is not in scanned.tags, so counting then starts with this line's first tag.
    if (search_forward(lines, line, typed, scanned, tag->name, tag->line == line ? index + 1 : 0, 1, budget))
        return {};
    return u"</"_s + tag->name + u'>';
}

CompletionContext completion_context(MarkupLines &lines, qsizetype line, qsizetype column)
{
    CompletionContext context;
    if (line < 0 || line >= lines.line_count())
        return context;
    QString buffer;
    const QStringView full = lines.line_text(line, buffer);
    if (column < 0 || column > full.size())
        return context;
    const QStringView text = full.left(column);
    const MarkupState start = lines.line_start_state(line);
    std::optional<MarkupToken> last;
    qsizetype attribute_start = -1;
    markup_tokens(text, start, [&](const MarkupToken &token) {
        if (token.kind == MarkupKind::attribute_name) {
            if (!last || last->kind != MarkupKind::attribute_name)
                attribute_start = token.start;
        }
        last = token;
        return true;
    });
    // The state markup_tokens returns has the line break applied, which would end a name still
    // being typed. The last token's own state does not have it.
    const MarkupState state = last ? last->after : start;
    const LineTags scanned = scan_line(text, start, line);
    // The tag around the place is the last one on this line if it has no ">" yet, or one from an
    // earlier line if this line has stayed inside it.
    auto current_tag = [&]() -> std::optional<TagPlace> {
        if (!scanned.tags.empty() && scanned.tags.back().end < 0)
            return scanned.tags.back();
        if (scanned.continued == Continued::open)
            return tag_left_open_before(lines, line, tag_search_budget);
        return std::nullopt;
    };

    // For "<di" and column 3 the prefix is "di", from column 1. It starts at the tag's name_start
    // because the last token may be the tail of a long name.
    if (last && last->kind == MarkupKind::tag_name && last->start + last->length == column) {
        if (auto tag = current_tag()) {
            context.kind = CompletionKind::element;
            context.prefix_start = tag->name_start;
        }
    } else if (last && last->kind == MarkupKind::text && state.mode == MarkupMode::text &&
               (text.endsWith(u'<') || text.endsWith(u"</"))) {
        // With no name after it, "<" or "</" is still a text token, so it is recognised by its
        // characters; the prefix is empty.
        context.kind = CompletionKind::element;
        context.prefix_start = column;
    } else if (in_tag(state.mode)) {
        // A set `last` means the text is not empty, so back() may be called. It is needed because
        // "=" inside a tag is a text token too.
        const bool at_blank = last && last->kind == MarkupKind::text &&
                              state.mode == MarkupMode::before_attribute &&
                              (text.back() == u' ' || text.back() == u'\t');
        const bool in_name =
            last && last->kind == MarkupKind::attribute_name && last->start + last->length == column;
        // A line that starts inside a tag, the place at its start.
        const bool line_start = !last && (start.mode == MarkupMode::before_attribute ||
                                          start.mode == MarkupMode::after_attribute_name);
        if (at_blank || in_name || line_start) {
            // An end tag takes no attributes, and the element's name is needed to choose the list
            // of them.
            if (auto tag = current_tag(); tag && !tag->closing && !tag->name.isEmpty()) {
                context.kind = CompletionKind::attribute;
                context.element = tag->name;
                context.prefix_start = in_name ? attribute_start : column;
            }
        }
    }
    if (context.kind != CompletionKind::none)
        context.prefix = text.mid(context.prefix_start).toString();
    return context;
}

QStringList completion_candidates(const CompletionContext &context)
{
    QStringList all;
    switch (context.kind) {
    case CompletionKind::none:
        return {};
    case CompletionKind::element:
        all = html_element_names();
        break;
    case CompletionKind::attribute:
        all = html_attribute_names(context.element);
        break;
    }
    QStringList result;
    // An empty prefix matches every name, and the names keep the order of the list.
    for (const QString &name : std::as_const(all))
        if (name.startsWith(context.prefix, Qt::CaseInsensitive))
            result.append(name);
    return result;
}

} // namespace zarvik
