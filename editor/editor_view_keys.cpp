// The editor control's keyboard: its one key table and the commands it runs (the clipboard's and the
// control's own undo among them), and input methods.
#include "editor/editor_view.h"

#include "editor/model/text_boundaries.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>

#include <algorithm>
#include <iterator>

using namespace Qt::StringLiterals;

namespace {

enum class KeyCommand {
    Undo,
    Redo,
    Copy,
    Cut,
    Paste,
    SelectAll,
    Left,
    Right,
    WordLeft,
    WordRight,
    Up,
    Down,
    PageUp,
    PageDown,
    LineStart,
    LineEnd,
    DocumentStart,
    DocumentEnd,
    Backspace,
    Delete,
    DeleteWordBack,
    DeleteWordForward,
    NewLine,
    Nothing,
};

// The one table of the keys the control takes, each named as a combination, and whether it extends the
// selection. The platform's standard keys are not asked: under X11 they add emacs keys (Ctrl+E to the line's
// end, Ctrl+D deleting, Ctrl+K, Ctrl+U) that would take the menu's own combinations. What is not here and
// types text is typed; anything else goes to the window (the menu's own shortcuts, the access keys of
// shortcut_router).
struct KeyBinding
{
    QKeyCombination combination;
    KeyCommand command = KeyCommand::Nothing;
    bool select = false;
};

constexpr auto ctrl = Qt::ControlModifier;
constexpr auto shift = Qt::ShiftModifier;
const KeyBinding key_table[] = {
    {ctrl | Qt::Key_Z, KeyCommand::Undo},
    {ctrl | shift | Qt::Key_Z, KeyCommand::Redo},
    {ctrl | Qt::Key_Y, KeyCommand::Redo}, // as on the other desktops, beside Ctrl+Shift+Z
    {ctrl | Qt::Key_C, KeyCommand::Copy},
    {ctrl | Qt::Key_Insert, KeyCommand::Copy},
    {ctrl | Qt::Key_X, KeyCommand::Cut},
    {shift | Qt::Key_Delete, KeyCommand::Cut},
    {ctrl | Qt::Key_V, KeyCommand::Paste},
    {shift | Qt::Key_Insert, KeyCommand::Paste},
    {ctrl | Qt::Key_A, KeyCommand::SelectAll},
    {Qt::Key_Left, KeyCommand::Left},
    {shift | Qt::Key_Left, KeyCommand::Left, true},
    {Qt::Key_Right, KeyCommand::Right},
    {shift | Qt::Key_Right, KeyCommand::Right, true},
    {ctrl | Qt::Key_Left, KeyCommand::WordLeft},
    {ctrl | shift | Qt::Key_Left, KeyCommand::WordLeft, true},
    {ctrl | Qt::Key_Right, KeyCommand::WordRight},
    {ctrl | shift | Qt::Key_Right, KeyCommand::WordRight, true},
    {Qt::Key_Up, KeyCommand::Up},
    {shift | Qt::Key_Up, KeyCommand::Up, true},
    {Qt::Key_Down, KeyCommand::Down},
    {shift | Qt::Key_Down, KeyCommand::Down, true},
    {Qt::Key_PageUp, KeyCommand::PageUp},
    {shift | Qt::Key_PageUp, KeyCommand::PageUp, true},
    {Qt::Key_PageDown, KeyCommand::PageDown},
    {shift | Qt::Key_PageDown, KeyCommand::PageDown, true},
    {Qt::Key_Home, KeyCommand::LineStart},
    {shift | Qt::Key_Home, KeyCommand::LineStart, true},
    {Qt::Key_End, KeyCommand::LineEnd},
    {shift | Qt::Key_End, KeyCommand::LineEnd, true},
    {ctrl | Qt::Key_Home, KeyCommand::DocumentStart},
    {ctrl | shift | Qt::Key_Home, KeyCommand::DocumentStart, true},
    {ctrl | Qt::Key_End, KeyCommand::DocumentEnd},
    {ctrl | shift | Qt::Key_End, KeyCommand::DocumentEnd, true},
    {Qt::Key_Backspace, KeyCommand::Backspace},
    {shift | Qt::Key_Backspace, KeyCommand::Backspace},
    {Qt::Key_Delete, KeyCommand::Delete},
    {ctrl | Qt::Key_Backspace, KeyCommand::DeleteWordBack},
    {ctrl | Qt::Key_Delete, KeyCommand::DeleteWordForward},
    {Qt::Key_Return, KeyCommand::NewLine},
    {Qt::Key_Enter, KeyCommand::NewLine}, // the keypad's
    {shift | Qt::Key_Return, KeyCommand::NewLine},
    {shift | Qt::Key_Enter, KeyCommand::NewLine},
    // Tab is the window's focus key, and the control its only control: the focus stays, nothing is typed.
    {Qt::Key_Tab, KeyCommand::Nothing},
    {Qt::Key_Backtab, KeyCommand::Nothing},
    {shift | Qt::Key_Backtab, KeyCommand::Nothing},
};

const KeyBinding *binding_for(const QKeyEvent *event)
{
    // As QKeyEvent::matches compares: the keypad's and the layout group's modifiers do not count.
    const auto modifiers = event->modifiers() & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier);
    const QKeyCombination pressed(modifiers, Qt::Key(event->key()));
    const auto found = std::find_if(std::begin(key_table), std::end(key_table),
                                    [&](const KeyBinding &entry) { return entry.combination == pressed; });
    return found == std::end(key_table) ? nullptr : found;
}

