// UTF-16 gap buffer and its split index of line starts.
#include "editor/model/text_buffer.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zarvik {

namespace {

// memcpy wants valid pointers even for no bytes, and an empty string or view may have none.
void copy_units(char16_t *to, const char16_t *from, qsizetype count)
{
    if (count > 0)
        std::memcpy(to, from, size_t(count) * sizeof(char16_t));
}

constexpr qsizetype minimum_gap = 4096;

bool needs_normalizing(char16_t unit)
{
    return unit == u'\r' || unit == 0x2029;
}

// Appends to `starts` the position after every "\n" of units[0, count), offset by `base`. Returns false, with
// `starts` incomplete, at the first "\r" or U+2029: the text must be normalized first. x86-64 looks at eight
// units per step, as the pages of one long line have nearly no break to stop at.
bool scan_breaks(const char16_t *units, qsizetype count, qsizetype base, std::vector<qsizetype> &starts)
{
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i line_feed = _mm_set1_epi16(short(u'\n'));
    const __m128i carriage_return = _mm_set1_epi16(short(u'\r'));
    const __m128i paragraph = _mm_set1_epi16(short(0x2029));
    for (; i + 8 <= count; i += 8) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(units + i));
        const __m128i any = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi16(block, line_feed), _mm_cmpeq_epi16(block, carriage_return)),
            _mm_cmpeq_epi16(block, paragraph));
        if (_mm_movemask_epi8(any) == 0)
            continue;
        for (qsizetype j = i; j < i + 8; ++j) {
            if (needs_normalizing(units[j]))
                return false;
            if (units[j] == u'\n')
                starts.push_back(base + j + 1);
        }
    }
#endif
    for (; i < count; ++i) {
        if (needs_normalizing(units[i]))
            return false;
        if (units[i] == u'\n')
            starts.push_back(base + i + 1);
    }
    return true;
}

} // namespace

QString TextBuffer::normalized_breaks(QStringView text)
{
    // Runs without "\r" or U+2029 are copied whole: a page read with CR LF breaks is normalized at the speed
    // of a copy, not a character at a time.
    const qsizetype size = text.size();
    const char16_t *in = text.utf16();
    QString result(size, Qt::Uninitialized);
    auto *out = reinterpret_cast<char16_t *>(result.data());
    qsizetype written = 0;
    qsizetype i = 0;
    while (i < size) {
        qsizetype run_end = i;
        while (run_end < size && !needs_normalizing(in[run_end]))
            ++run_end;
        std::memcpy(out + written, in + i, size_t(run_end - i) * sizeof(char16_t));
        written += run_end - i;
        if (run_end == size)
            break;
        out[written++] = u'\n';
        i = run_end + (in[run_end] == u'\r' && run_end + 1 < size && in[run_end + 1] == u'\n' ? 2 : 1);
    }
    result.truncate(written);
    return result;
}

QString TextBuffer::normalized_breaks(const QString &text)
{
    const bool clean =
        std::none_of(text.begin(), text.end(), [](QChar c) { return needs_normalizing(c.unicode()); });
    return clean ? text : normalized_breaks(QStringView(text));
}

void TextBuffer::assign(QString text)
{
    ++revision_;
    head_.assign(1, 0);
    tail_.clear();
    storage_ = std::move(text);
    if (!scan_breaks(reinterpret_cast<const char16_t *>(storage_.constData()), storage_.size(), 0, head_)) {
        // In place: each break becomes one "\n", the text after it moves up.
        char16_t *units = this->units();
        const qsizetype size = storage_.size();
        qsizetype written = 0;
        for (qsizetype i = 0; i < size; ++i) {
            const char16_t unit = units[i];
            if (unit == u'\r') {
                if (i + 1 < size && units[i + 1] == u'\n')
                    ++i;
                units[written++] = u'\n';
            } else {
                units[written++] = unit == 0x2029 ? u'\n' : unit;
            }
        }
        storage_.truncate(written);
        head_.assign(1, 0);
        scan_breaks(reinterpret_cast<const char16_t *>(storage_.constData()), storage_.size(), 0, head_);
    }
    // No gap yet: the first edit makes one, and with it the buffer's own copy of a shared text.
    length_ = storage_.size();
    gap_begin_ = gap_end_ = length_;
}

