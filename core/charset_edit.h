// The change that makes a page declare another charset: its <meta> declaration rewritten, or one added.
#pragma once

#include "core/text_codec.h"

#include <QString>
#include <QStringView>
#include <optional>

namespace zarvik {

// `removed` characters at `position` give way to `added`.
struct TextEdit
{
    qsizetype position = 0;
    qsizetype removed = 0;
    QString added;

    friend bool operator==(const TextEdit &, const TextEdit &) = default;
};

struct CharsetEdit
{
    std::optional<TextEdit> edit; // none when the page already declares the charset, or has no <head>
    bool no_head = false;         // nothing declares a charset and there is no <head> to put one in
};

// What makes `text` declare `charset` (named as charset_name gives it, "UTF-8" in lower case): the name in
// the declaration charset_declaration() reads rewritten (the one a browser and a reopening read), else a
// <meta charset> put in as the first child of the <head> start tag in the first declaration_window
// characters.
CharsetEdit charset_declaration_edit(QStringView text, Charset charset);

} // namespace zarvik
