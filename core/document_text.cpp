// UTF-8 gap buffer with CR LF line breaks, addressed by the editor control's positions.
#include "core/document_text.h"

#include <QByteArrayMatcher>
#include <QtAlgorithms>
#include <algorithm>
#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zarvik {

namespace {

// Editor units carried by each byte: a line break's CR carries it and its LF none; a UTF-8 character's lead
// byte carries it (two for a 4-byte character, a surrogate pair in UTF-16) and its continuation bytes none.
constexpr std::array<unsigned char, 256> make_unit_weights()
{
    std::array<unsigned char, 256> weights{};
    for (int byte = 0; byte < 256; ++byte) {
        // A stretch's units are the plain sum of its bytes' weights, so it can be cut anywhere,
        // even inside a character, and the parts still add up. CR LF gives 1 + 0, the bytes D1 8F
        // give 1 + 0, and F0 9F 98 80 gives 2 + 0 + 0 + 0.
        if (byte == '\n' || (byte >= 0x80 && byte <= 0xBF))
            weights[byte] = 0;
        else if (byte >= 0xF0)
            weights[byte] = 2;
        else
            weights[byte] = 1;
    }
    return weights;
}
// The byte-by-byte walks look weights up here, while the block counts below work the same weights
// out by arithmetic. A changed rule has to be changed in both, or positions would depend on where
// a block happens to end.
constexpr std::array<unsigned char, 256> unit_weight = make_unit_weights();

#if !defined(__SSE2__)
// The portable path reads 8 bytes at a time as one word.
constexpr quint64 ones = 0x0101010101010101ULL;
constexpr quint64 high_bits = 0x8080808080808080ULL;

inline quint64 load_word(const char *p)
{
    quint64 word;
    // Copied rather than read through a cast pointer, since p may stand at any alignment.
    std::memcpy(&word, p, sizeof word);
    return word;
}

// High bit set in every byte of `word` that equals `byte`, exactly (no false positives).
inline quint64 bytes_equal(quint64 word, unsigned char byte)
{
    // A matching byte becomes 0 in x. Adding 0x7F to a byte's low seven bits sets its high bit
    // unless they are all 0, and cannot carry into the next byte; OR-ing x brings in the byte's
    // own high bit. So 0x0A against LF gives t = 0x7F and a set mark, 0x0B gives t = 0x80 and
    // none.
    const quint64 x = word ^ (ones * byte);
    const quint64 t = ((x & ~high_bits) + ~high_bits) | x;
    return ~t & high_bits;
}
#endif

// The least room a new gap gets, so that typing in a small document does not copy the buffer at
// each keystroke.
constexpr qsizetype minimum_gap = qsizetype(64) * 1024;

// Editor units and line breaks in one pass. x86-64 always has SSE2: 16 bytes per step, with byte-wide
// counters summed every 255 steps. Elsewhere 8 bytes per step in a 64-bit word.
struct UnitCount
{
    qsizetype units = 0;
    qsizetype breaks = 0;
};

// Starts from one unit per byte, takes off the bytes that weigh nothing and adds one for each
// 4-byte lead. For 61 0D 0A D1 8F that is 5 - 2 + 0 = 3 units and one break; for F0 9F 98 80 it is
// 4 - 3 + 1 = 2 units.
UnitCount count_units_and_breaks(QByteArrayView bytes)
{
    const char *p = bytes.data();
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    qsizetype zero_weight = 0; // continuation bytes and LF
    qsizetype four_byte_leads = 0;
    qsizetype line_feeds = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i line_feed = _mm_set1_epi8('\n');
    const __m128i lead_two = _mm_set1_epi8(char(0xC0)); // as signed bytes: continuation bytes lie below it
    const __m128i before_lead_four = _mm_set1_epi8(char(0xEF));
    // Adds up the sixteen byte counters: the sum against zero leaves one total in each 64-bit
    // half, and the two halves are then added.
    auto total = [&zero](__m128i counters) {
        const __m128i sums = _mm_sad_epu8(counters, zero);
        return qsizetype(_mm_cvtsi128_si64(sums) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
    };
    while (n - i >= 16) {
        // A byte counter grows by at most one per step, so 255 steps are the most it can take
        // before wrapping to 0.
        const qsizetype steps = std::min<qsizetype>((n - i) / 16, 255);
        __m128i continuations = zero, feeds = zero, leads = zero;
        for (qsizetype step = 0; step < steps; ++step, i += 16) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
            // A comparison yields 0xFF, that is -1, in matching bytes, so subtracting it adds one
            // to their counters. Read as signed, 0x80 to 0xBF are -128 to -65 and 0xC0 is -64,
            // which makes a single comparison enough.
            continuations = _mm_sub_epi8(continuations, _mm_cmplt_epi8(x, lead_two));
            feeds = _mm_sub_epi8(feeds, _mm_cmpeq_epi8(x, line_feed));
            // 0xF0 to 0xFF are -16 to -1 as signed bytes. The first test (above -17) also lets
            // ASCII through, as its values are not negative; the second one drops it.
            const __m128i lead_four =
                _mm_and_si128(_mm_cmpgt_epi8(x, before_lead_four), _mm_cmplt_epi8(x, zero));
            leads = _mm_sub_epi8(leads, lead_four);
        }
        const qsizetype feed_count = total(feeds);
        line_feeds += feed_count;
        zero_weight += total(continuations) + feed_count;
        four_byte_leads += total(leads);
    }
#else
    for (; i + 8 <= n; i += 8) {
        const quint64 w = load_word(p + i);
        // The shift brings a byte's bit 6 under its bit 7. What spills over from the neighbouring
        // byte lands in the low bits, which the mask removes; the same holds for the longer shifts
        // of the next line.
        const quint64 continuation = w & ~(w << 1) & high_bits;               // 10xxxxxx
        const quint64 lead4 = w & (w << 1) & (w << 2) & (w << 3) & high_bits; // 1111xxxx
        const qsizetype feed_count = qPopulationCount(bytes_equal(w, '\n'));
        line_feeds += feed_count;
        zero_weight += qPopulationCount(continuation) + feed_count;
        four_byte_leads += qPopulationCount(lead4);
    }
#endif
    // Here i is the number of bytes taken in whole steps; the remaining few are added from the
    // table.
    UnitCount count{i - zero_weight + four_byte_leads, line_feeds};
    for (; i < n; ++i) {
        count.units += unit_weight[static_cast<unsigned char>(p[i])];
        count.breaks += p[i] == '\n';
    }
    return count;
}

// The byte reached from `from` after passing `units` editor units, whole characters and line breaks (at most
// `end`). Whole blocks are counted in one go while they end short of the goal.
qsizetype skip_units_forward(const char *p, qsizetype from, qsizetype end, qsizetype units)
{
    constexpr qsizetype block = 512;
    qsizetype i = from;
    qsizetype seen = 0;
    while (end - i >= block) {
        const qsizetype block_units = count_units_and_breaks(QByteArrayView(p + i, block)).units;
        // Stops on equality too: a block that meets the goal exactly may end between CR and LF or
        // inside a character, and the walk below has to pass those last bytes. With units at 0
        // this leaves at once and `from` is returned.
        if (seen + block_units >= units)
            break;
        seen += block_units;
        i += block;
    }
    // After a byte that carries units, the weightless ones behind it are passed as well, so the
    // result is the start of a character or line break. In D1 8F 0D 0A 62, two units from the
    // start lead to byte 4.
    while (seen < units && i < end) {
        seen += unit_weight[static_cast<unsigned char>(p[i])];
        ++i;
        while (i < end && unit_weight[static_cast<unsigned char>(p[i])] == 0)
            ++i;
    }
    return i;
}

// The byte from which `units` editor units reach `to` (at least `from`): a character's first byte.
qsizetype skip_units_backward(const char *p, qsizetype from, qsizetype to, qsizetype units)
{
    constexpr qsizetype block = 512;
    qsizetype i = to;
    qsizetype seen = 0;
    while (i - from >= block) {
        const qsizetype block_units = count_units_and_breaks(QByteArrayView(p + i - block, block)).units;
        // On equality the block may begin with continuation bytes or an LF belonging to something
        // further left, so its start is not taken as the answer. The walk below stops on the byte
        // that carries the last unit needed, a lead byte or a CR.
        if (seen + block_units >= units)
            break;
        seen += block_units;
        i -= block;
    }
    while (seen < units && i > from)
        seen += unit_weight[static_cast<unsigned char>(p[--i])];
    return i;
}

} // namespace

