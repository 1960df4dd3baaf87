// The unknown words of the shown lines: the readable words of the shown columns (core/spell_text), asked of
// the checker once per line and kept until the line changes.
#include "editor/editor_spelling.h"

#include <QImage>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace {

// A line longer than this is checked only around its shown columns, this far either side of them, so that
// scrolling a little along it finds its words checked already.
constexpr qsizetype long_line = 4096;
constexpr qsizetype long_line_reach = 512;

} // namespace

EditorSpelling::EditorSpelling(std::shared_ptr<zarvik::WordChecker> checker, zarvik::EditorDocument &document)
    : checker_(std::move(checker)), document_(document)
{
    document_.add_observer(this, 0);
}

EditorSpelling::~EditorSpelling()
{
    document_.remove_observer(this);
}

QList<zarvik::SpellWord> EditorSpelling::unknown_words(qsizetype line, QStringView text, qsizetype from,
                                                       qsizetype to, zarvik::MarkupLineStates &states)
{
    const zarvik::MarkupState start = states.line_start_state(line);
    qsizetype read_from = 0;
    qsizetype read_to = text.size();
    if (text.size() > long_line) {
        read_from = std::max(qsizetype(0), from - long_line_reach);
        read_to = std::min(text.size(), to + long_line_reach);
    }
    const QList<zarvik::SpellWord> *known = cache_.find(line, start, from, to);
    QList<zarvik::SpellWord> unknown;
    if (!known) {
        const zarvik::MarkupPoint resume =
            states.line_resume_point(line, text, std::max(qsizetype(0), read_from - zarvik::spell_context));
        const qsizetype typed = line == typing_line_ ? typing_column_ : -1;
        for (zarvik::SpellWord &word : zarvik::spell_words(text, resume, read_from, read_to)) {
            if (typed >= word.start && typed <= word.start + word.length)
                continue;
            if (!checker_->is_correct(word.text))
                unknown.append(std::move(word));
        }
        cache_.store(line, start, read_from, read_to, unknown);
    } else {
        unknown = *known;
    }
    // Only the words in the asked columns.
    unknown.removeIf([from, to](const zarvik::SpellWord &word) {
        return word.start >= to || word.start + word.length <= from;
    });
    return unknown;
}

void EditorSpelling::set_typing(qsizetype line, qsizetype column)
{
    if (typing_line_ >= 0 && typing_line_ != line)
        cache_.line_edited(typing_line_);
    typing_line_ = line;
    typing_column_ = column;
}

qsizetype EditorSpelling::end_typing()
{
    const qsizetype line = typing_line_;
    if (line >= 0)
        cache_.line_edited(line);
    typing_line_ = typing_column_ = -1;
    return line;
}

void EditorSpelling::line_edited(qsizetype line, qsizetype, qsizetype, qsizetype)
{
    cache_.line_edited(line);
}

void EditorSpelling::lines_changed(qsizetype first, qsizetype removed, qsizetype inserted, qsizetype)
{
    cache_.lines_changed(first, removed, inserted);
}

void EditorSpelling::reset()
{
    cache_.clear();
    typing_line_ = typing_column_ = -1;
}

void paint_spelling_underline(QPainter &painter, double left, double right, double y)
{
    if (right <= left)
        return;
    // One wave, 4 pixels long and 3 high, drawn once (for the screen's pixel ratio) and laid along the word
    // as a texture: a path stroked anew for every word cost a keystroke's repaint more than the checking.
    static QImage wave;
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    if (wave.isNull() || wave.devicePixelRatioF() != ratio) {
        wave = QImage(QSize(4, 3) * ratio, QImage::Format_ARGB32_Premultiplied);
        wave.setDevicePixelRatio(ratio);
        wave.fill(Qt::transparent);
        QPainter wave_painter(&wave);
        wave_painter.setRenderHint(QPainter::Antialiasing, true);
        wave_painter.setPen(QPen(spelling_underline_colour, 1.0));
        wave_painter.drawPolyline(QPolygonF({QPointF(0, 2.5), QPointF(2, 0.5), QPointF(4, 2.5)}));
    }
    const QRectF band(left, y - 1.5, right - left, 3.0);
    painter.save();
    painter.setBrushOrigin(band.topLeft());
    painter.fillRect(band, QBrush(wave));
    painter.restore();
}