// A key that types: text that is no control character, without Ctrl (AltGr arrives as Ctrl+Alt elsewhere).
bool types_text(const QKeyEvent *event)
{
    const QString text = event->text();
    if (text.isEmpty())
        return false;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if ((modifiers & Qt::ControlModifier) && !(modifiers & Qt::AltModifier))
        return false;
    const QChar first = text.front();
    return first.unicode() >= 0x20 && first.unicode() != 0x7f;
}

} // namespace

// ---- Keyboard ---------------------------------------------------------------------------------------

bool EditorView::is_handled_key(const QKeyEvent *event) const
{
    return binding_for(event) || types_text(event);
}

bool EditorView::run_key(const QKeyEvent *event)
{
    const KeyBinding *binding = binding_for(event);
    if (!binding)
        return false;
    const bool select = binding->select;
    switch (binding->command) {
    case KeyCommand::Undo:
        undo();
        break;
    case KeyCommand::Redo:
        redo();
        break;
    case KeyCommand::Copy:
        copy();
        break;
    case KeyCommand::Cut:
        cut();
        break;
    case KeyCommand::Paste:
        paste();
        break;
    case KeyCommand::SelectAll:
        select_all();
        break;
    case KeyCommand::Left:
        if (has_selection() && !select)
            move_caret(selection_start(), false);
        else
            move_caret(zarvik::previous_grapheme_boundary(buffer_, caret_), select);
        break;
    case KeyCommand::Right:
        if (has_selection() && !select)
            move_caret(selection_end(), false);
        else
            move_caret(zarvik::next_grapheme_boundary(buffer_, caret_), select);
        break;
    case KeyCommand::WordLeft:
        move_caret(zarvik::previous_word_position(buffer_, caret_), select);
        break;
    case KeyCommand::WordRight:
        move_caret(zarvik::next_word_position(buffer_, caret_), select);
        break;
    case KeyCommand::Up:
    case KeyCommand::Down:
        vertical_move(binding->command == KeyCommand::Up ? -1 : 1, select);
        break;
    case KeyCommand::PageUp:
    case KeyCommand::PageDown: {
        // The page scrolls by what is shown and the caret keeps its place on the screen.
        const qsizetype page = binding->command == KeyCommand::PageUp ? -visible_lines() : visible_lines();
        verticalScrollBar()->setValue(int(verticalScrollBar()->value() + page));
        vertical_move(page, select);
        break;
    }
    case KeyCommand::LineStart:
        move_caret(buffer_.line_start(buffer_.line_of(caret_)), select);
        break;
    case KeyCommand::LineEnd:
        move_caret(buffer_.line_end(buffer_.line_of(caret_)), select);
        break;
    case KeyCommand::DocumentStart:
        move_caret(0, select);
        break;
    case KeyCommand::DocumentEnd:
        move_caret(buffer_.length(), select);
        break;
    case KeyCommand::Backspace:
    case KeyCommand::DeleteWordBack:
        delete_backward(binding->command == KeyCommand::DeleteWordBack);
        break;
    case KeyCommand::Delete:
    case KeyCommand::DeleteWordForward:
        delete_forward(binding->command == KeyCommand::DeleteWordForward);
        break;
    case KeyCommand::NewLine:
        type_text(u"\n"_s, zarvik::EditCause::LineBreak);
        break;
    case KeyCommand::Nothing:
        break;
    }
    return true;
}

void EditorView::vertical_move(qsizetype lines, bool keep_anchor)
{
    const qsizetype line = buffer_.line_of(caret_);
    const double x = preferred_x_ >= 0 ? preferred_x_ : layout_.x_of(line, caret_ - buffer_.line_start(line));
    const qsizetype target = std::clamp<qsizetype>(line + lines, 0, buffer_.line_count() - 1);
    const qsizetype start = buffer_.line_start(target);
    qsizetype position =
        zarvik::grapheme_boundary_at_or_before(buffer_, start + layout_.column_at(target, x));
    if (target == line && lines != 0)
        position = lines < 0 ? 0 : buffer_.length(); // Up on the first line goes to its start, Down on the
                                                     // last to its end
    move_caret(position, keep_anchor);
    preferred_x_ = x;
}

void EditorView::delete_backward(bool word)
{
    if (has_selection()) {
        replace_range(selection_start(), selection_end() - selection_start(), QString());
    } else if (caret_ > 0) {
        // One code point, not a cluster: a wrong accent comes off and leaves its letter.
        const qsizetype from = word ? zarvik::previous_word_position(buffer_, caret_)
                                    : zarvik::previous_code_point(buffer_, caret_);
        replace_range(from, caret_ - from, QString(), zarvik::EditCause::Backspace);
    }
    ensure_caret_visible();
}

