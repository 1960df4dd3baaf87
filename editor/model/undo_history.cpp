// Undo steps of the editor control and the rules that group edits into them.
#include "editor/model/undo_history.h"

namespace zarvik {

void UndoHistory::record(EditStep step, EditCause cause)
{
    // Redo steps hold positions in the text as undo left it, which this edit changes.
    redo_.clear();
    EditStep *last = open_ && !undo_.empty() && last_cause_ == cause ? &undo_.back() : nullptr;
    bool joined = false;
    if (last) {
        switch (cause) {
        case EditCause::Typing:
            // "ab" typed at 5 ends at 7, so a character at 7 joins. One typed over a selection has
            // `removed` set and starts a step.
            if (step.removed.isEmpty() && last->position + last->added.size() == step.position) {
                last->added += step.added;
                joined = true;
            }
            break;
        case EditCause::Backspace:
            // After "c" is removed at 7, removing "b" at 6 joins (6 + 1 == 7), giving "bc" at 6.
            // The caret and anchor stay those of the first edit.
            if (step.added.isEmpty() && step.position + step.removed.size() == last->position) {
                last->removed.prepend(step.removed);
                last->position = step.position;
                joined = true;
            }
            break;
        case EditCause::Delete:
            if (step.added.isEmpty() && step.position == last->position) {
                last->removed += step.removed;
                joined = true;
            }
            break;
        case EditCause::LineBreak:
        case EditCause::Insertion:
            break;
        }
    }
    if (!joined)
        undo_.push_back(std::move(step));
    last_cause_ = cause;
    open_ = cause == EditCause::Typing || cause == EditCause::Backspace || cause == EditCause::Delete;
}

void UndoHistory::clear()
{
    undo_.clear();
    redo_.clear();
    open_ = false;
}

std::optional<EditStep> UndoHistory::undo()
{
    // `last_cause_` describes the step just taken back, not the one now on top, so the next edit
    // must not join by it.
    open_ = false;
    if (undo_.empty())
        return std::nullopt;
    redo_.push_back(std::move(undo_.back()));
    undo_.pop_back();
    // A copy, since the step itself stays here for redo().
    return redo_.back();
}

std::optional<EditStep> UndoHistory::redo()
{
    open_ = false;
    if (redo_.empty())
        return std::nullopt;
    undo_.push_back(std::move(redo_.back()));
    redo_.pop_back();
    return undo_.back();
}

} // namespace zarvik
