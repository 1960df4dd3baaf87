// Decoding a document file for the editor.
#include "core/document_loading.h"

#include "core/charset_declaration.h"
#include "core/line_breaks.h"
#include "core/memory_room.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace zarvik {

LoadedDocument decode_document(QByteArrayView bytes)
{
    LoadedDocument loaded;
    loaded.encoding = detect_encoding(bytes);
    if (loaded.encoding.charset == Charset::Utf8) {
        // UTF-8 files become the editor's copy directly; only the text for the control is decoded.
        QByteArrayView body = bytes;
        const QByteArrayView mark = byte_order_mark_bytes(Charset::Utf8);
        if (loaded.encoding.byte_order_mark && body.startsWith(mark))
            body = body.sliced(mark.size());
        loaded.line_break = line_break_kind(body);
        loaded.utf8_crlf = crlf_line_breaks(body);
        // Decoded as it stands: a second U+FEFF after the mark belongs to the text (fromUtf8 would drop it).
        loaded.text = decode_text(loaded.utf8_crlf, TextEncoding{Charset::Utf8, false});
        // The decoder reserves a unit for every byte; Cyrillic takes two bytes a letter, so up to half of
        // that is spare. Given back in place, not copied.
        loaded.text.squeeze();
        loaded.declaration = declared_charset(loaded.text);
        return loaded;
    }
    const QString decoded = decode_text(bytes, loaded.encoding);
    if (const qsizetype lone = first_lone_surrogate_unit(bytes, loaded.encoding); lone >= 0) {
        // Lines end at CR LF, LF or CR, as in the editor.
        qsizetype line_start = 0;
        int line = 1;
        for (qsizetype i = 0; i < lone; ++i) {
            const char16_t unit = decoded[i].unicode();
            if (unit == u'\n' || (unit == u'\r' && (i + 1 >= decoded.size() || decoded[i + 1] != u'\n'))) {
                ++line;
                line_start = i + 1;
            }
        }
        loaded.replaced_line = line;
        loaded.replaced_column = int(lone - line_start + 1);
    }
    loaded.line_break = line_break_kind(decoded);
    loaded.text = crlf_line_breaks(decoded);
    append_utf8_crlf(loaded.text, loaded.utf8_crlf);
    // Read from the text, not the bytes, as a save reads it: a UTF-16 file's declaration is not ASCII bytes.
    loaded.declaration = declared_charset(loaded.text);
    return loaded;
}

QString replaced_surrogates_notice(const QString &path, const LoadedDocument &loaded)
{
    // One arg() call: a "%2" in the file's name must stay as it is.
    return u"В файле %1 есть одиночные суррогаты UTF-16, первый в строке %2, столбце %3. Они заменены знаком "
           u"\uFFFD: при сохранении файл будет записан правильным UTF-16."_s.arg(
               QDir::toNativeSeparators(path), QString::number(loaded.replaced_line),
               QString::number(loaded.replaced_column));
}

LoadedDocument load_document(const QString &path, qint64 size_limit)
{
    LoadedDocument failed;
    const std::optional<qint64> room = memory_room();
    if (room && memory_to_open(QFileInfo(path).size(), 0) > *room) {
        failed.error = FileError::NoMemory;
        return failed;
    }
    LoadedFile file = read_whole_file(path, size_limit);
    if (file.error != FileError::None) {
        failed.error = file.error;
        return failed;
    }
    // The bytes are in memory already; what decoding adds must fit in what is left.
    const qint64 size = file.bytes.size();
    const std::optional<qint64> left = memory_room();
    if (left && memory_to_open(size, count_line_breaks(file.bytes)) - size > *left) {
        failed.error = FileError::NoMemory;
        return failed;
    }
    return decode_document(file.bytes);
}

} // namespace zarvik
