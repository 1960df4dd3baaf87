// The search rules in tables (case folding, whole words, expressions, wrap-around, line breaks), the
// document's byte search against the same rule on its text, replacing every match against QString's own
// replacement on random texts, and what a search on another thread needs: an engine that gives up told apart
// from no match, a stop between engine calls, and expressions matching empty searched in few calls.
#include "test_environment.h"

#include "core/document_text.h"
#include "core/text_search.h"

#include <QRandomGenerator>
#include <thread>

using namespace Qt::StringLiterals;
using zarvik::SearchDirection;
using zarvik::SearchMatch;
using zarvik::SearchOptions;
using zarvik::SearchQuery;
using zarvik::SearchRule;

// Builds search rules from patterns and options, then checks what they find and replace. The _data
// slots stream rows into typed columns, and the slot of the same name without the suffix fetches
// them, so a column and its QFETCH must agree in name and type; the metatype declaration lets
// SearchOptions be such a column. rule_for makes the rules that must be valid, while the test of
// bad queries calls SearchRule::make itself to look at the error. The two randomized tests start
// from fixed seeds, so a failing round comes back on the next run.
Q_DECLARE_METATYPE(zarvik::SearchOptions)

class TestTextSearch : public QObject
{
    Q_OBJECT
private slots:
    void find_data();
    void find();
    void bad_queries_are_errors();
    void replacement_at_data();
    void replacement_at();
    void replace_all_data();
    void replace_all();
    void document_bytes_agree_with_the_text();
    void replace_all_equals_string_replacement();
    void engine_giving_up_is_no_answer_data();
    void engine_giving_up_is_no_answer();
    void empty_matching_expressions_take_few_calls_data();
    void empty_matching_expressions_take_few_calls();
    void a_search_stops_when_cancelled();
    void broken_utf16_keeps_positions();
};

namespace {

// A table column of type qsizetype refuses a plain int such as 0, so positions in the rows carry
// this suffix. -1_z is the minus sign applied to 1_z, which still yields a qsizetype of -1.
constexpr qsizetype operator""_z(unsigned long long value)
{
    return qsizetype(value);
}

// make() returns either a rule or an error. qFatal ends the whole run on an error, so the std::get
// below can't meet the wrong alternative; use this only for patterns that must compile.
SearchRule rule_for(const QString &pattern, SearchOptions options)
{
    auto made = SearchRule::make({pattern, options});
    if (auto *error = std::get_if<zarvik::SearchError>(&made))
        qFatal("unexpected error: %s", qPrintable(error->message));
    return std::get<SearchRule>(std::move(made));
}

// The three flags are, in order, case sensitivity, whole words and regular expression. This one
// leans on the defaults of SearchOptions, which the tests need to mean plain text with case kept.
constexpr SearchOptions exact{};
constexpr SearchOptions any_case{false, false, false};
constexpr SearchOptions whole{true, true, false};
constexpr SearchOptions expression{true, false, true};
constexpr SearchOptions expression_any_case{false, false, true};

// Texts of a few letters that fold and a few that do not, a line break and a character beyond 16 bits.
QString random_text(QRandomGenerator &random, qsizetype length)
{
    // Cyrillic and Latin letters that look alike are mixed on purpose, and the emoji's surrogate
    // pair has to stay last for the bound used below.
    static const QString alphabet = u"аАёЁеЕaAb _\n-"_s + u"\U0001F600"_s;
    QString text;
    for (qsizetype i = 0; i < length; ++i) {
        // The alphabet has 15 UTF-16 units, so this draws 0 to 13 and leaves out the trailing low
        // surrogate at 14. Drawing 13, the high surrogate, appends both halves, which keeps the
        // text valid; the result may therefore be longer than length, up to twice as long.
        const qsizetype at = random.bounded(alphabet.size() - 1);
        if (alphabet[at].isHighSurrogate())
            text += alphabet.sliced(at, 2);
        else if (!alphabet[at].isLowSurrogate())
            text += alphabet[at];
    }
    return text;
}

} // namespace

