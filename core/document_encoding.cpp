// Encoding a document for a save, the recovery file and the preview.
#include "core/document_encoding.h"

using namespace Qt::StringLiterals;

namespace zarvik {

QString text_head(const DocumentText &text)
{
    // A UTF-16 unit takes at most three bytes of UTF-8: this many hold the whole declaration window. A
    // sequence cut at the end decodes past the window.
    const qsizetype wanted = 3 * declaration_window;
    const auto [front, back] = text.utf8_crlf_spans();
    QByteArray head = front.first(std::min(front.size(), wanted)).toByteArray();
    head.append(back.first(std::min(back.size(), wanted - head.size())));
    return decode_text(head, {Charset::Utf8, false});
}

EncodedDocument encode_document(const DocumentText &text, TextEncoding current,
                                std::optional<Charset> settled, LineBreak line_break)
{
    TextEncoding encoding = save_encoding(text_head(text), current, settled);
    const auto [front, back] = text.utf8_crlf_spans();
    if (encoding.charset != Charset::Utf8) {
        // The copy already holds CR LF breaks: decoded as it stands, it is the text to encode.
        QString whole = QString::fromUtf8(front);
        whole += QString::fromUtf8(back);
        encoding = lossless_encoding(whole, encoding);
        if (encoding.charset != Charset::Utf8)
            return {encoding, {encode_text(with_line_breaks(whole, line_break), encoding)}};
    }
    QList<QByteArray> chunks;
    if (encoding.byte_order_mark)
        chunks.append(byte_order_mark_bytes(Charset::Utf8).toByteArray());
    if (line_break != LineBreak::CrLf) {
        QByteArray whole = front.toByteArray();
        whole.append(back);
        chunks.append(with_line_breaks(whole, line_break));
        return {encoding, chunks};
    }
    // Views into the live text: no copy of the document.
    chunks.append(QByteArray::fromRawData(front.data(), front.size()));
    chunks.append(QByteArray::fromRawData(back.data(), back.size()));
    return {encoding, chunks};
}

QString unencodable_question(QStringView text, qsizetype index, Charset charset, bool declared_by_page)
{
    if (index < 0 || index >= text.size())
        return {};
    const QString name = charset_name(charset);
    const qsizetype length = text.at(index).isHighSurrogate() && index + 1 < text.size() ? 2 : 1;
    QString message = u"Текст содержит символы, которых нет в кодировке %1 (первый: «%2»).\r\n"_s.arg(
        name, text.mid(index, length).toString());
    if (declared_by_page)
        message += u"Страница объявляет кодировку %1: файл в UTF-8 браузер прочтёт неверно, "
                   u"пока объявление не исправлено.\r\n"_s.arg(name);
    message += u"Сохранить документ в кодировке UTF-8?"_s;
    return message;
}

} // namespace zarvik
