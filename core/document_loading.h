// Reading a document file into the form the editor takes: decoded once, line breaks made CR LF.
#pragma once

// `declaration` is what declared_charset reads from the text.
#include "core/charset_declaration.h"
#include "core/document_file.h"
#include "core/line_breaks.h"
#include "core/text_codec.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace zarvik {

struct LoadedDocument
{
    FileError error = FileError::None;
    QString text;          // for the editor control (line breaks as CR LF)
    QByteArray utf8_crlf;  // the same text as UTF-8 with CR LF breaks (the editor's own copy)
    TextEncoding encoding; // how the file was written, so a save writes it back the same way
    LineBreak line_break = LineBreak::CrLf; // the file's own line breaks (the most common kind), kept on save
    // The charset the text declared on opening (see save_encoding): while the page declares the same, a
    // save keeps `encoding` even where the two disagree.
    std::optional<Charset> declaration;
    // Where the first lone surrogate of a UTF-16 file stood (line and column from 1, columns in UTF-16
    // units), now U+FFFD: the file could not be written back as it was. 0 when there was none.
    int replaced_line = 0;
    int replaced_column = 0;
};

// Reads and decodes `path` (encoding detected from its bytes). On error only `error` is meaningful: NoMemory
// when memory_to_open() exceeds memory_room(), told before the file is read and again, with its lines
// counted, before it is decoded.
LoadedDocument load_document(const QString &path, qint64 size_limit = document_size_limit);

// Decodes bytes already read (the same rules as load_document).
LoadedDocument decode_document(QByteArrayView bytes);

// The notice shown when a file's lone surrogates were replaced (replaced_line > 0), naming the first one's
// place.
QString replaced_surrogates_notice(const QString &path, const LoadedDocument &loaded);

} // namespace zarvik