void TestTextSearch::find_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<SearchOptions>("options");
    QTest::addColumn<qsizetype>("from");
    QTest::addColumn<bool>("backward");
    QTest::addColumn<qsizetype>("position"); // -1: not found
    QTest::addColumn<qsizetype>("length");
    QTest::addColumn<bool>("wrapped");

    QTest::newRow("case kept") << u"Мир мир"_s << u"мир"_s << exact << 0_z << false << 4_z << 3_z << false;
    QTest::newRow("Cyrillic folds") << u"x ПРИВЕТ"_s << u"привет"_s << any_case << 0_z << false << 2_z << 6_z
                                    << false;
    QTest::newRow("Ё folds with ё") << u"ежик ЁЖИК"_s << u"ёжик"_s << any_case << 0_z << false << 5_z << 4_z
                                    << false;
    QTest::newRow("ё is not е") << u"ЕЖИК ежик"_s << u"ёжик"_s << any_case << 0_z << false << -1_z << 0_z
                                << false;
    // The pattern also occurs at 0, followed by a letter, and at 11, preceded by one; both are
    // passed over for the free-standing word at 15.
    QTest::newRow("whole word: мир is not in мировой")
        << u"мировой подмир мир"_s << u"мир"_s << whole << 0_z << false << 15_z << 3_z << false;
    QTest::newRow("whole word: underscore and digits join")
        << u"мир_1 мир2 мир"_s << u"мир"_s << whole << 0_z << false << 11_z << 3_z << false;
    QTest::newRow("whole word: a combining mark joins")
        << u"мир\u0301 мир"_s << u"мир"_s << whole << 0_z << false << 5_z << 3_z << false;
    // The pattern begins and ends with characters that are not part of a word, so the letters x
    // and y beside it don't spoil the match.
    QTest::newRow("whole word: markup edges may touch a word")
        << u"x<b>y"_s << u"<b>"_s << whole << 0_z << false << 1_z << 3_z << false;
    QTest::newRow("whole word, any case") << u"МИРОВОЙ МИР"_s << u"мир"_s << SearchOptions{false, true, false}
                                          << 0_z << false << 8_z << 3_z << false;
    QTest::newRow("\\w takes Cyrillic")
        << u"— слово."_s << u"\\w+"_s << expression << 0_z << false << 2_z << 5_z << false;
    QTest::newRow("\\b between Cyrillic letters")
        << u"подмир мир"_s << u"\\bмир\\b"_s << expression << 0_z << false << 7_z << 3_z << false;
    QTest::newRow("expression, any case")
        << u"ПРИВЕТ"_s << u"прив\\w+"_s << expression_any_case << 0_z << false << 0_z << 6_z << false;
    // Starting at 1 skips the first line's start, and ^ matches again right after the line break,
    // at 3.
    QTest::newRow("expression: ^ at every line")
        << u"ab\nab"_s << u"^ab"_s << expression << 1_z << false << 3_z << 2_z << false;
    // x* matches nothing at 0 and at 1; the search must step over those empty matches to reach the
    // real x at 2.
    QTest::newRow("expression: empty matches are skipped")
        << u"abxc"_s << u"x*"_s << expression << 0_z << false << 2_z << 1_z << false;
    QTest::newRow("expression that only matches empty")
        << u"abc"_s << u"x*"_s << expression << 0_z << false << -1_z << 0_z << false;
    QTest::newRow("forward from inside a match")
        << u"ab ab"_s << u"ab"_s << exact << 1_z << false << 3_z << 2_z << false;
    // Only the final b lies at or after 4, so the search restarts from the beginning and reports
    // the match at 0 as wrapped.
    QTest::newRow("forward wraps once")
        << u"ab ab"_s << u"ab"_s << exact << 4_z << false << 0_z << 2_z << true;
    // The occurrence starting exactly at 6 doesn't count as before the start, so the answer is 3.
    QTest::newRow("backward takes the last before")
        << u"ab ab ab"_s << u"ab"_s << exact << 6_z << true << 3_z << 2_z << false;
    // Non-overlapping matches from the left would be 0 and 2, but 1 is a match as well; going
    // backward from 4, the one at 2 is the nearest.
    QTest::newRow("backward, overlapping")
        << u"aaaa"_s << u"aa"_s << exact << 4_z << true << 2_z << 2_z << false;
    QTest::newRow("backward wraps once")
        << u"ab ab"_s << u"ab"_s << exact << 0_z << true << 3_z << 2_z << true;
    // The start is the end of the text, 3 + 20000, and the only match is at 0, so the search has
    // to walk back over all the spaces and still not call it wrapped.
    QTest::newRow("backward past its first window")
        << u"мир"_s + QString(20000, u' ') << u"мир"_s << exact << 20003_z << true << 0_z << 3_z << false;
    QTest::newRow("not found") << u"abc"_s << u"x"_s << any_case << 2_z << false << -1_z << 0_z << false;
    QTest::newRow("plain text never across a line break")
        << u"a\nb"_s << u"a\nb"_s << exact << 0_z << false << -1_z << 0_z << false;
    QTest::newRow("nor a CR LF pair")
        << u"a\nb"_s << u"a\r\nb"_s << any_case << 0_z << false << -1_z << 0_z << false;
    // A start beyond the text is accepted and acts like its end: nothing follows, so the match at
    // 1 is reported as wrapped.
    QTest::newRow("from past the end") << u"ab"_s << u"b"_s << exact << 99_z << false << 1_z << 1_z << true;
}

