// The search rules of "Найти далее", "Найти ранее" and "Замена": plain text or a regular expression, with or
// without case, whole words only or anywhere, forward or backward from a position with one wrap-around, and
// the replacement of every match as a pure function.
#pragma once

#include "core/document_text.h"

#include <QRegularExpression>
#include <QString>
#include <QStringView>
#include <optional>
#include <variant>

namespace zarvik {

struct SearchOptions
{
    bool case_sensitive = true;
    bool whole_word = false;
    bool regular_expression = false;

    friend bool operator==(const SearchOptions &, const SearchOptions &) = default;
};

// What the user asked to find: the text typed and the options as they stood.
struct SearchQuery
{
    QString pattern;
    SearchOptions options;

    friend bool operator==(const SearchQuery &, const SearchQuery &) = default;
};

enum class SearchDirection { Forward, Backward };

// A match in editor positions (UTF-16 units, a line break counting one); position -1 when none.
struct SearchMatch
{
    qsizetype position = -1;
    qsizetype length = 0;
    bool wrapped = false; // found only after going round the end (or the start) of the text

    bool found() const { return position >= 0; }
    friend bool operator==(const SearchMatch &, const SearchMatch &) = default;
};

// A query that could not be searched for, with the reason in Russian for the window to show.
struct SearchError
{
    QString message;
};

// A checked query, ready to search with. Plain text never matches across a line break: a pattern holding
// one is found nowhere. Letters compare by Unicode case folding when case is ignored (Ё with ё, never with
// е). A whole word is one whose first and last characters are not joined to a letter, digit, mark or "_"
// outside the match. Expressions are Unicode-aware (\w and \b take Cyrillic).
class SearchRule
{
public:
    // The rule for `query`; an empty pattern or an invalid expression gives an error.
    static std::variant<SearchRule, SearchError> make(const SearchQuery &query);

    const SearchQuery &query() const { return query_; }

    // The first non-empty match starting at or after `from`, else (wrapping) the first one in the text;
    // backward, the last one starting before `from`, else the last one in the text. `from` is clamped.
    SearchMatch find(QStringView text, qsizetype from, SearchDirection direction) const;
    // The same on the document's own copy; plain text with case scans its UTF-8 bytes without a copy.
    SearchMatch find(const DocumentText &text, qsizetype from, SearchDirection direction) const;

    // The text that replaces the match of this rule at exactly [position, position + length) of `text`, with
    // an expression's \1..\99 filled in; none when no match of the rule covers that range.
    std::optional<QString> replacement_at(QStringView text, qsizetype position, qsizetype length,
                                          QStringView replacement) const;

    // Every match replaced, scanning from the start, a match never overlapping the one before; empty matches
    // of an expression count as QString::replace counts them.
    struct ReplaceAll
    {
        QString text;
        qsizetype count = 0;
        // The changed stretch: [first, old_end) of the old text became [first, new_end) of the new one.
        qsizetype first = 0, old_end = 0, new_end = 0;
        qsizetype last_position = 0, last_length = 0; // the last replacement, in the new text
    };
    ReplaceAll replace_all(QStringView text, QStringView replacement) const;

private:
    explicit SearchRule(SearchQuery query) : query_(std::move(query)) {}
    // The next match (empty ones included) starting at or after `from`.
    SearchMatch next_match(QStringView text, qsizetype from) const;
    // The first and the last non-empty match starting in [from, before).
    SearchMatch first_non_empty(QStringView text, qsizetype from, qsizetype before) const;
    SearchMatch last_non_empty(QStringView text, qsizetype from, qsizetype before) const;
    bool is_byte_searchable() const;
    void append_expanded(QString &result, const QRegularExpressionMatch &match,
                         QStringView replacement) const;

    SearchQuery query_;
    QRegularExpression expression_; // expressions, and plain text when case is ignored or words are whole
};

// The options as a message names them ("с учётом регистра, слово целиком"), so that a search that found
// nothing says what it looked for.
QString options_description(const SearchOptions &options);

// What a search that went round the end (forward) or the start (backward) of the page says.
QString wrap_notice(SearchDirection direction);

// Whether the character ending at `position` (before it) and the one starting there are both parts of a
// word, so that `position` lies inside a word. The start and the end of the text are never inside one.
bool inside_word(QStringView text, qsizetype position);

} // namespace zarvik