qsizetype DocumentText::count_units(QByteArrayView bytes)
{
    return count_units_and_breaks(bytes).units;
}

qsizetype DocumentText::count_line_breaks(QByteArrayView bytes)
{
    return count_units_and_breaks(bytes).breaks;
}

void DocumentText::assign(QStringView text)
{
    QByteArray bytes;
    append_utf8_crlf(text, bytes);
    assign_utf8_crlf(std::move(bytes));
}

DocumentText::Prepared DocumentText::prepare_edits(const QByteArray &bytes, quint64 revision)
{
    // Touches no member, so it can run on another thread while the document is in use;
    // take_prepared() then decides whether the result still fits. The gap is put first and the
    // text after it.
    Prepared prepared;
    prepared.revision = revision;
    // An eighth of the text, but at least 64 KiB: a text of 8 MiB gets 1 MiB, one of 100 KiB gets
    // the minimum.
    prepared.gap = std::max(minimum_gap, bytes.size() / 8);
    prepared.buffer = QByteArray(prepared.gap + bytes.size(), Qt::Uninitialized);
    if (!bytes.isEmpty())
        std::memcpy(prepared.buffer.data() + prepared.gap, bytes.constData(), size_t(bytes.size()));
    return prepared;
}

bool DocumentText::take_prepared(Prepared prepared)
{
    // Equal revisions mean the text is the one the preparation was made from. A gap already
    // present means there is nothing to gain, and the size check turns away a buffer built from
    // other bytes, such as the empty array unprepared_bytes() gives when there is a gap.
    if (prepared.revision != revision_ || gap_begin_ != gap_end_ ||
        prepared.buffer.size() != prepared.gap + buffer_.size())
        return false;
    buffer_ = std::move(prepared.buffer);
    // The text itself is unchanged, so total_units_ and revision_ stay; known places hold gap-free
    // offsets and remain valid too.
    gap_begin_ = 0;
    gap_end_ = prepared.gap;
    gap_units_ = 0;
    return true;
}

