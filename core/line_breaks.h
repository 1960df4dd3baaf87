// Line breaks of document text: CR LF in files and in the editor's own UTF-8 copy, "\n" in the editor
// control.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace zarvik {

// Turns every lone CR and every lone LF into CR LF, leaving CR LF pairs alone; for the bytes of an
// ASCII-compatible encoding. Other characters, U+2029 too, stay as they are.
QByteArray crlf_line_breaks(QByteArrayView bytes);
// The same for text; returns `text` itself, shared, when it has no lone CR or LF.
QString crlf_line_breaks(const QString &text);

// Appends `text` to `out` as UTF-8 with CR LF line breaks: "\r\n", a lone "\r" or "\n", and U+2029 (the
// editor control's paragraph end) each become one CR LF.
void append_utf8_crlf(QStringView text, QByteArray &out);

// UTF-8 bytes with CR LF line breaks back to text with "\n" line breaks (every CR is dropped).
QString from_utf8_crlf(QByteArrayView bytes);

} // namespace zarvik
