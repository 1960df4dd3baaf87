// Which tag closes which: tags found line by line with the markup tokenizer, a tag's partner, the element
// open at a place, the end tag that typing ">" may bring, and what completion offers at a place.
#pragma once

#include "editor/model/markup_tokens.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace zarvik {

// The lines of a document as the tag rules read them. Positions are (line, column), columns in UTF-16 units.
class MarkupLines
{
public:
    virtual ~MarkupLines() = default;
    virtual qsizetype line_count() = 0;
    // The text of `line` without its break; may fill `buffer` and return a view of it, valid until the next
    // call.
    virtual QStringView line_text(qsizetype line, QString &buffer) = 0;
    // The tokenizer's state at the start of `line`.
    virtual MarkupState line_start_state(qsizetype line) = 0;
};

// A text held whole, its breaks "\n" (also "\r\n"); the states are read once, on construction.
class TextMarkupLines : public MarkupLines
{
public:
    explicit TextMarkupLines(QStringView text);
    qsizetype line_count() override { return qsizetype(lines_.size()); }
    QStringView line_text(qsizetype line, QString &buffer) override;
    MarkupState line_start_state(qsizetype line) override;

private:
    QStringList lines_;
    std::vector<MarkupState> states_;
};

// A start or end tag: where its "<" stands and its name, and where its ">" is when on the same line.
struct TagPlace
{
    qsizetype line = -1;
    qsizetype start = 0;      // the column of "<"
    qsizetype name_start = 0; // the name's columns [name_start, name_end)
    qsizetype name_end = 0;
    qsizetype end = -1; // the column after ">" or "/>"; -1 when the tag ends on a later line or not at all
    bool closing = false;
    bool self_closing = false; // ends in "/>"
    QString name;              // as written

    friend bool operator==(const TagPlace &, const TagPlace &) = default;
};

struct TagPair
{
    TagPlace tag;
    TagPlace partner;
};

// How many characters a search reads each way before it gives up: about a frame's work on a slow machine.
inline constexpr qsizetype tag_search_budget = qsizetype(1) << 18;

// The tag whose name holds (line, column) and its partner: the end tag that closes a start tag, the start
// tag an end tag closes, same-named elements nested in between counted. None for void elements, self-closed
// tags, a tag with no partner, or one not found within `budget` characters.
std::optional<TagPair> partner_tags(MarkupLines &lines, qsizetype line, qsizetype column,
                                    qsizetype budget = tag_search_budget);

// The name (as written) of the innermost element open at (line, column): the nearest start tag before it
// whose end tag does not come before it; void and self-closed ones do not count, nor the tag holding the
// place. Empty when none is found within `budget` characters.
QString open_element_at(MarkupLines &lines, qsizetype line, qsizetype column,
                        qsizetype budget = tag_search_budget);

// What typing ">" at (line, column) should bring after the caret: the end tag ("</p>") when that ">" would
// end a start tag of a non-void element and no partner follows it within `budget`; empty otherwise (inside
// text, comments, scripts, styles and attribute values, after "/", for an end tag).
QString end_tag_for_typed_gt(MarkupLines &lines, qsizetype line, qsizetype column,
                             qsizetype budget = tag_search_budget);

enum class CompletionKind { none, element, attribute };

// What completion may offer at a place: element names after "<" or "</" and in a tag's name, attribute
// names where an attribute may begin or in one's name. `prefix` is what is typed of the name, from
// `prefix_start` (a column of the same line) to the place; `element` is the tag's name for attributes.
struct CompletionContext
{
    CompletionKind kind = CompletionKind::none;
    qsizetype prefix_start = 0;
    QString prefix;
    QString element;
};

CompletionContext completion_context(MarkupLines &lines, qsizetype line, qsizetype column);

// The names that begin with the context's prefix (any case), sorted; none for CompletionKind::none.
QStringList completion_candidates(const CompletionContext &context);

} // namespace zarvik
