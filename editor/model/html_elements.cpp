// The element and attribute lists of the HTML living standard, as data.
#include "editor/model/html_elements.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace zarvik {

namespace {

// Lower-cases for the lookups below, whose data is all lower case. The mapping does not depend on
// the system locale, so "TITLE" gives "title" everywhere. Each call builds a new string, a cost
// is_void_element() avoids by not using it.
QString lower(QStringView name)
{
    return name.toString().toLower();
}

// One row of the table below. Both pointers refer to string literals, so the table needs no
// construction at start-up, and a row's list is split only when its element is asked for.
struct ElementAttributes
{
    // Must be lower case: html_attribute_names() lower-cases the name it is given and then
    // compares exactly.
    const char *element;
    const char *attributes; // blank-separated
};

// The index of attributes, element by element (the global ones apart).
constexpr ElementAttributes element_attributes[] = {
    {"a", "href target download ping rel hreflang type referrerpolicy"},
    {"area", "alt coords shape href target download ping rel referrerpolicy"},
    {"audio", "src crossorigin preload autoplay loop muted controls"},
    {"base", "href target"},
    {"blockquote", "cite"},
    {"body", "onafterprint onbeforeprint onbeforeunload onhashchange onmessage onoffline ononline onpagehide "
             "onpageshow onpopstate onstorage onunload"},
    {"button", "disabled form formaction formenctype formmethod formnovalidate formtarget name popovertarget "
               "popovertargetaction type value"},
    {"canvas", "width height"},
    {"col", "span"},
    {"colgroup", "span"},
    {"data", "value"},
    {"del", "cite datetime"},
    {"details", "name open"},
    {"dialog", "open"},
    {"embed", "src type width height"},
    {"fieldset", "disabled form name"},
    {"form", "accept-charset action autocomplete enctype method name novalidate rel target"},
    {"iframe", "src srcdoc name sandbox allow allowfullscreen width height referrerpolicy loading"},
    {"img", "alt src srcset sizes crossorigin usemap ismap width height referrerpolicy decoding loading "
            "fetchpriority"},
    {"input",
     "accept alt autocomplete checked dirname disabled form formaction formenctype formmethod "
     "formnovalidate formtarget height list max maxlength min minlength multiple name pattern "
     "placeholder popovertarget popovertargetaction readonly required size src step type value width"},
    {"ins", "cite datetime"},
    {"label", "for"},
    {"li", "value"},
    {"link",
     "href crossorigin rel media integrity hreflang type referrerpolicy sizes imagesrcset imagesizes as "
     "blocking color disabled fetchpriority"},
    {"map", "name"},
    {"meta", "name http-equiv content charset media"},
    {"meter", "value min max low high optimum"},
    {"object", "data type name form width height"},
    {"ol", "reversed start type"},
    {"optgroup", "disabled label"},
    {"option", "disabled label selected value"},
    {"output", "for form name"},
    {"progress", "value max"},
    {"q", "cite"},
    {"script", "src type nomodule async defer crossorigin integrity referrerpolicy blocking fetchpriority"},
    {"select", "autocomplete disabled form multiple name required size"},
    {"slot", "name"},
    {"source", "type media src srcset sizes width height"},
    {"style", "media blocking"},
    {"td", "colspan rowspan headers"},
    {"template", "shadowrootmode shadowrootdelegatesfocus shadowrootclonable shadowrootserializable"},
    {"textarea", "autocomplete cols dirname disabled form maxlength minlength name placeholder readonly "
                 "required rows wrap"},
    {"th", "colspan rowspan headers scope abbr"},
    {"time", "datetime"},
    {"track", "default kind label src srclang"},
    {"video", "src crossorigin poster preload autoplay playsinline loop muted controls width height"},
};

// The global attributes, and the event handler attributes every element takes that pages use most.
constexpr const char *global_attributes =
    "accesskey autocapitalize autocorrect autofocus class contenteditable dir draggable enterkeyhint hidden "
    "id "
    "inert inputmode is itemid itemprop itemref itemscope itemtype lang nonce popover slot spellcheck style "
    "tabindex title translate writingsuggestions "
    "onblur onchange onclick oncontextmenu ondblclick onfocus oninput oninvalid onkeydown onkeypress onkeyup "
    "onload onmousedown onmouseenter onmouseleave onmousemove onmouseout onmouseover onmouseup onreset "
    "onresize onscroll onselect onsubmit";

// Splits a blank-separated list. Adjacent literals are joined with nothing between them, so each
// piece but the last must end in a blank, or two names would run together as one. Empty parts are
// dropped, so a doubled blank does no harm.
QStringList words(const char *list)
{
    return QString::fromLatin1(list).split(u' ', Qt::SkipEmptyParts);
}

} // namespace

