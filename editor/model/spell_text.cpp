// The readable words of a line: the markup tokenizer says what is text, references are decoded with each
// decoded character remembering its source columns, and words and addresses are cut from the result.
#include "editor/model/spell_text.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace zarvik {

namespace {

// Counted in letters by is_skipped, so hyphens and apostrophes do not add to a word's length.
constexpr qsizetype longest_word = 64;
// Words wholly in capitals are checked from this many letters on: "HTML" (4) is passed over,
// "TITLE" (5) is checked.
constexpr qsizetype shortest_checked_capitals = 5;
constexpr char16_t soft_hyphen = u'\u00AD';

// The named references a page's text uses: the Latin-1 set (160 to 255, in order) and the common others.
const QHash<QString, char16_t> &named_references()
{
    // Built on the first call and shared by later ones. The keys are case-sensitive, because
    // "Agrave" and "agrave", or "prime" and "Prime", stand for different characters.
    static const QHash<QString, char16_t> table = [] {
        static const char *const latin1[] = {
            "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",
            "copy",   "ordf",   "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn",
            "sup2",   "sup3",   "acute",  "micro",  "para",   "middot", "cedil",  "sup1",   "ordm",
            "raquo",  "frac14", "frac12", "frac34", "iquest", "Agrave", "Aacute", "Acirc",  "Atilde",
            "Auml",   "Aring",  "AElig",  "Ccedil", "Egrave", "Eacute", "Ecirc",  "Euml",   "Igrave",
            "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde",
            "Ouml",   "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",
            "szlig",  "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil",
            "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc",  "iuml",   "eth",
            "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide", "oslash", "ugrave",
            "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml"};
        static const std::pair<const char *, char16_t> others[] = {
            {"quot", u'"'},       {"amp", u'&'},         {"lt", u'<'},          {"gt", u'>'},
            {"apos", u'\''},      {"ensp", u'\u2002'},   {"emsp", u'\u2003'},   {"thinsp", u'\u2009'},
            {"zwnj", u'\u200C'},  {"zwj", u'\u200D'},    {"lrm", u'\u200E'},    {"rlm", u'\u200F'},
            {"ndash", u'\u2013'}, {"mdash", u'\u2014'},  {"lsquo", u'\u2018'},  {"rsquo", u'\u2019'},
            {"sbquo", u'\u201A'}, {"ldquo", u'\u201C'},  {"rdquo", u'\u201D'},  {"bdquo", u'\u201E'},
            {"bull", u'\u2022'},  {"hellip", u'\u2026'}, {"prime", u'\u2032'},  {"Prime", u'\u2033'},
            {"euro", u'\u20AC'},  {"trade", u'\u2122'},  {"numero", u'\u2116'}, {"minus", u'\u2212'},
            {"OElig", u'\u0152'}, {"oelig", u'\u0153'},  {"Scaron", u'\u0160'}, {"scaron", u'\u0161'},
            {"Yuml", u'\u0178'},  {"larr", u'\u2190'},   {"rarr", u'\u2192'},   {"dagger", u'\u2020'}};
        QHash<QString, char16_t> names;
        // A name's place in latin1 gives its code: "nbsp" gets 0xA0, "iexcl" 0xA1, and so on to
        // "yuml" at 0xFF. Leaving out or adding a name would shift the characters of those after
        // it.
        char16_t code = 0xA0;
        for (const char *name : latin1)
            names.insert(QString::fromLatin1(name), code++);
        for (const auto &[name, character] : others)
            names.insert(QString::fromLatin1(name), character);
        return names;
    }();
    return table;
}

bool is_blank(QChar c)
{
    return c.isSpace();
}

// Letters, accents and digits make words; an apostrophe, a hyphen or a soft hyphen joins two parts of one.
bool is_word_character(QChar c)
{
    return c.isLetterOrNumber() || c.isMark();
}

bool is_joiner(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'\'' || u == u'\u2019' || u == u'-' || u == u'\u2010' || u == soft_hyphen;
}

// A chunk (a run without blanks) that is an address: every word in it is left alone.
bool is_address(QStringView chunk)
{
    qsizetype first = 0;
    while (first < chunk.size() && !is_word_character(chunk[first]))
        ++first;
    const QStringView rest = chunk.mid(first);
    for (const QStringView start : {u"http:", u"https:", u"ftp:", u"mailto:", u"www."}) {
        if (rest.startsWith(start, Qt::CaseInsensitive))
            return true;
    }
    if (chunk.contains(u"://"))
        return true;
    // Starting at 1 and stopping before the last character keeps both neighbours inside the chunk,
    // and leaves out the full stop that ends a sentence. The character after the dot must be a
    // letter, so "3.14" is no address while "site.ru" is.
    for (qsizetype i = 1; i + 1 < chunk.size(); ++i) {
        const char16_t c = chunk[i].unicode();
        // An e-mail, or a domain or file name: a word character either side of "@" or of an inner dot.
        if ((c == u'@' || c == u'.') && is_word_character(chunk[i - 1]) && chunk[i + 1].isLetter())
            return true;
    }
    return false;
}

// Words a checker should not be asked about.
bool is_skipped(QStringView word)
{
    qsizetype letters = 0;
    bool all_capitals = true;
    for (const QChar c : word) {
        if (c.isNumber())
            return true;
        if (c.isLetter()) {
            ++letters;
            // A letter without case is not upper case, so short words in scripts that have no
            // capitals are still checked.
            all_capitals = all_capitals && c.isUpper();
        }
    }
    return letters == 0 || letters > longest_word || (all_capitals && letters < shortest_checked_capitals);
}

// The readable characters of part of a line, each with the source columns it came from; a blank stands for
// whatever is not read (a tag, a comment), so that it ends a word.
struct ReadableText
{
    // The three members run in step: text[i] came from the columns [starts[i], ends[i]). Adding to
    // one of them without the others would give the characters after it wrong columns.
    QString text;
    std::vector<qsizetype> starts;
    std::vector<qsizetype> ends;