void TestTextSearch::find()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(SearchOptions, options);
    QFETCH(qsizetype, from);
    QFETCH(bool, backward);
    QFETCH(qsizetype, position);
    QFETCH(qsizetype, length);
    QFETCH(bool, wrapped);
    const SearchRule rule = rule_for(pattern, options);
    const SearchDirection direction = backward ? SearchDirection::Backward : SearchDirection::Forward;
    // A negative position stands for a default SearchMatch, so the length and wrapped columns of
    // such rows are not looked at.
    const SearchMatch expected = position < 0 ? SearchMatch{} : SearchMatch{position, length, wrapped};
    QCOMPARE(rule.find(QStringView(text), from, direction), expected);
    // The document's own copy gives the same answer, whichever way it searches.
    QCOMPARE(rule.find(zarvik::DocumentText(text), from, direction), expected);
}

void TestTextSearch::bad_queries_are_errors()
{
    // An unclosed group, an unclosed character class, a lone backslash and a repeat with nothing
    // before it.
    for (const QString &pattern : {u"(мир"_s, u"[а-"_s, u"\\"_s, u"*"_s}) {
        const auto made = SearchRule::make({pattern, expression});
        const auto *error = std::get_if<zarvik::SearchError>(&made);
        // QVERIFY2 leaves the function on failure, so the next line can dereference error.
        QVERIFY2(error, qPrintable(pattern));
        QVERIFY2(error->message.startsWith(u"Ошибка в регулярном выражении"_s), qPrintable(error->message));
    }
    // The same characters are plain text without the option.
    QVERIFY(std::holds_alternative<SearchRule>(SearchRule::make({u"(мир"_s, exact})));
    // An empty pattern is an error even as plain text.
    QVERIFY(std::holds_alternative<zarvik::SearchError>(SearchRule::make({QString(), exact})));
}

