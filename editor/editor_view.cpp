// The editor control's text, caret and selection, its edits and their notifications (to the window and to
// screen readers), scrolling, painting and the caret's blinking. The keys and their commands (the clipboard,
// the control's own undo) are in editor_view_keys.cpp, the mouse in editor_view_mouse.cpp, the lines'
// geometry in editor_layout, their painting in editor_renderer.
#include "editor/editor_view.h"

#include "editor/editor_renderer.h"
#include "editor/editor_spelling.h"
#include "editor/model/text_boundaries.h"

#include <QAccessible>
#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QTimerEvent>

#include <algorithm>
#include <cmath>

// The change signals, sent after the view and screen readers have followed a change.
class EditorView::ChangeSignals : public zarvik::DocumentObserver
{
public:
    explicit ChangeSignals(EditorView &view) : view_(view) {}
    void document_changed(const zarvik::DocumentChange &change, const QString &removed_text,
                          const QString &added) override
    {
        view_.update_partner();
        emit view_.text_changed(change.position, removed_text, added);
        emit view_.selection_changed();
    }
    void document_reset() override { emit view_.selection_changed(); }

private:
    EditorView &view_;
};

EditorView::EditorView(QWidget *parent) : QAbstractScrollArea(parent)
{
    static const bool factory_installed = [] {
        QAccessible::installFactory(editor_view_accessible);
        return true;
    }();
    Q_UNUSED(factory_installed);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    viewport()->setCursor(Qt::IBeamCursor);
    setBackgroundRole(QPalette::Base);
    viewport()->setBackgroundRole(QPalette::Base);
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setSingleStep(1);
    layout_.set_font(font());
    update_scroll_bars();
    // The layout cache and the spelling marks first, then the view, then screen readers and the signals.
    document_.add_observer(&layout_, 0);
    document_.add_observer(this, 1);
    announcer_ = make_editor_announcer(this);
    document_.add_observer(announcer_.get(), 2);
    change_signals_ = std::make_unique<ChangeSignals>(*this);
    document_.add_observer(change_signals_.get(), 3);
    primary_selection_ = [] {
        const QClipboard *clipboard = QGuiApplication::clipboard();
        return clipboard->supportsSelection() ? clipboard->text(QClipboard::Selection) : QString();
    };
}

EditorView::~EditorView()
{
    // The spelling marks leave the document on their own; the others are told no more.
    document_.remove_observer(&layout_);
    document_.remove_observer(this);
    document_.remove_observer(announcer_.get());
    document_.remove_observer(change_signals_.get());
}

void EditorView::set_markup_colouring(bool on)
{
    if (on == markup_colouring())
        return;
    colouring_on_ = on;
    update_partner();
    viewport()->update();
}

void EditorView::set_primary_selection_source(std::function<QString()> source)
{
    primary_selection_ = std::move(source);
}

// ---- Text and caret ---------------------------------------------------------------------------------

void EditorView::set_text(const QString &text)
{
    const QString normalized = zarvik::TextBuffer::normalized_breaks(text);
    QString removed = buffer_.text();
    assign_text(normalized);
    emit text_changed(0, removed, normalized);
}

void EditorView::assign_text(QString text)
{
    document_.assign(std::move(text));
}

void EditorView::document_reset()
{
    partner_.reset();
    caret_ = anchor_ = 0;
    preferred_x_ = -1;
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    update_scroll_bars();
    viewport()->update();
}

void EditorView::insert_text(const QString &text)
{
    replace_range(selection_start(), selection_end() - selection_start(),
                  zarvik::TextBuffer::normalized_breaks(text));
    ensure_caret_visible();
}

void EditorView::type_text(const QString &text, zarvik::EditCause cause)
{
    const qsizetype typed_end = selection_start() + text.size();
    const QString typed = typed_with_end_tag(text);
    replace_range(selection_start(), selection_end() - selection_start(),
                  zarvik::TextBuffer::normalized_breaks(typed), cause);
    if (typed.size() != text.size())
        set_caret(typed_end); // between the start tag and the end tag it brought
    ensure_caret_visible();
}

void EditorView::replace_range(qsizetype position, qsizetype removed, const QString &added,
                               zarvik::EditCause cause, Record record)
{
    document_.replace(position, removed, added, cause, record == Record::Undo, caret_, anchor_);
}

