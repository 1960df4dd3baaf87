// Paints the editor's lines: the selection, the coloured runs of the shown columns, and the input method's
// text being composed, inline at the caret with the rest of the line pushed aside.
#pragma once

#include "editor/editor_layout.h"
#include "editor/model/markup_line_states.h"
#include "editor/model/text_buffer.h"

#include <QPalette>
#include <QString>
#include <utility>
#include <vector>

class EditorSpelling;
class QPainter;

struct EditorPaintState
{
    const zarvik::TextBuffer &buffer;
    const EditorLayout &layout;
    zarvik::MarkupLineStates *colouring = nullptr; // null: the palette's text colour throughout
    const QPalette &palette;
    qsizetype selection_start = 0;
    qsizetype selection_end = 0;
    double origin = 0; // the viewport x of the text's x 0
    // Text being composed, shown at `preedit_position` (-1: none), `preedit_width` wide.
    QString preedit;
    qsizetype preedit_position = -1;
    double preedit_width = 0;
    // Ranges of positions [first, second) drawn on a light background: a tag and its partner.
    std::vector<std::pair<qsizetype, qsizetype>> tag_marks;
    EditorSpelling *spelling = nullptr;         // null: no unknown words are underlined (and never in print)
    zarvik::MarkupLineStates *states = nullptr; // the lines' start states the spelling reads (with spelling)
};

// Paints `line` at viewport y `y`, only the columns between the text's x `left` and `right`.
void paint_editor_line(QPainter &painter, const EditorPaintState &state, qsizetype line, int y, double left,
                       double right);