TextBuffer::Prepared TextBuffer::prepare_edits(const QString &text, quint64 revision)
{
    Prepared prepared;
    prepared.revision = revision;
    prepared.gap = std::max(minimum_gap, text.size() / 8);
    prepared.storage = QString(prepared.gap + text.size(), Qt::Uninitialized);
    copy_units(reinterpret_cast<char16_t *>(prepared.storage.data()) + prepared.gap,
               reinterpret_cast<const char16_t *>(text.utf16()), text.size());
    std::vector<qsizetype> starts{0};
    scan_breaks(reinterpret_cast<const char16_t *>(text.utf16()), text.size(), 0, starts);
    prepared.tail.reserve(starts.size() - 1);
    for (auto start = starts.rbegin(); start + 1 != starts.rend(); ++start)
        prepared.tail.push_back(text.size() - *start);
    return prepared;
}

bool TextBuffer::take_prepared(Prepared prepared)
{
    if (prepared.revision != revision_ || gap_begin_ != gap_end_ ||
        prepared.storage.size() != prepared.gap + length_)
        return false;
    storage_ = std::move(prepared.storage);
    gap_begin_ = 0;
    gap_end_ = prepared.gap;
    head_.assign(1, 0);
    tail_ = std::move(prepared.tail);
    return true;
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
    return line_start(line + 1) - 1;
}

qsizetype TextBuffer::line_of(qsizetype position) const
{
    position = std::clamp<qsizetype>(position, 0, length_);
    // Last line whose start is at or before `position`.
    qsizetype low = 0;
    qsizetype high = line_count() - 1;
    while (low < high) {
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
    return storage_[position < gap_begin_ ? position : position + (gap_end_ - gap_begin_)];
}

QStringView TextBuffer::view(qsizetype position, qsizetype count) const
{
    position = std::clamp<qsizetype>(position, 0, length_);
    count = std::clamp<qsizetype>(count, 0, length_ - position);
    if (position < gap_begin_ && position + count > gap_begin_) {
        // Move the gap to whichever side of the range is nearer, so the move is the smaller one.
        if (gap_begin_ - position < position + count - gap_begin_)
            move_gap_to(position);
        else
            move_gap_to(position + count);
    }
    const qsizetype physical = position < gap_begin_ ? position : position + (gap_end_ - gap_begin_);
    return {storage_.constData() + physical, count};
}

void TextBuffer::move_gap_to(qsizetype position) const
{
    if (gap_begin_ == gap_end_) { // no gap: nothing moves, and a shared text is not written
        gap_begin_ = gap_end_ = position;
        return;
    }
    if (position == gap_begin_)
        return;
    char16_t *data = units();
    const qsizetype gap = gap_end_ - gap_begin_;
    if (position < gap_begin_)
        std::memmove(data + position + gap, data + position,
                     size_t(gap_begin_ - position) * sizeof(char16_t));
    else
        std::memmove(data + gap_begin_, data + gap_end_, size_t(position - gap_begin_) * sizeof(char16_t));
    gap_begin_ = position;
    gap_end_ = position + gap;
}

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
    const bool clean =
        std::none_of(added.begin(), added.end(), [](QChar c) { return needs_normalizing(c.unicode()); });
    QString normalized_storage;
    if (!clean) {
        normalized_storage = normalized_breaks(added);
        added = normalized_storage;
    }
    if (inserted)
        *inserted = added.size();
    ++revision_;

    // The index: lines up to the edited one stay in head_, the lines after it keep their distances from
    // the end in tail_; the starts inside the removed range go, and those in the added text come in.
    split_index_at(line_of(position) + 1);
    while (!tail_.empty() && length_ - tail_.back() <= position + removed)
        tail_.pop_back();

    QString removed_text;
    if (gap_end_ - gap_begin_ < added.size() - removed) {
        // New storage with room: the text before the edit, a gap, then the text after the removed range.
        const qsizetype after = length_ - position - removed;
        const qsizetype gap = added.size() + std::max(minimum_gap, length_ / 8);
        QString grown(position + gap + after, Qt::Uninitialized);
        auto *target = reinterpret_cast<char16_t *>(grown.data());
        const QStringView before_edit = view(0, position);
        copy_units(target, before_edit.utf16(), position);
        const QStringView after_edit = view(position + removed, after);
        copy_units(target + position + gap, after_edit.utf16(), after);
        removed_text = mid(position, removed);
        storage_ = std::move(grown);
        gap_begin_ = position;
        gap_end_ = position + gap;
    } else {
        move_gap_to(position);
        removed_text = QString(storage_.constData() + gap_end_, removed);
        gap_end_ += removed;
    }
    copy_units(units() + gap_begin_, added.utf16(), added.size());
    gap_begin_ += added.size();
    length_ += added.size() - removed;
    scan_breaks(added.utf16(), added.size(), position, head_);
    return removed_text;
}

} // namespace zarvik