void EditorView::document_about_to_change(const zarvik::DocumentChange &change)
{
    const qsizetype line = change.line;
    // An edit inside one shown line, with no selection beyond it, repaints that line alone, unless it
    // changes how the lines after it are coloured (a comment or a quoted value opened or closed).
    const qsizetype first = first_visible_line();
    pending_.first_line = first;
    pending_.line_only = !change.lines_change && line >= first && line < first + visible_lines() &&
                         drop_position_ < 0 && selection_start() >= buffer_.line_start(line) &&
                         selection_end() <= buffer_.line_end(line);
    const bool typing =
        change.cause == zarvik::EditCause::Typing || change.cause == zarvik::EditCause::Backspace;
    if (spelling_ && !typing) {
        // The word typed before, on another line, is checked now: that line is painted too.
        const qsizetype typed_line = spelling_->end_typing();
        pending_.line_only = pending_.line_only && (typed_line < 0 || typed_line == line);
    }
    // Whether the lines after this one now read otherwise (a comment opened) is known from the states, read
    // only when something drawn depends on them.
    pending_.states_drawn = colouring_on_ || spelling_;
    if (pending_.line_only && pending_.states_drawn)
        pending_.next_line_before = document_.line_states().line_start_state(line + 1);
}

void EditorView::document_changed(const zarvik::DocumentChange &change, const QString &, const QString &added)
{
    const qsizetype line = change.line;
    bool line_only = pending_.line_only;
    if (line_only && pending_.states_drawn)
        line_only = document_.line_states().line_start_state(line + 1) == pending_.next_line_before;
    caret_ = anchor_ = change.position + added.size();
    if (spelling_ &&
        (change.cause == zarvik::EditCause::Typing || change.cause == zarvik::EditCause::Backspace)) {
        const qsizetype caret_line = buffer_.line_of(caret_);
        spelling_->set_typing(caret_line, caret_ - buffer_.line_start(caret_line));
    }
    preferred_x_ = -1;
    update_scroll_bars(); // a scroll it causes repaints everything
    if (line_only)
        viewport()->update(0, int(line - pending_.first_line) * layout_.line_height(), viewport()->width(),
                           layout_.line_height());
    else
        viewport()->update();
    restart_blink();
}

void EditorView::set_selection(qsizetype anchor, qsizetype position)
{
    const qsizetype old_caret = caret_;
    const qsizetype old_anchor = anchor_;
    auto clamp = [this](qsizetype at) {
        at = std::clamp<qsizetype>(at, 0, buffer_.length());
        if (at > 0 && at < buffer_.length() && buffer_.at(at).isLowSurrogate() &&
            buffer_.at(at - 1).isHighSurrogate())
            --at;
        return at;
    };
    anchor_ = clamp(anchor);
    caret_ = clamp(position);
    preferred_x_ = -1;
    selection_moved(old_caret, old_anchor);
}

void EditorView::move_caret(qsizetype position, bool keep_anchor)
{
    set_selection(keep_anchor ? anchor_ : position, position);
    ensure_caret_visible();
}

void EditorView::selection_moved(qsizetype old_caret, qsizetype old_anchor)
{
    if (old_caret == caret_ && old_anchor == anchor_)
        return;
    // A caret moved by hand ends the undo step being typed: typing elsewhere is undone on its own.
    document_.history().end_group();
    update_partner();
    if (spelling_) {
        // The word typed is finished: it is checked, and its line painted with the verdict.
        const qsizetype typed_line = spelling_->end_typing();
        const qsizetype first = first_visible_line();
        if (typed_line >= first && typed_line < first + visible_lines() + 1)
            viewport()->update(0, int(typed_line - first) * layout_.line_height(), viewport()->width(),
                               layout_.line_height());
    }
    if (old_caret == old_anchor && caret_ == anchor_) {
        // Only the caret moved: repaint its old and new places, nothing else.
        viewport()->update(position_rect(old_caret).adjusted(-2, 0, 2, 0));
        viewport()->update(caret_rect().adjusted(-2, 0, 2, 0));
    } else {
        viewport()->update();
    }
    restart_blink();
    if (editor_accessibility_listening()) {
        if (std::minmax(old_caret, old_anchor) != std::minmax(caret_, anchor_)) {
            QAccessibleTextSelectionEvent selection(this, int(selection_start()), int(selection_end()));
            selection.setCursorPosition(int(caret_));
            QAccessible::updateAccessibility(&selection);
        }
        if (old_caret != caret_) {
            QAccessibleTextCursorEvent cursor(this, int(caret_));
            QAccessible::updateAccessibility(&cursor);
        }
    }
    emit selection_changed();
}