    void append(QChar c, qsizetype start, qsizetype end)
    {
        text.append(c);
        starts.push_back(start);
        ends.push_back(end);
    }
    void separate(qsizetype at)
    {
        // One blank is enough to end a word, so none is added at the start or after another. Its
        // column range is empty.
        if (!text.isEmpty() && text.back() != u' ')
            append(u' ', at, at);
    }
};

bool is_value_mode(MarkupMode mode)
{
    return mode == MarkupMode::value_unquoted || mode == MarkupMode::value_double_quoted ||
           mode == MarkupMode::value_single_quoted;
}

ReadableText readable_text(QStringView line, MarkupPoint resume, qsizetype end)
{
    ReadableText readable;
    // A resume point past `end` makes the difference negative, and the cast would turn that into a
    // huge size, so it is held at zero.
    const auto most = size_t(std::max(qsizetype(0), end - resume.position));
    readable.text.reserve(qsizetype(most));
    readable.starts.reserve(most);
    readable.ends.reserve(most);
    MarkupState state = resume.state;
    for (qsizetype p = std::clamp(resume.position, qsizetype(0), line.size()); p < end;) {
        const MarkupToken token = markup_next_token(line, p, state);
        // markup_next_token has already moved `state` past the token, so the mode tested is the
        // one after it. The kind alone would not do: blanks and "=" inside a tag are text tokens
        // too, but they leave a tag mode behind.
        const bool in_text =
            state.mode == MarkupMode::text &&
            (token.kind == MarkupKind::text || token.kind == MarkupKind::character_reference);
        const bool in_value =
            state.readable_value && is_value_mode(state.mode) &&
            (token.kind == MarkupKind::attribute_value || token.kind == MarkupKind::character_reference);
        if (!in_text && !in_value) {
            readable.separate(p);
        } else if (token.kind == MarkupKind::character_reference) {
            const QString decoded = decode_character_reference(line.mid(p, token.length));
            if (decoded.isEmpty())
                readable.separate(p);
            // The columns are those of the whole reference. In "caf&eacute;" the "é" covers
            // columns 3 to 11, so the word is 11 columns long though it has 4 letters.
            for (const QChar c : decoded)
                readable.append(c, p, p + token.length);
        } else {
            for (qsizetype i = p; i < p + token.length; ++i)
                readable.append(line[i], i, i + 1);
        }
        p += token.length;
    }
    return readable;
}

} // namespace

