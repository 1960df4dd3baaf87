// Change counting and one-step Undo snapshots.
#include "core/edit_history.h"

namespace zarvik {

bool EditHistory::note_change(const TextChange &change)
{
    bool autosave_due = false;
    // The 25th call since the last wrap returns true and sets the count back to 0, so the 50th is
    // the next.
    if (++change_count_ == autosave_interval) {
        autosave_due = true;
        change_count_ = 0;
    }
    // previous_text := current_text; current_text := the editor's text.
    if (detached_current_) {
        // After a detach the live text no longer leads back to the old one, so the detached text
        // itself becomes the previous text and the change is not kept.
        previous_kind_ = Kind::Stored;
        previous_stored_ = std::move(*detached_current_);
        detached_current_.reset();
    } else {
        // The delta can be reverted only against the live text as this change left it, so every
        // later edit must be reported here too.
        previous_kind_ = Kind::Delta;
        previous_stored_.clear();
        last_change_ = change;
    }
    return autosave_due;
}

void EditHistory::detach_from(const DocumentText &live)
{
    // A second call must not overwrite the held text with an editor that may already be cleared.
    if (detached_current_)
        return;
    // A delta needs the live text to be read back, so it is made whole while that text is still
    // there.
    if (previous_kind_ == Kind::Delta) {
        previous_stored_ = previous_text(live);
        previous_kind_ = Kind::Stored;
        last_change_ = {};
    }
    detached_current_ = live.text();
}

void EditHistory::start_document()
{
    detached_current_.reset();
    previous_kind_ = Kind::Nothing;
    previous_stored_.clear();
    last_change_ = {};
}

QString EditHistory::current_text(const DocumentText &live) const
{
    return detached_current_ ? *detached_current_ : live.text();
}

QString EditHistory::previous_text(const DocumentText &live) const
{
    switch (previous_kind_) {
    case Kind::Empty:
        return {};
    case Kind::Nothing:
        return current_text(live);
    case Kind::Stored:
        return previous_stored_;
    case Kind::Delta:
        break;
    }
    // With live "abXYc" and a change at 2 that removed "q" and added 2 units, this gives "ab" +
    // "q" + "c".
    const qsizetype position = last_change_.position;
    QString text = live.mid(0, position);
    text += last_change_.removed;
    text += live.mid(position + last_change_.added, live.length());
    return text;
}

UndoPlan EditHistory::undo_plan(const DocumentText &live) const
{
    UndoPlan plan;
    if (previous_kind_ == Kind::Nothing) {
        plan.changes_nothing = true;
        plan.nothing_to_undo = true;
        return plan;
    }
    if (previous_kind_ == Kind::Delta && !detached_current_) {
        plan.position = last_change_.position;
        plan.length = last_change_.added;
        plan.text = last_change_.removed;
        // Lengths are compared first, so the range is copied out only when they match.
        plan.changes_nothing =
            plan.length == plan.text.size() && live.mid(plan.position, plan.length) == plan.text;
        return plan;
    }
    plan.whole_text = true;
    plan.text = previous_text(live);
    plan.length = live.length();
    plan.changes_nothing = plan.text.size() == live.length() && live.text() == plan.text;
    return plan;
}

} // namespace zarvik
