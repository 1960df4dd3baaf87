// The completion list: opened by typing where a name may go, filtered by what is typed of it; Up and Down
// move, Enter and Tab put the name in, Esc closes, as does a caret moved away or the focus leaving.
#include "editor/completion_popup.h"

#include "editor/editor_view.h"

#include <QKeyEvent>
#include <QScrollBar>

namespace {

// Keeps a list of name candidates in step with the editor view it belongs to. The view's text and
// selection signals lead to a refresh, which reads the context at the caret, refills the list and
// places it, or hides it when nothing fits. The view keeps the focus, so an event filter on it
// takes the list's keys while the list is visible. Accepting a name uses the context stored by the
// last refresh.
constexpr int shown_rows = 8;

} // namespace

CompletionPopup *CompletionPopup::for_view(EditorView *view)
{
    if (auto *popup = view->findChild<CompletionPopup *>(QString(), Qt::FindDirectChildrenOnly))
        return popup;
    return new CompletionPopup(view);
}

CompletionPopup::CompletionPopup(EditorView *view) : QListWidget(view), view_(view)
{
    setObjectName(QStringLiteral("completion_popup"));
    setAccessibleName(QStringLiteral("Подсказка имён"));
    // A click must not take the focus from the view: its FocusOut would hide the list before the
    // click is handled.
    setFocusPolicy(Qt::NoFocus);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUniformItemSizes(true);
    setFont(view->font());
    hide();
    view->installEventFilter(this);
    // Only an insertion without a line break may open the list; a deletion or a new line just
    // updates one already open.
    connect(view, &EditorView::text_changed, this, [this](qsizetype, const QString &, const QString &added) {
        if (!accepting_)
            refresh(!added.isEmpty() && !added.contains(u'\n'));
    });
    connect(view, &EditorView::selection_changed, this, [this] {
        if (!accepting_ && isVisible())
            refresh(false);
    });
    connect(this, &QListWidget::itemClicked, this, [this] { accept_current(); });
}

void CompletionPopup::set_enabled(bool on)
{
    enabled_ = on;
    if (!on)
        hide();
}

void CompletionPopup::refresh(bool may_open)
{
    if (!enabled_ || (!may_open && !isVisible())) {
        hide();
        return;
    }
    context_ = view_->completion_context_at_caret();
    const QStringList candidates = zarvik::completion_candidates(context_);
    if (candidates.isEmpty()) {
        hide();
        return;
    }
    // Copied before clear() deletes the items, so the same name stays chosen if it is still a
    // candidate; otherwise the first row is.
    const QString current = currentItem() ? currentItem()->text() : QString();
    clear();
    addItems(candidates);
    const qsizetype kept = candidates.indexOf(current);
    setCurrentRow(int(kept >= 0 ? kept : 0));
    place_under_caret();
    show();
    raise();
}

void CompletionPopup::place_under_caret()
{
    const int row_height = std::max(1, sizeHintForRow(0));
    const int rows = std::min(shown_rows, count());
    const int width =
        std::max(sizeHintForColumn(0) + verticalScrollBar()->sizeHint().width(), 120) + 2 * frameWidth();
    // With 20 candidates, rows of 18 and a frame of 1, the height is 8 * 18 + 2 = 146.
    const int height = rows * row_height + 2 * frameWidth();
    const QRect caret = view_->caret_rect();
    QPoint at = view_->viewport()->mapTo(view_, caret.bottomLeft() + QPoint(0, 1));
    // Above the caret when the view has no room below it; inside the view sideways.
    if (at.y() + height > view_->height() && caret.top() - height >= 0)
        at = view_->viewport()->mapTo(view_, QPoint(caret.left(), caret.top() - height));
    // The inner max keeps the upper bound from going below zero when the list is wider than the
    // view.
    at.setX(std::clamp(at.x(), 0, std::max(0, view_->width() - width)));
    setGeometry(QRect(at, QSize(width, height)));
}

void CompletionPopup::accept_current()
{
    if (!currentItem())
        return;
    const QString name = currentItem()->text();
    hide();
    // While this is set, the view's signals caused by the insertion do not refresh the list.
    accepting_ = true;
    view_->accept_completion(context_, name);
    accepting_ = false;
}

bool CompletionPopup::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != view_ || !isVisible())
        return false;
    if (event->type() == QEvent::FocusOut) {
        hide();
        return false;
    }
    // Accepting ShortcutOverride makes Qt deliver the key as a KeyPress instead of firing a
    // shortcut; the action itself waits for that press.
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier))
        return false;
    const bool press = event->type() == QEvent::KeyPress;
    switch (key->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Wraps at both ends: with 5 rows, Up from row 0 gives (0 + 4) % 5 = 4, Down from 4 gives
        // 0.
        if (press)
            setCurrentRow((currentRow() + (key->key() == Qt::Key_Up ? count() - 1 : 1)) % count());
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
        if (press)
            accept_current();
        break;
    case Qt::Key_Escape:
        if (press)
            hide();
        break;
    default:
        return false;
    }
    key->accept();
    return true;
}
