// The bytes a document is saved, autosaved and previewed as: which encoding its text goes out in, the
// question asked before a character would be lost, and the chunks written.
#pragma once

#include "core/charset_declaration.h"
#include "core/document_text.h"
#include "core/text_codec.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace zarvik {

// The start of the document's text that a <meta> charset declaration is looked for in.
QString text_head(const DocumentText &text);

struct EncodedDocument
{
    TextEncoding encoding;    // what the bytes are in: reopening them gives back the same text
    QList<QByteArray> chunks; // in a UTF-8 encoding, views into the live text, valid until its next edit
};

// The document's bytes as a save writes them: in save_encoding() of its text, or in UTF-8 where that
// encoding would not open as the same text. `settled` is the declaration the encoding was settled under.
// Line breaks are `line_break`: CR LF (the recovery copy and the preview) hands out views of the live text,
// another kind a converted copy.
EncodedDocument encode_document(const DocumentText &text, TextEncoding current,
                                std::optional<Charset> settled, LineBreak line_break = LineBreak::CrLf);

// The question asked before saving text that `charset` cannot hold, quoting the first such character of
// `text` (at `index`); it warns too when the page itself declares that charset. Empty when index < 0.
QString unencodable_question(QStringView text, qsizetype index, Charset charset, bool declared_by_page);

} // namespace zarvik
