// The search rules of "Найти далее", "Найти ранее" and "Замена": plain text or a regular expression, with or
// without case, whole words only or anywhere, forward or backward from a position with one wrap-around, and
// the replacement of every match as a pure function. A search may run on a thread of its own and be
// stopped between two calls of the expression engine; an engine that gives up is told apart from no match.
#pragma once

#include "core/document_text.h"

#include <QRegularExpression>
#include <QString>
#include <QStringView>
#include <atomic>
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

// Whether a search gave its whole answer: the expression engine can give up on an expression that would
// take too long on the text (past its match limit or its stack), and a search can be stopped. Either way
// nothing is known about the matches, so nothing is found and nothing replaced.
enum class SearchStatus { Complete, TooComplex, Cancelled };

// What a search that gave no whole answer says (empty for a complete one).
QString search_status_message(SearchStatus status);

// A match in editor positions (UTF-16 units, a line break counting one); position -1 when none.
struct SearchMatch
{
    qsizetype position = -1;
    qsizetype length = 0;
    bool wrapped = false; // found only after going round the end (or the start) of the text
    SearchStatus status = SearchStatus::Complete;

    bool found() const { return position >= 0; }
    friend bool operator==(const SearchMatch &, const SearchMatch &) = default;
};

// Shared by a search running on another thread and the one waiting for it: a request to stop, honoured
// before the engine's next call, and the number of calls made so far.
class SearchControl
{
public:
    void cancel() { cancelled_.store(true, std::memory_order_relaxed); }
    bool cancelled() const { return cancelled_.load(std::memory_order_relaxed); }
    qsizetype engine_calls() const { return calls_.load(std::memory_order_relaxed); }
    // Counts one call about to be made; false when the search is to stop instead.
    bool next_call()
    {
        calls_.fetch_add(1, std::memory_order_relaxed);
        return !cancelled();
    }

private:
    std::atomic<bool> cancelled_{false};
    std::atomic<qsizetype> calls_{0};
};

// A query that could not be searched for, with the reason in Russian for the window to show.
struct SearchError
{
    QString message;
};

// A checked query, ready to search with. Plain text never matches across a line break: a pattern holding
// one is found nowhere. Letters compare by Unicode case folding when case is ignored (Ё with ё, never with
// е). A whole word is one whose first and last characters are not joined to a letter, digit, mark or "_"
// outside the match. Expressions are Unicode-aware (\w and \b take Cyrillic). The text is checked for
// broken UTF-16 once per search, never by each call of the engine: a search costs one pass, not one per
// match.
class SearchRule
{
public:
    // The rule for `query`; an empty pattern or an invalid expression gives an error.
    static std::variant<SearchRule, SearchError> make(const SearchQuery &query);

    const SearchQuery &query() const { return query_; }

    // The first non-empty match starting at or after `from`, else (wrapping) the first one in the text;
    // backward, the last one starting before `from`, else the last one in the text. `from` is clamped.
    // `control`, when given, counts the engine's calls and may stop the search (status Cancelled).
    SearchMatch find(QStringView text, qsizetype from, SearchDirection direction,
                     SearchControl *control = nullptr) const;
    // The same on the document's own copy; plain text with case scans its UTF-8 bytes without a copy.
    SearchMatch find(const DocumentText &text, qsizetype from, SearchDirection direction) const;
    // Whether find() on a DocumentText scans bytes forward (plain text with case): linear, no engine.
    bool is_byte_searchable() const;

    // The text that replaces the match of this rule at exactly [position, position + length) of `text`, with
    // an expression's \1..\99 filled in; none when no match of the rule covers that range.
    std::optional<QString> replacement_at(QStringView text, qsizetype position, qsizetype length,
                                          QStringView replacement) const;

    // Every match replaced, scanning from the start, a match never overlapping the one before; empty matches
    // of an expression count as QString::replace counts them. All or nothing: when the engine gives up or
    // the search is stopped, the status says so and nothing is replaced (count 0, the text as it was).
    struct ReplaceAll
    {
        QString text;
        qsizetype count = 0;
        // The changed stretch: [first, old_end) of the old text became [first, new_end) of the new one.
        qsizetype first = 0, old_end = 0, new_end = 0;
        qsizetype last_position = 0, last_length = 0; // the last replacement, in the new text
        SearchStatus status = SearchStatus::Complete;
    };
    ReplaceAll replace_all(QStringView text, QStringView replacement, SearchControl *control = nullptr) const;

private:
    explicit SearchRule(SearchQuery query) : query_(std::move(query)) {}
    // The first and the last non-empty match starting in [from, before), in a text of valid UTF-16.
    SearchMatch first_non_empty(QStringView text, qsizetype from, qsizetype before,
                                SearchControl *control) const;
    SearchMatch last_non_empty(QStringView text, qsizetype from, qsizetype before,
                               SearchControl *control) const;
    SearchMatch find_valid(QStringView text, qsizetype from, SearchDirection direction,
                           SearchControl *control) const;
    ReplaceAll replace_all_valid(QStringView text, QStringView replacement, SearchControl *control) const;
    void append_expanded(QString &result, const QRegularExpressionMatch &match,
                         QStringView replacement) const;

    SearchQuery query_;
    QRegularExpression expression_; // expressions, and plain text when case is ignored or words are whole
    QRegularExpression non_empty_;  // the same, never matching empty: one engine call finds a match
};

// `text` as the engine may read it unchecked: the same when it is valid UTF-16, else a copy with each lone
// surrogate read as U+FFFD (one unit for one, so positions stay). `storage` holds the copy.
QStringView valid_utf16(QStringView text, QString &storage);

// The options as a message names them ("с учётом регистра, слово целиком"), so that a search that found
// nothing says what it looked for.
QString options_description(const SearchOptions &options);

// What a search that went round the end (forward) or the start (backward) of the page says.
QString wrap_notice(SearchDirection direction);

} // namespace zarvik
