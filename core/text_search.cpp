// Search rules: one compiled expression for every kind of query, the document's bytes for the plain one.
#include "core/text_search.h"

#include <QRegularExpressionMatch>
#include <QStringList>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace zarvik {

namespace {

// A word character for the expressions: letters, digits, marks and "_".
constexpr auto word_class = u"[\\p{L}\\p{N}\\p{M}_]";

// True for LF, CR or U+2029, the separator QTextDocument puts between paragraphs. Callers test it
// only for plain queries: a plain query holding one is answered as not found, while a regular
// expression goes to the engine as it stands.
bool holds_line_break(QStringView text)
{
    return text.contains(u'\n') || text.contains(u'\r') || text.contains(QChar(0x2029));
}

// A backward search looks at this many units before its start point first, then twice as many, and so on.
constexpr qsizetype backward_window = 4096;

} // namespace

// Case handling is named in both states, the other two options only when they are on, so the
// result is not empty even with every option off.
QString options_description(const SearchOptions &options)
{
    QStringList on{options.case_sensitive ? u"с учётом регистра"_s : u"без учёта регистра"_s};
    if (options.whole_word)
        on << u"слово целиком"_s;
    if (options.regular_expression)
        on << u"регулярное выражение"_s;
    return on.join(u", "_s);
}

QString wrap_notice(SearchDirection direction)
{
    return direction == SearchDirection::Forward ? u"Достигнут конец страницы, поиск продолжен с начала."_s
                                                 : u"Достигнуто начало страницы, поиск продолжен с конца."_s;
}

QString search_status_message(SearchStatus status)
{
    switch (status) {
    case SearchStatus::Complete:
        break;
    case SearchStatus::TooComplex:
        return u"Выражение слишком сложно для этого текста."_s;
    case SearchStatus::Cancelled:
        return u"Поиск прерван."_s;
    }
    // Reached for Complete, which has nothing to report; callers get an empty string.
    return {};
}

// Returns `text` itself when it is valid, else a view into `storage`, which must therefore outlive
// the result. Each lone surrogate becomes one U+FFFD unit, so the length and all positions stay
// those of the caller's text: a, D800, b turns into a, FFFD, b.
QStringView valid_utf16(QStringView text, QString &storage)
{
    if (text.isValidUtf16())
        return text;
    storage = text.toString();
    QChar *units = storage.data();
    const qsizetype size = storage.size();
    for (qsizetype i = 0; i < size; ++i) {
        // A proper pair is stepped over whole; otherwise its second half would be taken for a lone
        // surrogate on the next round.
        if (units[i].isHighSurrogate() && i + 1 < size && units[i + 1].isLowSurrogate())
            ++i;
        else if (units[i].isSurrogate())
            units[i] = QChar::ReplacementCharacter;
    }
    return storage;
}

std::variant<SearchRule, SearchError> SearchRule::make(const SearchQuery &query)
{
    if (query.pattern.isEmpty())
        return SearchError{u"Строка поиска пуста."_s};
    SearchRule rule(query);
    const SearchOptions &options = query.options;
    QString pattern = options.regular_expression ? query.pattern : QRegularExpression::escape(query.pattern);
    if (options.whole_word) {
        // Neither end may fall inside a word: before the match and at its start not both word characters,
        // and the same at its end.
        const QString edge = u"(?:(?<!"_s + QString::fromUtf16(word_class) + u")|(?!"_s +
                             QString::fromUtf16(word_class) + u"))"_s;
        // The inner group keeps alternatives together: without it, a|b would bind one edge to each
        // branch. All added groups are non-capturing, so \1 still means the user's first capture.
        // For "cat" in "cats" the end edge fails, as both t and s are word characters; in "cat."
        // it holds.
        pattern = edge + u"(?:"_s + pattern + u")"_s + edge;
    }
    // Makes \w, \d and \b follow Unicode properties; without it they would know ASCII only and
    // miss Cyrillic letters.
    QRegularExpression::PatternOptions pattern_options = QRegularExpression::UseUnicodePropertiesOption;
    if (!options.case_sensitive)
        pattern_options |= QRegularExpression::CaseInsensitiveOption;
    if (options.regular_expression)
        pattern_options |= QRegularExpression::MultilineOption; // ^ and $ at every line
    rule.expression_ = QRegularExpression(pattern, pattern_options);
    if (!rule.expression_.isValid()) {
        return SearchError{u"Ошибка в регулярном выражении (знак %1): %2."_s.arg(
            QString::number(rule.expression_.patternErrorOffset() + 1), rule.expression_.errorString())};
    }
    // An expression that can match empty (Ъ*, \b, ^) would otherwise be asked again at every position.
    rule.non_empty_ = QRegularExpression(u"(*NOTEMPTY)"_s + pattern, pattern_options);
    // No position is given here: the prefix adds eleven characters, so an offset would not match
    // what the user typed.
    if (!rule.non_empty_.isValid())
        return SearchError{u"Ошибка в регулярном выражении: %1."_s.arg(rule.non_empty_.errorString())};
    rule.expression_.optimize();
    rule.non_empty_.optimize();
    return rule;
}

