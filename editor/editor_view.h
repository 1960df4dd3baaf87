// The editor control: a plain-text view that draws the document from its own buffer and lays out only what
// is on the screen, so a page of one 10 MB line costs what a short page costs.
#pragma once

#include "editor/editor_layout.h"
#include "editor/model/editor_document.h"
#include "editor/model/markup_line_states.h"
#include "editor/model/spell_text.h"
#include "editor/model/tag_structure.h"
#include "editor/model/text_buffer.h"
#include "editor/model/undo_history.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QList>
#include <QPoint>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class EditorSpelling;
class QAccessibleInterface;
class QMenu;
class QMimeData;
namespace zarvik {
class WordChecker;
} // namespace zarvik

// The view observes its document: it hears each change once, as the layout cache, the spelling marks and
// screen readers do, and keeps its caret, scroll bars and painting to it.
class EditorView : public QAbstractScrollArea, private zarvik::DocumentObserver
{
    Q_OBJECT
public:
    explicit EditorView(QWidget *parent = nullptr);
    ~EditorView() override;

    const zarvik::TextBuffer &buffer() const { return buffer_; }
    // The text, its line states, undo steps, revision and modified flag.
    const zarvik::EditorDocument &document() const { return document_; }
    // Storage made ready for edits away from the interface thread; the text shown stays the same.
    bool take_prepared(zarvik::TextBuffer::Prepared prepared)
    {
        return document_.take_prepared(std::move(prepared));
    }
    QString text() const { return buffer_.text(); }
    qsizetype length() const { return buffer_.length(); }
    qsizetype line_count() const { return buffer_.line_count(); }
    // Replaces the whole text as loading does: one change, the caret at the start, the own undo emptied; the
    // modified flag is the caller's.
    void set_text(const QString &text);
    // The same without a change notification, for a caller that reports the change itself.
    void assign_text(QString text);
    // Replaces the selection (or inserts at the caret) by `text` as one change and one undo step; the caret
    // ends after it.
    void insert_text(const QString &text);

    qsizetype caret_position() const { return caret_; }
    qsizetype anchor_position() const { return anchor_; }
    bool has_selection() const { return caret_ != anchor_; }
    qsizetype selection_start() const { return std::min(caret_, anchor_); }
    qsizetype selection_end() const { return std::max(caret_, anchor_); }
    QString selected_text() const
    {
        return buffer_.mid(selection_start(), selection_end() - selection_start());
    }
    // Selects from `anchor` to `position` (the caret); positions are clamped to the text and never split a
    // surrogate pair. A caller's position may stand inside a cluster (undo and the page check need that);
    // the keys and the mouse keep to cluster boundaries.
    void set_selection(qsizetype anchor, qsizetype position);
    void set_caret(qsizetype position) { set_selection(position, position); }
    void ensure_caret_visible() { ensure_visible(caret_); }
    // Scrolls so that `position` is shown; the caret stays.
    void ensure_visible(qsizetype position);
    // The caret's rectangle in viewport coordinates (inside text being composed, where its cursor is), and
    // the one a position has.
    QRect caret_rect() const;
    QRect position_rect(qsizetype position) const;
    // The position nearest to a point of the viewport, on a cluster boundary.
    qsizetype position_at(QPoint viewport_point) const;
    // The start of the cluster under a point (the one a double click means).
    qsizetype cluster_at(QPoint viewport_point) const;
    const EditorLayout &layout() const { return layout_; }

    void cut();
    void copy() const;
    void paste();
    void select_all();
    // The control's own undo and redo, step by step; distinct from the window's one-step Undo.
    void undo();
    void redo();
    bool can_undo() const { return document_.history().can_undo(); }
    bool can_redo() const { return document_.history().can_redo(); }

    bool is_modified() const { return document_.is_modified(); }
    // Clearing the flag is a save point: the next edit starts an undo step of its own.
    void set_modified(bool modified);
    // Tab stops: every eight average character widths of the font.
    double tab_stop_distance() const { return layout_.tab_distance(); }

    // Colours the markup of the lines shown (on by default); off, the text is drawn in the palette's colour.
    void set_markup_colouring(bool on);
    bool markup_colouring() const { return colouring_on_; }
    // What the colouring has read so far; null while it is off.
    const zarvik::MarkupLineStates *colouring() const
    {
        return colouring_on_ ? &document_.line_states() : nullptr;
    }

    // Tags (editor_view_tags.cpp). The tag whose name holds the caret and its partner, which are highlighted
    // while the markup is coloured; none elsewhere, and none while text is selected.
    const std::optional<zarvik::TagPair> &partner_tags() const { return partner_; }
    // Whether the partner is looked for at all (on by default; off, as a benchmark's reference).
    void set_partner_highlight(bool on);
    // Moves the caret to the same place in the partner's name (coloured or not); false (nothing moves) when
    // there is none.
    bool go_to_partner_tag();
    // Inserts at the caret the end tag of the innermost element open there, as one change; false when none.
    bool close_open_tag();
    // When on, typing ">" that ends a start tag of a non-void element brings its end tag after the caret, in
    // the same change (off by default).
    void set_auto_close_tags(bool on) { auto_close_tags_ = on; }
    bool auto_close_tags() const { return auto_close_tags_; }
    // What completion may offer at the caret (nothing while text is selected), and putting a chosen name in
    // place of its typed prefix as one change: an attribute as name="" with the caret between the quotes.
    zarvik::CompletionContext completion_context_at_caret();
    void accept_completion(const zarvik::CompletionContext &context, const QString &name);
    // Underlines the unknown words of the lines shown, and offers replacements for one in the context menu;
    // null turns it off, and the same checker again has every line asked about anew
    // (editor_view_spelling.cpp).
    void set_spell_checker(std::shared_ptr<zarvik::WordChecker> checker);
    bool spell_checking() const { return spelling_ != nullptr; }
    // The unknown word at `position` (or ending there), its start and length in positions of the text.
    std::optional<zarvik::SpellWord> unknown_word_at(qsizetype position);
    // The unknown words of `line` that overlap its columns [from, to), in order, their starts columns of the
    // line; a long line is checked only around those columns. None while checking is off.
    QList<zarvik::SpellWord> unknown_words_in_line(qsizetype line, qsizetype from, qsizetype to);

