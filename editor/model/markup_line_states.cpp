// The start states of a document's lines, kept up to date lazily, with resume points inside long lines.
#include "editor/model/markup_line_states.h"

#include <algorithm>

namespace zarvik {

namespace {

constexpr quint8 unknown_state = 0x7F;
constexpr quint8 dirty_bit = 0x80;
constexpr quint8 state_bits = 0x7F;

} // namespace

MarkupLineStates::MarkupLineStates(LineText line_text, qsizetype line_count)
    : m_line_text(std::move(line_text))
{
    reset(line_count);
}

void MarkupLineStates::reset(qsizetype line_count)
{
    m_states.assign(size_t(std::max(line_count, qsizetype(1))), unknown_state);
    m_states[0] = MarkupState{}.packed();
    m_known = 1;
    for (LongLine &entry : m_long_lines)
        entry = {};
}

void MarkupLineStates::lines_changed(qsizetype first, qsizetype removed, qsizetype inserted, qsizetype column)
{
    const qsizetype count = line_count();
    first = std::clamp(first, qsizetype(0), count - 1);
    removed = std::clamp(removed, qsizetype(0), count - first);
    inserted = std::max(inserted, qsizetype(0));
    if (removed == 0 && inserted == 0)
        return;
    if (count - removed + inserted < 1) {
        reset(1);
        return;
    }
    for (LongLine &entry : m_long_lines) {
        if (entry.line < first)
            continue;
        if (entry.line >= first + removed) {
            entry.line += inserted - removed;
        } else if (entry.line == first && removed > 0 && inserted > 0) {
            // A step reads a few characters past its end: keep the points well before the change.
            const auto kept =
                std::find_if(entry.points.begin() + 1, entry.points.end(), [column](MarkupPoint point) {
                    return point.position + markup_resume_margin > column;
                });
            entry.points.erase(kept, entry.points.end());
            entry.after_edit.clear();
        } else {
            entry = {};
        }
    }

    // The first line keeps its start state (the text before it is unchanged); the new lines after it are
    // unknown; the line after the block keeps its old state as a guess to compare with.
    const auto at = [this](qsizetype index) { return m_states.begin() + std::ptrdiff_t(index); };
    if (inserted == 0) {
        m_states.erase(at(first + 1), at(std::min(first + removed + 1, count)));
        if (first + removed == count) {
            // The last lines went: the line before the block is now the last.
            m_states.pop_back();
        }
    } else if (removed == 0) {
        const quint8 guess = m_states[size_t(first)];
        m_states.insert(at(first + 1), size_t(inserted), unknown_state);
        m_states[size_t(first + inserted)] = guess;
    } else {
        m_states.erase(at(first + 1), at(first + removed));
        m_states.insert(at(first + 1), size_t(inserted - 1), unknown_state);
    }
    const auto new_count = line_count();
    const qsizetype last_kept = std::min(first, new_count - 1);
    m_states[size_t(last_kept)] |= dirty_bit;

    m_known = std::min(m_known, last_kept + 1);
}

void MarkupLineStates::ensure_known(qsizetype line)
{
    line = std::min(line, line_count() - 1);
    while (m_known <= line) {
        const auto current = size_t(m_known - 1);
        const quint8 next = m_states[current + 1];
        if (!(m_states[current] & dirty_bit) && (next & state_bits) != unknown_state) {
            // The stored state was read on from this same state over this same text.
            ++m_known;
            continue;
        }
        const QStringView text = m_line_text(m_known - 1, m_buffer);
        const MarkupState start = MarkupState::from_packed(m_states[current] & state_bits);
        const quint8 end = (text.size() > long_line_step ? long_line_end_state(m_known - 1, text, start)
                                                         : markup_line_end_state(text, start))
                               .packed();
        // A state that changed breaks the chain: the stored state after it was read from the old one.
        const bool agrees = (next & state_bits) == end;
        m_states[current + 1] = quint8(end | (agrees ? (next & dirty_bit) : dirty_bit));
        m_states[current] &= state_bits;
        ++m_known;
    }
}

MarkupState MarkupLineStates::line_start_state(qsizetype line)
{
    if (line < 0 || line >= line_count())
        return {};
    ensure_known(line);
    return MarkupState::from_packed(m_states[size_t(line)] & state_bits);
}

QList<MarkupSpan> MarkupLineStates::line_spans(qsizetype line, QStringView text, qsizetype from, qsizetype to)
{
    const MarkupState start = line_start_state(line);
    from = std::max(from, qsizetype(0));
    if (from >= std::min(to, text.size()))
        return {};
    MarkupPoint resume{0, start};
    if (from >= long_line_step)
        resume = resume_point(line, text, start, from);
    return markup_spans(text, resume, from, to);
}

MarkupPoint MarkupLineStates::line_resume_point(qsizetype line, QStringView text, qsizetype from)
{
    const MarkupState start = line_start_state(line);
    if (from < long_line_step || text.size() <= long_line_step)
        return {0, start};
    return resume_point(line, text, start, std::min(from, text.size()));
}

void MarkupLineStates::line_edited(qsizetype line, qsizetype column, qsizetype removed, qsizetype inserted)
{
    if (line < 0 || line >= line_count())
        return;
    m_states[size_t(line)] |= dirty_bit;
    m_known = std::min(m_known, line + 1);
    for (LongLine &entry : m_long_lines) {
        if (entry.line != line || entry.points.empty())
            continue;
        // What was read from the end of the change on holds again wherever the new reading meets it.
        std::vector<MarkupPoint> moved;
        const qsizetype change_end = column + removed;
        for (const std::vector<MarkupPoint> *list : {&entry.points, &entry.after_edit}) {
            for (const MarkupPoint point : *list) {
                if (point.position >= change_end)
                    moved.push_back({point.position + inserted - removed, point.state});
            }
        }
        std::sort(moved.begin(), moved.end(),
                  [](MarkupPoint a, MarkupPoint b) { return a.position > b.position; });
        moved.erase(std::unique(moved.begin(), moved.end(),
                                [](MarkupPoint a, MarkupPoint b) { return a.position == b.position; }),
                    moved.end());
        entry.after_edit = std::move(moved);
        // A step reads a few characters past its end: keep the points well before the change.
        const auto kept =
            std::find_if(entry.points.begin() + 1, entry.points.end(), [column](MarkupPoint point) {
                return point.position + markup_resume_margin > column;
            });
        entry.points.erase(kept, entry.points.end());
    }
}

MarkupLineStates::LongLine &MarkupLineStates::long_line(qsizetype line, MarkupState start)
{
    LongLine *entry = nullptr;
    for (LongLine &candidate : m_long_lines) {
        if (candidate.line == line)
            entry = &candidate;
    }
    if (entry == nullptr) {
        entry = &m_long_lines[m_next_long_line];
        m_next_long_line = (m_next_long_line + 1) % m_long_lines.size();
        *entry = {};
        entry->line = line;
    }
    if (entry->points.empty() || !(entry->start == start)) {
        // The text is the same: the points read from the old start become points to meet.
        for (auto point = entry->points.rbegin(); point != entry->points.rend(); ++point) {
            if (entry->after_edit.empty() || point->position < entry->after_edit.back().position)
                entry->after_edit.push_back(*point);
        }
        entry->start = start;
        entry->points.assign(1, MarkupPoint{0, start});
    }
    return *entry;
}

// Reads on from the last point until a point lies at or past `until` (or at the line's end), leaving a
// point about every long_line_step columns.
void MarkupLineStates::extend_points(LongLine &entry, QStringView text, qsizetype until)
{
    until = std::min(until, text.size());
    std::vector<MarkupPoint> &ahead = entry.after_edit;
    while (entry.points.back().position < until) {
        const MarkupPoint last = entry.points.back();
        while (!ahead.empty() &&
               (ahead.back().position <= last.position || ahead.back().position > text.size()))
            ahead.pop_back();
        qsizetype target = last.position + long_line_step;
        if (!ahead.empty())
            target = std::min(target, ahead.back().position);
        const MarkupPoint point = markup_advance(text, last, target);
        m_long_line_columns_read += point.position - last.position;
        while (!ahead.empty() && ahead.back().position < point.position)
            ahead.pop_back();
        if (!ahead.empty() && ahead.back().position == point.position && ahead.back().state == point.state) {
            entry.points.insert(entry.points.end(), ahead.rbegin(), ahead.rend());
            ahead.clear();
        } else {
            entry.points.push_back(point);
        }
    }
}

MarkupPoint MarkupLineStates::resume_point(qsizetype line, QStringView text, MarkupState start,
                                           qsizetype from)
{
    LongLine &entry = long_line(line, start);
    extend_points(entry, text, from);
    const auto after =
        std::upper_bound(entry.points.begin(), entry.points.end(), from,
                         [](qsizetype column, MarkupPoint point) { return column < point.position; });
    return *(after - 1);
}

// Reading a long line to its end leaves its resume points behind, so that after a change only the part
// from the change on is read again.
MarkupState MarkupLineStates::long_line_end_state(qsizetype line, QStringView text, MarkupState start)
{
    LongLine &entry = long_line(line, start);
    extend_points(entry, text, text.size());
    return markup_state_after_line_break(entry.points.back().state);
}

} // namespace zarvik
