// Line breaks of document text: CR LF in files and in the editor's own UTF-8 copy, "\n" in the editor
// control.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace zarvik {

// The three kinds of line break a file may use. New documents, the template and the recovery copy use CR LF.
enum class LineBreak { CrLf, Lf, Cr };

// The kind most of the line breaks in `bytes` (an ASCII-compatible encoding) or `text` are; CR LF when the
// text has none, or on a tie with CR LF; a tie between LF and CR gives LF.
LineBreak line_break_kind(QByteArrayView bytes);
LineBreak line_break_kind(QStringView text);

// `crlf` (every line break a CR LF pair) with each pair made `kind`; a copy only when the kind is not CR LF.
QByteArray with_line_breaks(const QByteArray &crlf, LineBreak kind);
QString with_line_breaks(const QString &crlf, LineBreak kind);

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
