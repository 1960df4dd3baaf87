// The edit that changes a page's charset declaration (found by the one reader of declarations), or puts one
// into its <head> (found by its tokens: comments and other tags' values cannot pass for one).
#include "core/charset_edit.h"

#include "core/charset_declaration.h"
#include "editor/model/markup_tokens.h"

#include <vector>

using namespace Qt::StringLiterals;

namespace zarvik {

namespace {

struct Tag
{
    QString name;
    bool closing = false;
    qsizetype end = -1; // after ">"
};

// The tags of `text`, up to `limit` characters (positions in `text`).
std::vector<Tag> read_tags(QStringView text, qsizetype limit)
{
    std::vector<Tag> tags;
    MarkupState state;
    qsizetype offset = 0;
    Tag *tag = nullptr;
    while (offset < std::min(limit, text.size())) {
        qsizetype line_end = text.indexOf(u'\n', offset);
        if (line_end < 0)
            line_end = text.size();
        QStringView line = text.sliced(offset, line_end - offset);
        if (line.endsWith(u'\r'))
            line.chop(1);
        state = markup_tokens(line, state, [&](const MarkupToken &token) {
            const qsizetype at = offset + token.start;
            if (token.kind == MarkupKind::tag_punctuation && token.after.mode == MarkupMode::tag_name) {
                tags.push_back({});
                tag = &tags.back();
                tag->closing = token.length == 2;
            } else if (tag && token.kind == MarkupKind::tag_name) {
                tag->name += line.sliced(token.start, token.length).toString().toLower();
            } else if (tag && token.kind == MarkupKind::tag_punctuation &&
                       !(token.after.mode >= MarkupMode::tag_name &&
                         token.after.mode <= MarkupMode::value_single_quoted)) {
                tag->end = at + token.length;
                tag = nullptr;
            }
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
    // The declaration the browser and the byte reader take, so that the switch and the saved bytes agree.
    if (const std::optional<CharsetDeclaration> declaration = charset_declaration(text)) {
        if (declaration->charset != charset)
            result.edit = TextEdit{declaration->start, declaration->end - declaration->start, name};
        return result;
    }
    const std::vector<Tag> tags = read_tags(text, declaration_window);
    for (const Tag &tag : tags) {
        if (!tag.closing && tag.name == u"head" && tag.end >= 0) {
            result.edit = TextEdit{tag.end, 0, u"\n\t<meta charset=\""_s + name + u"\">"_s};
            return result;
        }
    }
    result.no_head = true;
    return result;
}

} // namespace zarvik
