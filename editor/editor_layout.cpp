// Horizontal positions of the editor's lines from cached advances.
#include "editor/editor_layout.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace {

// Lines longer than this keep their checkpoints between paints; shorter ones are summed when asked.
constexpr qsizetype long_line = 4 * zarvik::LineCheckpoints::step;

// Tab stops every so many average character widths.
constexpr int characters_per_tab = 8;

bool has_right_to_left(QStringView text)
{
    return std::any_of(text.begin(), text.end(), [](QChar unit) {
        if (unit.unicode() < 0x0590)
            return false;
        const QChar::Direction direction = unit.direction();
        return direction == QChar::DirR || direction == QChar::DirAL || direction == QChar::DirRLE ||
               direction == QChar::DirRLO || direction == QChar::DirRLI;
    });
}

} // namespace

void EditorLayout::set_font(const QFont &font)
{
    drawing_font_ = font;
    // Kerning off: a run is then drawn as wide as its characters' advances sum up to, which is what the
    // positions of the caret, the selection and a click are computed from.
    drawing_font_.setKerning(false);
    drawing_font_.setStyleStrategy(
        QFont::StyleStrategy(drawing_font_.styleStrategy() | QFont::PreferNoShaping));
    const QFontMetricsF metrics(drawing_font_);
    // A letter with combining marks is drawn shaped where a lone mark takes room of its own unshaped (the
    // monospace faces): shaped, the marks stand on the letter. Elsewhere the face's own zero-width marks,
    // drawn unshaped, already stand on their letters, and shaping is not to be trusted: with DejaVu Sans,
    // Qt's shaping puts a stress mark on a Cyrillic letter a line or more away from it.
    const bool marks_take_room = metrics.horizontalAdvance(QStringLiteral("a\u0301")) >
                                 metrics.horizontalAdvance(QLatin1Char('a')) + 0.5;
    cluster_font_ = marks_take_room ? font : drawing_font_;
    cluster_font_.setKerning(false);
    const QFontMetricsF cluster_metrics(cluster_font_);
    line_height_ = std::max(1, int(std::ceil(metrics.lineSpacing())));
    ascent_ = int(std::ceil(metrics.ascent()));
    advances_ = std::make_unique<zarvik::CharacterAdvances>(
        [metrics, cluster_metrics](QStringView text, bool shaped) {
            if (shaped)
                return cluster_metrics.horizontalAdvance(text.toString());
            return text.size() == 1 ? metrics.horizontalAdvance(text.front())
                                    : metrics.horizontalAdvance(text.toString());
        },
        characters_per_tab * metrics.averageCharWidth());
    clear();
}

void EditorLayout::clear()
{
    long_lines_.clear();
    bidi_lines_.clear();
    widest_ = 0;
}

const QTextLayout *EditorLayout::bidi_layout(qsizetype line) const
{
    const qsizetype start = buffer_.line_start(line);
    const qsizetype length = buffer_.line_end(line) - start;
    if (length == 0 || length > long_line)
        return nullptr;
    if (auto found = bidi_lines_.find(line); found != bidi_lines_.end())
        return found->second.get();
    const QStringView text = buffer_.view(start, length);
    if (!has_right_to_left(text))
        return nullptr;
    auto layout = std::make_unique<QTextLayout>(text.toString(), drawing_font_);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(Qt::LeftToRight); // the page's lines start at the left, whatever they hold
    option.setTabStopDistance(advances_->tab_distance());
    layout->setTextOption(option);
    layout->beginLayout();
    QTextLine text_line = layout->createLine();
    text_line.setPosition(QPointF(0, 0));
    layout->endLayout();
    return bidi_lines_.emplace(line, std::move(layout)).first->second.get();
}

void EditorLayout::before_change(qsizetype position, qsizetype removed, bool lines_change)
{
    const qsizetype line = buffer_.line_of(position);
    if (lines_change) {
        long_lines_.clear();
        bidi_lines_.clear();
    } else {
        if (auto found = long_lines_.find(line); found != long_lines_.end())
            found->second.invalidate_from(position - buffer_.line_start(line));
        bidi_lines_.erase(line);
    }
    if (removed > 0)
        widest_ = 0; // the widest line may have shrunk: measured again from what is shown
}

zarvik::LineCheckpoints *EditorLayout::checkpoints_for(qsizetype line, qsizetype length) const
{
    if (length <= long_line)
        return nullptr;
    return &long_lines_[line];
}

double EditorLayout::x_of(qsizetype line, qsizetype column) const
{
    if (const QTextLayout *bidi = bidi_layout(line))
        return bidi->lineAt(0).cursorToX(int(column));
    const qsizetype start = buffer_.line_start(line);
    const qsizetype length = buffer_.line_end(line) - start;
    const QStringView text = buffer_.view(start, length);
    if (zarvik::LineCheckpoints *checkpoints = checkpoints_for(line, length))
        return checkpoints->x_of(text, column, *advances_);
    return advances_->advance(text, 0, std::clamp<qsizetype>(column, 0, length), 0);
}

qsizetype EditorLayout::column_at(qsizetype line, double x) const
{
    if (const QTextLayout *bidi = bidi_layout(line))
        return bidi->lineAt(0).xToCursor(x);
    const qsizetype start = buffer_.line_start(line);
    const qsizetype length = buffer_.line_end(line) - start;
    const QStringView text = buffer_.view(start, length);
    if (zarvik::LineCheckpoints *checkpoints = checkpoints_for(line, length))
        return checkpoints->column_at(text, x, *advances_);
    return advances_->column_at(text, 0, length, 0, x);
}

double EditorLayout::line_extent(qsizetype line) const
{
    if (const QTextLayout *bidi = bidi_layout(line))
        return bidi->lineAt(0).naturalTextWidth();
    const qsizetype start = buffer_.line_start(line);
    const qsizetype length = buffer_.line_end(line) - start;
    const QStringView text = buffer_.view(start, length);
    if (zarvik::LineCheckpoints *checkpoints = checkpoints_for(line, length))
        return checkpoints->estimated_width(text, *advances_);
    return advances_->advance(text, 0, length, 0);
}

double EditorLayout::widest(qsizetype first, qsizetype last, qsizetype also)
{
    double widest = widest_;
    auto measure = [this, &widest](qsizetype line) {
        const qsizetype length = buffer_.line_end(line) - buffer_.line_start(line);
        const double extent = line_extent(line);
        if (length <= long_line)
            widest_ = std::max(widest_, extent);
        widest = std::max(widest, extent);
    };
    for (qsizetype line = first; line <= last; ++line)
        measure(line);
    measure(also);
    return widest;
}