// Comparing exact characters is enough only when case matters and there are neither word edges nor
// expression syntax to evaluate; anything else needs the engine.
bool SearchRule::is_byte_searchable() const
{
    const SearchOptions &options = query_.options;
    return options.case_sensitive && !options.whole_word && !options.regular_expression;
}

// Leftmost non-empty match starting in [from, before). `before` limits the start alone, so a match
// may run past it. `text` must already have passed valid_utf16, because the engine is told not to
// check it.
SearchMatch SearchRule::first_non_empty(QStringView text, qsizetype from, qsizetype before,
                                        SearchControl *control) const
{
    if (!query_.options.regular_expression && holds_line_break(query_.pattern))
        return {};
    if (from > text.size())
        return {};
    // Asked before the engine call, so a cancel takes effect between calls, not inside one. A null
    // control means the search cannot be cancelled.
    if (control && !control->next_call())
        return {.status = SearchStatus::Cancelled};
    // The whole text is passed with an offset, not a slice, so lookbehinds, ^ and word edges still
    // see what stands before `from`.
    const QRegularExpressionMatch match = non_empty_.match(
        text, from, QRegularExpression::NormalMatch, QRegularExpression::DontCheckSubjectStringMatchOption);
    // make() accepts only expressions that compile, so an invalid match here means the engine gave
    // up, for example on its backtracking limit.
    if (!match.isValid())
        return {.status = SearchStatus::TooComplex};
    if (!match.hasMatch() || match.capturedStart() >= before)
        return {};
    return {match.capturedStart(), match.capturedLength(), false};
}

// Walks windows back from `before`, each twice as long as the one after it, and returns the last
// match of the first window that has any. From 100000 the windows start at 95904, then 87712. They
// need no overlap, since a match belongs to the window it starts in even if it ends beyond it.
SearchMatch SearchRule::last_non_empty(QStringView text, qsizetype from, qsizetype before,
                                       SearchControl *control) const
{
    // Scanning from the start would cost the whole text: a window before `before` is tried first.
    qsizetype window = backward_window;
    qsizetype end = before;
    while (end > from) {
        const qsizetype start = std::max(from, end - window);
        SearchMatch last;
        // Going on one unit after the last start, not after its end, lets overlapping matches
        // count: for "aa" in "aaa" the result is position 1, not 0.
        for (SearchMatch match = first_non_empty(text, start, end, control);;
             match = first_non_empty(text, match.position + 1, end, control)) {
            // An unfinished scan cannot tell which match is last, so the failure is returned and
            // matches found so far are dropped.
            if (match.status != SearchStatus::Complete)
                return match;
            if (!match.found())
                break;
            last = match;
        }
        if (last.found())
            return last;
        end = start;
        window *= 2;
    }
    return {};
}

SearchMatch SearchRule::find(QStringView text, qsizetype from, SearchDirection direction,
                             SearchControl *control) const
{
    QString storage;
    return find_valid(valid_utf16(text, storage), from, direction, control);
}