void EditorView::delete_forward(bool word)
{
    if (has_selection()) {
        replace_range(selection_start(), selection_end() - selection_start(), QString());
    } else if (caret_ < buffer_.length()) {
        const qsizetype to = word ? zarvik::next_word_position(buffer_, caret_)
                                  : zarvik::next_grapheme_boundary(buffer_, caret_);
        replace_range(caret_, to - caret_, QString(), zarvik::EditCause::Delete);
    }
    ensure_caret_visible();
}

void EditorView::keyPressEvent(QKeyEvent *event)
{
    if (run_key(event))
        return;
    if (types_text(event)) {
        type_text(event->text());
        return;
    }
    event->ignore();
}

bool EditorView::event(QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        // The control's keys before any shortcut of the window: Ctrl+C copies here, typing is never a
        // shortcut.
        auto *key_event = static_cast<QKeyEvent *>(event);
        if (is_handled_key(key_event)) {
            key_event->accept();
            return true;
        }
    } else if (event->type() == QEvent::KeyPress) {
        // Tab would move the focus before keyPressEvent sees it; the key table says what it does.
        auto *key_event = static_cast<QKeyEvent *>(event);
        if (key_event->key() == Qt::Key_Tab || key_event->key() == Qt::Key_Backtab) {
            keyPressEvent(key_event);
            return key_event->isAccepted(); // one the table does not take goes on to the window
        }
    }
    return QAbstractScrollArea::event(event);
}

// ---- Input methods ----------------------------------------------------------------------------------

void EditorView::inputMethodEvent(QInputMethodEvent *event)
{
    if (event->replacementLength() > 0) {
        const qsizetype from = caret_ + event->replacementStart();
        set_selection(from, from + event->replacementLength());
    }
    if (!event->commitString().isEmpty() || event->replacementLength() > 0)
        type_text(event->commitString());
    // The text being composed is drawn at the caret, pushing the line aside, with its own cursor.
    preedit_ = event->preeditString();
    preedit_cursor_ = preedit_.size();
    for (const QInputMethodEvent::Attribute &attribute : event->attributes())
        if (attribute.type == QInputMethodEvent::Cursor)
            preedit_cursor_ = std::clamp<qsizetype>(attribute.start, 0, preedit_.size());
    viewport()->update();
    event->accept();
}

QVariant EditorView::inputMethodQuery(Qt::InputMethodQuery query) const
{
    // The surrounding text is the caret's line, at most a thousand units either side of the caret.
    const qsizetype line = buffer_.line_of(caret_);
    const qsizetype from = std::max(buffer_.line_start(line), caret_ - 1000);
    const qsizetype to = std::min(buffer_.line_end(line), caret_ + 1000);
    switch (query) {
    case Qt::ImEnabled:
        return true;
    case Qt::ImCursorRectangle:
        return QRect(caret_rect().translated(viewport()->pos()));
    case Qt::ImFont:
        return font();
    case Qt::ImCursorPosition:
        return int(caret_ - from);
    case Qt::ImAnchorPosition:
        return int(std::clamp(anchor_, from, to) - from);
    case Qt::ImSurroundingText:
        return buffer_.mid(from, to - from);
    case Qt::ImCurrentSelection:
        return selected_text();
    case Qt::ImHints:
        return int(Qt::ImhMultiLine);
    case Qt::ImAbsolutePosition:
        return int(caret_);
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}

// ---- Clipboard and own undo ---------------------------------------------------------------------------

QMimeData *EditorView::selection_mime() const
{
    auto *data = new QMimeData;
    data->setText(selected_text());
    return data;
}

void EditorView::copy() const
{
    if (has_selection())
        QGuiApplication::clipboard()->setMimeData(selection_mime());
}

void EditorView::cut()
{
    if (!has_selection())
        return;
    copy();
    replace_range(selection_start(), selection_end() - selection_start(), QString());
    ensure_caret_visible();
}

void EditorView::paste()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasText())
        return;
    const QString text = data->text();
    if (text.isEmpty())
        return;
    insert_text(text);
}

void EditorView::select_all()
{
    set_selection(0, buffer_.length());
}

void EditorView::undo()
{
    const std::optional<zarvik::EditStep> step = document_.history().undo();
    if (!step)
        return;
    replace_range(step->position, step->added.size(), step->removed, zarvik::EditCause::Insertion,
                  Record::Nothing);
    set_selection(step->anchor_before, step->caret_before);
    ensure_caret_visible();
}

void EditorView::redo()
{
    const std::optional<zarvik::EditStep> step = document_.history().redo();
    if (!step)
        return;
    replace_range(step->position, step->removed.size(), step->added, zarvik::EditCause::Insertion,
                  Record::Nothing);
    ensure_caret_visible();
}
