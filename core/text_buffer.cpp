// UTF-16 gap buffer and its split index of line starts.
#include "core/text_buffer.h"

#include <algorithm>
#include <cstring>

namespace zarvik {

namespace {

// Keeps the text in one array with a movable gap at the place of editing, so that typing in one
// spot moves little memory. Line starts are split in a similar way: head_ holds positions from the
// beginning, tail_ holds distances from the end, and an edit leaves the distances after it valid.
// replace moves both splits to the edit, while line_of and line_start only read the index. Breaks
// are stored as a single '\n', which the line arithmetic depends on.
constexpr qsizetype minimum_gap = 4096;

} // namespace

QString TextBuffer::normalized_breaks(QStringView text)
{
    const bool clean = std::none_of(text.begin(), text.end(),
                                    [](QChar c) { return c.unicode() == u'\r' || c.unicode() == 0x2029; });
    if (clean)
        return text.toString();
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (unit == u'\r') {
            // A CR LF pair gives one break: "a\r\nb\rc" becomes "a\nb\nc".
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            result += u'\n';
        } else if (unit == 0x2029) {
            result += u'\n';
        } else {
            result += QChar(unit);
        }
    }
    return result;
}

void TextBuffer::assign(QStringView text)
{
    const QString normalized = normalized_breaks(text);
    length_ = normalized.size();
    buffer_.assign(reinterpret_cast<const char16_t *>(normalized.utf16()),
                   reinterpret_cast<const char16_t *>(normalized.utf16()) + length_);
    // The gap at the end: the first keystrokes after loading need no move of the text.
    buffer_.resize(size_t(length_ + minimum_gap));
    gap_begin_ = length_;
    gap_end_ = qsizetype(buffer_.size());
    head_.assign(1, 0);
    tail_.clear();
    const char16_t *units = buffer_.data();
    for (qsizetype i = 0; i < length_; ++i)
        if (units[i] == u'\n')
            head_.push_back(i + 1);
}

qsizetype TextBuffer::line_start(qsizetype line) const
{
    line = std::clamp<qsizetype>(line, 0, line_count() - 1);
    const auto heads = qsizetype(head_.size());
    if (line < heads)
        return head_[size_t(line)];
    return length_ - tail_[tail_.size() - 1 - size_t(line - heads)];
}

qsizetype TextBuffer::line_end(qsizetype line) const
{
    if (line + 1 >= line_count())
        return length_;
    // One less than the next start leaves the '\n' out of the line.
    return line_start(line + 1) - 1;
}

qsizetype TextBuffer::line_of(qsizetype position) const
{
    position = std::clamp<qsizetype>(position, 0, length_);
    // Last line whose start is at or before `position`.
    qsizetype low = 0;
    qsizetype high = line_count() - 1;
    while (low < high) {
        // Rounded up so the search ends: with low 2 and high 3, rounding down would give 2 again
        // and low would never advance.
        const qsizetype middle = low + (high - low + 1) / 2;
        if (line_start(middle) <= position)
            low = middle;
        else
            high = middle - 1;
    }
    return low;
}

QChar TextBuffer::at(qsizetype position) const
{
    if (position < 0 || position >= length_)
        return {};
    return QChar(position < gap_begin_ ? buffer_[size_t(position)]
                                       : buffer_[size_t(position + gap_end_ - gap_begin_)]);
}

QStringView TextBuffer::view(qsizetype position, qsizetype count) const
{
    position = std::clamp<qsizetype>(position, 0, length_);
    count = std::clamp<qsizetype>(count, 0, length_ - position);
    // Only a range with the gap inside it needs a move. Such a move shifts the stored units, so a
    // view taken earlier may no longer show its text.
    if (position < gap_begin_ && position + count > gap_begin_) {
        // Move the gap to whichever side of the range is nearer, so the move is the smaller one.
        if (gap_begin_ - position < position + count - gap_begin_)
            move_gap_to(position);
        else
            move_gap_to(position + count);
    }
    const qsizetype physical = position < gap_begin_ ? position : position + (gap_end_ - gap_begin_);
    return {buffer_.data() + physical, count};
}

