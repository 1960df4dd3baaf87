// The editor's document: the one store of its text (the UTF-16 buffer and its line index), the markup's line
// states, the undo steps, the revision and the modified flag. Every change goes through it and is announced
// once to its observers (the view's layout cache and painting, the spelling marks, screen readers).
#pragma once

#include "editor/model/markup_line_states.h"
#include "editor/model/text_buffer.h"
#include "editor/model/undo_history.h"

#include <QString>
#include <QtGlobal>
#include <vector>

namespace zarvik {

// One replacement of the text, as observers are told of it.
struct DocumentChange
{
    qsizetype position = 0;
    qsizetype removed = 0;     // units replaced
    qsizetype line = 0;        // the line of `position`, which the change starts in
    qsizetype column = 0;      // `position` in that line
    bool lines_change = false; // line breaks are removed or added
    EditCause cause = EditCause::Insertion;
    qsizetype caret_before = 0; // the caret and anchor the change was made from (what undo brings back)
    qsizetype anchor_before = 0;
};

// Tells a store kept per line (the line states, the spelling verdicts) of a change that has been made:
// within one line, or as lines replaced.
template <typename Store>
void tell_line_store(Store &store, const DocumentChange &change, const QString &removed_text,
                     const QString &added)
{
    const qsizetype removed_breaks = removed_text.count(u'\n');
    const qsizetype added_breaks = added.count(u'\n');
    if (removed_breaks == 0 && added_breaks == 0)
        store.line_edited(change.line, change.column, removed_text.size(), added.size());
    else
        store.lines_changed(change.line, removed_breaks + 1, added_breaks + 1, change.column);
}

class EditorDocument;

// What a part that keeps something derived from the text hears. Each call comes once per change, in the
// order the observers were given (lower `order` first, then as added).
class DocumentObserver
{
public:
    virtual ~DocumentObserver() = default;
    // The text is about to change as `change` says; the buffer still holds the old text.
    virtual void document_about_to_change(const DocumentChange &change) { Q_UNUSED(change); }
    // The change was made: `removed_text` gave way to `added` ("\n" line breaks); the line states know.
    virtual void document_changed(const DocumentChange &change, const QString &removed_text,
                                  const QString &added)
    {
        Q_UNUSED(change);
        Q_UNUSED(removed_text);
        Q_UNUSED(added);
    }
    // The whole text is about to be replaced (loading), and was.
    virtual void document_about_to_reset() {}
    virtual void document_reset() {}
    virtual void modified_changed(bool modified) { Q_UNUSED(modified); }
};

class EditorDocument
{
public:
    EditorDocument();
    EditorDocument(const EditorDocument &) = delete;
    EditorDocument &operator=(const EditorDocument &) = delete;

    const TextBuffer &buffer() const { return buffer_; }
    // The tokenizer's state at each line's start, read on demand: what the colouring draws, the tag rules
    // and the spell checking read. Told of every edit (which costs little while unread).
    MarkupLineStates &line_states() { return line_states_; }
    const MarkupLineStates &line_states() const { return line_states_; }
    UndoHistory &history() { return history_; }
    const UndoHistory &history() const { return history_; }

    // Observers are not owned; one removes itself before it goes.
    void add_observer(DocumentObserver *observer, int order = 0);
    void remove_observer(DocumentObserver *observer);

    // Replaces `removed` units at `position` by `added` (normalized breaks), tells the line states and the
    // observers, records an undo step unless `record` is false, and marks the document modified. Returns the
    // text removed.
    QString replace(qsizetype position, qsizetype removed, const QString &added, EditCause cause, bool record,
                    qsizetype caret_before, qsizetype anchor_before);
    // Replaces the whole text as loading does: the line states and the undo steps start afresh; the modified
    // flag is the caller's.
    void assign(QString text);
    // Storage made ready for edits away from the interface thread; the text stays the same.
    bool take_prepared(TextBuffer::Prepared prepared) { return buffer_.take_prepared(std::move(prepared)); }

    // Counts every change of the text (a replacement or an assignment).
    quint64 revision() const { return revision_; }
    bool is_modified() const { return modified_; }
    // Clearing the flag is a save point: the next edit starts an undo step of its own.
    void set_modified(bool modified);

private:
    struct Observer
    {
        DocumentObserver *observer = nullptr;
        int order = 0;
    };
    template <typename Call> void tell(Call call)
    {
        // Copied: an observer may add or remove observers while it is told.
        const std::vector<Observer> observers = observers_;
        for (const Observer &entry : observers)
            call(*entry.observer);
    }

    TextBuffer buffer_;
    MarkupLineStates line_states_;
    UndoHistory history_;
    std::vector<Observer> observers_;
    quint64 revision_ = 0;
    bool modified_ = false;
};

} // namespace zarvik