void DocumentText::assign_utf8_crlf(QByteArray bytes)
{
    // A new revision makes the known places stale and turns away a preparation begun on the old
    // text.
    ++revision_;
    buffer_ = std::move(bytes);
    // An empty gap at the end: the bytes are taken as they are, with no room added until the first
    // edit or take_prepared().
    gap_begin_ = gap_end_ = buffer_.size();
    total_units_ = gap_units_ = count_units(buffer_);
}

qsizetype DocumentText::byte_after_units(qsizetype from_byte, qsizetype units) const
{
    // Both offsets are physical ones in buffer_, and the walk does not jump the gap. The caller
    // starts at gap_end_, or at 0 when the gap is empty.
    return skip_units_forward(buffer_.constData(), from_byte, buffer_.size(), units);
}

void DocumentText::move_gap_to(qsizetype position)
{
    if (gap_begin_ == gap_end_) {
        // No gap: only where it stands changes, and bytes that may be shared with a preparation are not
        // written.
        const qsizetype at = position >= gap_units_ ? byte_after_units(gap_end_, position - gap_units_)
                                                    : byte_after_units(0, position);
        gap_begin_ = gap_end_ = at;
        gap_units_ = position;
        return;
    }
    // data() copies the array first if it is shared, which is why the gapless case above returns
    // before reaching it.
    char *p = buffer_.data();
    if (position > gap_units_) {
        const qsizetype to = byte_after_units(gap_end_, position - gap_units_);
        const qsizetype n = to - gap_end_;
        // The bytes between the gap and the goal move to the gap's front. The ranges overlap when
        // more bytes move than the gap holds, hence memmove: with the gap at 10 to 14 and 6 bytes
        // to move, 14 to 20 goes to 10 to 16 and the gap ends up at 16 to 20.
        std::memmove(p + gap_begin_, p + gap_end_, n);
        gap_begin_ += n;
        gap_end_ = to;
        gap_units_ = position;
    } else if (position < gap_units_) {
        const qsizetype need = gap_units_ - position;
        qsizetype i = gap_begin_;
        qsizetype seen = 0;
        // Whole blocks while they end short of the goal, then byte by byte onto the character's first byte.
        constexpr qsizetype block = 512;
        while (i >= block) {
            const qsizetype block_units = count_units(QByteArrayView(p + i - block, block));
            if (seen + block_units >= need)
                break;
            seen += block_units;
            i -= block;
        }
        while (seen < need && i > 0)
            seen += unit_weight[static_cast<unsigned char>(p[--i])];
        const qsizetype n = gap_begin_ - i;
        // The mirror case: the bytes from i up to the gap go to its far end, and the gap opens at
        // i.
        std::memmove(p + gap_end_ - n, p + i, n);
        gap_begin_ = i;
        gap_end_ -= n;
        // Takes off what was really passed, which can be one more than `need` when the last step
        // was a 4-byte character of two units.
        gap_units_ -= seen;
    }
}

