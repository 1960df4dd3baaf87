// The <meta> charset declaration of a page: a byte scanner that reads tags as the browser engine does
// before it decodes a page.
#include "core/charset_declaration.h"

#include <QByteArray>
#include <algorithm>
#include <utility>

namespace zarvik {

namespace {

// The five bytes treated as white space between and around the parts of a tag. Vertical tab is not
// among them, so it stays part of a name or value.
bool is_html_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

// Folds A to Z only, whatever the locale. Bytes from 0x80 up pass unchanged, so multi-byte text is
// not altered.
char ascii_lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The result has the length of the input, byte for byte, so an offset found in the lowered copy is
// also valid in the original. charset_in_content relies on this.
QByteArray ascii_lower(QByteArrayView bytes)
{
    QByteArray lowered(bytes.size(), Qt::Uninitialized);
    std::transform(bytes.begin(), bytes.end(), lowered.begin(), [](char c) { return ascii_lower(c); });
    return lowered;
}

// Only the page's bytes are folded: lower_prefix must already be in lower case, or an upper-case
// letter in it never matches.
bool starts_with_ignoring_case(QByteArrayView bytes, qsizetype position, QByteArrayView lower_prefix)
{
    // Checking the remaining length first keeps the loop from reading past the end when the window
    // stops in the middle of a tag.
    if (bytes.size() - position < lower_prefix.size())
        return false;
    for (qsizetype k = 0; k < lower_prefix.size(); ++k) {
        if (ascii_lower(bytes[position + k]) != lower_prefix[k])
            return false;
    }
    return true;
}

bool is_ascii_letter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Returns a narrower view of the same storage, valid only as long as the caller's bytes. Input
// made only of white space gives an empty view.
QByteArrayView trimmed(QByteArrayView bytes)
{
    while (!bytes.isEmpty() && is_html_space(bytes.front()))
        bytes = bytes.sliced(1);
    while (!bytes.isEmpty() && is_html_space(bytes.back()))
        bytes.chop(1);
    return bytes;
}

// The charset a declaration names, for the names we can honour. UTF-16 names count as UTF-8 as in
// browsers: a declaration readable as ASCII cannot be in UTF-16.
std::optional<Charset> charset_from_label(QByteArrayView label)
{
    // The table below holds lower-case names, so " UTF-8 " has to become "utf-8" before the
    // comparison.
    const QByteArray name = ascii_lower(trimmed(label));
    static constexpr std::pair<QByteArrayView, Charset> labels[] = {
        {"utf-8", Charset::Utf8},
        {"utf8", Charset::Utf8},
        {"unicode-1-1-utf-8", Charset::Utf8},
        {"utf-16", Charset::Utf8},
        {"utf-16le", Charset::Utf8},
        {"utf-16be", Charset::Utf8},
        {"windows-1251", Charset::Windows1251},
        {"cp1251", Charset::Windows1251},
        {"x-cp1251", Charset::Windows1251},
        {"iso-8859-1", Charset::Latin1},
        {"iso8859-1", Charset::Latin1},
        {"iso_8859-1", Charset::Latin1},
        {"iso_8859-1:1987", Charset::Latin1},
        {"latin1", Charset::Latin1},
        {"l1", Charset::Latin1},
        {"cp819", Charset::Latin1},
        {"ibm819", Charset::Latin1},
        {"iso-ir-100", Charset::Latin1},
        {"csisolatin1", Charset::Latin1},
    };
    for (const auto &[known, charset] : labels) {
        if (name == known)
            return charset;
    }
    return std::nullopt;
}

// Reads one attribute of a tag at position (advanced past it); an empty name means the tag ended.
struct Attribute
{
    // An owned lower-case copy, so callers can compare it with plain literals.
    QByteArray name;
    // A view into the scanned bytes with its case kept; it must not outlive them. Empty both for
    // an attribute without a value and for an empty value.
    QByteArrayView value;
};

Attribute next_attribute(QByteArrayView bytes, qsizetype &position)
{
    const qsizetype size = bytes.size();
    // A slash separates attributes just as white space does, so "<meta/charset=utf-8>" still
    // yields the name "charset".
    while (position < size && (is_html_space(bytes[position]) || bytes[position] == '/'))
        ++position;
    // The '>' is not consumed: further calls keep returning an empty name, and the main scan steps
    // over it as ordinary text.
    if (position >= size || bytes[position] == '>')
        return {};
    const qsizetype name_start = position;
    // The first character belongs to the name even when it is '=' (as browsers read "<meta =x>").
    ++position;
    while (position < size && bytes[position] != '=' && bytes[position] != '/' && bytes[position] != '>' &&
           !is_html_space(bytes[position]))
        ++position;
    Attribute attribute{ascii_lower(bytes.sliced(name_start, position - name_start)), {}};
    // Looks ahead with a separate index, because white space may stand before '='. If no '='
    // follows, position stays at the end of the name and the next call skips the same white space
    // again.
    qsizetype after_name = position;
    while (after_name < size && is_html_space(bytes[after_name]))
        ++after_name;
    if (after_name >= size || bytes[after_name] != '=')
        return attribute;
    position = after_name + 1;
    while (position < size && is_html_space(bytes[position]))
        ++position;
    if (position >= size)
        return attribute;
    const char quote = bytes[position];
    if (quote == '"' || quote == '\'') {
        const qsizetype value_start = position + 1;
        // Only the same quote character closes the value, so a '>' or the other quote inside it
        // does not end the tag.
        const qsizetype value_end = bytes.indexOf(quote, value_start);
        if (value_end < 0) {
            position = size; // an unterminated value runs past the window: no usable declaration
            return {};
        }
        attribute.value = bytes.sliced(value_start, value_end - value_start);
        position = value_end + 1;
        return attribute;
    }
    const qsizetype value_start = position;
    // A slash does not end an unquoted value: "charset=utf-8/>" gives "utf-8/", which matches no
    // label. For "charset=>" the value is empty and '>' is left for the next call.
    while (position < size && bytes[position] != '>' && !is_html_space(bytes[position]))
        ++position;
    attribute.value = bytes.sliced(value_start, position - value_start);
    return attribute;
}

// The charset named inside a Content-Type value such as "text/html; charset=windows-1251".
std::optional<QByteArrayView> charset_in_content(QByteArrayView content)
{
    const QByteArray lowered = ascii_lower(content);
    qsizetype position = 0;
    // A "charset" with no '=' after it is passed over and the search goes on. In "charset;
    // charset=utf-8" the first match at 0 fails on ';' at 7, and the second at 9 finds '=' at 16.
    while (true) {
        const qsizetype found = lowered.indexOf("charset", position);
        if (found < 0)
            return std::nullopt;
        position = found + 7;
        while (position < content.size() && is_html_space(content[position]))
            ++position;
        if (position < content.size() && content[position] == '=')
            break;
    }
    ++position;
    while (position < content.size() && is_html_space(content[position]))
        ++position;
    if (position >= content.size())
        return std::nullopt;
    const char quote = content[position];
    if (quote == '"' || quote == '\'') {
        // An opening quote without its partner names no charset; the rest of the text is not taken
        // as a value.
        const qsizetype end = content.indexOf(quote, position + 1);
        if (end < 0)
            return std::nullopt;
        return content.sliced(position + 1, end - position - 1);
    }
    qsizetype end = position;
    // In "text/html; charset=windows-1251" the value starts at offset 19 and runs to the end at
    // 31; a ';' or white space would stop it earlier.
    while (end < content.size() && content[end] != ';' && !is_html_space(content[end]))
        ++end;
    return content.sliced(position, end - position);
}

// The declaration that a <meta> tag starting at position makes, reading the tag's attributes: where its
// value stands, and the charset when it names one we honour; none when the tag declares nothing.
std::optional<CharsetDeclaration> meta_declaration(QByteArrayView bytes, qsizetype &position)
{
    std::optional<QByteArrayView> charset, content;
    std::optional<QByteArray> http_equiv;
    while (true) {
        Attribute attribute = next_attribute(bytes, position);
        if (attribute.name.isEmpty())
            break;
        // Only the first occurrence of an attribute counts, as in browsers.
        if (attribute.name == "charset" && !charset)
            charset = attribute.value;
        else if (attribute.name == "content" && !content)
            content = attribute.value;
        else if (attribute.name == "http-equiv" && !http_equiv)
            http_equiv = ascii_lower(trimmed(attribute.value));
    }
    std::optional<QByteArrayView> label;
    if (charset)
        label = charset;
    else if (http_equiv && *http_equiv == "content-type" && content)
        label = charset_in_content(*content);
    if (!label)
        return std::nullopt;
    const qsizetype start = label->data() - bytes.data();
    return CharsetDeclaration{start, start + label->size(), charset_from_label(*label)};
}

// Elements whose contents are text up to their end tag, as the engine's tokenizer reads them: a "<meta"
// inside a script's string or a title is no declaration.
bool is_raw_text_element(const QByteArray &name)
{
    static constexpr QByteArrayView names[] = {"script", "style",  "title",   "textarea",
                                               "xmp",    "iframe", "noembed", "noframes"};
    return std::find(std::begin(names), std::end(names), QByteArrayView(name)) != std::end(names);
}

// Where the end tag of the raw text element `name` (lower case) starts at or after position; -1 if none.
qsizetype raw_text_end(QByteArrayView bytes, qsizetype position, const QByteArray &name)
{
    const QByteArray end_tag = "</" + name;
    for (; position < bytes.size(); ++position) {
        if (bytes[position] != '<' || !starts_with_ignoring_case(bytes, position, end_tag))
            continue;
        const qsizetype after = position + end_tag.size();
        if (after < bytes.size() &&
            (is_html_space(bytes[after]) || bytes[after] == '/' || bytes[after] == '>'))
            return position;
    }
    return -1;
}

} // namespace

std::optional<CharsetDeclaration> charset_declaration_in_bytes(QByteArrayView file_bytes)
{
    const QByteArrayView bytes = file_bytes.first(std::min(file_bytes.size(), declaration_window));
    const qsizetype size = bytes.size();
    std::optional<CharsetDeclaration> first_unknown;
    qsizetype position = 0;
    while (position < size) {
        if (bytes[position] != '<') {
            ++position;
            continue;
        }
        if (starts_with_ignoring_case(bytes, position, "<!--")) {
            const qsizetype end = bytes.indexOf("-->", position + 2);
            if (end < 0)
                return first_unknown;
            position = end + 3;
        } else if (starts_with_ignoring_case(bytes, position, "<meta") && position + 5 < size &&
                   (is_html_space(bytes[position + 5]) || bytes[position + 5] == '/')) {
            position += 5;
            if (const auto declaration = meta_declaration(bytes, position)) {
                if (declaration->charset)
                    return declaration;
                if (!first_unknown)
                    first_unknown = declaration;
            }
        } else if (position + 1 < size && (is_ascii_letter(bytes[position + 1]) ||
                                           (bytes[position + 1] == '/' && position + 2 < size &&
                                            is_ascii_letter(bytes[position + 2])))) {
            const bool closing = bytes[position + 1] == '/';
            const qsizetype name_start = position + (closing ? 2 : 1);
            position = name_start;
            while (position < size && !is_html_space(bytes[position]) && bytes[position] != '>' &&
                   bytes[position] != '/')
                ++position;
            const QByteArray name = ascii_lower(bytes.sliced(name_start, position - name_start));
            while (!next_attribute(bytes, position).name.isEmpty()) {
            }
            if (!closing && is_raw_text_element(name)) {
                position = raw_text_end(bytes, position, name);
                if (position < 0)
                    return first_unknown;
            }
        } else if (position + 1 < size &&
                   (bytes[position + 1] == '!' || bytes[position + 1] == '/' || bytes[position + 1] == '?')) {
            const qsizetype end = bytes.indexOf('>', position);
            if (end < 0)
                return first_unknown;
            position = end + 1;
        } else {
            ++position;
        }
    }
    return first_unknown;
}

std::optional<Charset> declared_charset_in_bytes(QByteArrayView file_bytes)
{
    const std::optional<CharsetDeclaration> declaration = charset_declaration_in_bytes(file_bytes);
    return declaration ? declaration->charset : std::nullopt;
}

std::optional<CharsetDeclaration> charset_declaration(QStringView text)
{
    // The scanner reads bytes; a declaration is ASCII, so every other character may stand as one byte that
    // no name or markup contains, and the positions stay those of the text.
    const QStringView head = text.first(std::min(text.size(), declaration_window));
    QByteArray bytes(head.size(), Qt::Uninitialized);
    std::transform(head.begin(), head.end(), bytes.begin(), [](QChar c) {
        return c.unicode() < 0x80 ? static_cast<char>(c.unicode()) : static_cast<char>(0x80);
    });
    return charset_declaration_in_bytes(bytes);
}

std::optional<Charset> declared_charset(QStringView text)
{
    const std::optional<CharsetDeclaration> declaration = charset_declaration(text);
    return declaration ? declaration->charset : std::nullopt;
}

} // namespace zarvik