// Searches from `from` to the end in the given direction, then the other part, marking a match
// there as wrapped. For "abc" in "abcabc", forward from 4 finds nothing and wraps to 0; backward
// from 0 wraps to 3.
SearchMatch SearchRule::find_valid(QStringView text, qsizetype from, SearchDirection direction,
                                   SearchControl *control) const
{
    from = std::clamp<qsizetype>(from, 0, text.size());
    const qsizetype size = text.size();
    if (direction == SearchDirection::Forward) {
        SearchMatch match = first_non_empty(text, from, size + 1, control);
        // Only a completed pass may wrap: after a cancel or an engine failure, the status has to
        // reach the caller.
        if (!match.found() && match.status == SearchStatus::Complete && from > 0) {
            match = first_non_empty(text, 0, from, control);
            match.wrapped = match.found();
        }
        return match;
    }
    SearchMatch match = last_non_empty(text, 0, from, control);
    if (!match.found() && match.status == SearchStatus::Complete && from < size) {
        match = last_non_empty(text, from, size + 1, control);
        match.wrapped = match.found();
    }
    return match;
}

SearchMatch SearchRule::find(const DocumentText &text, qsizetype from, SearchDirection direction) const
{
    if (!is_byte_searchable() || direction == SearchDirection::Backward)
        return find(QStringView(text.text()), from, direction);
    // Same answer as first_non_empty gives, so both search paths agree on such queries.
    if (holds_line_break(query_.pattern))
        return {};
    const qsizetype length = query_.pattern.size();
    from = std::clamp<qsizetype>(from, 0, text.length());
    qsizetype position = text.find_from(query_.pattern, from);
    bool wrapped = false;
    if (position < 0 && from > 0) {
        position = text.find_from(query_.pattern, 0); // nothing from `from` on: it starts before
        wrapped = position >= 0;
    }
    if (position < 0)
        return {};
    return {position, length, wrapped};
}

void SearchRule::append_expanded(QString &result, const QRegularExpressionMatch &match,
                                 QStringView replacement) const
{
    if (!query_.options.regular_expression) {
        result += replacement;
        return;
    }
    // \1..\99 as QString::replace reads them: two digits when that capture exists, else one.
    const int captures = expression_.captureCount();
    // A backslash not followed by the number of an existing capture is copied as it is, \0
    // included. There is no escape for it: two backslashes and a 1 give one backslash, then
    // capture 1.
    for (qsizetype i = 0; i < replacement.size(); ++i) {
        if (replacement[i] == u'\\' && i + 1 < replacement.size()) {
            int number = replacement[i + 1].digitValue();
            if (number > 0 && number <= captures) {
                qsizetype used = 2;
                if (i + 2 < replacement.size()) {
                    const int second = replacement[i + 2].digitValue();
                    // With 3 captures, \12 is capture 1 followed by the character 2; with 12
                    // captures it is capture 12.
                    if (second != -1 && number * 10 + second <= captures) {
                        number = number * 10 + second;
                        used = 3;
                    }
                }
                result += match.capturedView(number);
                // The loop's own increment accounts for the remaining unit.
                i += used - 1;
                continue;
            }
        }
        result += replacement[i];
    }
}

// Matches again at the selection to recover its captures. Gives nullopt when the range is empty or
// outside the text, or when the rule no longer matches exactly there, so a stale selection is not
// replaced.
std::optional<QString> SearchRule::replacement_at(QStringView text, qsizetype position, qsizetype length,
                                                  QStringView replacement) const
{
    if (position < 0 || length <= 0 || position + length > text.size())
        return std::nullopt;
    if (!query_.options.regular_expression && holds_line_break(query_.pattern))
        return std::nullopt;
    QString storage;
    const QStringView valid = valid_utf16(text, storage);
    // The match find() selected: the first non-empty one at that position.
    const QRegularExpressionMatch match =
        non_empty_.match(valid, position, QRegularExpression::NormalMatch,
                         QRegularExpression::AnchorAtOffsetMatchOption |
                             QRegularExpression::DontCheckSubjectStringMatchOption);
    if (!match.hasMatch() || match.capturedLength() != length)
        return std::nullopt;
    QString result;
    append_expanded(result, match, replacement);
    return result;
}