QString decode_character_reference(QStringView reference)
{
    // The shortest references have three characters, as "&lt" or "&#9"; the closing ";" is
    // optional.
    if (reference.size() < 3 || reference[0] != u'&')
        return {};
    QStringView body = reference.mid(1);
    if (body.endsWith(u';'))
        body.chop(1);
    if (body.startsWith(u'#')) {
        const bool hex = body.size() > 1 && (body[1] == u'x' || body[1] == u'X');
        const QStringView digits = body.mid(hex ? 2 : 1);
        bool ok = false;
        // More than eight digits are refused without converting, which leaves `ok` false.
        // "&#x436;" leaves "436", read in base 16 as 1078.
        const uint code = digits.size() <= 8 ? digits.toUInt(&ok, hex ? 16 : 10) : 0;
        if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return {};
        const char32_t character = code;
        // A code above 0xFFFF becomes two UTF-16 units, so the result can be longer than one
        // QChar.
        return QString::fromUcs4(&character, 1);
    }
    const auto found = named_references().constFind(body.toString());
    return found == named_references().cend() ? QString() : QString(QChar(*found));
}

QList<SpellWord> spell_words(QStringView line, MarkupPoint resume, qsizetype from, qsizetype to)
{
    QList<SpellWord> words;
    from = std::max(from, qsizetype(0));
    to = std::min(to, line.size());
    if (from >= to)
        return words;
    const ReadableText readable = readable_text(line, resume, std::min(line.size(), to + spell_context));
    const QString &text = readable.text;
    const qsizetype size = text.size();
    for (qsizetype chunk = 0; chunk < size;) {
        if (is_blank(text[chunk])) {
            ++chunk;
            continue;
        }
        qsizetype chunk_end = chunk;
        while (chunk_end < size && !is_blank(text[chunk_end]))
            ++chunk_end;
        // The whole chunk is tested before it is cut into words; otherwise "index.html" would
        // yield "index" and "html" as words to check.
        if (is_address(QStringView(text).mid(chunk, chunk_end - chunk))) {
            chunk = chunk_end;
            continue;
        }
        for (qsizetype i = chunk; i < chunk_end;) {
            if (!is_word_character(text[i])) {
                ++i;
                continue;
            }
            qsizetype end = i + 1;
            // A joiner is taken in when a word character follows it directly within the chunk:
            // "well-known" stays one word, while "end-" gives "end" and "one--two" gives two
            // words.
            while (end < chunk_end &&
                   (is_word_character(text[end]) ||
                    (is_joiner(text[end]) && end + 1 < chunk_end && is_word_character(text[end + 1]))))
                ++end;
            // Here positions in the decoded text turn into source columns. `end` is one past the
            // word, so its last character is at end - 1.
            const qsizetype start_column = readable.starts[size_t(i)];
            const qsizetype end_column = readable.ends[size_t(end - 1)];
            // Words wholly in the context around the range are dropped; one that overlaps it by a
            // single column is kept with its full extent.
            if (start_column < to && end_column > from) {
                QString word;
                word.reserve(end - i);
                for (qsizetype k = i; k < end; ++k) {
                    // "co&shy;operate" becomes "cooperate", while its columns still run from 0 to
                    // 14 with the reference included.
                    const char16_t c = text[k].unicode();
                    if (c != soft_hyphen)
                        word.append(c == u'\u2019' ? QChar(u'\'') : text[k]);
                }
                if (!is_skipped(word))
                    words.append({start_column, end_column - start_column, word});
            }
            i = end;
        }
        chunk = chunk_end;
    }
    return words;
}

} // namespace zarvik
