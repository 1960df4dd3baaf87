// The editor's layout cache: the font's measures, per-character advances and the checkpoints of long lines,
// from which the x of a column and the column at an x are found without shaping a line.
#pragma once

#include "editor/model/editor_document.h"
#include "editor/model/line_geometry.h"
#include "editor/model/text_buffer.h"

#include <QFont>
#include <QTextLayout>
#include <memory>
#include <unordered_map>

class EditorLayout : public zarvik::DocumentObserver
{
public:
    explicit EditorLayout(const zarvik::TextBuffer &buffer) : buffer_(buffer) {}

    // Measures `font` again and drops every cached position. Tab stops are eight average character widths.
    void set_font(const QFont &font);
    // The font the text is drawn in: `font` with kerning and shaping off, so a run is as wide as its
    // characters' advances sum up to.
    const QFont &drawing_font() const { return drawing_font_; }
    // The font a character with combining marks is drawn in: shaped, so the marks take their places on it,
    // and as wide as the advances of the character and its marks sum up to.
    const QFont &cluster_font() const { return cluster_font_; }
    int line_height() const { return line_height_; }
    int ascent() const { return ascent_; }
    double tab_distance() const { return advances_->tab_distance(); }
    const zarvik::CharacterAdvances &advances() const { return *advances_; }

    double x_of(qsizetype line, qsizetype column) const;
    qsizetype column_at(qsizetype line, double x) const;
    // A line's width for the scroll bar: exact for a short line, as far as known for a long one.
    double line_extent(qsizetype line) const;
    // The widest of the lines from `first` to `last` and of `also`: short lines are remembered once
    // measured, long ones asked again as their known part grows.
    double widest(qsizetype first, qsizetype last, qsizetype also);

    // A line of ordinary length with right-to-left text is laid out whole, as a standard control lays it out
    // (bidirectional order, shaping): positions and painting then come from this layout; null for any other
    // line, which keeps the summed advances (a very long line among them).
    const QTextLayout *bidi_layout(qsizetype line) const;

    // Before the buffer changes at `position` (`removed` units, breaks among them or added when
    // `lines_change`): drops what the change makes stale.
    void before_change(qsizetype position, qsizetype removed, bool lines_change);
    // The whole text was replaced.
    void clear();
    // As the document's observer: drops what a change makes stale, everything when the text is replaced.
    void document_about_to_change(const zarvik::DocumentChange &change) override
    {
        before_change(change.position, change.removed, change.lines_change);
    }
    void document_reset() override { clear(); }

private:
    zarvik::LineCheckpoints *checkpoints_for(qsizetype line, qsizetype length) const;

    const zarvik::TextBuffer &buffer_;
    QFont drawing_font_;
    QFont cluster_font_;
    int line_height_ = 1;
    int ascent_ = 1;
    std::unique_ptr<zarvik::CharacterAdvances> advances_;
    // Checkpoints of the long lines only; short lines are summed on the spot.
    mutable std::unordered_map<qsizetype, zarvik::LineCheckpoints> long_lines_;
    double widest_ = 0; // of the short lines measured so far
    mutable std::unordered_map<qsizetype, std::unique_ptr<QTextLayout>> bidi_lines_;
};
