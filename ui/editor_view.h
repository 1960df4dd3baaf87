// The editor control: a plain-text view that draws the document from its own buffer and lays out only what
// is on the screen, so a page of one 10 MB line costs what a short page costs.
#pragma once

#include "core/line_geometry.h"
#include "core/markup_colouring.h"
#include "core/text_buffer.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QFont>
#include <QPoint>
#include <QString>
#include <memory>
#include <unordered_map>
#include <vector>

class QAccessibleInterface;
class QMenu;
class QMimeData;

class EditorView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit EditorView(QWidget *parent = nullptr);
    ~EditorView() override;

    const zarvik::TextBuffer &buffer() const { return buffer_; }
    // Storage made ready for edits away from the interface thread; the text shown stays the same.
    bool take_prepared(zarvik::TextBuffer::Prepared prepared)
    {
        return buffer_.take_prepared(std::move(prepared));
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
    // surrogate pair.
    void set_selection(qsizetype anchor, qsizetype position);
    void set_caret(qsizetype position) { set_selection(position, position); }
    void ensure_caret_visible();
    // The caret's rectangle in viewport coordinates, and the one it would have at `position`.
    QRect caret_rect() const { return position_rect(caret_); }
    QRect position_rect(qsizetype position) const;
    // The position nearest to a point of the viewport.
    qsizetype position_at(QPoint viewport_point) const;

    void cut();
    void copy() const;
    void paste();
    void select_all();
    // The control's own undo and redo, step by step; distinct from the window's one-step Undo.
    void undo();
    void redo();
    bool can_undo() const { return !undo_steps_.empty(); }
    bool can_redo() const { return !redo_steps_.empty(); }

    bool is_modified() const { return modified_; }
    void set_modified(bool modified);
    // Tab stops every `distance` pixels (default: eight spaces).
    void set_tab_stop_distance(double distance);
    double tab_stop_distance() const;

    // Colours the markup of the lines shown (on by default); off, the text is drawn in the palette's colour.
    void set_markup_colouring(bool on);
    bool markup_colouring() const { return colouring_ != nullptr; }
    // What the colouring has read so far; null while it is off.
    const zarvik::MarkupColouring *colouring() const { return colouring_.get(); }

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

signals:
    // After every change of the text: `removed` at `position` was replaced by `added` ("\n" line breaks).
    void text_changed(qsizetype position, const QString &removed, const QString &added);
    void selection_changed();
    void modification_changed(bool modified);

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
    struct EditStep
    {
        qsizetype position = 0;
        QString removed;
        QString added;
        qsizetype caret_before = 0;
        qsizetype anchor_before = 0;
        bool typing = false; // consecutive typed characters merge into one step
    };
    enum class Record { Undo, Redo, Nothing };

    // The one place the text changes: edits the buffer, the geometry caches and the scroll bars, and emits.
    void replace_range(qsizetype position, qsizetype removed, const QString &added, bool typing = false,
                       Record record = Record::Undo);
    void type_text(const QString &text);
    void move_caret(qsizetype position, bool keep_anchor);
    bool handle_shortcut_key(QKeyEvent *event);
    bool is_handled_shortcut(QKeyEvent *event) const;
    void delete_backward(bool word);
    void delete_forward(bool word);

    // Geometry: per-line horizontal positions and the scroll offsets.
    double x_of(qsizetype line, qsizetype column) const;
    qsizetype column_at(qsizetype line, double x) const;
    // A line's width for the scroll bar: exact for a short line, as far as known for a long one.
    double line_extent(qsizetype line) const;
    zarvik::LineCheckpoints *checkpoints_for(qsizetype line, qsizetype length) const;
    void reset_geometry();
    void update_scroll_bars();
    int line_height() const { return line_height_; }
    int visible_lines() const;
    qsizetype first_visible_line() const;
    qsizetype word_start(qsizetype position) const;
    qsizetype word_end(qsizetype position) const;
    qsizetype previous_position(qsizetype position) const;
    qsizetype next_position(qsizetype position) const;
    void vertical_move(qsizetype lines, bool keep_anchor);
    void restart_blink();
    void update_caret();
    void selection_moved(qsizetype old_caret, qsizetype old_anchor);
    void paint_line(QPainter &painter, qsizetype line, int y, double left, double right);
    QMimeData *selection_mime() const;
    void start_drag();
    QMenu *make_context_menu();
    std::unique_ptr<zarvik::MarkupColouring> make_colouring();

    zarvik::TextBuffer buffer_;
    std::unique_ptr<zarvik::MarkupColouring> colouring_;
    qsizetype caret_ = 0;
    qsizetype anchor_ = 0;
    double preferred_x_ = -1; // kept across Up/Down/PageUp/PageDown
    bool modified_ = false;

    std::vector<EditStep> undo_steps_;
    std::vector<EditStep> redo_steps_;

    std::unique_ptr<zarvik::CharacterAdvances> advances_;
    // Checkpoints of the long lines only; short lines are summed on the spot.
    mutable std::unordered_map<qsizetype, zarvik::LineCheckpoints> long_lines_;
    double widest_ = 0; // of the short lines measured so far
    double tab_characters_ = 8;
    double tab_distance_ = -1; // set explicitly, or from tab_characters_ spaces
    int line_height_ = 1;
    int ascent_ = 1;
    static constexpr int margin = 4;

    QBasicTimer blink_timer_;
    bool caret_shown_ = true;
    QString preedit_;

    // Mouse state: a press in the selection may start a drag; a drag selects from the press's anchor.
    QPoint press_point_;
    bool press_in_selection_ = false;
    bool selecting_ = false;
    bool word_selecting_ = false;
    qsizetype drop_position_ = -1;
    bool dropped_inside_ = false;
    QFont drawing_font_;
};

// Screen readers (and tests) read and set the view's text, caret and selection through this.
QAccessibleInterface *editor_view_accessible(const QString &class_name, QObject *object);
