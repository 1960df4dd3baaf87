// Tests the markup tokenizer: its token kinds, the states carried from line to line, the document's states
// kept up to date after edits, long lines coloured by parts, and damaged markup.
#include "test_environment.h"

#include "editor/model/markup_line_states.h"
#include "editor/model/markup_styles.h"

#include <QRandomGenerator>
#include <cmath>

using namespace Qt::StringLiterals;
using zarvik::MarkupElement;
using zarvik::MarkupKind;
using zarvik::MarkupMode;
using zarvik::MarkupSpan;
using zarvik::MarkupState;

// Lets a QVariant hold the state, which the test tables need for their MarkupState columns. The
// macro has to stand outside any namespace.
Q_DECLARE_METATYPE(zarvik::MarkupState)

namespace QTest {
// QCOMPARE calls this to print both states when they differ, as mode number, slash, element
// number, and "/readable" if that flag is set. Qt Test frees the result, so it must be a heap copy
// made by qstrdup().
template <> char *toString(const zarvik::MarkupState &state)
{
    return qstrdup(QByteArray::number(int(state.mode)) + '/' + QByteArray::number(int(state.element)) +
                   (state.readable_value ? "/readable" : ""));
}
} // namespace QTest

namespace {

// One letter a kind, so that a row reads like the line it colours.
QChar kind_letter(MarkupKind kind)
{
    // A kind's number is the index of its letter. The letters must stand in the order of the enum,
    // and a kind added there needs a letter here, since at() does not accept an index past the
    // end.
    static const QString letters = u"TPNAVCRDSY"_s;
    return letters.at(int(kind));
}

// "P<|Ndiv|P>": each run as its kind's letter and its text, "|" between runs.
QString describe(QStringView line, const QList<MarkupSpan> &spans)
{
    QStringList parts;
    // A run holds a kind, a start and a length but no text, so the text is cut from the line the
    // runs were made for. An empty line without runs gives an empty string.
    for (const MarkupSpan &span : spans)
        parts.append(kind_letter(span.kind) + line.mid(span.start, span.length).toString());
    return parts.join(u'|');
}

// The runs of the whole line cut to [from, to): what colouring only that range must give.
QList<MarkupSpan> clipped(const QList<MarkupSpan> &spans, qsizetype from, qsizetype to)
{
    // For "<div>" the runs are P at 0, N at 1 to 3 and P at 4. Cut to [2, 5), the first drops out,
    // N becomes start 2, length 2, and the last stays whole.
    QList<MarkupSpan> result;
    for (const MarkupSpan &span : spans) {
        const qsizetype begin = std::max(span.start, from);
        const qsizetype end = std::min(span.start + span.length, to);
        // Drops runs outside the range, and so also gives an empty list for an empty range or one
        // past the line's end.
        if (begin < end)
            result.append({span.kind, begin, end - begin});
    }
    return result;
}

// The runs must lie side by side from `from` to `to`, with no gap, overlap or empty run.
bool covers(const QList<MarkupSpan> &spans, qsizetype from, qsizetype to)
{
    // Holds where the next run has to begin. With no runs it stays at `from`, so an empty list
    // covers an empty range and nothing else.
    qsizetype at = from;
    for (const MarkupSpan &span : spans) {
        if (span.start != at || span.length <= 0)
            return false;
        at += span.length;
    }
    return at == to;
}

// The defaults give a plain state, so a table row names the element or the readable flag only
// where it matters.
MarkupState state(MarkupMode mode, MarkupElement element = MarkupElement::other, bool readable = false)
{
    return {mode, element, readable};
}

// Every state a line may start in, damaged elements included.
QList<MarkupState> all_states()
{
    // Relies on the modes being numbered from 0 without holes, with style as the last, and on
    // there being three elements. A mode added after style would be left out here.
    QList<MarkupState> states;
    for (int mode = 0; mode <= int(MarkupMode::style); ++mode) {
        for (int element = 0; element < 3; ++element)
            states.append({MarkupMode(mode), MarkupElement(element)});
    }
    return states;
}

// The start state of every line, read from the first line on.
QList<MarkupState> states_from_scratch(const QStringList &lines)
{
    QList<MarkupState> states;
    MarkupState current;
    for (const QString &line : lines) {
        states.append(current);
        current = zarvik::markup_line_end_state(line, current);
    }
    return states;
}

// A document held as a list of lines, with a colouring that reads from it and counts the lines it reads.
struct Document
{
    // Must be declared before `colouring`: members are initialised in this order, and the
    // constructor takes the line count from this list after the argument was moved into it.
    QStringList lines;
    // Raised by one at each call of the reader. A test sets it to 0 before an edit to measure what
    // that edit costs.
    int lines_read = 0;
    zarvik::MarkupLineStates colouring;

    // The reader captures `this`, so a Document has to stay where it was built; in a copy the
    // colouring would go on reading the first object's lines.
    explicit Document(QStringList text)
        : lines(std::move(text)), colouring(
                                      [this](qsizetype line, QString &) -> QStringView {
                                          ++lines_read;
                                          // The view points into the string held by `lines`, so
                                          // the buffer offered as second parameter is not needed.
                                          return lines.at(line);
                                      },
                                      lines.size())
    {
    }

