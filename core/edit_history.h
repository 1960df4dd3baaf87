// The editor's bookkeeping: the change counter that drives autosave and the two snapshots behind one-step
// Undo. The snapshots are kept as the last change's delta against the live text, so a keystroke costs
// no copy of the document; a whole text is materialised only when Undo, New or a caller asks for it.
#pragma once

#include "core/document_text.h"

#include <QString>
#include <optional>

namespace zarvik {

inline constexpr int autosave_interval = 25;
// Besides every 25th change, the recovery copy is written once typing has paused this long with changes
// not yet in it, and at once after a change larger than one typed character (a paste, a cut, a snippet).
inline constexpr int recovery_pause_milliseconds = 2000;

// One change notification: `removed` (the old text of the range) was replaced by `added` units at `position`.
struct TextChange
{
    qsizetype position = 0;
    QString removed;
    qsizetype added = 0;
};

// Whether the recovery copy is written at once after `change`: it removed or added more than one typed
// character could (two UTF-16 units, a character outside the basic plane).
inline bool copy_at_once_after(const TextChange &change)
{
    return change.removed.size() + change.added > 2;
}

// What Undo must do to the editor: either edit one range (fast path) or replace the whole text.
struct UndoPlan
{
    bool whole_text = false;
    qsizetype position = 0; // range edit: replace `length` units at `position` by `text`
    qsizetype length = 0;
    QString text;                 // the range's new text, or the whole new text
    bool changes_nothing = false; // the target equals the editor's text: no notification will follow
    bool nothing_to_undo = false; // the document has had no change since it was opened or made new
};

class EditHistory
{
public:
    int change_count() const { return change_count_; }

    // Records a change notification after `live` has taken the change. Returns true when this is the
    // 25th notification since the last autosave: the caller writes the recovery file. The counter then
    // restarts at 0 whatever the write's outcome, so autosave keeps working after a failed write.
    bool note_change(const TextChange &change);

    // Before the editor is cleared without a notification (New): the snapshots keep what they hold.
    void detach_from(const DocumentText &live);

    // A document of its own has come in (Open, New): Undo gives back nothing of the text before it, until
    // this document's first change. The counter goes on.
    void start_document();

    // The snapshots as whole texts ("\n" line breaks); previous_text is empty until the first change, and the
    // live text itself after start_document until the next.
    QString current_text(const DocumentText &live) const;
    QString previous_text(const DocumentText &live) const;

    // How to put previous_text into the editor.
    UndoPlan undo_plan(const DocumentText &live) const;

private:
    enum class Kind { Empty, Stored, Delta, Nothing };
    int change_count_ = 0;
    // current_text: the live text unless detached by New.
    std::optional<QString> detached_current_;
    // previous_text: stored whole, or the live text with the last change reverted.
    Kind previous_kind_ = Kind::Empty;
    QString previous_stored_;
    TextChange last_change_;
};

} // namespace zarvik