void EditorView::set_modified(bool modified)
{
    document_.set_modified(modified);
}

void EditorView::modified_changed(bool modified)
{
    emit modification_changed(modified);
}

// ---- Geometry and scrolling ------------------------------------------------------------------------

int EditorView::visible_lines() const
{
    return std::max(1, viewport()->height() / layout_.line_height());
}

qsizetype EditorView::first_visible_line() const
{
    return verticalScrollBar()->value();
}

void EditorView::update_scroll_bars()
{
    const int shown = visible_lines();
    QScrollBar *vertical = verticalScrollBar();
    vertical->setRange(0, int(std::max<qsizetype>(0, buffer_.line_count() - shown)));
    vertical->setPageStep(shown);
    // The width is known for the lines measured so far (those shown and the caret's): it grows as more
    // are shown, as a wider line comes into view. A long line counts as far as it is known (see
    // estimated_width): opening a 10 MB line sums no advances beyond what is shown.
    const qsizetype first = first_visible_line();
    const qsizetype last = std::min(buffer_.line_count() - 1, first + shown);
    const double widest = layout_.widest(first, last, buffer_.line_of(caret_));
    QScrollBar *horizontal = horizontalScrollBar();
    const int page = viewport()->width();
    const int overflow = int(std::ceil(widest)) + 2 * margin + 2 - page;
    // A line wider than the view may scroll up to a quarter of the view past its end, and the range stays
    // while the end is within reach and no more lies beyond it. Typing at the end of a long line then
    // scrolls, and changes the bar, once in so many characters rather than at every key: each scroll
    // repaints the whole view, each change of the range the bar.
    const int slack = (page - 2 * margin - 2) / 4; // a quarter of the width ensure_visible counts
    int maximum = 0;
    if (overflow > 0) {
        maximum = horizontal->maximum();
        if (maximum < overflow || maximum > overflow + slack)
            maximum = overflow + slack;
    }
    horizontal->setRange(0, maximum);
    horizontal->setPageStep(std::max(1, page));
}

QRect EditorView::position_rect(qsizetype position) const
{
    const qsizetype line = buffer_.line_of(position);
    const double x = layout_.x_of(line, position - buffer_.line_start(line));
    const int left = int(std::floor(x)) - horizontalScrollBar()->value() + margin;
    const int top = int(line - first_visible_line()) * layout_.line_height();
    return {left, top, 1, layout_.line_height()};
}

double EditorView::preedit_cursor_x() const
{
    if (preedit_.isEmpty())
        return 0;
    return QFontMetricsF(layout_.drawing_font()).horizontalAdvance(preedit_.left(preedit_cursor_));
}

QRect EditorView::caret_rect() const
{
    return position_rect(caret_).translated(int(std::round(preedit_cursor_x())), 0);
}

qsizetype EditorView::position_at(QPoint viewport_point) const
{
    const qsizetype line = std::clamp<qsizetype>(
        first_visible_line() + qsizetype(std::floor(double(viewport_point.y()) / layout_.line_height())), 0,
        buffer_.line_count() - 1);
    const double x = viewport_point.x() + horizontalScrollBar()->value() - margin;
    const qsizetype start = buffer_.line_start(line);
    const qsizetype position = start + layout_.column_at(line, x);
    // Inside a cluster (a letter and its accents): the nearer of the cluster's two ends.
    const qsizetype before = zarvik::grapheme_boundary_at_or_before(buffer_, position);
    if (before == position)
        return position;
    const qsizetype after = zarvik::next_grapheme_boundary(buffer_, before);
    const double x_before = layout_.x_of(line, before - start);
    const double x_after = layout_.x_of(line, after - start);
    return x - x_before <= x_after - x ? before : after;
}

void EditorView::ensure_visible(qsizetype position)
{
    const qsizetype line = buffer_.line_of(position);
    QScrollBar *vertical = verticalScrollBar();
    const int shown = visible_lines();
    if (line < vertical->value())
        vertical->setValue(int(line));
    else if (line >= vertical->value() + shown)
        vertical->setValue(int(line - shown + 1));
    // The position's x first: on a long line it extends what is known of the line's width.
    const double x = layout_.x_of(line, position - buffer_.line_start(line));
    update_scroll_bars();
    QScrollBar *horizontal = horizontalScrollBar();
    const int width = viewport()->width() - 2 * margin - 2;
    if (x < horizontal->value())
        horizontal->setValue(std::max(0, int(x) - width / 4));
    else if (x > horizontal->value() + width)
        horizontal->setValue(int(std::ceil(x)) - width + width / 4);
}