    // The list is changed first and the colouring told afterwards, because the colouring fetches
    // its text back from the list and must find the new lines there. `first` and `removed` count
    // in the old lines.
    void replace(qsizetype first, qsizetype removed, const QStringList &inserted)
    {
        lines.remove(first, removed);
        for (qsizetype i = 0; i < inserted.size(); ++i)
            lines.insert(first + i, inserted.at(i));
        // Reports whole lines without a column, so even a small change inside one line counts as
        // that line replaced.
        colouring.lines_changed(first, removed, inserted.size());
    }

    // Asks from the top down, which makes the colouring read whatever it does not yet know.
    // `count` must not exceed the number of lines.
    QList<MarkupState> known_states(qsizetype count)
    {
        QList<MarkupState> states;
        for (qsizetype line = 0; line < count; ++line)
            states.append(colouring.line_start_state(line));
        return states;
    }
};

} // namespace

// The table tests call the pure functions for one line at a time. The others work through a
// Document and hold its stored states and resume points against a fresh reading with those same
// functions. A slot ending in _data fills the table for the slot of the same name.
class TestMarkupLineStates : public QObject
{
    Q_OBJECT

private slots:
    void token_kinds_data();
    void token_kinds();
    void line_end_states_data();
    void line_end_states();
    void states_across_lines();
    void edits_open_and_close_blocks();
    void edits_read_only_until_the_states_agree();
    void damaged_markup_is_coloured_to_the_end_data();
    void damaged_markup_is_coloured_to_the_end();
    void part_of_a_long_line_matches_the_whole_line();
    void edits_inside_a_long_line();
    void an_edit_in_a_long_line_reads_on_until_the_old_reading_is_met();
    void random_edits_match_colouring_from_scratch_data();
    void random_edits_match_colouring_from_scratch();
    void colours_are_readable_on_white();
};

void TestMarkupLineStates::token_kinds_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<MarkupState>("start");
    QTest::addColumn<QString>("expected");

    // A default state equals plain text mode, which is also how the first line of a document
    // starts.
    const MarkupState text;
    QTest::newRow("start and end tag")
        << u"<div class=\"a\">x</div>"_s << text << u"P<|Ndiv|T |Aclass|T=|V\"a\"|P>|Tx|P</|Ndiv|P>"_s;
    QTest::newRow("unquoted, single-quoted, self-closing")
        << u"<img src=a.png alt='b c' />"_s << text
        << u"P<|Nimg|T |Asrc|T=|Va.png|T |Aalt|T=|V'b c'|T |P/>"_s;
    QTest::newRow("bare attribute, blanks around =")
        << u"<input disabled name = v>"_s << text << u"P<|Ninput|T |Adisabled|T |Aname|T = |Vv|P>"_s;
    // A slash that does not close the tag is punctuation by itself, and a ">" straight after "="
    // ends the tag instead of becoming a value.
    QTest::newRow("stray slash and a missing value")
        << u"<a / href=>"_s << text << u"P<|Na|T |P/|T |Ahref|T=|P>"_s;
    QTest::newRow("comment") << u"a<!-- b <i> -->c"_s << text << u"Ta|C<!-- b <i> -->|Tc"_s;
    // The two shorter forms close at once, so the dashes of the opener also serve for the end.
    // Without that, "y" and "z" would be swallowed by a comment.
    QTest::newRow("empty comments") << u"<!---->x<!-->y<!--->z"_s << text
                                    << u"C<!---->|Tx|C<!-->|Ty|C<!--->|Tz"_s;
    QTest::newRow("dashes before the comment's end") << u"<!-- a --->b"_s << text << u"C<!-- a --->|Tb"_s;
    // A decimal reference counts even without its semicolon, as "&#99" shows. The named "&nope"
    // without one, and forms with no name or digits, stay in the surrounding text run.
    QTest::newRow("character references")
        << u"a &amp; &#1234; &#x41; &#99 &nope &; &#; &#x;"_s << text
        << u"Ta |R&amp;|T |R&#1234;|T |R&#x41;|T |R&#99|T &nope &; &#; &#x;"_s;
    // A reference splits a value into several V runs; the quotes belong to the outer ones.
    QTest::newRow("references in values")
        << u"<a title=\"x&lt;y\" alt=p&amp;q>"_s << text
        << u"P<|Na|T |Atitle|T=|V\"x|R&lt;|Vy\"|T |Aalt|T=|Vp|R&amp;|Vq|P>"_s;
    QTest::newRow("doctype") << u"<!DOCTYPE html>x"_s << text << u"D<!DOCTYPE html>|Tx"_s;
    QTest::newRow("doctype in lower case") << u"<!doctype html>"_s << text << u"D<!doctype html>"_s;
    // Declarations other than a doctype are coloured as comments, and so are processing
    // instructions. Neighbours of the same kind come out as one run, hence a single C for both.
    QTest::newRow("declaration and processing instruction")
        << u"<!ENTITY x><?xml version=\"1.0\"?>"_s << text << u"C<!ENTITY x><?xml version=\"1.0\"?>"_s;
    // Inside a script neither "a<b" nor a quoted "</p>" opens a tag; the block lasts until its own
    // end tag.
    QTest::newRow("script block") << u"<script>if (a<b) x=\"</p>\";</script>"_s << text
                                  << u"P<|Nscript|P>|Sif (a<b) x=\"</p>\";|P</|Nscript|P>"_s;
    QTest::newRow("script tag in capitals with attributes")
        << u"<SCRIPT type=\"module\">x</SCRIPT >"_s << text
        << u"P<|NSCRIPT|T |Atype|T=|V\"module\"|P>|Sx|P</|NSCRIPT|T |P>"_s;
    // The slash does not make a script empty: "a" is still script content. The end tag may carry a
    // slash too.
    QTest::newRow("script that ends at a slash")
        << u"<script/>a</script/>"_s << text << u"P<|Nscript|P/>|Sa|P</|Nscript|P/>"_s;
    QTest::newRow("style block") << u"<style>p{color:red}</style>"_s << text
                                 << u"P<|Nstyle|P>|Yp{color:red}|P</|Nstyle|P>"_s;
    // The whole name has to match, so "scripts" and "styles" open ordinary elements and the text
    // after them stays T.
    QTest::newRow("names that only begin like script or style")
        << u"<scripts>a<styles>b</scriptx>"_s << text
        << u"P<|Nscripts|P>|Ta|P<|Nstyles|P>|Tb|P</|Nscriptx|P>"_s;
    // A "<" before a blank or a digit, and a "</" before a blank, are text, and the line stays one
    // run.
    QTest::newRow("less-than signs that open nothing")
        << u"a < b <1 </ > c"_s << text << u"Ta < b <1 </ > c"_s;
    QTest::newRow("Cyrillic text and names")
        << u"<p>Привет &nbsp;мир</p>"_s << text << u"P<|Np|P>|TПривет |R&nbsp;|Tмир|P</|Np|P>"_s;
    // "</scriptz>" must not end the block, since the name has to stop right after "script".
    QTest::newRow("script contents from the line's start")
        << u"x = '<style>'; </scriptz> </script>"_s << state(MarkupMode::script)
        << u"Sx = '<style>'; </scriptz> |P</|Nscript|P>"_s;
    QTest::newRow("style contents from the line's start")
        << u"a{} </style><b>"_s << state(MarkupMode::style) << u"Ya{} |P</|Nstyle|P><|Nb|P>"_s;
    QTest::newRow("quoted value from the line's start")
        << u"b c\" d>e"_s << state(MarkupMode::value_double_quoted) << u"Vb c\"|T |Ad|P>|Te"_s;
    QTest::newRow("single-quoted value keeps double quotes")
        << u"a\"b' c>"_s << state(MarkupMode::value_single_quoted) << u"Va\"b'|T |Ac|P>"_s;
    QTest::newRow("comment from the line's start")
        << u"a > b -->c"_s << state(MarkupMode::comment) << u"Ca > b -->|Tc"_s;
    QTest::newRow("doctype from the line's start")
        << u" html>x"_s << state(MarkupMode::doctype) << u"D html>|Tx"_s;
    // The tag's name stood on an earlier line. The element kept in the state is all that tells the
    // reader to colour "b" as script after the ">".
    QTest::newRow("script start tag from the line's start")
        << u"src=a>b"_s << state(MarkupMode::before_attribute, MarkupElement::script)
        << u"Asrc|T=|Va|P>|Sb"_s;
    QTest::newRow("value after a break") << u"\"x\">"_s << state(MarkupMode::before_value) << u"V\"x\"|P>"_s;
}