void DocumentText::make_room(qsizetype bytes)
{
    if (gap_end_ - gap_begin_ >= bytes)
        return;
    const qsizetype used = byte_size();
    // Growing by a share of the text keeps whole copies rare in a long run of insertions; `bytes`
    // wins when a single paste is larger than that.
    const qsizetype gap = std::max({bytes, minimum_gap, used / 8});
    QByteArray grown(used + gap, Qt::Uninitialized);
    // The front keeps its offset and the tail goes to the very end, so gap_begin_ stays right and
    // only gap_end_ changes. The tail's size is taken from the old buffer and has to be worked out
    // before that is replaced.
    std::memcpy(grown.data(), buffer_.constData(), gap_begin_);
    const qsizetype tail = buffer_.size() - gap_end_;
    std::memcpy(grown.data() + gap_begin_ + gap, buffer_.constData() + gap_end_, tail);
    buffer_ = std::move(grown);
    gap_end_ = gap_begin_ + gap;
}

QString DocumentText::replace(qsizetype position, qsizetype removed, QStringView added)
{
    QString removed_text;
    replace(position, removed, added, &removed_text);
    return removed_text;
}

void DocumentText::replace_only(qsizetype position, qsizetype removed, QStringView added)
{
    replace(position, removed, added, nullptr);
}

void DocumentText::replace(qsizetype position, qsizetype removed, QStringView added, QString *removed_text)
{
    position = std::clamp<qsizetype>(position, 0, total_units_);
    // Depends on the position clamped just before: with 10 units in all, position 8 and removed 5
    // leave 2 to remove.
    removed = std::clamp<qsizetype>(removed, 0, total_units_ - position);
    ++revision_;
    move_gap_to(position);

    // With the gap at `position`, the text to remove lies right behind it, so removing it is just
    // a matter of moving gap_end_ past it.
    const qsizetype removed_end = byte_after_units(gap_end_, removed);
    // Read now, while the bytes are still in place: once they belong to the gap, the added text
    // may be written over them.
    if (removed_text)
        *removed_text =
            from_utf8_crlf(QByteArrayView(buffer_.constData() + gap_end_, removed_end - gap_end_));
    gap_end_ = removed_end;

    QByteArray added_bytes;
    append_utf8_crlf(added, added_bytes);
    make_room(added_bytes.size());
    std::memcpy(buffer_.data() + gap_begin_, added_bytes.constData(), added_bytes.size());
    gap_begin_ += added_bytes.size();

    // Counted from the converted bytes, not taken from added.size(), because a CR LF in `added` is
    // two characters there but one unit here.
    const qsizetype added_units = count_units(added_bytes);
    gap_units_ += added_units;
    total_units_ += added_units - removed;
}

std::pair<QByteArrayView, QByteArrayView> DocumentText::utf8_crlf_spans() const
{
    const char *p = buffer_.constData();
    // Views into buffer_, not copies: they hold until the next edit or assignment.
    return {QByteArrayView(p, gap_begin_), QByteArrayView(p + gap_end_, buffer_.size() - gap_end_)};
}

QByteArray DocumentText::to_utf8_crlf() const
{
    const auto [front, back] = utf8_crlf_spans();
    QByteArray bytes;
    bytes.reserve(front.size() + back.size());
    bytes.append(front);
    bytes.append(back);
    return bytes;
}

bool DocumentText::equals_utf8_crlf(QByteArrayView bytes) const
{
    const auto [front, back] = utf8_crlf_spans();
    // The sizes are compared first, which also keeps first() and sliced() within `bytes`.
    return bytes.size() == front.size() + back.size() && bytes.first(front.size()) == front &&
           bytes.sliced(front.size()) == back;
}

QString DocumentText::text() const
{
    // The spans can be decoded separately because the gap is placed at the start of a character or
    // line break, not inside one.
    const auto [front, back] = utf8_crlf_spans();
    QString text = from_utf8_crlf(front);
    text += from_utf8_crlf(back);
    return text;
}

