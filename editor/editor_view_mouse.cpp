// The editor control's mouse: clicks by character, word and line, drags with autoscroll, the wheel,
// middle-click paste, drag and drop and the context menu.
#include "editor/editor_view.h"

#include "editor/model/text_boundaries.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDrag>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QUrl>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

// ---- Mouse ------------------------------------------------------------------------------------------

qsizetype EditorView::cluster_at(QPoint viewport_point) const
{
    const qsizetype position = position_at(viewport_point);
    const QRect here = position_rect(position);
    const qsizetype line_start = buffer_.line_start(buffer_.line_of(position));
    // The nearest boundary is right of the point: the cluster under it is the one before.
    if (position > line_start && here.left() > viewport_point.x())
        return zarvik::previous_grapheme_boundary(buffer_, position);
    return position;
}

void EditorView::mousePressEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::MiddleButton) {
        // The X primary selection goes in where the middle button is pressed.
        const QString text = primary_selection_ ? primary_selection_() : QString();
        if (!text.isEmpty()) {
            set_caret(position_at(point));
            insert_text(text);
        }
        return;
    }
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    if (triple_click_timer_.isActive() &&
        (point - triple_click_point_).manhattanLength() < QApplication::startDragDistance()) {
        // A third click selects the line with its break.
        triple_click_timer_.stop();
        const qsizetype line = buffer_.line_of(position_at(point));
        unit_ = SelectionUnit::Line;
        unit_start_ = buffer_.line_start(line);
        unit_end_ = std::min(buffer_.length(), buffer_.line_end(line) + 1);
        set_selection(unit_start_, unit_end_);
        selecting_ = true;
        press_in_selection_ = false;
        return;
    }
    const qsizetype position = position_at(point);
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    press_point_ = point;
    press_in_selection_ =
        !shift && has_selection() && position > selection_start() && position < selection_end();
    if (press_in_selection_)
        return; // a drag of the selection, or a click that places the caret on release
    move_caret(position, shift);
    selecting_ = true;
    unit_ = SelectionUnit::Character;
}

void EditorView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint point = event->position().toPoint();
    const auto [start, end] = zarvik::word_at(buffer_, cluster_at(point));
    unit_ = SelectionUnit::Word;
    unit_start_ = start;
    unit_end_ = end;
    set_selection(start, end);
    selecting_ = true;
    press_in_selection_ = false;
    triple_click_point_ = point;
    triple_click_timer_.start(QApplication::doubleClickInterval(), this);
}

void EditorView::drag_selection_to(qsizetype position)
{
    qsizetype anchor = anchor_;
    switch (unit_) {
    case SelectionUnit::Character:
        break;
    case SelectionUnit::Word: {
        // By whole words, keeping the word first selected.
        const auto [start, end] = zarvik::word_at(buffer_, position);
        const bool inside = start < position && position < end;
        if (position < unit_start_) {
            anchor = unit_end_;
            position = inside ? start : position;
        } else if (position > unit_end_) {
            anchor = unit_start_;
            position = inside ? end : position;
        } else {
            anchor = unit_start_;
            position = unit_end_;
        }
        break;
    }
    case SelectionUnit::Line: {
        const qsizetype line = buffer_.line_of(position);
        if (position < unit_start_) {
            anchor = unit_end_;
            position = buffer_.line_start(line);
        } else {
            anchor = unit_start_;
            position = std::max(unit_end_, std::min(buffer_.length(), buffer_.line_end(line) + 1));
        }
        break;
    }
    }
    set_selection(anchor, position);
    ensure_caret_visible();
}

void EditorView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    if (press_in_selection_ && (event->buttons() & Qt::LeftButton)) {
        if ((point - press_point_).manhattanLength() >= QApplication::startDragDistance()) {
            press_in_selection_ = false;
            start_drag();
        }
        return;
    }
    if (!selecting_ || !(event->buttons() & Qt::LeftButton))
        return;
    drag_point_ = point;
    drag_selection_to(position_at(point));
    // Beyond the edge the view goes on scrolling while the pointer stays still.
    if (viewport()->rect().contains(point))
        autoscroll_timer_.stop();
    else if (!autoscroll_timer_.isActive())
        autoscroll_timer_.start(50, this);
}

void EditorView::autoscroll_step()
{
    if (!selecting_ || !(QApplication::mouseButtons() & Qt::LeftButton)) {
        autoscroll_timer_.stop();
        return;
    }
    // The position under a point beyond the edge lies beyond what is shown: showing it scrolls a step.
    drag_selection_to(position_at(drag_point_));
}

void EditorView::mouseReleaseEvent(QMouseEvent *event)
{
    if (press_in_selection_ && event->button() == Qt::LeftButton)
        move_caret(position_at(event->position().toPoint()), false);
    press_in_selection_ = false;
    selecting_ = false;
    autoscroll_timer_.stop();
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (has_selection() && clipboard->supportsSelection())
        clipboard->setText(selected_text(), QClipboard::Selection);
}