void TestTextSearch::replacement_at_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<SearchOptions>("options");
    QTest::addColumn<qsizetype>("position");
    QTest::addColumn<qsizetype>("length");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("expected"); // null: no match there

    // Backreferences are expanded for expressions only; a plain match gets the two characters \1
    // as they are.
    QTest::newRow("a plain match") << u"a Мир"_s << u"мир"_s << any_case << 2_z << 3_z << u"\\1"_s
                                   << u"\\1"_s;
    // A match does begin at 2, but it covers two characters of the three asked for, so it is
    // refused.
    QTest::newRow("not the whole range")
        << u"a мир"_s << u"ми"_s << exact << 2_z << 3_z << u"x"_s << QString();
    QTest::newRow("inside a word") << u"мировой"_s << u"мир"_s << whole << 0_z << 3_z << u"x"_s << QString();
    QTest::newRow("captures filled in") << u"иван@дом"_s << u"(\\w+)@(\\w+)"_s << expression << 0_z << 8_z
                                        << u"\\2 у \\1"_s << u"дом у иван"_s;
    // The rule has to see the x at 0, outside the given range; matching against the cut-out "ab"
    // alone would fail.
    QTest::newRow("look-behind sees the text before")
        << u"xab"_s << u"(?<=x)ab"_s << expression << 1_z << 2_z << u"y"_s << u"y"_s;
    // The range 1 + 2 ends at 3 in a text of length 2, which gives no replacement although b does
    // match at 1.
    QTest::newRow("past the end") << u"ab"_s << u"b"_s << exact << 1_z << 2_z << u"y"_s << QString();
}

void TestTextSearch::replacement_at()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(SearchOptions, options);
    QFETCH(qsizetype, position);
    QFETCH(qsizetype, length);
    QFETCH(QString, replacement);
    QFETCH(QString, expected);
    const std::optional<QString> got =
        rule_for(pattern, options).replacement_at(text, position, length, replacement);
    // Presence is compared before the value, and it hangs on isNull rather than isEmpty, since an
    // empty replacement is still a match.
    QCOMPARE(got.has_value(), !expected.isNull());
    if (got)
        QCOMPARE(*got, expected);
}

void TestTextSearch::replace_all_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<SearchOptions>("options");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<qsizetype>("count");
    QTest::addColumn<qsizetype>("last_position");

    // last_position counts in the new text, not the old: the last word stood at 12 and moves to 13
    // because the first replacement is one letter longer.
    QTest::newRow("whole words only") << u"мир мировой Мир"_s << u"мир"_s << SearchOptions{false, true, false}
                                      << u"свет"_s << u"свет мировой свет"_s << 2_z << 13_z;
    QTest::newRow("no match leaves the text")
        << u"мир"_s << u"ёж"_s << exact << u"x"_s << u"мир"_s << 0_z << 0_z;
    // Inserted text is not searched again, so two matches give four letters and the second
    // replacement starts at 2.
    QTest::newRow("a replacement holding the pattern")
        << u"aa"_s << u"a"_s << exact << u"aa"_s << u"aaaa"_s << 2_z << 2_z;
    QTest::newRow("plain replacement keeps backslashes")
        << u"a-b"_s << u"-"_s << exact << u"\\1"_s << u"a\\1b"_s << 1_z << 1_z;
    QTest::newRow("captures") << u"ёж, уж"_s << u"(\\w)(\\w)"_s << expression << u"\\2\\1"_s << u"жё, жу"_s
                              << 2_z << 4_z;
}

void TestTextSearch::replace_all()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(SearchOptions, options);
    QFETCH(QString, replacement);
    QFETCH(QString, expected);
    QFETCH(qsizetype, count);
    QFETCH(qsizetype, last_position);
    const SearchRule::ReplaceAll result = rule_for(pattern, options).replace_all(text, replacement);
    QCOMPARE(result.text, expected);
    QCOMPARE(result.count, count);
    // Without a match there is no last position to compare, so the row's 0 is only a filler.
    if (count > 0)
        QCOMPARE(result.last_position, last_position);
}

