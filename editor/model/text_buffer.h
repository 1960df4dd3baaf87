// The editor view's text: UTF-16 in a gap buffer, with an index of line starts that edits update in place.
#pragma once

#include <QString>
#include <QStringView>
#include <vector>

namespace zarvik {

// The view draws and hit-tests by UTF-16 position, so it keeps the text as UTF-16: any position is reached in
// constant time, a visible line is handed to the font code without conversion, and a keystroke moves only the
// gap. The UTF-8 copy (DocumentText) stays the form that is saved and searched; this one is what is shown.
// Line breaks are one "\n" each; positions count UTF-16 units, a break counting one.
class TextBuffer
{
public:
    TextBuffer() = default;
    explicit TextBuffer(QString text) { assign(std::move(text)); }

    // Replaces the whole text; "\r\n", "\r", "\n" and U+2029 each become one "\n". A text that needs no
    // change is shared, not copied: the copy is made by the first edit. One that does is changed in place
    // when it is not shared (pass it moved), so a page read with CR LF costs no second copy.
    void assign(QString text);

    qsizetype length() const { return length_; }
    // Lines are separated by breaks: an empty text has one line, a text ending in a break an empty last one.
    qsizetype line_count() const { return qsizetype(head_.size()) + qsizetype(tail_.size()); }
    // Start of `line`; a line out of range is clamped into the text.
    qsizetype line_start(qsizetype line) const;
    // Position of the line's break, or the end of the text for the last line.
    qsizetype line_end(qsizetype line) const;
    // The line holding `position` (a position on a break belongs to the line the break ends).
    qsizetype line_of(qsizetype position) const;

    QChar at(qsizetype position) const;
    // A contiguous view of a range (clamped to the text). It stays valid until the next call to any
    // function of this buffer; it may move the gap, which never changes the text.
    QStringView view(qsizetype position, qsizetype count) const;
    QString mid(qsizetype position, qsizetype count) const { return view(position, count).toString(); }
    QString text() const { return mid(0, length_); }

    // Replaces `removed` units at `position` by `added`, whose breaks become "\n", and returns the removed
    // text. Out-of-range counts are clamped. Returns the number of units inserted through `inserted`.
    QString replace(qsizetype position, qsizetype removed, QStringView added, qsizetype *inserted = nullptr);

    // Storage ready for edits. After assign() the text is shared with whoever decoded it, with no gap, so
    // the first edit would copy the whole text on the interface thread. prepare_edits() makes that copy,
    // with a gap at the start, from what unprepared_text() gives, on any thread; take_prepared() puts it in
    // place if the buffer has not changed since. The text is the same either way.
    struct Prepared
    {
        QString storage;
        qsizetype gap = 0;
        quint64 revision = 0;
        // The line index split after the first line, where a page just opened is edited first: an edit
        // further down moves only the lines above it across.
        std::vector<qsizetype> tail;
    };
    // The text a preparation starts from (shared, not copied); empty when the buffer has a gap already.
    QString unprepared_text() const { return gap_begin_ == gap_end_ ? storage_ : QString(); }
    quint64 revision() const { return revision_; }
    static Prepared prepare_edits(const QString &text, quint64 revision);
    // False when the buffer changed since unprepared_text() (the preparation is then dropped).
    bool take_prepared(Prepared prepared);

    // `text` with every "\r\n", "\r" and U+2029 turned into "\n".
    static QString normalized_breaks(QStringView text);
    // The same, sharing `text` when it needs no change (a 20 MB paste is not copied for nothing).
    static QString normalized_breaks(const QString &text);

private:
    void move_gap_to(qsizetype position) const;
    char16_t *units() const { return reinterpret_cast<char16_t *>(storage_.data()); }
    void split_index_at(qsizetype line_count_before) const;

    // Storage with the gap between gap_begin_ and gap_end_; mutable so that reading a range may move it.
    mutable QString storage_;
    mutable qsizetype gap_begin_ = 0;
    mutable qsizetype gap_end_ = 0;
    qsizetype length_ = 0;
    quint64 revision_ = 0; // changes with every edit and assign, so a preparation made meanwhile is refused
    // Line starts split where the last edit was: head_ holds the first lines' starts as positions, tail_ the
    // rest as distances from the end of the text, last line first. An edit changes neither side's values
    // beyond it, so it costs the lines it touches plus the distance the split moves.
    mutable std::vector<qsizetype> head_{0};
    mutable std::vector<qsizetype> tail_;
};

} // namespace zarvik
