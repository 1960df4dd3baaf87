// Horizontal positions in a line of text from per-character advances, so that the x of a column and the
// column at an x are found without shaping the line; long lines keep checkpoints so a far position is cheap.
#pragma once

#include <QChar>
#include <QStringView>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

namespace zarvik {

// Whether the UTF-16 unit may begin a combining mark: false for Latin, Greek and Cyrillic letters without
// asking the character tables, true for a high surrogate (its pair may be one).
inline bool may_be_combining_mark(char16_t unit)
{
    if (unit < 0x0300 || (unit >= 0x0370 && unit < 0x0483) || (unit >= 0x048A && unit < 0x0591))
        return false;
    return QChar::isHighSurrogate(unit) || QChar::isMark(char32_t(unit));
}

// Whether the character at `index` of `line` is a combining mark (an accent, a vowel sign, a variation
// selector), which is drawn together with the character before it; never true of a low surrogate.
inline bool is_combining_mark(QStringView line, qsizetype index)
{
    const char16_t unit = line[index].unicode();
    if (!may_be_combining_mark(unit))
        return false;
    if (QChar::isHighSurrogate(unit))
        return index + 1 < line.size() && line[index + 1].isLowSurrogate() &&
               QChar::isMark(QChar::surrogateToUcs4(unit, line[index + 1].unicode()));
    return QChar::isMark(char32_t(unit));
}

// The units of the character at `index`: two for a surrogate pair, else one.
inline qsizetype character_units(QStringView line, qsizetype index)
{
    return line[index].isHighSurrogate() && index + 1 < line.size() && line[index + 1].isLowSurrogate() ? 2
                                                                                                        : 1;
}

// Advances of single characters, measured once each through the caller's function, and tab stops every
// tab_distance from the line's start. The view draws with kerning off, so a run's width is the sum of its
// characters' advances. A combining mark is drawn shaped with the character before it, so its advance is
// its share of that pair: the pair's width less the character's, measured once for each such pair.
class CharacterAdvances
{
public:
    // Measures `text` as the view draws it: one character (one unit, or a surrogate pair) alone, or with
    // `shaped` a cluster drawn shaped as one piece (a character and a combining mark, or a mark alone).
    using Measure = std::function<double(QStringView text, bool shaped)>;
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
    // The advance of the combining mark `mark` at `index`, in the context of the character before it.
    double mark_advance(QStringView line, qsizetype index, char32_t mark) const;

    Measure measure_;
    double tab_distance_;
    // By UTF-16 unit: unmeasured (-1), a combining mark (in_context) or the advance.
    mutable std::vector<float> basic_;
    mutable std::unordered_map<char32_t, float> supplementary_; // in_context for a mark
    // A mark's advance by the character before it (high 32 bits, none_before at a line's start or after a
    // tab) and the mark.
    mutable std::unordered_map<std::uint64_t, float> marks_;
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