    // Where a middle click takes its text from: the X primary selection unless a caller (a test on a platform
    // without one) says otherwise.
    void set_primary_selection_source(std::function<QString()> source);

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

signals:
    // After every change of the text: `removed` at `position` was replaced by `added` ("\n" line breaks).
    void text_changed(qsizetype position, const QString &removed, const QString &added);
    void selection_changed();
    void modification_changed(bool modified);
    // "Добавить в словарь" took `word` as right: the window adds it to the personal word list's file.
    void personal_word_added(const QString &word);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    class ChangeSignals;
    enum class Record { Undo, Nothing };
    // What a mouse drag extends by: after a click characters, a double click words, a triple click lines.
    enum class SelectionUnit { Character, Word, Line };

    // The one place the text changes: the document makes the change and tells its observers, the view among
    // them (document_changed below).
    void replace_range(qsizetype position, qsizetype removed, const QString &added,
                       zarvik::EditCause cause = zarvik::EditCause::Insertion, Record record = Record::Undo);
    void type_text(const QString &text, zarvik::EditCause cause = zarvik::EditCause::Typing);
    void move_caret(qsizetype position, bool keep_anchor);
    // Keys (editor_view_keys.cpp): whether the key table has the key, and doing what it says.
    bool is_handled_key(const QKeyEvent *event) const;
    bool run_key(const QKeyEvent *event);
    void delete_backward(bool word);
    void delete_forward(bool word);

    void update_scroll_bars();
    int visible_lines() const;
    qsizetype first_visible_line() const;
    void vertical_move(qsizetype lines, bool keep_anchor);
    void restart_blink();
    void update_caret();
    void selection_moved(qsizetype old_caret, qsizetype old_anchor);
    double preedit_cursor_x() const;
    // Mouse (editor_view_mouse.cpp): the selection a drag to `position` makes in the current unit.
    void drag_selection_to(qsizetype position);
    void autoscroll_step();
    QMimeData *selection_mime() const;
    void start_drag();
    QMenu *make_context_menu();
    // The document's observer: what an edit repaints, the caret after it, the scroll bars.
    void document_about_to_change(const zarvik::DocumentChange &change) override;
    void document_changed(const zarvik::DocumentChange &change, const QString &removed_text,
                          const QString &added) override;
    void document_reset() override;
    void modified_changed(bool modified) override;
    // The states the tag rules read: the colouring's, or while it is off a copy of their own.
    zarvik::MarkupLineStates &tag_states();
    std::optional<zarvik::TagPair> partner_at_caret();
    void update_partner();
    void update_tag_lines(const std::optional<zarvik::TagPair> &pair);
    QString typed_with_end_tag(const QString &text);
    // The spelling part of the context menu, for the word at `position`, before the menu's own items.
    void add_spelling_items(QMenu *menu, qsizetype position);

    zarvik::EditorDocument document_;
    const zarvik::TextBuffer &buffer_ = document_.buffer();
    EditorLayout layout_{buffer_};
    // What the edit being made repaints, found before the document changes.
    struct PendingEdit
    {
        bool line_only = false;
        bool states_drawn = false;
        qsizetype first_line = 0;
        zarvik::MarkupState next_line_before;
    } pending_;
    // Screen readers' events and the change signals, told after the view has followed the change.
    std::unique_ptr<zarvik::DocumentObserver> announcer_;
    std::unique_ptr<ChangeSignals> change_signals_;
    bool colouring_on_ = true;
    std::optional<zarvik::TagPair> partner_;
    bool auto_close_tags_ = false;
    bool partner_highlight_ = true;
    std::unique_ptr<EditorSpelling> spelling_;
    qsizetype caret_ = 0;
    qsizetype anchor_ = 0;
    double preferred_x_ = -1; // kept across Up/Down/PageUp/PageDown
    static constexpr int margin = 4;

    QBasicTimer blink_timer_;
    bool caret_shown_ = true;
    QString preedit_;
    qsizetype preedit_cursor_ = 0; // in preedit_

    // Mouse state: a press in the selection may start a drag; a drag selects from the press's unit.
    QPoint press_point_;
    bool press_in_selection_ = false;
    bool selecting_ = false;
    SelectionUnit unit_ = SelectionUnit::Character;
    qsizetype unit_start_ = 0; // the word or line first selected, which a drag keeps
    qsizetype unit_end_ = 0;
    QBasicTimer triple_click_timer_; // running for the double-click interval after a double click
    QPoint triple_click_point_;
    QBasicTimer autoscroll_timer_; // while a drag's pointer is beyond the viewport's edge
    QPoint drag_point_;
    qsizetype drop_position_ = -1;
    bool dropped_inside_ = false;
    std::function<QString()> primary_selection_;
};

// Screen readers (and tests) read and set the view's text, caret and selection through this.
QAccessibleInterface *editor_view_accessible(const QString &class_name, QObject *object);
// Whether a screen reader listens: the platform's state, followed as one comes and goes.
bool editor_accessibility_listening();
// Tells screen readers of each change of `view`'s document (editor_accessible.cpp).
std::unique_ptr<zarvik::DocumentObserver> make_editor_announcer(EditorView *view);