void TextBuffer::move_gap_to(qsizetype position) const
{
    char16_t *data = buffer_.data();
    const qsizetype gap = gap_end_ - gap_begin_;
    // The units between the old and new place cross to the gap's other side. Source and
    // destination overlap when the move is longer than the gap, hence memmove.
    if (position < gap_begin_)
        std::memmove(data + position + gap, data + position,
                     size_t(gap_begin_ - position) * sizeof(char16_t));
    else if (position > gap_begin_)
        std::memmove(data + gap_begin_, data + gap_end_, size_t(position - gap_begin_) * sizeof(char16_t));
    gap_begin_ = position;
    gap_end_ = position + gap;
}

// Moves starts between the two lists until head_ has the wanted number. The cost is the number of
// lines between the old split and the new one. length_ must still be the one the distances were
// measured with.
void TextBuffer::split_index_at(qsizetype line_count_before) const
{
    while (qsizetype(head_.size()) > line_count_before) {
        tail_.push_back(length_ - head_.back());
        head_.pop_back();
    }
    while (qsizetype(head_.size()) < line_count_before && !tail_.empty()) {
        head_.push_back(length_ - tail_.back());
        tail_.pop_back();
    }
}

QString TextBuffer::replace(qsizetype position, qsizetype removed, QStringView added, qsizetype *inserted)
{
    position = std::clamp<qsizetype>(position, 0, length_);
    removed = std::clamp<qsizetype>(removed, 0, length_ - position);
    const bool clean = std::none_of(added.begin(), added.end(),
                                    [](QChar c) { return c.unicode() == u'\r' || c.unicode() == 0x2029; });
    // Declared outside the branch because `added` points into it until the copy below.
    QString normalized_storage;
    if (!clean) {
        normalized_storage = normalized_breaks(added);
        added = normalized_storage;
    }
    // Counted after the breaks are normalized: an added "\r\n" gives 1.
    if (inserted)
        *inserted = added.size();

    // The index: lines up to the edited one stay in head_, the lines after it keep their distances from
    // the end in tail_; the starts inside the removed range go, and those in the added text come in.
    split_index_at(line_of(position) + 1);
    // A start belongs to the break just before it, so the end of the range is included: removing
    // the '\n' at 2 from "ab\ncd" drops the start at 3.
    while (!tail_.empty() && length_ - tail_.back() <= position + removed)
        tail_.pop_back();

    move_gap_to(position);
    QString removed_text(reinterpret_cast<const QChar *>(buffer_.data() + gap_end_), removed);
    // Removing is only widening the gap; the units stay in the array until overwritten.
    gap_end_ += removed;
    if (gap_end_ - gap_begin_ < added.size()) {
        const qsizetype after = qsizetype(buffer_.size()) - gap_end_;
        // Growing by half keeps repeated growth rare; the second value covers an insertion too
        // large for that and leaves a spare gap.
        const qsizetype new_size = std::max<qsizetype>(qsizetype(buffer_.size()) * 3 / 2,
                                                       gap_begin_ + added.size() + after + minimum_gap);
        buffer_.resize(size_t(new_size));
        // The text after the gap goes to the new end of the array, so all the added room falls
        // into the gap.
        std::memmove(buffer_.data() + new_size - after, buffer_.data() + gap_end_,
                     size_t(after) * sizeof(char16_t));
        gap_end_ = new_size - after;
    }
    std::memcpy(buffer_.data() + gap_begin_, added.utf16(), size_t(added.size()) * sizeof(char16_t));
    gap_begin_ += added.size();
    // From here the distances in tail_ give shifted starts by themselves: when length goes from 10
    // to 12, a distance of 5 means 7 instead of 5.
    length_ += added.size() - removed;
    // These starts lie after the edited line's and before those in tail_, so appending them keeps
    // the index sorted.
    for (qsizetype i = 0; i < added.size(); ++i)
        if (added[i] == u'\n')
            head_.push_back(position + i + 1);
    return removed_text;
}

} // namespace zarvik