void TestMarkupLineStates::token_kinds()
{
    QFETCH(QString, line);
    QFETCH(MarkupState, start);
    QFETCH(QString, expected);

    const QList<MarkupSpan> spans = zarvik::markup_spans(line, start, 0, line.size());
    QCOMPARE(describe(line, spans), expected);
    // The description shows kinds and text but no positions, so the same text taken from a wrong
    // place would pass there; this check catches it.
    QVERIFY(covers(spans, 0, line.size()));
}

void TestMarkupLineStates::line_end_states_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<MarkupState>("start");
    QTest::addColumn<MarkupState>("expected");

    const MarkupState text;
    QTest::newRow("closed markup") << u"<p class=a>x</p><!-- c -->"_s << text << text;
    QTest::newRow("open comment") << u"a <!-- b"_s << text << state(MarkupMode::comment);
    QTest::newRow("comment ends") << u"b --> c"_s << state(MarkupMode::comment) << text;
    // The dashes and the ">" are all there but not in one piece, so the comment goes on.
    QTest::newRow("comment goes on") << u"-- > ->"_s << state(MarkupMode::comment)
                                     << state(MarkupMode::comment);
    // A line's end finishes a tag name, so the next line looks for attributes and does not add to
    // "div".
    QTest::newRow("tag name at the end") << u"<div"_s << text << state(MarkupMode::before_attribute);
    // Kept apart from before_attribute because an "=" on the next line would still belong to
    // "class".
    QTest::newRow("attribute name at the end")
        << u"<div class"_s << text << state(MarkupMode::after_attribute_name);
    QTest::newRow("equals sign at the end") << u"<a href ="_s << text << state(MarkupMode::before_value);
    // A line's end closes an unquoted value, while the quoted ones below stay open.
    QTest::newRow("unquoted value at the end")
        << u"<a href=x"_s << text << state(MarkupMode::before_attribute);
    // The flag tells that the open value belongs to a name such as title, alt or placeholder. The
    // next row's class leaves it off.
    QTest::newRow("double-quoted value open")
        << u"<div title=\"a"_s << text << state(MarkupMode::value_double_quoted, MarkupElement::other, true);
    QTest::newRow("single-quoted value open")
        << u"<div class='a\""_s << text << state(MarkupMode::value_single_quoted);
    // The flag is settled by the name, before any quote is seen, and capitals make no difference.
    // It has to last over the break to reach the value.
    QTest::newRow("readable name waiting for its value")
        << u"<img ALT ="_s << text << state(MarkupMode::before_value, MarkupElement::other, true);
    QTest::newRow("a name that only begins like a readable one")
        << u"<p titles=\"a"_s << text << state(MarkupMode::value_double_quoted);
    // Element and flag are carried side by side: the value needs one, and the later ">" needs the
    // other to open the script block.
    QTest::newRow("placeholder value open in a script start tag")
        << u"<script placeholder='a"_s << text
        << state(MarkupMode::value_single_quoted, MarkupElement::script, true);
    QTest::newRow("script start tag open")
        << u"<script src=x"_s << text << state(MarkupMode::before_attribute, MarkupElement::script);
    QTest::newRow("style start tag open")
        << u"<STYLE"_s << text << state(MarkupMode::before_attribute, MarkupElement::style);
    // Once the start tag is closed the mode alone says script, and the element falls back to
    // other.
    QTest::newRow("script block open") << u"<script>var a"_s << text << state(MarkupMode::script);
    QTest::newRow("style block open") << u"<style type=\"text/css\">"_s << text << state(MarkupMode::style);
    // The element is other here, not script. Otherwise the ">" on the next line would open a new
    // script block instead of ending this one.
    QTest::newRow("end tag of script open")
        << u"x</script"_s << state(MarkupMode::script) << state(MarkupMode::before_attribute);
    QTest::newRow("end tag of another element inside a script")
        << u"x</style>"_s << state(MarkupMode::script) << state(MarkupMode::script);
    QTest::newRow("doctype open") << u"<!DOCTYPE html PUBLIC"_s << text << state(MarkupMode::doctype);
    QTest::newRow("processing instruction open") << u"<?php"_s << text << state(MarkupMode::bogus_comment);
    QTest::newRow("empty line keeps a value open")
        << QString() << state(MarkupMode::value_single_quoted) << state(MarkupMode::value_single_quoted);
}