// The list is built on the first call and kept until the program ends, so callers may hold the
// reference.
const QStringList &html_element_names()
{
    // Must stay in ascending order of character codes, because is_known_element() searches it by
    // halves and could miss a name that is out of place. Digits come before letters, hence "h6"
    // before "head".
    static const QStringList names = words(
        "a abbr address area article aside audio b base bdi bdo blockquote body br button canvas caption "
        "cite "
        "code col colgroup data datalist dd del details dfn dialog div dl dt em embed fieldset figcaption "
        "figure footer form h1 h2 h3 h4 h5 h6 head header hgroup hr html i iframe img input ins kbd label "
        "legend li link main map mark math menu meta meter nav noscript object ol optgroup option output p "
        "picture pre progress q rp rt ruby s samp script search section select slot small source span strong "
        "style sub summary sup svg table tbody td template textarea tfoot th thead time title tr track u ul "
        "var video wbr");
    return names;
}

// Independent of html_element_names(): "param" is void here, yet is_known_element() says no to it.
// An empty name matches nothing.
bool is_void_element(QStringView name)
{
    // Compared in place, lengths first: the partner search asks this of the tags it meets.
    static constexpr QLatin1StringView voids[] = {
        QLatin1StringView("area"),  QLatin1StringView("base"),     QLatin1StringView("br"),
        QLatin1StringView("col"),   QLatin1StringView("embed"),    QLatin1StringView("hr"),
        QLatin1StringView("img"),   QLatin1StringView("input"),    QLatin1StringView("link"),
        QLatin1StringView("meta"),  QLatin1StringView("source"),   QLatin1StringView("track"),
        QLatin1StringView("wbr"),   QLatin1StringView("basefont"), QLatin1StringView("bgsound"),
        QLatin1StringView("frame"), QLatin1StringView("keygen"),   QLatin1StringView("param")};
    // The size test spares most text comparisons: "div" is compared only with "col", "img" and
    // "wbr" before the answer is no.
    for (QLatin1StringView candidate : voids)
        if (candidate.size() == name.size() && name.compare(candidate, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool is_known_element(QStringView name)
{
    const QStringList &names = html_element_names();
    // The names are lower case and the search is case-sensitive, so the name is lowered first:
    // "DIV" is found as "div".
    return std::binary_search(names.cbegin(), names.cend(), lower(name));
}

// Builds a new list on each call, from the global attributes plus those of the matching row. An
// element without a row, such as "br", gets the global ones alone.
QStringList html_attribute_names(QStringView element)
{
    QStringList names = words(global_attributes);
    const QString key = lower(element);
    // A plain scan, so the rows' order does not matter. It does not stop at a match: if an element
    // had two rows, both would be added.
    for (const ElementAttributes &entry : element_attributes)
        if (key == QLatin1StringView(entry.element))
            names += words(entry.attributes);
    // Sorting also has to come before the next step, which drops only repeats that stand side by
    // side.
    std::sort(names.begin(), names.end());
    // std::unique moves the kept names to the front and returns where they end; the distance from
    // the start is the new size. Sorted "cite", "id", "id" would leave 2 names.
    names.resize(std::unique(names.begin(), names.end()) - names.begin());
    return names;
}

} // namespace zarvik
