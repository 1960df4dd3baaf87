// Decoding a document file for the editor.
#include "core/document_loading.h"

#include "core/document_text.h"

namespace zarvik {

LoadedDocument decode_document(QByteArrayView bytes)
{
    LoadedDocument loaded;
    loaded.encoding = detect_encoding(bytes);
    if (loaded.encoding.charset == Charset::Utf8) {
        // UTF-8 files become the editor's copy directly; only the text for the control is decoded.
        QByteArrayView body = bytes;
        if (loaded.encoding.byte_order_mark && body.startsWith("\xEF\xBB\xBF"))
            body = body.sliced(3);
        loaded.utf8_crlf = crlf_line_breaks(body);
        loaded.text = QString::fromUtf8(loaded.utf8_crlf);
        // Invalid sequences (a UTF-8 byte-order mark over other bytes) decode to U+FFFD in the text;
        // keep the editor's copy equal to what the control holds.
        if (loaded.text.contains(QChar::ReplacementCharacter)) {
            loaded.utf8_crlf.clear();
            append_utf8_crlf(loaded.text, loaded.utf8_crlf);
        }
        return loaded;
    }
    loaded.text = crlf_line_breaks(QStringView(decode_text(bytes, loaded.encoding)));
    append_utf8_crlf(loaded.text, loaded.utf8_crlf);
    return loaded;
}

LoadedDocument load_document(const QString &path, qint64 size_limit)
{
    LoadedFile file = read_whole_file(path, size_limit);
    if (file.error != FileError::None) {
        LoadedDocument failed;
        failed.error = file.error;
        return failed;
    }
    return decode_document(file.bytes);
}

} // namespace zarvik