void TestMarkupLineStates::line_end_states()
{
    QFETCH(QString, line);
    QFETCH(MarkupState, start);
    QFETCH(MarkupState, expected);

    QCOMPARE(zarvik::markup_line_end_state(line, start), expected);
}

// A small page whose comment, tag, quoted values, script and style each span lines; the document's states
// equal those read line by line, and a continued line is coloured from its state.
void TestMarkupLineStates::states_across_lines()
{
    Document document({
        u"<!DOCTYPE html>"_s,    // 0
        u"<html lang=\"ru\">"_s, // 1
        u"<!-- a"_s,             // 2
        u" b -->"_s,             // 3
        u"<div class=\"x"_s,     // 4
        u" y\" id=z"_s,          // 5
        u" title='q"_s,          // 6
        u" r'>"_s,               // 7
        u"<script"_s,            // 8
        u" type=\"module\">"_s,  // 9
        u" if (a < b) {}"_s,     // 10
        u"</script"_s,           // 11
        u">"_s,                  // 12
        u"<style>"_s,            // 13
        u" p { color: red }"_s,  // 14
        u"</style>end &amp;"_s,  // 15
    });
    const QList<MarkupState> expected = {
        state(MarkupMode::text),
        state(MarkupMode::text),
        state(MarkupMode::text),
        state(MarkupMode::comment),
        state(MarkupMode::text),
        state(MarkupMode::value_double_quoted),
        state(MarkupMode::before_attribute),
        state(MarkupMode::value_single_quoted, MarkupElement::other, true), // a title's value goes on
        state(MarkupMode::text),
        state(MarkupMode::before_attribute, MarkupElement::script),
        state(MarkupMode::script),
        state(MarkupMode::script),
        state(MarkupMode::before_attribute),
        state(MarkupMode::text),
        state(MarkupMode::style),
        state(MarkupMode::style),
    };
    // Both ways of reading are held against this handwritten list, as comparing them with each
    // other would miss a mistake they share.
    QCOMPARE(document.known_states(document.lines.size()), expected);
    QCOMPARE(states_from_scratch(document.lines), expected);

    // The colouring takes the start state from the line number and the characters from the text
    // passed in, so the two must belong to the same line.
    const auto spans_of = [&document](qsizetype line) {
        const QString &text = document.lines.at(line);
        return describe(text, document.colouring.line_spans(line, text, 0, text.size()));
    };
    QCOMPARE(spans_of(3), u"C b -->"_s);
    QCOMPARE(spans_of(5), u"V y\"|T |Aid|T=|Vz"_s);
    QCOMPARE(spans_of(7), u"V r'|P>"_s);
    QCOMPARE(spans_of(9), u"T |Atype|T=|V\"module\"|P>"_s);
    QCOMPARE(spans_of(10), u"S if (a < b) {}"_s);
    QCOMPARE(spans_of(12), u"P>"_s);
    QCOMPARE(spans_of(14), u"Y p { color: red }"_s);
    QCOMPARE(spans_of(15), u"P</|Nstyle|P>|Tend |R&amp;"_s);
}

