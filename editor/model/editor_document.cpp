// The editor's document: one text store, told of each change once, which it passes on to its observers.
#include "editor/model/editor_document.h"

#include <algorithm>

namespace zarvik {

EditorDocument::EditorDocument()
    : line_states_(
          // The states read lines one at a time; the view given is used before the next line is asked for.
          [this](qsizetype line, QString &) {
              const qsizetype start = buffer_.line_start(line);
              return buffer_.view(start, buffer_.line_end(line) - start);
          },
          1)
{
}

void EditorDocument::add_observer(DocumentObserver *observer, int order)
{
    const auto after = std::find_if(observers_.begin(), observers_.end(),
                                    [order](const Observer &entry) { return entry.order > order; });
    observers_.insert(after, {observer, order});
}

void EditorDocument::remove_observer(DocumentObserver *observer)
{
    std::erase_if(observers_, [observer](const Observer &entry) { return entry.observer == observer; });
}

QString EditorDocument::replace(qsizetype position, qsizetype removed, const QString &added, EditCause cause,
                                bool record, qsizetype caret_before, qsizetype anchor_before)
{
    DocumentChange change;
    change.position = position;
    change.removed = removed;
    change.line = buffer_.line_of(position);
    change.column = position - buffer_.line_start(change.line);
    change.lines_change = added.contains(u'\n') || buffer_.line_of(position + removed) != change.line;
    change.cause = cause;
    change.caret_before = caret_before;
    change.anchor_before = anchor_before;
    tell([&change](DocumentObserver &observer) { observer.document_about_to_change(change); });

    QString removed_text = buffer_.replace(position, removed, added);
    tell_line_store(line_states_, change, removed_text, added);
    if (record)
        history_.record({position, removed_text, added, caret_before, anchor_before}, cause);
    ++revision_;
    // Modified first: what observers do on a change sees the flag as it stands after it.
    set_modified(true);
    tell([&](DocumentObserver &observer) { observer.document_changed(change, removed_text, added); });
    return removed_text;
}

void EditorDocument::assign(QString text)
{
    tell([](DocumentObserver &observer) { observer.document_about_to_reset(); });
    buffer_.assign(std::move(text));
    line_states_.reset(buffer_.line_count());
    history_.clear();
    ++revision_;
    tell([](DocumentObserver &observer) { observer.document_reset(); });
}

void EditorDocument::set_modified(bool modified)
{
    if (!modified)
        history_.end_group(); // a save point
    if (modified_ == modified)
        return;
    modified_ = modified;
    tell([modified](DocumentObserver &observer) { observer.modified_changed(modified); });
}

} // namespace zarvik