SearchRule::ReplaceAll SearchRule::replace_all(QStringView text, QStringView replacement,
                                               SearchControl *control) const
{
    QString storage;
    const QStringView valid = valid_utf16(text, storage);
    ReplaceAll result = replace_all_valid(valid, replacement, control);
    // valid_utf16 returns the same view for valid text, so differing pointers mean a repaired copy
    // was searched.
    if (result.count > 0 && valid.data() != text.data()) {
        // Lone surrogates were read as U+FFFD: before the first match and after the last the text stays the
        // caller's own.
        QString kept = text.sliced(0, result.first).toString();
        kept += QStringView(result.text).sliced(result.first, result.new_end - result.first);
        kept += text.sliced(result.old_end);
        result.text = std::move(kept);
    }
    return result;
}

// All or nothing: a cancel or engine failure gives back the original text with that status, not a
// partly replaced one.
SearchRule::ReplaceAll SearchRule::replace_all_valid(QStringView text, QStringView replacement,
                                                     SearchControl *control) const
{
    ReplaceAll result;
    auto unchanged = [&](SearchStatus status) {
        ReplaceAll none;
        none.text = text.toString();
        none.status = status;
        return none;
    };
    if (!query_.options.regular_expression && holds_line_break(query_.pattern))
        return unchanged(SearchStatus::Complete);
    qsizetype copied = 0; // units of `text` already in the result
    // The matches as globalMatch gives them, each call's failure seen: after an empty match, a non-empty one
    // at the same place, else the next match a character on. globalMatch's iteration would end the same way
    // where the engine gives up, and a part of the matches would pass for all.
    const qsizetype size = text.size();
    constexpr auto unchecked = QRegularExpression::DontCheckSubjectStringMatchOption;
    qsizetype offset = 0;
    bool after_empty = false;
    // The end itself is a valid offset, because an empty match can stand there. Replacing x* with
    // "-" in "ax" makes three replacements, at 0, 1 and 2, and gives "-a--".
    while (offset <= size) {
        if (control && !control->next_call())
            return unchanged(SearchStatus::Cancelled);
        QRegularExpressionMatch match;
        if (after_empty) {
            match = non_empty_.match(text, offset, QRegularExpression::NormalMatch,
                                     QRegularExpression::AnchorAtOffsetMatchOption | unchecked);
            if (match.isValid() && !match.hasMatch()) {
                ++offset;
                // Keeps the next match from starting inside a surrogate pair, which the engine
                // would not notice with its check off.
                if (offset < size && text[offset].isLowSurrogate())
                    ++offset;
                if (offset > size)
                    break;
                match = expression_.match(text, offset, QRegularExpression::NormalMatch, unchecked);
            }
        } else {
            match = expression_.match(text, offset, QRegularExpression::NormalMatch, unchecked);
        }
        if (!match.isValid())
            return unchanged(SearchStatus::TooComplex);
        if (!match.hasMatch())
            break;
        const qsizetype start = match.capturedStart();
        if (result.count == 0) {
            result.first = start;
            result.text.reserve(text.size() + text.size() / 8);
        }
        result.text += text.sliced(copied, start - copied);
        result.last_position = result.text.size();
        append_expanded(result.text, match, replacement);
        result.last_length = result.text.size() - result.last_position;
        copied = match.capturedEnd();
        offset = copied;
        after_empty = match.capturedLength() == 0;
        ++result.count;
    }
    if (result.count == 0)
        return unchanged(SearchStatus::Complete);
    // Both mark the end of the last replaced match, in the old text and in the result, so new_end
    // is taken before the tail is added. Replacing "-" with "==" in "a-b-c" gives first 1, old_end
    // 4 and new_end 6.
    result.old_end = copied;
    result.new_end = result.text.size();
    result.text += text.sliced(copied);
    return result;
}

} // namespace zarvik