// Typing "<!--" turns the following lines into a comment until a "-->"; typing "<script>" does the same up
// to "</script>"; taking either away gives the lines their text state back.
void TestMarkupLineStates::edits_open_and_close_blocks()
{
    QStringList lines;
    for (int i = 0; i < 12; ++i)
        lines.append(u"<p>line %1</p>"_s.arg(i));
    Document document(lines);
    const qsizetype count = lines.size();
    QCOMPARE(document.known_states(count), states_from_scratch(document.lines));

    document.replace(2, 1, {u"<p>a <!-- b"_s});
    QList<MarkupState> states = document.known_states(count);
    QCOMPARE(states, states_from_scratch(document.lines));
    QCOMPARE(states.at(2), state(MarkupMode::text));
    QCOMPARE(states.at(3), state(MarkupMode::comment));
    QCOMPARE(states.at(11), state(MarkupMode::comment));

    document.replace(6, 1, {u"x --> <p>"_s, u"y"_s}); // Enter inside line 6, the comment closed
    states = document.known_states(document.lines.size());
    QCOMPARE(states, states_from_scratch(document.lines));
    QCOMPARE(states.at(6), state(MarkupMode::comment));
    QCOMPARE(states.at(7), state(MarkupMode::text));
    QCOMPARE(states.at(12), state(MarkupMode::text));

    document.replace(2, 1, {u"<p>a <script>"_s});
    states = document.known_states(document.lines.size());
    QCOMPARE(states, states_from_scratch(document.lines));
    QCOMPARE(states.at(12), state(MarkupMode::script));
    const QString &line = document.lines.at(5);
    QCOMPARE(describe(line, document.colouring.line_spans(5, line, 0, line.size())), u"S<p>line 5</p>"_s);

    document.replace(9, 0, {u"</script>"_s}); // a whole line inserted before line 9
    document.replace(2, 1, {u"<p>a"_s});
    states = document.known_states(document.lines.size());
    QCOMPARE(states, states_from_scratch(document.lines));
    QCOMPARE(states.at(9), state(MarkupMode::text));

    document.replace(3, 4, {}); // whole lines removed
    QCOMPARE(document.known_states(document.lines.size()), states_from_scratch(document.lines));
}

// Opening a page reads nothing; an edit that leaves the next line's state as it was stops reading there, and
// one that changes it reads only as far as the states are asked for.
void TestMarkupLineStates::edits_read_only_until_the_states_agree()
{
    QStringList lines;
    for (int i = 0; i < 1000; ++i)
        lines.append(u"<li class=\"item\">%1</li>"_s.arg(i));
    Document document(lines);
    // The first line's start state is known without reading, which accounts for the 1.
    QCOMPARE(document.colouring.lines_known(), 1);
    QCOMPARE(document.lines_read, 0);

    QCOMPARE(document.colouring.line_start_state(999), MarkupState());
    QCOMPARE(document.lines_read, 999);

    document.lines_read = 0;
    document.replace(500, 1, {u"<li>changed</li>"_s});
    QCOMPARE(document.colouring.line_start_state(999), MarkupState());
    QCOMPARE(document.lines_read, 1);

    document.lines_read = 0;
    document.replace(10, 1, {u"<li><!-- open"_s});
    QCOMPARE(document.colouring.line_start_state(20), state(MarkupMode::comment));
    QCOMPARE(document.lines_read, 10);
    QCOMPARE(document.colouring.lines_known(), 21);

    // Closing the comment again: lines 11 to 20 were stored as comment, line 21 still as text.
    document.lines_read = 0;
    document.replace(10, 1, {u"<li><!-- closed -->"_s});
    QCOMPARE(document.colouring.line_start_state(999), MarkupState());
    QCOMPARE(document.lines_read, 11);
    QCOMPARE(document.known_states(1000), states_from_scratch(document.lines));
}

void TestMarkupLineStates::damaged_markup_is_coloured_to_the_end_data()
{
    QTest::addColumn<QString>("line");

    QTest::newRow("empty") << QString();
    QTest::newRow("lone less-than") << u"<"_s;
    QTest::newRow("unfinished end tag") << u"</"_s;
    QTest::newRow("comment without end") << u"<!--"_s;
    QTest::newRow("script end tag without >") << u"</script"_s;
    QTest::newRow("stray greater-than") << u">>> a > b"_s;
    QTest::newRow("half a reference") << u"&#x"_s;
    QTest::newRow("quote at the end") << u"<a b=\""_s;
    QTest::newRow("declaration opener") << u"<!"_s;
    // The _s suffix takes the length from the literal, so the NULs stay inside the string instead
    // of ending it.
    QTest::newRow("NUL characters") << QString(u"<a\0b=\0>\0<!--\0"_s);
    QTest::newRow("lone surrogates") << QString(u"<\xD800 \xDC00=\xD800>&\xDBFF;"_s);
    // In the long rows nearly every character could begin or end something. A reader that searched
    // to the line's end at each of them would need quadratic time.
    QTest::newRow("1 MB of less-than signs") << QString(1 << 20, u'<');
    QTest::newRow("1 MB of open tags") << u"<a "_s.repeated((1 << 20) / 3);
    QTest::newRow("1 MB of dashes") << QString(1 << 20, u'-');
    QTest::newRow("1 MB of ampersands and hashes") << u"&#"_s.repeated(1 << 19);
    QString noise(1 << 20, Qt::Uninitialized);
    // A fixed seed gives the same noise in each run, so a failure can be repeated. The alphabet
    // includes a NUL and a lone surrogate.
    QRandomGenerator random(19);
    const QString alphabet = u"<>/!-=\"'&#;x aS\0\xD800"_s;
    for (QChar &c : noise)
        c = alphabet.at(int(random.bounded(alphabet.size())));
    QTest::newRow("1 MB of markup characters at random") << noise;
}

