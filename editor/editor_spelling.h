// Spell checking in the editor control: the unknown words of the shown part of a line, found once per line
// and kept until the line is edited, and the wavy line drawn under each.
#pragma once

#include "editor/model/editor_document.h"
#include "editor/model/markup_line_states.h"
#include "editor/model/spell_line_cache.h"
#include "editor/model/spell_text.h"
#include "editor/model/word_checker.h"

#include <QColor>
#include <QList>
#include <QStringView>
#include <functional>
#include <memory>

class QPainter;

// Observes the document from its making to its end: each edit drops the verdicts of the lines it touched.
class EditorSpelling : public zarvik::DocumentObserver
{
public:
    EditorSpelling(std::shared_ptr<zarvik::WordChecker> checker, zarvik::EditorDocument &document);
    ~EditorSpelling() override;
    EditorSpelling(const EditorSpelling &) = delete;
    EditorSpelling &operator=(const EditorSpelling &) = delete;

    zarvik::WordChecker &checker() { return *checker_; }

    // The unknown words of `line` (text `text`) that overlap the columns [from, to). A short line is checked
    // whole, a long one only around those columns. `states` gives the lines' start states (the view's).
    QList<zarvik::SpellWord> unknown_words(qsizetype line, QStringView text, qsizetype from, qsizetype to,
                                           zarvik::MarkupLineStates &states);

    // The edits, as the line states get them.
    void line_edited(qsizetype line, qsizetype column, qsizetype removed, qsizetype inserted);
    void lines_changed(qsizetype first, qsizetype removed, qsizetype inserted, qsizetype column);
    void reset();
    void document_changed(const zarvik::DocumentChange &change, const QString &removed_text,
                          const QString &added) override
    {
        zarvik::tell_line_store(*this, change, removed_text, added);
    }
    void document_reset() override { reset(); }
    // The word at the caret while it is being typed is not checked (it is not a word yet, and asking the
    // dictionaries at every key would slow typing): typing and Backspace at `column` of `line` say where.
    void set_typing(qsizetype line, qsizetype column);
    // The caret left the word typed, or another kind of edit came: that word's line is checked again when
    // painted. Returns the line (-1 when nothing was being typed), for the caller to paint.
    qsizetype end_typing();
    // A word was skipped or added: every line is checked again.
    void forget_results() { cache_.clear(); }

private:
    std::shared_ptr<zarvik::WordChecker> checker_;
    zarvik::EditorDocument &document_;
    zarvik::SpellLineCache cache_;
    qsizetype typing_line_ = -1;
    qsizetype typing_column_ = -1;
};

inline const QColor spelling_underline_colour{0xE0, 0x10, 0x10};

// A wavy red line under the text from viewport x `left` to `right`, its middle at y `y`.
void paint_spelling_underline(QPainter &painter, double left, double right, double y);