void EditorView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    update_scroll_bars();
}

void EditorView::scrollContentsBy(int dx, int dy)
{
    if (dy != 0)
        update_scroll_bars(); // the lines now shown may be wider
    Q_UNUSED(dx);
    viewport()->update();
}

// ---- Painting ---------------------------------------------------------------------------------------

void EditorView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    painter.setFont(layout_.drawing_font());
    const int line_height = layout_.line_height();
    const qsizetype first = first_visible_line();
    const int scroll = horizontalScrollBar()->value();
    EditorPaintState state{buffer_,
                           layout_,
                           colouring_on_ ? &document_.line_states() : nullptr,
                           palette(),
                           selection_start(),
                           selection_end(),
                           double(margin - scroll),
                           QString(),
                           -1,
                           0.0,
                           {},
                           nullptr};
    if (partner_) {
        for (const zarvik::TagPlace *tag : {&partner_->tag, &partner_->partner}) {
            const qsizetype start = buffer_.line_start(tag->line);
            // The tag's "<" and name, with its ">" when it follows the name at once.
            qsizetype end = tag->name_end;
            if (end < buffer_.line_end(tag->line) - start && buffer_.at(start + end) == u'>')
                ++end;
            state.tag_marks.emplace_back(start + tag->start, start + end);
        }
    }
    state.spelling = spelling_.get();
    state.states = &document_.line_states();
    if (!preedit_.isEmpty()) {
        state.preedit = preedit_;
        state.preedit_position = caret_;
        state.preedit_width = QFontMetricsF(layout_.drawing_font()).horizontalAdvance(preedit_);
    }
    // Each updated rectangle on its own: a caret moved down the page and a mark on another line are small
    // rectangles far apart, whose bounding rectangle would paint every line between them.
    const bool several = event->region().rectCount() > 1;
    for (const QRect &area : event->region()) {
        if (several) // one rectangle is clipped to already
            painter.setClipRect(area);
        painter.fillRect(area, palette().color(QPalette::Base));
        const qsizetype from = first + std::max(0, area.top()) / line_height;
        const qsizetype to =
            std::min(buffer_.line_count() - 1, first + std::max(0, area.bottom()) / line_height);
        const double left = area.left() + scroll - margin;
        const double right = area.right() + 1 + scroll - margin;
        for (qsizetype line = from; line <= to; ++line)
            paint_editor_line(painter, state, line, int(line - first) * line_height, left, right);
    }
    if (several)
        painter.setClipping(false);

    const QColor text_colour = palette().color(QPalette::Text);
    if (hasFocus() && caret_shown_)
        painter.fillRect(caret_rect(), text_colour);
    if (drop_position_ >= 0)
        painter.fillRect(position_rect(drop_position_), text_colour);
}

// ---- Focus, font and the caret's blinking -----------------------------------------------------------

void EditorView::restart_blink()
{
    caret_shown_ = true;
    const int interval = QGuiApplication::styleHints()->cursorFlashTime() / 2;
    if (hasFocus() && interval > 0)
        blink_timer_.start(interval, this);
    else
        blink_timer_.stop();
    update_caret();
}

void EditorView::update_caret()
{
    // Only the caret's rectangle: blinking never lays out a line again.
    viewport()->update(caret_rect().adjusted(-2, 0, 2, 0));
}

void EditorView::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == blink_timer_.timerId()) {
        caret_shown_ = !caret_shown_;
        update_caret();
    } else if (event->timerId() == autoscroll_timer_.timerId()) {
        autoscroll_step();
    } else if (event->timerId() == triple_click_timer_.timerId()) {
        triple_click_timer_.stop();
    } else {
        QAbstractScrollArea::timerEvent(event);
    }
}

void EditorView::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    restart_blink();
}

void EditorView::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    blink_timer_.stop();
    update_caret();
}

void EditorView::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        layout_.set_font(font());
        update_scroll_bars();
        viewport()->update();
    } else if (event->type() == QEvent::PaletteChange) {
        viewport()->update();
    }
}