// From every start state, damaged markup is coloured to the line's end without a gap, and parts of it
// colour as the whole does.
void TestMarkupLineStates::damaged_markup_is_coloured_to_the_end()
{
    QFETCH(QString, line);

    const qsizetype size = line.size();
    // The long rows from a few states only: each state is read the same way on every length.
    const QList<MarkupState> starts =
        size > 10'000
            ? QList<MarkupState>{MarkupState(), state(MarkupMode::tag_name), state(MarkupMode::comment),
                                 state(MarkupMode::value_double_quoted), state(MarkupMode::script)}
            : all_states();
    for (const MarkupState start : starts) {
        const QList<MarkupSpan> spans = zarvik::markup_spans(line, start, 0, size);
        QVERIFY(covers(spans, 0, size));
        const MarkupState end = zarvik::markup_line_end_state(line, start);
        // Style is the last mode, so a larger number would be no mode at all.
        QVERIFY(int(end.mode) <= int(MarkupMode::style));
        const qsizetype middle = size / 2;
        // On short lines the range runs past the end: "<!--" has its middle at 2, and asking for 2
        // to 102 must give just the two characters left.
        QCOMPARE(zarvik::markup_spans(line, start, middle, middle + 100),
                 clipped(spans, middle, middle + 100));
    }
}

// A 1.5 MB line of mixed markup: any range of it, asked of the pure function or of the document (which
// resumes at its stored points), gives the runs of the whole line cut to that range, and none outside it.
void TestMarkupLineStates::part_of_a_long_line_matches_the_whole_line()
{
    const QString piece = u"<div class=\"a&amp;b\" id=x>Текст &nbsp;<!-- note -->"
                          "<script>if (a<b) {}</script><style>p{}</style><br/></div>"_s;
    QString line;
    while (line.size() < 1'500'000)
        line += piece;
    // No ">" follows the 20 000 dashes, so the comment stays open to the line's end and a range
    // inside it has to be coloured far from where it began.
    line += u"<!-- "_s + QString(20000, u'-'); // a long comment that never ends
    Document document({u"<p>"_s, line, u"</p>"_s});

    for (const MarkupState start : {MarkupState(), state(MarkupMode::comment)}) {
        if (!(start == MarkupState()))
            document.replace(0, 1, {u"<p><!--"_s});
        QCOMPARE(document.colouring.line_start_state(1), start);
        const QList<MarkupSpan> whole = zarvik::markup_spans(line, start, 0, line.size());
        QVERIFY(covers(whole, 0, line.size()));
        const qsizetype size = line.size();
        // Some ranges lie across multiples of 4096, such as 4095 to 4097, and 12 287 is one less
        // than 3 × 4096. The last three are a single character, an empty range and one past the
        // line's end; the latter two must give no runs.
        const QList<std::pair<qsizetype, qsizetype>> ranges = {
            {0, 120},
            {4000, 4200},
            {4095, 4097},
            {750'000, 750'160},
            {12'287, 12'300},
            {size - 160, size},
            {size - 30000, size - 29000},
            {300'000, 300'001},
            {16'000, 16'000},
            {size + 5, size + 10},
        };
        for (const auto &range : ranges) {
            const QList<MarkupSpan> expected = clipped(whole, range.first, range.second);
            QCOMPARE(zarvik::markup_spans(line, start, range.first, range.second), expected);
            QCOMPARE(document.colouring.line_spans(1, line, range.first, range.second), expected);
        }
        // Scrolling back to the left reuses the points already found.
        QCOMPARE(document.colouring.line_spans(1, line, 9000, 9100), clipped(whole, 9000, 9100));
    }
}

