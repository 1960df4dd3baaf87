// Horizontal positions in a line of text from per-character advances, so that the x of a column and the
// column at an x are found without shaping the line; long lines keep checkpoints so a far position is cheap.
#pragma once

#include <QStringView>
#include <functional>
#include <unordered_map>
#include <vector>

namespace zarvik {

// Advances of single characters, measured once each through the caller's function (which sees one
// character: one unit, or a surrogate pair), and tab stops every tab_distance from the line's start.
// The view draws with kerning off, so a run's width is the sum of its characters' advances.
class CharacterAdvances
{
public:
    using Measure = std::function<double(QStringView)>;
    CharacterAdvances(Measure measure, double tab_distance);

    double tab_distance() const { return tab_distance_; }
    // The next tab stop after x (strictly after: a tab never has zero width).
    double next_tab_stop(double x) const;
    // Advance of the unit at `index` of `line`: a high surrogate carries its pair's advance, the low one
    // none; a tab's advance depends on x, so it is not handled here (callers use next_tab_stop).
    double unit_advance(QStringView line, qsizetype index) const;
    // x after the units [from, to) of `line`, which start at x `start`.
    double advance(QStringView line, qsizetype from, qsizetype to, double start) const;
    // The column in [from, to] nearest to x, the units from `from` starting at x `start`; never inside a
    // surrogate pair. An x before `start` gives `from`, one past the end `to`.
    qsizetype column_at(QStringView line, qsizetype from, qsizetype to, double start, double x) const;

private:
    Measure measure_;
    double tab_distance_;
    mutable std::vector<float> basic_; // by UTF-16 unit; negative until measured
    mutable std::unordered_map<char32_t, float> supplementary_;
};

// The checkpoints of one line: x at every `step` units, filled up to where a caller has asked. An edit in
// the line drops those after it, so typing at the end of a long line re-sums only the last stretch.
class LineCheckpoints
{
public:
    static constexpr qsizetype step = 1024;

    // x of `column` in `line`.
    double x_of(QStringView line, qsizetype column, const CharacterAdvances &advances);
    // The column nearest to x.
    qsizetype column_at(QStringView line, double x, const CharacterAdvances &advances);
    double width(QStringView line, const CharacterAdvances &advances)
    {
        return x_of(line, line.size(), advances);
    }
    // The width as far as it is known: exact once the checkpoints reach the end, before that the known part
    // plus the rest at the known part's average advance (at least one stretch is measured). Costs no sum
    // over the unknown part, so a scroll bar can be sized for a 10 MB line as it is opened.
    double estimated_width(QStringView line, const CharacterAdvances &advances);
    // The line changed from `column` on.
    void invalidate_from(qsizetype column);

private:
    void extend_to(QStringView line, qsizetype checkpoint, const CharacterAdvances &advances);
    std::vector<double> x_{0.0}; // x_[k]: x of column k * step
};

} // namespace zarvik
