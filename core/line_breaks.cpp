// CR LF normalisation: one scanner for file bytes, file text and the editor's UTF-8 copy.
#include "core/line_breaks.h"

namespace zarvik {

namespace {

// Length of the line break at data[i]: 2 for CR LF, 1 for a lone CR or LF, 0 for any other character.
// With `paragraph_end` (UTF-8 only), U+2029 (E2 80 A9) is a break of 3 bytes.
template <bool paragraph_end, typename Char> qsizetype break_at(const Char *data, qsizetype i, qsizetype size)
{
    if (data[i] == Char('\r'))
        return i + 1 < size && data[i + 1] == Char('\n') ? 2 : 1;
    if (data[i] == Char('\n'))
        return 1;
    if constexpr (paragraph_end) {
        if (data[i] == '\xE2' && i + 2 < size && data[i + 1] == '\x80' && data[i + 2] == '\xA9')
            return 3;
    }
    return 0;
}

// Number of line breaks that are not yet CR LF.
template <typename Char> qsizetype lone_line_breaks(const Char *data, qsizetype size)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const qsizetype length = break_at<false>(data, i, size);
        if (length == 1)
            ++count;
        else if (length == 2)
            ++i;
    }
    return count;
}

// Hands the runs between line breaks to append(from, count), and each line break as CR LF: runs are copied
// whole rather than character by character.
template <bool paragraph_end, typename Char, typename Append>
void write_crlf(const Char *data, qsizetype size, Append append)
{
    static constexpr Char crlf[] = {Char('\r'), Char('\n')};
    qsizetype run_start = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const qsizetype length = break_at<paragraph_end>(data, i, size);
        if (length == 0)
            continue;
        append(data + run_start, i - run_start);
        append(crlf, 2);
        i += length - 1;
        run_start = i + 1;
    }
    append(data + run_start, size - run_start);
}

// Counts each kind of line break and picks the most common (see line_break_kind).
template <typename Char> LineBreak most_common_break(const Char *data, qsizetype size)
{
    qsizetype crlf = 0;
    qsizetype lf = 0;
    qsizetype cr = 0;
    for (qsizetype i = 0; i < size; ++i) {
        switch (break_at<false>(data, i, size)) {
        case 2:
            ++crlf;
            ++i;
            break;
        case 1:
            ++(data[i] == Char('\r') ? cr : lf);
            break;
        default:
            break;
        }
    }
    if (crlf >= lf && crlf >= cr)
        return LineBreak::CrLf;
    return lf >= cr ? LineBreak::Lf : LineBreak::Cr;
}

// Hands the runs between CR LF pairs to append(from, count) and each pair to single(): the runs are copied
// whole.
template <typename Char, typename Append, typename Single>
void split_at_crlf(const Char *data, qsizetype size, Append append, Single single)
{
    qsizetype run_start = 0;
    for (qsizetype i = 0; i + 1 < size; ++i) {
        if (data[i] != Char('\r') || data[i + 1] != Char('\n'))
            continue;
        append(data + run_start, i - run_start);
        single();
        ++i;
        run_start = i + 1;
    }
    append(data + run_start, size - run_start);
}

} // namespace

LineBreak line_break_kind(QByteArrayView bytes)
{
    return most_common_break(bytes.data(), bytes.size());
}

LineBreak line_break_kind(QStringView text)
{
    return most_common_break(reinterpret_cast<const char16_t *>(text.utf16()), text.size());
}

QByteArray with_line_breaks(const QByteArray &crlf, LineBreak kind)
{
    if (kind == LineBreak::CrLf)
        return crlf;
    const char single = kind == LineBreak::Lf ? '\n' : '\r';
    QByteArray result;
    result.reserve(crlf.size());
    split_at_crlf(
        crlf.constData(), crlf.size(),
        [&result](const char *from, qsizetype count) { result.append(from, count); },
        [&result, single] { result.append(single); });
    return result;
}

QString with_line_breaks(const QString &crlf, LineBreak kind)
{
    if (kind == LineBreak::CrLf)
        return crlf;
    const QChar single(kind == LineBreak::Lf ? u'\n' : u'\r');
    QString result;
    result.reserve(crlf.size());
    split_at_crlf(
        reinterpret_cast<const char16_t *>(crlf.utf16()), crlf.size(),
        [&result](const char16_t *from, qsizetype count) {
            result.append(reinterpret_cast<const QChar *>(from), count);
        },
        [&result, single] { result.append(single); });
    return result;
}

QByteArray crlf_line_breaks(QByteArrayView bytes)
{
    const qsizetype added = lone_line_breaks(bytes.data(), bytes.size());
    if (added == 0)
        return bytes.toByteArray();
    QByteArray result;
    result.reserve(bytes.size() + added);
    write_crlf<false>(bytes.data(), bytes.size(),
                      [&result](const char *from, qsizetype count) { result.append(from, count); });
    return result;
}

QString crlf_line_breaks(const QString &text)
{
    const auto *data = reinterpret_cast<const char16_t *>(text.utf16());
    const qsizetype added = lone_line_breaks(data, text.size());
    if (added == 0)
        return text;
    QString result;
    result.reserve(text.size() + added);
    write_crlf<false>(data, text.size(), [&result](const char16_t *from, qsizetype count) {
        result.append(reinterpret_cast<const QChar *>(from), count);
    });
    return result;
}

void append_utf8_crlf(QStringView text, QByteArray &out)
{
    const QByteArray utf8 = text.toUtf8();
    out.reserve(out.size() + utf8.size() + utf8.size() / 32 + 16);
    write_crlf<true>(utf8.constData(), utf8.size(),
                     [&out](const char *from, qsizetype count) { out.append(from, count); });
}

QString from_utf8_crlf(QByteArrayView bytes)
{
    QString text = QString::fromUtf8(bytes);
    text.remove(QChar(u'\r'));
    return text;
}

} // namespace zarvik