// Typing into a long line keeps its resume points before the change and, past it, those that the new
// reading meets: after each random insertion, deletion or replacement, parts of the line and the next
// line's state still match reading the text from scratch, also when the line's own start state changes.
void TestMarkupLineStates::edits_inside_a_long_line()
{
    const QStringList pieces = {u"<div class=\"a\">"_s, u"<!--"_s,    u"-->"_s,   u"<script>"_s,
                                u"</script>"_s,         u"\""_s,      u"&amp;"_s, u"text "_s,
                                u"<style>"_s,           u"</style>"_s};
    // The fixed seed makes the line and all 80 edits the same in each run.
    QRandomGenerator random(23);
    QString line;
    while (line.size() < 60'000)
        line += pieces.at(int(random.bounded(pieces.size()))) + u"Текст "_s.repeated(int(random.bounded(20)));
    Document document({u"<p>"_s, line, u"<b>"_s, u"x"_s});
    for (int edit = 0; edit < 80; ++edit) {
        QString &text = document.lines[1];
        // Each tenth edit leaves the long line alone and switches the line above between closed
        // and open comment, so the same text has to be read from a different start state.
        if (edit % 10 == 9) {
            document.replace(0, 1, {document.lines.at(0) == u"<p>"_s ? u"<p><!--"_s : u"<p>"_s});
        } else {
            // The upper bound is exclusive, so adding 1 lets the column also fall behind the last
            // character.
            const auto column = qsizetype(random.bounded(int(text.size()) + 1));
            const QString added =
                random.bounded(2) == 0 ? pieces.at(int(random.bounded(pieces.size()))) : QString();
            // A pure deletion takes up to 39 characters, an insertion replaces up to 2, and
            // neither goes past the line's end. Even 80 deletions remove about 3000 of the 60 000
            // characters, so the line cannot run empty. Both parts may be empty, which reports a
            // change that changes nothing.
            const qsizetype removed =
                std::min(text.size() - column, qsizetype(random.bounded(added.isEmpty() ? 40 : 3)));
            text.replace(column, removed, added);
            // Two ways to report the same edit. lines_changed() names just the column where it
            // starts; line_edited() also gives the lengths removed and added, which tell how far
            // the text behind the change has moved.
            if (edit % 3 == 0)
                document.colouring.lines_changed(1, 1, 1, column);
            else
                document.colouring.line_edited(1, column, removed, added.size());
        }
        const QList<MarkupState> expected = states_from_scratch(document.lines);
        // Asked before the runs, so the colouring first has to carry the edit through the whole
        // line to its end state.
        QCOMPARE(document.colouring.line_start_state(2), expected.at(2));
        const QList<MarkupSpan> whole = zarvik::markup_spans(text, expected.at(1), 0, text.size());
        for (int ask = 0; ask < 3; ++ask) {
            const auto from = qsizetype(random.bounded(int(text.size())));
            QCOMPARE(document.colouring.line_spans(1, text, from, from + 200),
                     clipped(whole, from, from + 200));
        }
    }
}

// Typing in the middle of a 200 000-column line re-reads from the change to the next point read before,
// not to the line's end, also when it opens a comment that a later "-->" closes.
void TestMarkupLineStates::an_edit_in_a_long_line_reads_on_until_the_old_reading_is_met()
{
    // The piece has 45 characters, so the line has 225 000. Every piece ends in text mode and with
    // a "-->", which means that a comment opened anywhere in its text is closed within the same
    // piece.
    const QString line = u"<p class=\"a\">Текст &amp; текст</p> <!-- c -->"_s.repeated(5000);
    Document document({line, u"<p>"_s});
    zarvik::MarkupLineStates &colouring = document.colouring;
    QCOMPARE(colouring.line_start_state(1), MarkupState());
    // The first reading goes over each column exactly once. The counter is a running total, so the
    // costs below are taken as differences.
    QCOMPARE(colouring.long_line_columns_read(), line.size());

    struct Edit
    {
        qsizetype column;
        qsizetype removed;
        QString added;
    };
    // Two characters into a "Текст" near column 100 000, in plain text and far from both ends.
    const qsizetype middle = line.indexOf(u"Текст"_s, 100'000) + 2;
    // The second and fourth edits take back the first and third. The last lands at column 10,
    // inside the quoted class value, where the added tag is mere value text, and nearly the whole
    // line behind it moves by 3.
    for (const Edit &edit : {Edit{middle, 0, u"x"_s}, Edit{middle, 1, QString()}, Edit{middle, 0, u"<!--"_s},
                             Edit{middle, 4, QString()}, Edit{10, 0, u"<b>"_s}}) {
        const qsizetype read_before = colouring.long_line_columns_read();
        // Goes past Document::replace(), which would report the line as replaced as a whole and
        // lose the column. The order is the same, though: text first, then the notice.
        document.lines[0].replace(edit.column, edit.removed, edit.added);
        colouring.line_edited(0, edit.column, edit.removed, edit.added.size());
        QCOMPARE(colouring.line_start_state(1), MarkupState());
        // At most 12 288 of some 225 000 columns may be read again. Reading on to the line's end
        // from the middle would cost over 100 000.
        QVERIFY2(colouring.long_line_columns_read() - read_before < qsizetype(3) * 4096,
                 qPrintable(QString::number(colouring.long_line_columns_read() - read_before)));
        const QString &text = document.lines.at(0);
        const QList<MarkupSpan> whole = zarvik::markup_spans(text, MarkupState(), 0, text.size());
        // Looks at the line's start, around the change, well behind it and at the end, where runs
        // depend on points that moved with the text. For the edit at column 10 the second range
        // starts at -40, so a start before the line has to be accepted too.
        for (const qsizetype from : {qsizetype(0), edit.column - 50, edit.column + 5000, text.size() - 100})
            QCOMPARE(colouring.line_spans(0, text, from, from + 100), clipped(whole, from, from + 100));
    }
}

void TestMarkupLineStates::random_edits_match_colouring_from_scratch_data()
{
    QTest::addColumn<quint32>("seed");
    // The seed is part of the row's name, so a failing sequence can be run again alone.
    for (quint32 seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u})
        QTest::addRow("seed %u", seed) << seed;
}

// Random lines built of markup pieces, random edits (a line retyped, lines inserted, removed, split), and
// after each one the states and runs of random lines asked of the document, which keeps its states up to
// date incrementally, against colouring the whole text from its first line.
void TestMarkupLineStates::random_edits_match_colouring_from_scratch()
{
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    // Most of these open something without closing it, so what one line leaves open often changes
    // the meaning of the lines that follow.
    const QStringList pieces = {
        u"<div class=\"a\">"_s,
        u"</div>"_s,
        u"<!--"_s,
        u"-->"_s,
        u"<script>"_s,
        u"</script>"_s,
        u"<style>"_s,
        u"</style>"_s,
        u"\""_s,
        u"'"_s,
        u"<a href="_s,
        u">"_s,
        u"text "_s,
        u"&amp;"_s,
        u"<!DOCTYPE html"_s,
        u"<?x"_s,
        u"<p title='"_s,
        u"="_s,
        u" "_s,
        u"<SCRIPT "_s,
    };
    // Zero to five pieces, so empty lines occur as well.
    const auto random_line = [&random, &pieces] {
        QString line;
        const int count = int(random.bounded(6));
        for (int i = 0; i < count; ++i)
            line += pieces.at(int(random.bounded(pieces.size())));
        return line;
    };
    const auto random_lines = [&random, &random_line](int most) {
        QStringList lines;
        const int count = int(random.bounded(most + 1));
        for (int i = 0; i < count; ++i)
            lines.append(random_line());
        return lines;
    };

    QStringList lines = random_lines(60);
    // An edit picks a random line to start from, which needs at least one line.
    if (lines.isEmpty())
        lines.append(QString());
    Document document(lines);
    for (int edit = 0; edit < 300; ++edit) {
        const auto count = int(document.lines.size());
        const int first = int(random.bounded(count));
        switch (random.bounded(4)) {
        case 0:
            document.replace(first, 1, {random_line()});
            break;
        case 1:
            // Inserts 0 to 4 lines, so a notice that nothing was inserted is covered too.
            document.replace(first, 0, random_lines(4));
            break;
        case 2:
            // Removes up to 3 lines but stops before the last one: with 10 lines and first at 8,
            // the minimum is 10 - 8 - 1 = 1. Starting at the last line itself removes none.
            if (count > 1)
                document.replace(first, std::min(int(random.bounded(1, 4)), count - first - 1), {});
            break;
        default:
            // Replaces 0 to 3 lines with 0 to 4 others, staying within the lines there are. This
            // is the one case that can leave the list empty.
            document.replace(first, int(random.bounded(std::min(count - first, 3) + 1)), random_lines(4));
            break;
        }
        if (document.lines.isEmpty()) {
            document.lines.append(QString());
            // Puts an empty line back and reports it as one inserted into none, so the colouring
            // also has to cope with passing through zero lines.
            document.colouring.lines_changed(0, 0, 1);
        }
        QCOMPARE(document.colouring.line_count(), document.lines.size());

        // Ask as a view would: a few lines somewhere, not always up to the end.
        const QList<MarkupState> expected = states_from_scratch(document.lines);
        // Three random questions usually leave part of the states pending, so the next edit meets
        // a colouring that is only partly up to date.
        for (int ask = 0; ask < 3; ++ask) {
            const auto line = qsizetype(random.bounded(int(document.lines.size())));
            QCOMPARE(document.colouring.line_start_state(line), expected.at(line));
            const QString &text = document.lines.at(line);
            QCOMPARE(document.colouring.line_spans(line, text, 0, text.size()),
                     zarvik::markup_spans(text, expected.at(line), 0, text.size()));
        }
        // Done at every 25th edit only, since asking for all states brings the whole colouring up
        // to date and would hide mistakes that need a half-known one.
        if (edit % 25 == 0)
            QCOMPARE(document.known_states(document.lines.size()), expected);
    }
    QCOMPARE(document.known_states(document.lines.size()), states_from_scratch(document.lines));
}

// Every kind is drawn with a contrast of at least 4.5:1 on white, and each stands apart from plain text.
void TestMarkupLineStates::colours_are_readable_on_white()
{
    // Relative luminance of a 0xRRGGBB colour, from 0 for black to 1 for white: each channel is
    // made linear first, then weighted, with weights that add up to 1.
    const auto luminance = [](quint32 rgb) {
        const auto channel = [](quint32 value) {
            const double c = double(value) / 255.0;
            return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel((rgb >> 16) & 0xFF) + 0.7152 * channel((rgb >> 8) & 0xFF) +
               0.0722 * channel(rgb & 0xFF);
    };
    const zarvik::MarkupStyle text = zarvik::markup_style(MarkupKind::text);
    QCOMPARE(text.rgb, 0x000000u);
    for (int kind = 0; kind < zarvik::markup_kind_count; ++kind) {
        const zarvik::MarkupStyle style = zarvik::markup_style(MarkupKind(kind));
        // White has luminance 1, so 1 + 0.05 stands on top. Black gives 1.05 / 0.05 = 21, and a
        // contrast of 4.5 allows a luminance of about 0.183 at most.
        const double contrast = 1.05 / (luminance(style.rgb) + 0.05);
        QVERIFY2(contrast >= 4.5, qPrintable(u"kind %1: %2"_s.arg(kind).arg(contrast)));
        // Plain text is left out because it would be compared with itself. Two other kinds may
        // share a colour as far as this check goes.
        if (kind != int(MarkupKind::text))
            QVERIFY2(style.rgb != text.rgb, qPrintable(u"kind %1"_s.arg(kind)));
    }
}

ZARVIK_CORE_TEST_MAIN(TestMarkupLineStates)
#include "tst_markup_colouring.moc"