void TestTextSearch::document_bytes_agree_with_the_text()
{
    // The plain search with case scans the document's UTF-8 bytes on both sides of its gap; every other
    // search reads its text. Both must give the same match from any place.
    QRandomGenerator random(2812);
    for (int round = 0; round < 300; ++round) {
        QString text = random_text(random, random.bounded(1, 200));
        zarvik::DocumentText document(text);
        // An insertion leaves a gap there, which a match may straddle.
        const qsizetype at = random.bounded(text.size() + 1);
        // An edit between the halves of a surrogate pair would break the character, so the round
        // is dropped.
        if (at > 0 && at < text.size() && text[at].isLowSurrogate())
            continue;
        // The document and the plain string get the same edit, which keeps them equal and makes
        // their positions comparable.
        document.replace(at, 0, u"ёЖ"_s);
        text.insert(at, u"ёЖ"_s);
        const qsizetype start = random.bounded(text.size());
        // One to three units are cut from the text itself, clipped at its end, so the pattern
        // surely occurs somewhere.
        const QString pattern =
            text.sliced(start, std::min<qsizetype>(random.bounded(1, 4), text.size() - start));
        // A pattern cut through a pair would hold half a character, which has no valid UTF-8 form
        // to scan for.
        if (pattern.front().isLowSurrogate() || pattern.back().isHighSurrogate())
            continue;
        const SearchRule rule = rule_for(pattern, exact);
        const qsizetype from = random.bounded(text.size() + 1);
        if (from > 0 && from < text.size() && text[from].isLowSurrogate())
            continue;
        const SearchMatch in_text = rule.find(QStringView(text), from, SearchDirection::Forward);
        QCOMPARE(rule.find(document, from, SearchDirection::Forward), in_text);
        // Plain searches don't match across line breaks while indexOf does, so for such patterns
        // only the two find calls are held against each other.
        if (!pattern.contains(u'\n')) {
            const qsizetype plain = text.indexOf(pattern, from);
            // Falling back to the first occurrence mirrors the wrap-around. With "ab" in "ab ab"
            // from 4, the first indexOf gives -1 and the second 0.
            QCOMPARE(in_text.position, plain >= 0 ? plain : text.indexOf(pattern));
        }
    }
}

void TestTextSearch::replace_all_equals_string_replacement()
{
    QRandomGenerator random(1028);
    struct Case
    {
        QString pattern;
        SearchOptions options;
        QString replacement;
    };
    // The last three expressions can match the empty string. Unlike find, which skips such
    // matches, replace_all must insert at them, as QString does.
    const QList<Case> cases = {
        {u"а"_s, exact, u"бб"_s},
        {u"ё"_s, any_case, u"е"_s},
        {u"Ёа"_s, any_case, u"\\1"_s},
        {u"a_"_s, any_case, QString()},
        {u"[аё]+"_s, expression_any_case, u"<\\0>"_s},
        {u"(\\w)(\\W)"_s, expression, u"\\2\\1"_s},
        {u"e*"_s, expression, u"-"_s},
        {u"$"_s, expression, u";"_s},
        {u"\\b"_s, expression, u"|"_s},
    };
    for (int round = 0; round < 400; ++round) {
        // Lengths start at 0, so empty texts take part; there $ still matches once.
        const QString text = random_text(random, random.bounded(0, 80));
        const Case &rule_case = cases[round % cases.size()];
        const SearchRule::ReplaceAll result =
            rule_for(rule_case.pattern, rule_case.options).replace_all(text, rule_case.replacement);
        QString expected = text;
        if (rule_case.options.regular_expression) {
            // The reference needs the options the rule works with: Unicode properties let \w and
            // \b treat Cyrillic as letters, and multiline lets $ match before each line break. A
            // change to the rule's options has to be repeated here.
            QRegularExpression::PatternOptions options =
                QRegularExpression::UseUnicodePropertiesOption | QRegularExpression::MultilineOption;
            if (!rule_case.options.case_sensitive)
                options |= QRegularExpression::CaseInsensitiveOption;
            expected.replace(QRegularExpression(rule_case.pattern, options), rule_case.replacement);
        } else {
            expected.replace(rule_case.pattern, rule_case.replacement,
                             rule_case.options.case_sensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
        }
        QCOMPARE(result.text, expected);
        // The changed stretch is all that differs.
        QCOMPARE(result.text.first(result.first), text.first(result.first));
        // new_end counts in the new text and old_end in the old one, as the tails start at
        // different places. For "a-b" turned into "a\1b", first 1, old_end 2 and new_end 3 fit:
        // both keep "a" before and "b" after.
        QCOMPARE(result.text.sliced(result.new_end), text.sliced(result.old_end));
    }
}

void TestTextSearch::engine_giving_up_is_no_answer_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("first"); // the match before the hard place
    QTest::addColumn<qsizetype>("last");  // backward from the end; -1: the search meets the hard place
    // A paragraph too long for the nested repetition: the engine's stack runs out there.
    QString paragraph = u"<p>ok</p>\n<p>"_s;
    for (int i = 0; i < 100000; ++i)
        paragraph += u"слово "_s;
    paragraph += u"</p>\n<p>end</p>"_s;
    QTest::newRow("nested repetition, long paragraph")
        << u"<p>(\\w+ ?)+</p>"_s << paragraph << 0_z << paragraph.size() - 10;
    // Exponential backtracking: past the match limit at the run of letters.
    QTest::newRow("catastrophic backtracking")
        << u"(a+)+$"_s << (u"a\nx "_s + QString(30, u'a') + u"!\nb a"_s) << 0_z << -1_z;
}

