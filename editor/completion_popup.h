// The completion list under the editor's caret: element names after "<", attribute names inside a start tag,
// filtered as the name is typed. A child of the editor control, so the keys stay with the control.
#pragma once

#include "editor/model/tag_structure.h"

#include <QListWidget>

class EditorView;

class CompletionPopup : public QListWidget
{
    Q_OBJECT
public:
    // The view's list, made on first use (switched off).
    static CompletionPopup *for_view(EditorView *view);

    // Off, the list never opens; switching off closes it.
    void set_enabled(bool on);
    bool enabled() const { return enabled_; }
    // Puts the chosen name in, closes the list.
    void accept_current();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit CompletionPopup(EditorView *view);
    // Reads the place at the caret again: `may_open` after typing, otherwise only an open list follows.
    void refresh(bool may_open);
    void place_under_caret();

    EditorView *view_;
    zarvik::CompletionContext context_;
    bool enabled_ = false;
    bool accepting_ = false;
};
