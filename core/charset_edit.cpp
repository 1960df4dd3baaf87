// Finding a page's charset declaration by its tokens (comments and other tags' values cannot pass for one),
// and the edit that changes it.
#include "core/charset_edit.h"

#include "core/charset_declaration.h"
#include "core/markup_colouring.h"

#include <vector>

using namespace Qt::StringLiterals;

namespace zarvik {

namespace {

// Both positions stay -1 for an attribute written without a value, as in <input disabled>. An
// empty quoted value has them equal but not negative.
struct Attribute
{
    QString name;
    qsizetype value_start = -1; // inside the quotes
    qsizetype value_end = -1;
};

// Names are stored in lower case, so they can be compared directly with lower-case literals. The
// end stays -1 while no closing ">" has been read, which marks a tag as unfinished.
struct Tag
{
    QString name;
    bool closing = false;
    qsizetype end = -1; // after ">"
    std::vector<Attribute> attributes;
};

// The tags of `text`, up to `limit` characters, with their attributes' values (positions in `text`).
std::vector<Tag> read_tags(QStringView text, qsizetype limit)
{
    std::vector<Tag> tags;
    // Carried from line to line, so a tag, comment or quoted value left open at a line's end goes
    // on in the next one.
    MarkupState state;
    qsizetype offset = 0;
    // Null outside a tag. It points into the vector, where push_back may move the elements, so it
    // is set again right after each one.
    Tag *tag = nullptr;
    MarkupKind previous = MarkupKind::text;
    while (offset < std::min(limit, text.size())) {
        qsizetype line_end = text.indexOf(u'\n', offset);
        if (line_end < 0)
            line_end = text.size();
        QStringView line = text.sliced(offset, line_end - offset);
        if (line.endsWith(u'\r'))
            line.chop(1);
        state = markup_tokens(line, state, [&](const MarkupToken &token) {
            const qsizetype at = offset + token.start;
            const QStringView piece = line.sliced(token.start, token.length);
            if (token.kind == MarkupKind::tag_punctuation && token.after.mode == MarkupMode::tag_name) {
                tags.push_back({});
                tag = &tags.back();
                tag->closing = token.length == 2;
            } else if (tag && token.kind == MarkupKind::tag_name) {
                tag->name += piece.toString().toLower();
            } else if (tag && token.kind == MarkupKind::attribute_name) {
                // Adjacent name tokens build up one name; a token of another kind between them
                // starts a new attribute.
                if (previous != MarkupKind::attribute_name)
                    tag->attributes.push_back({});
                tag->attributes.back().name += piece.toString().toLower();
            } else if (tag && !tag->attributes.empty() &&
                       (token.kind == MarkupKind::attribute_value ||
                        token.kind == MarkupKind::character_reference)) {
                Attribute &attribute = tag->attributes.back();
                const bool quote = token.length == 1 && (piece.front() == u'"' || piece.front() == u'\'');
                // For charset="utf-8" with the opening quote at 14, the quote sets both ends to
                // 15, the text moves the end to 20, and the closing quote is left out.
                if (attribute.value_start < 0) {
                    const bool opening = quote && (token.after.mode == MarkupMode::value_double_quoted ||
                                                   token.after.mode == MarkupMode::value_single_quoted);
                    attribute.value_start = opening ? at + 1 : at;
                    attribute.value_end = opening ? at + 1 : at + token.length;
                } else if (!(quote && token.after.mode == MarkupMode::before_attribute)) {
                    attribute.value_end = at + token.length;
                }
            } else if (tag && token.kind == MarkupKind::tag_punctuation &&
                       !(token.after.mode >= MarkupMode::tag_name &&
                         token.after.mode <= MarkupMode::value_single_quoted)) {
                // The tag ends at punctuation that leaves the modes from tag_name to
                // value_single_quoted, so this test depends on the order of MarkupMode's
                // enumerators.
                tag->end = at + token.length;
                tag = nullptr;
            }
            previous = token.kind;
            return true;
        });
        offset = line_end + 1;
    }
    return tags;
}

} // namespace

CharsetEdit charset_declaration_edit(QStringView text, Charset charset)
{
    const QString name = charset == Charset::Utf8 ? u"utf-8"_s : charset_name(charset);
    CharsetEdit result;
    const std::vector<Tag> tags = read_tags(text, declaration_window);
    // Needs an attribute that has a value: with positions of -1 the slice would be out of range.
    auto value = [&](const Attribute &attribute) {
        return text.sliced(attribute.value_start, attribute.value_end - attribute.value_start);
    };
    for (const Tag &tag : tags) {
        if (tag.closing || tag.name != u"meta" || tag.end < 0)
            continue;
        const Attribute *charset_attribute = nullptr;
        const Attribute *content = nullptr;
        bool content_type = false;
        for (const Attribute &attribute : tag.attributes) {
            if (attribute.value_start < 0)
                continue;
            // The first charset and the first content that have a value are kept; repeats are
            // ignored.
            if (attribute.name == u"charset" && !charset_attribute)
                charset_attribute = &attribute;
            else if (attribute.name == u"content" && !content)
                content = &attribute;
            else if (attribute.name == u"http-equiv")
                content_type = value(attribute).trimmed().compare(u"content-type", Qt::CaseInsensitive) == 0;
        }
        qsizetype from = -1;
        qsizetype to = -1;
        // A charset attribute takes precedence over a content value in the same tag.
        if (charset_attribute) {
            from = charset_attribute->value_start;
            to = charset_attribute->value_end;
        } else if (content_type && content) {
            const QStringView content_value = value(*content);
            const qsizetype key = content_value.indexOf(u"charset", 0, Qt::CaseInsensitive);
            if (key < 0)
                continue;
            // Steps over the seven letters of "charset". In "text/html; charset=windows-1251" the
            // key is at 11, the name starts at 19 after the "=", and ends at 31.
            qsizetype at = key + 7;
            while (at < content_value.size() && (content_value[at] == u' ' || content_value[at] == u'='))
                ++at;
            qsizetype end = at;
            while (end < content_value.size() && content_value[end] != u';' && content_value[end] != u' ')
                ++end;
            from = content->value_start + at;
            to = content->value_start + end;
        } else {
            continue;
        }
        const QStringView current = text.sliced(from, to - from);
        // The comparison ignores case and outer spaces, and "utf8" also passes for UTF-8. An empty
        // value gives a range of length 0, so the edit just inserts the name.
        if (current.trimmed().compare(name, Qt::CaseInsensitive) != 0 &&
            !(charset == Charset::Utf8 && current.trimmed().compare(u"utf8", Qt::CaseInsensitive) == 0))
            result.edit = TextEdit{from, to - from, name};
        // The first declaration settles the result, even when it needs no edit; later ones are not
        // looked at.
        return result;
    }
    // Reached only when no tag declares a charset. An unfinished <head> is passed over, since it
    // gives no position after ">" to insert at.
    for (const Tag &tag : tags) {
        if (!tag.closing && tag.name == u"head" && tag.end >= 0) {
            result.edit = TextEdit{tag.end, 0, u"\n\t<meta charset=\""_s + name + u"\">"_s};
            return result;
        }
    }
    // Tells this empty edit apart from the one that means the charset is already declared.
    result.no_head = true;
    return result;
}

} // namespace zarvik