void TestTextSearch::engine_giving_up_is_no_answer()
{
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QFETCH(qsizetype, first);
    QFETCH(qsizetype, last);
    const SearchRule rule = rule_for(pattern, expression);
    // Before the hard place the match is found; from just after it the search reaches the hard place and
    // must not say "not found", nor wrap round to the first match.
    QCOMPARE(rule.find(text, 0, SearchDirection::Forward).position, first);
    const SearchMatch after = rule.find(text, first + 1, SearchDirection::Forward);
    QCOMPARE(after.status, zarvik::SearchStatus::TooComplex);
    QVERIFY(!after.found());
    // Backward, the windows before the end may hold the last match without reaching the hard place.
    const SearchMatch backward = rule.find(text, text.size(), SearchDirection::Backward);
    QCOMPARE(backward.position, last);
    QCOMPARE(backward.status, last < 0 ? zarvik::SearchStatus::TooComplex : zarvik::SearchStatus::Complete);
    // Replacing every match replaces none: some matches could not be looked for.
    const SearchRule::ReplaceAll all = rule.replace_all(text, u"x"_s);
    QCOMPARE(all.status, zarvik::SearchStatus::TooComplex);
    QCOMPARE(all.count, 0);
    QCOMPARE(all.text, text);
    QCOMPARE(zarvik::search_status_message(all.status), u"Выражение слишком сложно для этого текста."_s);
}

void TestTextSearch::empty_matching_expressions_take_few_calls_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<qsizetype>("position"); // of the first non-empty match; -1: none
    QTest::newRow("Ъ*") << u"Ъ*"_s << 0_z;
    QTest::newRow("\\b") << u"\\b"_s << -1_z;
    QTest::newRow("^") << u"^"_s << -1_z;
    QTest::newRow("(?=b)|b") << u"(?=b)|b"_s << 1_z;
}