qsizetype DocumentText::logical_byte(qsizetype position) const
{
    // Counted from the nearest known place: the start, either side of the gap, the end, or the last place
    // counted while the text is unchanged.
    const char *p = buffer_.constData();
    // Bytes behind the gap have a physical offset larger by this much than their gap-free one.
    const qsizetype gap = gap_end_ - gap_begin_;
    const KnownPlace *place = nearest_known(position);
    const qsizetype known_position = place ? place->position : -1;
    const qsizetype known_byte = place ? place->byte : 0;
    // Without a known place this is more than any distance in the text, so both tests against it
    // fail.
    const qsizetype from_known = place ? qAbs(position - known_position) : total_units_ + 1;
    qsizetype byte = 0;
    // A known place is used only on the same side of the gap as `position`, since the skips run
    // over physical bytes and would count the gap's contents as text.
    if (position <= gap_units_) {
        if (from_known < std::min(position, gap_units_ - position) && known_position <= gap_units_)
            byte = position >= known_position
                       ? skip_units_forward(p, known_byte, gap_begin_, position - known_position)
                       : skip_units_backward(p, 0, known_byte, known_position - position);
        else if (position <= gap_units_ - position)
            byte = skip_units_forward(p, 0, gap_begin_, position);
        else
            byte = skip_units_backward(p, 0, gap_begin_, gap_units_ - position);
    } else if (from_known < std::min(position - gap_units_, total_units_ - position) &&
               known_position > gap_units_) {
        // Counts in physical offsets and takes the gap off again at the end. With a gap of 64
        // bytes, known byte 150 is physical 214; if the walk ends at physical 220, the result is
        // 156.
        const qsizetype known_physical = known_byte + gap;
        byte = (position >= known_position
                    ? skip_units_forward(p, known_physical, buffer_.size(), position - known_position)
                    : skip_units_backward(p, gap_end_, known_physical, known_position - position)) -
               gap;
    } else if (position - gap_units_ <= total_units_ - position) {
        byte = gap_begin_ + (byte_after_units(gap_end_, position - gap_units_) - gap_end_);
    } else {
        byte = gap_begin_ +
               (skip_units_backward(p, gap_end_, buffer_.size(), total_units_ - position) - gap_end_);
    }
    // Stored although the method is const, so mid() and find_from() write to the object too and
    // must not run on it from two threads at once.
    known_start_ = {revision_, position, byte};
    return byte;
}

const DocumentText::KnownPlace *DocumentText::nearest_known(qsizetype position) const
{
    const KnownPlace *nearest = nullptr;
    for (const KnownPlace *place : {&known_start_, &known_match_}) {
        // The revision alone does not tell an unused place: a new document and an empty place both
        // have revision 0, so the position of -1 is tested as well.
        if (place->revision != revision_ || place->position < 0)
            continue;
        if (!nearest || qAbs(position - place->position) < qAbs(position - nearest->position))
            nearest = place;
    }
    return nearest;
}

QString DocumentText::mid(qsizetype position, qsizetype count) const
{
    position = std::clamp<qsizetype>(position, 0, total_units_);
    count = std::clamp<qsizetype>(count, 0, total_units_ - position);
    if (count == 0)
        return {};
    const auto [front, back] = utf8_crlf_spans();
    const qsizetype from = logical_byte(position);
    // The call before has just stored `position` as a known place, so for a short part this one
    // counts only across that part.
    const qsizetype to = logical_byte(position + count);
    QByteArray bytes;
    bytes.reserve(to - from);
    if (from < front.size())
        bytes.append(front.sliced(from, std::min(to, front.size()) - from));
    if (to > front.size()) {
        // Where the part begins within the back span, 0 if it began in the front. With a front of
        // 100 bytes, 90 to 110 takes 10 bytes from each span, while 120 to 130 skips 20 of the
        // back and takes 10.
        const qsizetype back_from = std::max(from, front.size()) - front.size();
        bytes.append(back.sliced(back_from, to - front.size() - back_from));
    }
    return from_utf8_crlf(bytes);
}

