// The document's text as the program keeps it beside the editor control: UTF-8 with CR LF line breaks in a
// gap buffer, so edits near the last one cost no more than the edit, and a UTF-8 save writes it as it stands.
#pragma once

// The CR LF form it keeps is written and read by these.
#include "core/line_breaks.h"

#include <QByteArray>
#include <QByteArrayMatcher>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <utility>

namespace zarvik {

// Positions count what the editor control counts: UTF-16 code units, a line break counting one.
// "Offsets" count a line break as two (CR and LF), as the document file does.
struct TextSearchHit
{
    qsizetype position = -1; // editor position of the first character
    qsizetype offset = -1;   // the same place with line breaks counted as two
    qsizetype length = 0;    // editor length of the match
};

class DocumentText
{
public:
    DocumentText() = default;
    explicit DocumentText(QStringView text) { assign(text); }

    // Replaces the whole text; "\r\n", "\r", "\n" and U+2029 each become one line break.
    void assign(QStringView text);
    // Takes bytes already in UTF-8 with every line break as CR LF (as append_utf8_crlf writes them).
    void assign_utf8_crlf(QByteArray bytes);

    qsizetype length() const { return total_units_; }
    qsizetype byte_size() const { return buffer_.size() - (gap_end_ - gap_begin_); }

    // Replaces `removed` editor units at `position` by `added` (line breaks as "\n" or U+2029) and returns
    // the removed text with "\n" line breaks. Out-of-range counts are clamped to the text.
    QString replace(qsizetype position, qsizetype removed, QStringView added);
    // The same for a caller that holds the removed text already: converting it back is skipped.
    void replace_only(qsizetype position, qsizetype removed, QStringView added);

    // The whole text, or a part of it, with "\n" line breaks (as the editor control takes it).
    QString text() const;
    QString mid(qsizetype position, qsizetype count) const;

    // The text as UTF-8 with CR LF line breaks, in the two spans around the gap (either may be empty).
    std::pair<QByteArrayView, QByteArrayView> utf8_crlf_spans() const;
    QByteArray to_utf8_crlf() const;
    bool equals_utf8_crlf(QByteArrayView bytes) const;

    // First occurrence of `needle` (exact, case-sensitive), scanning from the start; an empty needle or one
    // holding a line break character is not found (position -1).
    TextSearchHit find_first(QStringView needle) const;
    // Editor position of the first occurrence of `needle` (exact bytes, as find_first) starting at or after
    // editor position `from` (clamped); -1 when none, or for an empty needle.
    qsizetype find_from(QStringView needle, qsizetype from) const;

    // Storage ready for edits, made away from the interface thread as TextBuffer's is: after
    // assign_utf8_crlf() the bytes have no gap, and the first edit would copy them whole.
    struct Prepared
    {
        QByteArray buffer;
        qsizetype gap = 0;
        quint64 revision = 0;
    };
    // The bytes a preparation starts from (shared, not copied); empty when the buffer has a gap already.
    QByteArray unprepared_bytes() const { return gap_begin_ == gap_end_ ? buffer_ : QByteArray(); }
    quint64 revision() const { return revision_; }
    static Prepared prepare_edits(const QByteArray &bytes, quint64 revision);
    // False when the text changed since unprepared_bytes() (the preparation is then dropped).
    bool take_prepared(Prepared prepared);

    // Number of editor units in UTF-8/CR LF bytes (helper for callers holding such bytes).
    static qsizetype count_units(QByteArrayView bytes);
    // Number of line breaks (LF bytes) in such bytes.
    static qsizetype count_line_breaks(QByteArrayView bytes);

private:
    void replace(qsizetype position, qsizetype removed, QStringView added, QString *removed_text);
    void move_gap_to(qsizetype position);
    qsizetype byte_after_units(qsizetype from_byte, qsizetype units) const;
    // The byte offset of editor position `position` in the gap-free text.
    qsizetype logical_byte(qsizetype position) const;
    // Where `matcher` first matches at or after logical byte `from`, straddling the gap too; -1 if nowhere.
    qsizetype logical_index_in(const QByteArrayMatcher &matcher, qsizetype pattern_size,
                               qsizetype from) const;
    void make_room(qsizetype bytes);

    QByteArray buffer_;
    qsizetype gap_begin_ = 0;
    qsizetype gap_end_ = 0;
    qsizetype gap_units_ = 0; // editor units before the gap
    qsizetype total_units_ = 0;
    quint64 revision_ = 0; // changes with every edit and assign
    // Places whose bytes were counted last, while the text is unchanged: where the last search started and
    // where it matched. A search from there again (F3 once more) counts from the nearer of them rather than
    // from the start, the gap or the end.
    struct KnownPlace
    {
        quint64 revision = 0;
        qsizetype position = -1;
        qsizetype byte = 0;
    };
    mutable KnownPlace known_start_, known_match_;
    const KnownPlace *nearest_known(qsizetype position) const;
};

} // namespace zarvik
