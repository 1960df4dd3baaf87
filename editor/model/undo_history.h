// The editor control's own undo and redo, step by step, and which edits one step holds: a burst of typing at
// one place, a run of Backspaces or Deletes; a caret move, a line break, an insertion and a save point each
// end a step. Distinct from the window's one-step Undo (edit_history).
#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace zarvik {

// One edit: `removed` at `position` was replaced by `added`; the selection before it, which undo restores.
struct EditStep
{
    qsizetype position = 0;
    QString removed;
    QString added;
    qsizetype caret_before = 0;
    qsizetype anchor_before = 0;
};

// What made an edit; it decides whether the edit joins the step before it.
enum class EditCause {
    Typing,    // a typed character (also over a selection)
    LineBreak, // Enter: a step of its own, joined to neither side
    Backspace,
    Delete,
    Insertion, // paste, snippet, drop, cut, a screen reader's edit, undo's own replacement
};

class UndoHistory
{
public:
    // Records an edit and drops what could be redone. Typing joins the typing step before it when it goes on
    // where that ended; a Backspace joins Backspaces that ended where it starts, a Delete Deletes at its
    // position; only while the group is open.
    void record(EditStep step, EditCause cause);
    // Ends the open group: the next edit starts a step of its own.
    void end_group() { open_ = false; }
    void clear();

    bool can_undo() const { return !undo_.empty(); }
    bool can_redo() const { return !redo_.empty(); }
    std::size_t undo_count() const { return undo_.size(); }
    // The step to take back (put its `removed` in place of its `added`), now on the redo list; none when
    // there is nothing to undo. Ends the group.
    std::optional<EditStep> undo();
    // The step to do again (put its `added` in place of its `removed`), back on the undo list.
    std::optional<EditStep> redo();

private:
    std::vector<EditStep> undo_;
    std::vector<EditStep> redo_;
    EditCause last_cause_ = EditCause::Insertion;
    bool open_ = false;
};

} // namespace zarvik