TextSearchHit DocumentText::find_first(QStringView needle) const
{
    TextSearchHit hit;
    if (needle.isEmpty())
        return hit;
    QByteArray pattern;
    append_utf8_crlf(needle, pattern);
    const auto [front, back] = utf8_crlf_spans();
    const QByteArrayMatcher matcher(pattern);

    qsizetype match = matcher.indexIn(front);
    // A hit in the front span lies before whatever the seam or the back could give, so these are
    // searched only without one.
    if (match < 0 && !back.isEmpty()) {
        // A match may straddle the gap: search the seam, then the back span.
        const qsizetype overlap = pattern.size() - 1;
        // A match across the gap has at least one byte on either side, hence at most
        // pattern.size() - 1 on each. Seam pieces of that length hold every such match and none
        // lying wholly in one span; a one-byte pattern cannot straddle.
        if (overlap > 0 && !front.isEmpty()) {
            const qsizetype front_part = std::min(overlap, front.size());
            QByteArray seam;
            seam.append(front.last(front_part));
            seam.append(back.first(std::min(overlap, back.size())));
            const qsizetype in_seam = matcher.indexIn(seam);
            // The seam began front_part bytes before the end of the front, which turns its index
            // into a gap-free one.
            if (in_seam >= 0)
                match = front.size() - front_part + in_seam;
        }
        if (match < 0) {
            const qsizetype in_back = matcher.indexIn(back);
            if (in_back >= 0)
                match = front.size() + in_back;
        }
    }
    if (match < 0)
        return hit;

    // One pass over the bytes before the match; before the gap the unit count is already known.
    UnitCount before;
    if (match <= front.size()) {
        before = count_units_and_breaks(front.first(match));
    } else {
        before = count_units_and_breaks(back.first(match - front.size()));
        before.units += gap_units_;
        before.breaks += count_line_breaks(front);
    }
    hit.position = before.units;
    // A break is already one of the units, so adding the breaks makes each count two. For "b" in
    // 61 0D 0A 62 the position is 2 and the offset 3.
    hit.offset = before.units + before.breaks;
    hit.length = count_units(pattern);
    return hit;
}

} // namespace zarvik

namespace zarvik {

qsizetype DocumentText::logical_index_in(const QByteArrayMatcher &matcher, qsizetype pattern_size,
                                         qsizetype from) const
{
    // Front, seam and back are tried in text order, so the first hit is the earliest one.
    const auto [front, back] = utf8_crlf_spans();
    if (from < front.size()) {
        const qsizetype in_front = matcher.indexIn(front, from);
        if (in_front >= 0)
            return in_front;
        // A match may straddle the gap: the seam holds the front's last bytes and the back's first.
        const qsizetype seam_start = std::max(from, front.size() - (pattern_size - 1));
        if (pattern_size > 1 && seam_start < front.size() && !back.isEmpty()) {
            QByteArray seam;
            seam.append(front.sliced(seam_start));
            seam.append(back.first(std::min(pattern_size - 1, back.size())));
            const qsizetype in_seam = matcher.indexIn(seam);
            if (in_seam >= 0)
                return seam_start + in_seam;
        }
    }
    // 0 when the search began in the front, as the whole back is then still ahead.
    const qsizetype back_from = std::max<qsizetype>(0, from - front.size());
    if (back_from >= back.size())
        return -1;
    const qsizetype in_back = matcher.indexIn(back, back_from);
    return in_back < 0 ? -1 : front.size() + in_back;
}

qsizetype DocumentText::find_from(QStringView needle, qsizetype from) const
{
    if (needle.isEmpty())
        return -1;
    from = std::clamp<qsizetype>(from, 0, total_units_);
    QByteArray pattern;
    append_utf8_crlf(needle, pattern);
    const QByteArrayMatcher matcher(pattern);
    // This also stores the starting place, so repeating the search from the same position need not
    // count up to it again.
    const qsizetype from_byte = logical_byte(from);
    const qsizetype match = logical_index_in(matcher, pattern.size(), from_byte);
    if (match < 0)
        return -1;
    // Units between the start and the match, counted from the nearer of the start point and the gap.
    const auto [front, back] = utf8_crlf_spans();
    // When the match lies behind the gap and the start before it, the units up to the gap are
    // known already: with gap_units_ at 50 and 7 units from the gap to the match, the position is
    // 57 wherever the search began.
    qsizetype position = 0;
    if (match <= front.size())
        position = from + count_units(front.sliced(from_byte, match - from_byte));
    else if (from_byte >= front.size())
        position = from + count_units(back.sliced(from_byte - front.size(), match - from_byte));
    else
        position = gap_units_ + count_units(back.first(match - front.size()));
    // A following search usually starts at or just after this match, and logical_byte() can then
    // count from here.
    known_match_ = {revision_, position, match};
    return position;
}

} // namespace zarvik
