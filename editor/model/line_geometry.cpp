// Sums of character advances with tab stops, and the per-line checkpoints over them.
#include "editor/model/line_geometry.h"

#include <algorithm>
#include <cmath>

namespace zarvik {

namespace {

// basic_ and supplementary_ hold this for a combining mark, whose advance depends on what it stands on.
constexpr float in_context = -2.0F;
// The character before a mark at a line's start or after a tab: the mark is drawn on its own.
constexpr std::uint64_t none_before = 0xFFFFFFFFU;

} // namespace

CharacterAdvances::CharacterAdvances(Measure measure, double tab_distance)
    : measure_(std::move(measure)), tab_distance_(tab_distance > 0 ? tab_distance : 1.0), basic_(65536, -1.0F)
{
}

double CharacterAdvances::next_tab_stop(double x) const
{
    // A small tolerance so that an x a rounding error short of a stop still jumps to the following one.
    return (std::floor(x / tab_distance_ + 1e-6) + 1.0) * tab_distance_;
}

double CharacterAdvances::unit_advance(QStringView line, qsizetype index) const
{
    const QChar unit = line[index];
    if (unit.isHighSurrogate() && index + 1 < line.size() && line[index + 1].isLowSurrogate()) {
        const char32_t code = QChar::surrogateToUcs4(unit, line[index + 1]);
        auto found = supplementary_.find(code);
        if (found == supplementary_.end())
            found = supplementary_
                        .emplace(code, QChar::isMark(code) ? in_context
                                                           : float(measure_(line.mid(index, 2), false)))
                        .first;
        return found->second == in_context ? mark_advance(line, index, code) : found->second;
    }
    if (unit.isLowSurrogate() && index > 0 && line[index - 1].isHighSurrogate())
        return 0.0;
    float &cached = basic_[unit.unicode()];
    if (cached == in_context)
        return mark_advance(line, index, unit.unicode());
    if (cached < 0) {
        if (unit.isMark()) {
            cached = in_context;
            return mark_advance(line, index, unit.unicode());
        }
        cached = float(measure_(line.mid(index, 1), false));
    }
    return cached;
}

double CharacterAdvances::mark_advance(QStringView line, qsizetype index, char32_t mark) const
{
    // The character before: the base the mark stands on, or a mark before it on the same base.
    qsizetype before = index;
    if (before > 0 && line[before - 1] != u'\t') {
        --before;
        if (before > 0 && line[before].isLowSurrogate() && line[before - 1].isHighSurrogate())
            --before;
    }
    const QStringView previous = line.mid(before, index - before);
    std::uint64_t key = none_before;
    if (previous.size() == 2)
        key = QChar::surrogateToUcs4(previous[0], previous[1]);
    else if (previous.size() == 1)
        key = previous[0].unicode();
    key = key << 32U | mark;
    auto found = marks_.find(key);
    if (found == marks_.end()) {
        // Shaped, a mark usually takes no room on its base; a monospace face may give it a cell alone.
        const qsizetype mark_units = mark > 0xFFFF ? 2 : 1;
        const double with_mark = measure_(line.mid(before, index + mark_units - before), true);
        const double without = previous.isEmpty() ? 0.0 : measure_(previous, true);
        found = marks_.emplace(key, float(with_mark - without)).first;
    }
    return found->second;
}

double CharacterAdvances::advance(QStringView line, qsizetype from, qsizetype to, double start) const
{
    double x = start;
    const char16_t *units = line.utf16();
    const float *table = basic_.data();
    for (qsizetype i = from; i < to; ++i) {
        // The common case first: a measured character that is no tab and no half of a pair.
        const char16_t unit = units[i];
        if (unit != u'\t' && (unit < 0xD800 || unit >= 0xE000) && table[unit] >= 0) {
            x += table[unit];
            continue;
        }
        if (unit == u'\t')
            x = next_tab_stop(x);
        else
            x += unit_advance(line, i);
    }
    return x;
}

qsizetype CharacterAdvances::column_at(QStringView line, qsizetype from, qsizetype to, double start,
                                       double x) const
{
    double left = start;
    for (qsizetype i = from; i < to; ++i) {
        if (line[i].isLowSurrogate() && i > from && line[i - 1].isHighSurrogate())
            continue;
        const qsizetype units =
            (line[i].isHighSurrogate() && i + 1 < to && line[i + 1].isLowSurrogate()) ? 2 : 1;
        const double right = line[i] == u'\t' ? next_tab_stop(left) : left + unit_advance(line, i);
        // The boundary nearer to x: the character's middle decides.
        if (x < (left + right) / 2)
            return i;
        left = right;
        i += units - 1;
    }
    return to;
}

void LineCheckpoints::extend_to(QStringView line, qsizetype checkpoint, const CharacterAdvances &advances)
{
    checkpoint = std::min(checkpoint, line.size() / step);
    while (qsizetype(x_.size()) <= checkpoint) {
        const qsizetype from = (qsizetype(x_.size()) - 1) * step;
        x_.push_back(advances.advance(line, from, from + step, x_.back()));
    }
}

double LineCheckpoints::x_of(QStringView line, qsizetype column, const CharacterAdvances &advances)
{
    column = std::clamp<qsizetype>(column, 0, line.size());
    const qsizetype checkpoint = column / step;
    extend_to(line, checkpoint, advances);
    return advances.advance(line, checkpoint * step, column, x_[size_t(checkpoint)]);
}

qsizetype LineCheckpoints::column_at(QStringView line, double x, const CharacterAdvances &advances)
{
    // Checkpoints are filled while they stay left of x; the column is then found in the last stretch.
    while (x_.back() <= x && (qsizetype(x_.size()) - 1) * step + step <= line.size())
        extend_to(line, qsizetype(x_.size()), advances);
    const auto after = std::upper_bound(x_.begin(), x_.end(), x);
    const qsizetype checkpoint = std::max<qsizetype>(0, qsizetype(after - x_.begin()) - 1);
    const qsizetype from = checkpoint * step;
    return advances.column_at(line, from, line.size(), x_[size_t(checkpoint)], x);
}

double LineCheckpoints::estimated_width(QStringView line, const CharacterAdvances &advances)
{
    if (x_.size() == 1)
        extend_to(line, 1, advances);
    const qsizetype known = (qsizetype(x_.size()) - 1) * step;
    if (known + step > line.size())
        return width(line, advances);
    return x_.back() + double(line.size() - known) * (x_.back() / double(known));
}

void LineCheckpoints::invalidate_from(qsizetype column)
{
    // Checkpoint k covers the units before k * step; those at or after the column's stretch are stale.
    const qsizetype keep = std::max<qsizetype>(1, column / step + 1);
    if (qsizetype(x_.size()) > keep)
        x_.resize(size_t(keep));
}

} // namespace zarvik