void TestTextSearch::empty_matching_expressions_take_few_calls()
{
    QFETCH(QString, pattern);
    QFETCH(qsizetype, position);
    // Words on short lines; a lone Ъ near the end, where a forward search from the start must get to.
    QString text;
    while (text.size() < 1'000'000)
        text += u"ab cd\n"_s;
    const qsizetype mark = text.size() - 3;
    text.insert(mark, u'Ъ');
    const SearchRule rule = rule_for(pattern, expression);
    const qsizetype expected = position < 0 ? -1 : pattern == u"Ъ*"_s ? mark : position;

    // Each empty match asked for on its own made a search cost a call per position, each call re-reading
    // the rest of the text: a few calls now, whatever the length.
    zarvik::SearchControl forward;
    QCOMPARE(rule.find(text, 0, SearchDirection::Forward, &forward).position, expected);
    QVERIFY2(forward.engine_calls() <= 2, qPrintable(QString::number(forward.engine_calls())));
    zarvik::SearchControl backward;
    const SearchMatch last = rule.find(text, text.size(), SearchDirection::Backward, &backward);
    QCOMPARE(last.found(), expected >= 0);
    // Windows doubling from 4096 units: about log2(text / 4096) of them, a call each when nothing is in it.
    QVERIFY2(backward.engine_calls() <= 24 || pattern == u"(?=b)|b"_s,
             qPrintable(QString::number(backward.engine_calls())));

    // Replacing every match costs a call or two per match, as QString::replace counts them.
    zarvik::SearchControl all;
    const SearchRule::ReplaceAll replaced = rule.replace_all(text, u"|"_s, &all);
    QCOMPARE(replaced.status, zarvik::SearchStatus::Complete);
    QVERIFY(replaced.count > 0);
    QVERIFY2(all.engine_calls() <= 2 * replaced.count + 2, qPrintable(QString::number(all.engine_calls())));
}

void TestTextSearch::a_search_stops_when_cancelled()
{
    QString text;
    while (text.size() < 4'000'000)
        text += u"ab "_s;
    const SearchRule rule = rule_for(u"\\b"_s, expression);

    // Stopped from another thread while it runs: no part of the replacement is given.
    zarvik::SearchControl control;
    SearchRule::ReplaceAll result;
    std::thread worker([&] { result = rule.replace_all(text, u"|"_s, &control); });
    while (control.engine_calls() < 1000)
        std::this_thread::yield();
    control.cancel();
    worker.join();
    QCOMPARE(result.status, zarvik::SearchStatus::Cancelled);
    QCOMPARE(result.count, 0);
    QCOMPARE(result.text, text);
    QVERIFY2(control.engine_calls() < text.size() / 3, qPrintable(QString::number(control.engine_calls())));
    QCOMPARE(zarvik::search_status_message(result.status), u"Поиск прерван."_s);

    // A search stopped before it starts asks the engine nothing.
    zarvik::SearchControl stopped;
    stopped.cancel();
    const SearchMatch match = rule_for(u"b"_s, expression).find(text, 0, SearchDirection::Backward, &stopped);
    QCOMPARE(match.status, zarvik::SearchStatus::Cancelled);
    QVERIFY(!match.found());
    QCOMPARE(stopped.engine_calls(), 1);
}

void TestTextSearch::broken_utf16_keeps_positions()
{
    // A lone surrogate is read as U+FFFD: the text is never handed to the engine unchecked as it is, and the
    // positions after it are the editor's.
    QString text = u"ab"_s;
    text += QChar(0xD800);
    text += u"cd "_s;
    text += QChar(0xDC00);
    text += u" cd"_s;
    const SearchRule rule = rule_for(u"c(d)"_s, expression);
    QCOMPARE(rule.find(text, 0, SearchDirection::Forward).position, 3);
    QCOMPARE(rule.find(text, text.size(), SearchDirection::Backward).position, 8);
    QCOMPARE(rule.replacement_at(text, 8, 2, u"\\1"_s), std::optional<QString>(u"d"_s));
    const SearchRule::ReplaceAll all = rule.replace_all(text, u"x"_s);
    QCOMPARE(all.count, 2);
    QCOMPARE(all.text.first(3), text.first(3)); // the lone surrogate before the first match kept
    QCOMPARE(all.text.sliced(3), u"x "_s + QChar(QChar::ReplacementCharacter) + u" x"_s);
}

ZARVIK_CORE_TEST_MAIN(TestTextSearch)
#include "tst_text_search.moc"
