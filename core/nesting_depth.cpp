// The nesting estimate: a stack of element names, each name interned as a small number.
#include "core/nesting_depth.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>

namespace zarvik {

namespace {

// Names that need a rule get fixed numbers below first_other; any other name gets the next free one.
enum Name : int {
    Li,
    Dt,
    Dd,
    P,
    Option,
    Optgroup,
    Tr,
    Td,
    Th,
    Thead,
    Tbody,
    Tfoot,
    // Elements whose end tag may be left out end above here.
    first_closing_block,
    Address = first_closing_block,
    Article,
    Aside,
    Blockquote,
    Details,
    Div,
    Dl,
    Fieldset,
    Figcaption,
    Figure,
    Footer,
    Form,
    H1,
    H2,
    H3,
    H4,
    H5,
    H6,
    Header,
    Hgroup,
    Main,
    Menu,
    Nav,
    Ol,
    Pre,
    Section,
    Table,
    Ul,
    // Blocks that close an open <p> end above here.
    end_closing_blocks,
    Html = end_closing_blocks,
    Head,
    Body,
    // Blocks end above here.
    Script,
    Style,
    // Containers of list items and options.
    Select,
    Datalist,
    Dir,
    Font,
    // Inline elements that a start tag such as <li> closes on its way to the one of its kind it ends.
    first_phrase,
    last_phrase = first_phrase + 30,
    // Void elements: never opened.
    first_void,
    first_other = first_void + 21
};

const QHash<QByteArray, int> &known_names()
{
    static const QHash<QByteArray, int> names = [] {
        struct Known
        {
            const char *name;
            int number;
        };
        const Known known[] = {{"li", Li},
                               {"dt", Dt},
                               {"dd", Dd},
                               {"p", P},
                               {"option", Option},
                               {"optgroup", Optgroup},
                               {"tr", Tr},
                               {"td", Td},
                               {"th", Th},
                               {"thead", Thead},
                               {"tbody", Tbody},
                               {"tfoot", Tfoot},
                               {"address", Address},
                               {"article", Article},
                               {"aside", Aside},
                               {"blockquote", Blockquote},
                               {"details", Details},
                               {"div", Div},
                               {"dl", Dl},
                               {"fieldset", Fieldset},
                               {"figcaption", Figcaption},
                               {"figure", Figure},
                               {"footer", Footer},
                               {"form", Form},
                               {"h1", H1},
                               {"h2", H2},
                               {"h3", H3},
                               {"h4", H4},
                               {"h5", H5},
                               {"h6", H6},
                               {"header", Header},
                               {"hgroup", Hgroup},
                               {"main", Main},
                               {"menu", Menu},
                               {"nav", Nav},
                               {"ol", Ol},
                               {"pre", Pre},
                               {"section", Section},
                               {"table", Table},
                               {"ul", Ul},
                               {"html", Html},
                               {"head", Head},
                               {"body", Body},
                               {"script", Script},
                               {"style", Style},
                               {"select", Select},
                               {"datalist", Datalist},
                               {"dir", Dir},
                               {"font", Font}};
        QHash<QByteArray, int> table;
        for (const Known &entry : known)
            table.insert(QByteArray(entry.name), entry.number);
        const char *const phrases[] = {"a",    "abbr", "acronym", "b",    "bdi",   "bdo",  "big",    "cite",
                                       "code", "data", "dfn",     "em",   "i",     "kbd",  "label",  "mark",
                                       "nobr", "q",    "s",       "samp", "small", "span", "strike", "strong",
                                       "sub",  "sup",  "time",    "tt",   "u",     "var"};
        int phrase = first_phrase;
        for (const char *name : phrases)
            table.insert(QByteArray(name), phrase++);
        // The checker holds these empty whatever follows them.
        const char *const voids[] = {"area",    "base",   "br",     "col",      "embed", "hr",
                                     "img",     "input",  "link",   "meta",     "param", "source",
                                     "track",   "wbr",    "keygen", "basefont", "frame", "isindex",
                                     "bgsound", "spacer", "command"};
        int number = first_void;
        for (const char *name : voids)
            table.insert(QByteArray(name), number++);
        return table;
    }();
    return names;
}

bool is_phrase(int name)
{
    return name >= first_phrase && name < last_phrase;
}

bool is_void(int name)
{
    return name >= first_void && name < first_other;
}

// Whether a start tag `opening` ends an open `open` whose end tag was left out, as the checker does.
bool closes(int opening, int open)
{
    switch (open) {
    case Li:
        return opening == Li;
    case Dt:
    case Dd:
        return opening == Dt || opening == Dd;
    case P:
        return opening == P || opening == Li || opening == Dt || opening == Dd ||
               (opening >= first_closing_block && opening < end_closing_blocks);
    case Option:
        return opening == Option || opening == Optgroup;
    case Tr:
        return opening == Tr || opening == Thead || opening == Tbody || opening == Tfoot;
    case Td:
    case Th:
        return opening == Td || opening == Th || opening == Tr || opening == Thead || opening == Tbody ||
               opening == Tfoot;
    case Thead:
    case Tbody:
    case Tfoot:
        return opening == Tbody || opening == Tfoot;
    default:
        return false;
    }
}

// Whether the end tag of `closing` also ends an open `open` whose end tag was left out.
bool contains(int closing, int open)
{
    switch (open) {
    case Li:
        return closing == Ul || closing == Ol || closing == Menu || closing == Dir;
    case Dt:
    case Dd:
        return closing == Dl;
    case Option:
        return closing == Select || closing == Datalist;
    case Tr:
        return closing == Table || closing == Thead || closing == Tbody || closing == Tfoot;
    case Td:
    case Th:
        return closing == Tr || closing == Table || closing == Thead || closing == Tbody || closing == Tfoot;
    case Thead:
    case Tbody:
    case Tfoot:
        return closing == Table;
    case P:
        return closing >= first_closing_block && closing < end_closing_blocks;
    default:
        return false;
    }
}

// Blocks, list and table parts, and the document's frame: never copied by the checker, only copied into.
bool is_block(int name)
{
    return name < Script;
}

// Whether the checker may copy the inline elements left open around this element into it: into anything but
// a phrase element or <font> (blocks, and elements such as <iframe>, <noscript> or <xmp>).
bool takes_copies(int name)
{
    return !is_phrase(name) && name != Font;
}

// Inline elements the checker copies into each element that opens inside them once they are closed or
// interrupted: one of each name at most, but every open <font>.
class InlineStack
{
public:
    qsizetype size() const { return pushed_.size() + fonts_; }
    void open(int name)
    {
        if (name == Font)
            ++fonts_;
        else
            pushed_.insert(name);
    }
    void close(int name)
    {
        if (name == Font)
            fonts_ = std::max<qsizetype>(0, fonts_ - 1);
        else
            pushed_.remove(name);
    }

private:
    QSet<int> pushed_;
    qsizetype fonts_ = 0;
};

// An end tag looks this far down the stack for its element, past elements whose end tag may be left out.
constexpr qsizetype end_tag_reach = 16;

bool is_letter(char character)
{
    return (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z');
}

bool ends_name(char character)
{
    return character == ' ' || character == '\t' || character == '\n' || character == '\r' ||
           character == '\f' || character == '/' || character == '>' || character == '<';
}

// Where a tag that starts at `from` ends: after its '>', or at the next '<', which the checker takes as the
// start of another tag. Quotes are not honoured: a '>' within one ends the tag early, which can only make
// more tags count.
qsizetype tag_end(QByteArrayView utf8, qsizetype from)
{
    for (qsizetype index = from; index < utf8.size(); ++index) {
        if (utf8[index] == '>')
            return index + 1;
        if (utf8[index] == '<')
            return index;
    }
    return utf8.size();
}

class Names
{
public:
    int number(QByteArrayView name)
    {
        QByteArray lower = name.toByteArray().toLower();
        if (const auto found = known_names().constFind(lower); found != known_names().cend())
            return *found;
        if (const auto found = others_.constFind(lower); found != others_.cend())
            return *found;
        const int number = first_other + int(others_.size());
        others_.insert(lower, number);
        return number;
    }

private:
    QHash<QByteArray, int> others_;
};

} // namespace

std::optional<qsizetype> too_deep_nesting(QByteArrayView utf8, int limit)
{
    // Each open element with the levels it adds: itself, and the copies of inline elements the checker may
    // put into it. Copies are counted for every element but an inline one, which keeps the estimate above
    // the checker's depth also where it nests those copies into each other.
    struct Open
    {
        int name;
        qsizetype levels;
    };
    QList<Open> open;
    qsizetype depth = 0;
    InlineStack inline_stack;
    const auto close_to = [&](qsizetype place) {
        while (open.size() > place) {
            depth -= open.constLast().levels;
            open.removeLast();
        }
    };
    Names names;
    qsizetype index = 0;
    while (index < utf8.size()) {
        const qsizetype start = utf8.indexOf('<', index);
        if (start < 0 || start + 1 >= utf8.size())
            break;
        const char next = utf8[start + 1];
        if (utf8.sliced(start).startsWith("<!--")) {
            // The checker reads an unclosed comment to the end of the page.
            const qsizetype end = utf8.indexOf("-->", start + 4);
            if (end < 0)
                break;
            index = end + 3;
            continue;
        }
        const bool end_tag = next == '/' && start + 2 < utf8.size() && is_letter(utf8[start + 2]);
        if (!end_tag && !is_letter(next)) {
            // "<!DOCTYPE", "<?xml", or a '<' in the text.
            index = next == '!' || next == '?' ? tag_end(utf8, start + 2) : start + 1;
            continue;
        }
        const qsizetype name_start = start + (end_tag ? 2 : 1);
        qsizetype name_end = name_start;
        while (name_end < utf8.size() && !ends_name(utf8[name_end]))
            ++name_end;
        const int name = names.number(utf8.sliced(name_start, name_end - name_start));
        index = tag_end(utf8, name_end);
        const qsizetype lowest = std::max<qsizetype>(0, open.size() - end_tag_reach);
        if (end_tag) {
            if (!is_block(name))
                inline_stack.close(name);
            for (qsizetype place = open.size() - 1; place >= lowest; --place) {
                if (open[place].name == name) {
                    close_to(place);
                    break;
                }
                // A block's end tag also ends the phrase elements left open in it; the checker ignores the
                // end tag of a phrase or unknown element that is not at the top.
                if (!contains(name, open[place].name) && !(is_block(name) && is_phrase(open[place].name)))
                    break;
            }
            continue;
        }
        const bool self_closed = index - 2 >= name_end && utf8[index - 1] == '>' && utf8[index - 2] == '/';
        if (is_void(name) || self_closed)
            continue;
        if (name == Script || name == Style) {
            // Their text runs to the next end tag of any name, as the checker reads it.
            qsizetype end = index;
            while ((end = utf8.indexOf("</", end)) >= 0 &&
                   (end + 2 >= utf8.size() || !is_letter(utf8[end + 2])))
                end += 2;
            if (end < 0)
                break;
            index = end;
            continue;
        }
        // A start tag such as <li> ends the open one of its kind, past phrase elements left open in it (not
        // past <font>, which the checker nests instead).
        for (qsizetype place = open.size() - 1; place >= lowest; --place) {
            if (closes(name, open[place].name)) {
                close_to(place);
                continue;
            }
            if (!is_phrase(open[place].name))
                break;
        }
        const qsizetype levels = 1 + (takes_copies(name) ? inline_stack.size() : 0);
        open.append({name, levels});
        depth += levels;
        if (!is_block(name))
            inline_stack.open(name);
        if (depth > limit)
            return start;
    }
    return std::nullopt;
}

} // namespace zarvik