void EditorView::wheelEvent(QWheelEvent *event)
{
    // Shift turns the wheel sideways, as in the other desktops' editors.
    if ((event->modifiers() & Qt::ShiftModifier) && event->angleDelta().x() == 0) {
        QScrollBar *horizontal = horizontalScrollBar();
        const double notches = event->angleDelta().y() / 120.0;
        horizontal->setValue(
            horizontal->value() -
            int(std::lround(notches * QApplication::wheelScrollLines() * horizontal->singleStep())));
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

// ---- Drag and drop, context menu --------------------------------------------------------------------

void EditorView::start_drag()
{
    const qsizetype start = selection_start();
    const qsizetype end = selection_end();
    auto *drag = new QDrag(this);
    drag->setMimeData(selection_mime());
    dropped_inside_ = false;
    const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    // Moved to another program or field: the text leaves this one. A move inside was done by the drop.
    if (action == Qt::MoveAction && !dropped_inside_) {
        replace_range(start, end - start, QString());
        ensure_caret_visible();
    }
}

namespace {
// Text is taken here, also a web link that comes with its text; a dropped local file is the window's to open.
bool takes_drop(const QMimeData *data)
{
    if (!data->hasText())
        return false;
    const QList<QUrl> urls = data->urls();
    return std::none_of(urls.begin(), urls.end(), [](const QUrl &url) { return url.isLocalFile(); });
}
} // namespace

void EditorView::dragEnterEvent(QDragEnterEvent *event)
{
    if (takes_drop(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void EditorView::dragMoveEvent(QDragMoveEvent *event)
{
    if (!takes_drop(event->mimeData())) {
        event->ignore();
        return;
    }
    drop_position_ = position_at(event->position().toPoint());
    viewport()->update();
    event->acceptProposedAction();
}

void EditorView::dragLeaveEvent(QDragLeaveEvent *event)
{
    drop_position_ = -1;
    viewport()->update();
    event->accept();
}

void EditorView::dropEvent(QDropEvent *event)
{
    drop_position_ = -1;
    if (!takes_drop(event->mimeData())) {
        event->ignore();
        return;
    }
    const QString text = zarvik::TextBuffer::normalized_breaks(event->mimeData()->text());
    qsizetype position = position_at(event->position().toPoint());
    const bool inside = event->source() == this && event->dropAction() == Qt::MoveAction;
    if (inside) {
        const qsizetype start = selection_start();
        const qsizetype end = selection_end();
        dropped_inside_ = true;
        if (position >= start && position <= end) {
            event->acceptProposedAction();
            viewport()->update();
            return; // dropped on itself: nothing moves
        }
        // Remove first when the drop is after the selection, so the drop position is shifted once.
        replace_range(start, end - start, QString());
        if (position > end)
            position -= end - start;
    }
    set_caret(position);
    replace_range(position, 0, text);
    set_selection(position, position + text.size());
    ensure_caret_visible();
    event->acceptProposedAction();
}

QMenu *EditorView::make_context_menu()
{
    auto *menu = new QMenu(this);
    // The keys shown are the key table's (editor_view_keys.cpp), not the platform's standard ones.
    auto add = [this, menu](const QString &title, QKeyCombination key, bool enabled, auto handler) {
        QAction *action = menu->addAction(title, this, handler);
        action->setShortcut(key);
        action->setEnabled(enabled);
    };
    add(u"&Отменить"_s, Qt::CTRL | Qt::Key_Z, can_undo(), [this] { undo(); });
    add(u"&Повторить"_s, Qt::CTRL | Qt::SHIFT | Qt::Key_Z, can_redo(), [this] { redo(); });
    menu->addSeparator();
    add(u"&Вырезать"_s, Qt::CTRL | Qt::Key_X, has_selection(), [this] { cut(); });
    add(u"&Копировать"_s, Qt::CTRL | Qt::Key_C, has_selection(), [this] { copy(); });
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    add(u"В&ставить"_s, Qt::CTRL | Qt::Key_V, data && data->hasText(), [this] { paste(); });
    add(u"&Удалить"_s, Qt::Key_Delete, has_selection(), [this] { delete_forward(false); });
    menu->addSeparator();
    add(u"Выделить &всё"_s, Qt::CTRL | Qt::Key_A, buffer_.length() > 0, [this] { select_all(); });
    return menu;
}

void EditorView::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = make_context_menu();
    add_spelling_items(menu, event->reason() == QContextMenuEvent::Mouse ? cluster_at(event->pos()) : caret_);
    menu->setObjectName(u"editor_context_menu"_s);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}
