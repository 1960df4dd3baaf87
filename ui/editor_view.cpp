// The editor control: painting of the visible part, keyboard, mouse, clipboard, drag and drop, input methods,
// its own undo, and the accessibility text interface.
#include "ui/editor_view.h"

#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDrag>
#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QTimerEvent>
#include <QUrl>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Lines longer than this keep their checkpoints between paints; shorter ones are summed when asked.
constexpr qsizetype long_line = 4 * zarvik::LineCheckpoints::step;

// Word moves and double-click stop where the kind of character changes.
enum class CharacterKind { Space, Word, Punctuation, Break };

// The order of the tests matters, as some characters answer to more than one. Combining marks and
// both halves of a surrogate pair count as Word, so a word move does not stop between a letter and
// its accent or inside a pair. "foo_1" is one run, while "a+b" is three.
CharacterKind kind_of(QChar c)
{
    // Tested before isSpace(), which is true for a line feed as well: as a Space, a break would be
    // skipped with the blanks and word moves would run across line ends.
    if (c == u'\n')
        return CharacterKind::Break;
    if (c.isSpace())
        return CharacterKind::Space;
    if (c.isLetterOrNumber() || c == u'_' || c.isMark() || c.isSurrogate())
        return CharacterKind::Word;
    return CharacterKind::Punctuation;
}

// A key that types: text that is no control character, without Ctrl (AltGr arrives as Ctrl+Alt elsewhere).
bool types_text(const QKeyEvent *event)
{
    const QString text = event->text();
    if (text.isEmpty())
        return false;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // Ctrl alone marks a command, while Ctrl together with Alt passes, since that is how AltGr can
    // arrive.
    if ((modifiers & Qt::ControlModifier) && !(modifiers & Qt::AltModifier))
        return false;
    const QChar first = text.front();
    // Only the first unit is looked at. Return, Backspace and Tab carry text below 0x20 and Delete
    // can carry 0x7f, so none of them is typed here; keyPressEvent() deals with Return, Backspace
    // and Delete by key code.
    return first.unicode() >= 0x20 && first.unicode() != 0x7f && first != u'\t';
}

} // namespace

EditorView::EditorView(QWidget *parent) : QAbstractScrollArea(parent)
{
    // A static local is initialised once in the process, so the first view installs the factory
    // and later ones do not install it again.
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
    // The two bars count in different units: a vertical value is a line number, a horizontal one
    // is pixels.
    verticalScrollBar()->setSingleStep(1);
    // Creates advances_ and sets line_height_, which measuring and painting rely on, so it comes
    // before anything that could ask for a position.
    reset_geometry();
    colouring_ = make_colouring();
}

EditorView::~EditorView() = default;

// The callback holds `this` and reads buffer_ when it is called, so the colouring sees an edit as
// soon as the buffer has it. The line count is handed over once, however: each later change of the
// text must be reported through reset(), line_edited() or lines_changed().
std::unique_ptr<zarvik::MarkupColouring> EditorView::make_colouring()
{
    // The colouring reads lines one at a time; the view it is given is used before the next line is asked.
    auto line_text = [this](qsizetype line, QString &) {
        const qsizetype start = buffer_.line_start(line);
        // The line comes back as a view into the buffer, without its break; the string offered as
        // the second parameter is not needed and so has no name.
        return buffer_.view(start, buffer_.line_end(line) - start);
    };
    return std::make_unique<zarvik::MarkupColouring>(line_text, buffer_.line_count());
}

void EditorView::set_markup_colouring(bool on)
{
    if (on == markup_colouring())
        return;
    // A null pointer means plain text, which is why the editing and painting code tests colouring_
    // first. Switching it on again starts afresh from the present line count.
    colouring_ = on ? make_colouring() : nullptr;
    viewport()->update();
}

// ---- Text and caret ---------------------------------------------------------------------------------

void EditorView::set_text(const QString &text)
{
    const QString normalized = zarvik::TextBuffer::normalized_breaks(text);
    // Copied before assign_text() overwrites the buffer, because the signal reports the change as
    // the whole old text replaced by the whole new one at position 0.
    QString removed = buffer_.text();
    assign_text(normalized);
    emit text_changed(0, removed, normalized);
}

// Swaps the whole document and drops whatever was measured in positions or lines of the old one:
// undo and redo steps, caret, checkpoints, widths. It does not normalise breaks, emit text_changed
// or touch the modified flag, so a caller must pass text whose breaks are normalised already and
// announce the change itself, as set_text() does.
void EditorView::assign_text(QString text)
{
    buffer_.assign(std::move(text));
    if (colouring_)
        colouring_->reset(buffer_.line_count());
    undo_steps_.clear();
    redo_steps_.clear();
    caret_ = anchor_ = 0;
    preferred_x_ = -1;
    long_lines_.clear();
    widest_ = 0;
    // The bars move after the state above is cleared, because a changed value calls
    // scrollContentsBy(), and that measures lines of the new buffer through update_scroll_bars().
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    update_scroll_bars();
    viewport()->update();
    emit selection_changed();
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::TextUpdated);
        QAccessible::updateAccessibility(&event);
    }
}

// Puts the text in place of the selection, or at the caret when nothing is selected. Breaks are
// normalised first because replace_range() counts lines by '\n' alone.
void EditorView::insert_text(const QString &text)
{
    replace_range(selection_start(), selection_end() - selection_start(),
                  zarvik::TextBuffer::normalized_breaks(text));
    ensure_caret_visible();
}

// As insert_text(), but consecutive keys may share an undo step. A key that replaces a selection
// is not flagged as typing, so it keeps a step of its own: typing x, y, z over a selected "abc"
// gives one step for "abc" to "x" and a second one for "yz".
void EditorView::type_text(const QString &text)
{
    replace_range(selection_start(), selection_end() - selection_start(),
                  zarvik::TextBuffer::normalized_breaks(text), !has_selection());
    ensure_caret_visible();
}

// Typing, clipboard, deletion, drops, undo and redo all change the text here. What depends on the
// old text (line, column, state of the next line) is gathered first, then the buffer changes, then
// the colouring, history, caret and scroll bars follow, and listeners are told last. The range
// must lie within the text and `added` must use '\n' for its breaks. Afterwards the caret stands
// behind the added text with nothing selected.
void EditorView::replace_range(qsizetype position, qsizetype removed, const QString &added, bool typing,
                               Record record)
{
    const qsizetype line = buffer_.line_of(position);
    const bool lines_change = added.contains(u'\n') || buffer_.line_of(position + removed) != line;
    if (lines_change) {
        // Checkpoints are kept by line number, and a break added or removed renumbers the lines
        // after it, so none can be kept.
        long_lines_.clear();
    } else if (auto found = long_lines_.find(line); found != long_lines_.end()) {
        // Within one line the advances before the edited column are unchanged, so the checkpoints
        // up to there still hold.
        found->second.invalidate_from(position - buffer_.line_start(line));
    }
    if (removed > 0)
        widest_ = 0; // the widest line may have shrunk: measured again from what is shown

    // Saved before they are overwritten below, so that undo() can put the selection back as it was
    // before this edit.
    const qsizetype caret_before = caret_;
    const qsizetype anchor_before = anchor_;
    const qsizetype column = position - buffer_.line_start(line);
    // An edit inside one shown line, with no selection beyond it, repaints that line alone, unless it
    // changes how the lines after it are coloured (a comment or a quoted value opened or closed).
    const qsizetype first = first_visible_line();
    bool line_only = !lines_change && line >= first && line < first + visible_lines() && drop_position_ < 0 &&
                     selection_start() >= buffer_.line_start(line) &&
                     selection_end() <= buffer_.line_end(line);
    zarvik::MarkupState next_line_before;
    // Has to be asked before the buffer changes; it is compared with the answer after the edit to
    // tell whether the colouring of the following lines is affected.
    if (line_only && colouring_)
        next_line_before = colouring_->line_start_state(line + 1);
    QString removed_text = buffer_.replace(position, removed, added);
    if (colouring_) {
        const qsizetype removed_breaks = removed_text.count(u'\n');
        const qsizetype added_breaks = added.count(u'\n');
        // lines_changed() takes numbers of lines touched, one more than the breaks: removing
        // "a\nb" and adding "c" turns 2 lines into 1. An edit without breaks on either side takes
        // the cheaper call that names one line.
        if (removed_breaks == 0 && added_breaks == 0)
            colouring_->line_edited(line, column, removed_text.size(), added.size());
        else
            colouring_->lines_changed(line, removed_breaks + 1, added_breaks + 1, column);
        if (line_only)
            line_only = colouring_->line_start_state(line + 1) == next_line_before;
    }
    // undo() and redo() pass Record::Nothing and move the step between the lists themselves. A new
    // edit empties the redo list, as its steps hold positions in a text that no longer exists.
    if (record == Record::Undo) {
        redo_steps_.clear();
        EditStep *last = undo_steps_.empty() ? nullptr : &undo_steps_.back();
        // A key joins the last step only where that step's text ends: after "ab" typed at 5, a "c"
        // at 7 makes it "abc", while one typed elsewhere starts a new step. A typed line break
        // starts a new step too, and the characters typed after it join that one.
        if (typing && last && last->typing && removed_text.isEmpty() &&
            last->position + last->added.size() == position && !added.contains(u'\n'))
            last->added += added;
        else
            undo_steps_.push_back({position, removed_text, added, caret_before, anchor_before, typing});
    }
    caret_ = anchor_ = position + added.size();
    preferred_x_ = -1;
    // May emit modification_changed, so a listener hears of that before text_changed, with the
    // buffer and the caret already new.
    set_modified(true);
    update_scroll_bars(); // a scroll it causes repaints everything
    if (line_only)
        viewport()->update(0, int(line - first) * line_height_, viewport()->width(), line_height_);
    else
        viewport()->update();
    restart_blink();
    // A replacement is told as a removal followed by an insertion at the same position. Both go
    // out when the buffer already holds the new text, which is why the removed text has to travel
    // with its event.
    if (QAccessible::isActive()) {
        if (!removed_text.isEmpty()) {
            QAccessibleTextRemoveEvent event(this, int(position), removed_text);
            QAccessible::updateAccessibility(&event);
        }
        if (!added.isEmpty()) {
            QAccessibleTextInsertEvent event(this, int(position), added);
            QAccessible::updateAccessibility(&event);
        }
    }
    // Emitted last, when the buffer, caret and scroll bars agree, so a handler may read any of
    // them. selection_changed follows even if the caret ends where it was, because the text around
    // it differs.
    emit text_changed(position, removed_text, added);
    emit selection_changed();
}

// `anchor` is the fixed end and `position` becomes the caret, so a selection may run backward.
// Both are clamped to the text, and neither is left between the halves of a surrogate pair: with a
// pair at 3 and 4, a request for 4 gives 3. Nothing scrolls here; move_caret() adds that.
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
    // A new place ends a run of vertical moves; vertical_move() sets the value again after its own
    // call.
    preferred_x_ = -1;
    selection_moved(old_caret, old_anchor);
}

void EditorView::move_caret(qsizetype position, bool keep_anchor)
{
    set_selection(keep_anchor ? anchor_ : position, position);
    ensure_caret_visible();
}

// Compares the old ends with the new ones and does nothing when both are the same, so listeners
// are not told of moves that changed nothing. The old positions must belong to the present text,
// because position_rect() looks them up in it.
void EditorView::selection_moved(qsizetype old_caret, qsizetype old_anchor)
{
    if (old_caret == caret_ && old_anchor == anchor_)
        return;
    if (old_caret == old_anchor && caret_ == anchor_) {
        // Only the caret moved: repaint its old and new places, nothing else.
        viewport()->update(position_rect(old_caret).adjusted(-2, 0, 2, 0));
        viewport()->update(caret_rect().adjusted(-2, 0, 2, 0));
    } else {
        // With a selection before or after the move, the highlight may change on several lines, so
        // the whole view is repainted.
        viewport()->update();
    }
    restart_blink();
    if (QAccessible::isActive()) {
        QAccessibleTextCursorEvent event(this, int(caret_));
        QAccessible::updateAccessibility(&event);
    }
    emit selection_changed();
}

// The signal marks a change of the flag, not each edit: a hundred keys after a save emit it once.
void EditorView::set_modified(bool modified)
{
    if (modified_ == modified)
        return;
    modified_ = modified;
    emit modification_changed(modified);
}

// ---- Clipboard and own undo ---------------------------------------------------------------------------

QMimeData *EditorView::selection_mime() const
{
    // The caller hands the object on to the clipboard or to a QDrag, and both take ownership of
    // it.
    auto *data = new QMimeData;
    data->setText(selected_text());
    return data;
}

void EditorView::copy() const
{
    // Without a selection the clipboard keeps what it had.
    if (has_selection())
        QGuiApplication::clipboard()->setMimeData(selection_mime());
}

void EditorView::cut()
{
    if (!has_selection())
        return;
    // Copied first, since the removal empties the selection that copy() reads.
    copy();
    replace_range(selection_start(), selection_end() - selection_start(), QString());
    ensure_caret_visible();
}

void EditorView::paste()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    // The clipboard can give a null pointer, and it can hold data without text, such as an image.
    if (!data || !data->hasText())
        return;
    const QString text = data->text();
    // An empty string stops here; otherwise insert_text() would replace the selection with nothing
    // and so delete it.
    if (text.isEmpty())
        return;
    insert_text(text);
}

void EditorView::select_all()
{
    // Calls set_selection() and not move_caret(), so the view stays where it is though the caret
    // goes to the end of the text.
    set_selection(0, buffer_.length());
}

// Applies the step backwards: for one that put "xyz" in place of "ab" at 3, it replaces the 3
// units at 3 with "ab". Steps fit only the text as it stood right after them, so they must be
// taken strictly from the end of the list. The text counts as modified afterwards, as after any
// replacement.
void EditorView::undo()
{
    if (undo_steps_.empty())
        return;
    EditStep step = std::move(undo_steps_.back());
    undo_steps_.pop_back();
    replace_range(step.position, step.added.size(), step.removed, false, Record::Nothing);
    // replace_range() leaves the caret behind the restored text; this puts back the caret and the
    // selection from before the edit.
    set_selection(step.anchor_before, step.caret_before);
    ensure_caret_visible();
    redo_steps_.push_back(std::move(step));
}

void EditorView::redo()
{
    if (redo_steps_.empty())
        return;
    EditStep step = std::move(redo_steps_.back());
    redo_steps_.pop_back();
    replace_range(step.position, step.removed.size(), step.added, false, Record::Nothing);
    ensure_caret_visible();
    // Otherwise the next key typed at the end of the redone text would join this step, and one
    // undo would take back both.
    step.typing = false;
    undo_steps_.push_back(std::move(step));
}

// ---- Geometry ---------------------------------------------------------------------------------------

void EditorView::reset_geometry()
{
    // Recomputes what follows from the font and the tab distance, and must run whenever either
    // changes. Checkpoints and the widest line are sums of the old advances, so they are dropped
    // along with them.
    drawing_font_ = font();
    // Kerning off: a run is then drawn as wide as its characters' advances sum up to, which is what the
    // positions of the caret, the selection and a click are computed from.
    drawing_font_.setKerning(false);
    // Ligatures and similar shaping would join characters whose advances are summed one by one
    // here; Qt leaves them out where the script can do without.
    drawing_font_.setStyleStrategy(
        QFont::StyleStrategy(drawing_font_.styleStrategy() | QFont::PreferNoShaping));
    const QFontMetricsF metrics(drawing_font_);
    // Rounded up to whole pixels so that lines do not overlap, 16.3 giving 17, and at least 1
    // because visible_lines() and position_at() divide by it.
    line_height_ = std::max(1, int(std::ceil(metrics.lineSpacing())));
    ascent_ = int(std::ceil(metrics.ascent()));
    // A distance of zero or less stands for the default of 80 pixels.
    const double tab = tab_distance_ > 0 ? tab_distance_ : 80.0;
    // The callback is kept in advances_ and outlives this function, so it holds its own copy of
    // the metrics. A surrogate pair comes as two units and has to be measured as a string, not as
    // a single QChar.
    advances_ = std::make_unique<zarvik::CharacterAdvances>(
        [metrics](QStringView character) {
            return character.size() == 1 ? metrics.horizontalAdvance(character.front())
                                         : metrics.horizontalAdvance(character.toString());
        },
        tab);
    long_lines_.clear();
    widest_ = 0;
    update_scroll_bars();
    viewport()->update();
}

void EditorView::set_tab_stop_distance(double distance)
{
    tab_distance_ = distance;
    reset_geometry();
}

double EditorView::tab_stop_distance() const
{
    return advances_->tab_distance();
}

// Null tells the caller to sum the advances directly. For a longer line the entry is created on
// the first request, so asking has that effect even from a const method. The pointer should be
// used at once: any edit that changes the number of lines clears the container.
zarvik::LineCheckpoints *EditorView::checkpoints_for(qsizetype line, qsizetype length) const
{
    if (length <= long_line)
        return nullptr;
    return &long_lines_[line];
}

// Pixels from the start of the line, without the margin or the horizontal scroll, which callers
// add. On a short line a column beyond the end gives the line's full width.
double EditorView::x_of(qsizetype line, qsizetype column) const
{
    const qsizetype start = buffer_.line_start(line);
    const qsizetype length = buffer_.line_end(line) - start;
    const QStringView text = buffer_.view(start, length);
    if (zarvik::LineCheckpoints *checkpoints = checkpoints_for(line, length))
        return checkpoints->x_of(text, column, *advances_);
    return advances_->advance(text, 0, std::clamp<qsizetype>(column, 0, length), 0);
}

// The inverse of x_of(), in the same coordinates: a caller with a viewport x must first add the
// scroll and take off the margin, as position_at() does.
qsizetype EditorView::column_at(qsizetype line, double x) const
{
    const qsizetype start = buffer_.line_start(line);
    const qsizetype length = buffer_.line_end(line) - start;
    const QStringView text = buffer_.view(start, length);
    if (zarvik::LineCheckpoints *checkpoints = checkpoints_for(line, length))
        return checkpoints->column_at(text, x, *advances_);
    return advances_->column_at(text, 0, length, 0, x);
}

// Exact for a short line. For a long one it is an estimate that can grow as more of the line
// becomes known, so the result must not be stored as final.
double EditorView::line_extent(qsizetype line) const
{
    const qsizetype start = buffer_.line_start(line);
    const qsizetype length = buffer_.line_end(line) - start;
    const QStringView text = buffer_.view(start, length);
    if (zarvik::LineCheckpoints *checkpoints = checkpoints_for(line, length))
        return checkpoints->estimated_width(text, *advances_);
    return advances_->advance(text, 0, length, 0);
}

// Counts whole lines: a height of 100 with lines of 17 gives 5, and the sixth, cut at the bottom,
// is left out, so that ensure_caret_visible() scrolls it fully into view. At least 1 even when the
// view is lower than a line, which keeps page moves moving.
int EditorView::visible_lines() const
{
    return std::max(1, viewport()->height() / line_height_);
}

qsizetype EditorView::first_visible_line() const
{
    return verticalScrollBar()->value();
}

void EditorView::update_scroll_bars()
{
    const int shown = visible_lines();
    QScrollBar *vertical = verticalScrollBar();
    // The greatest value puts the last line at the bottom: 100 lines with 20 shown give 80. The
    // range is set before first_visible_line() is read below, as a shorter range can pull the
    // value back and change which lines are shown.
    vertical->setRange(0, int(std::max<qsizetype>(0, buffer_.line_count() - shown)));
    vertical->setPageStep(shown);
    // The width is known for the lines measured so far (those shown and the caret's): it grows as more
    // are shown, as a wider line comes into view. A long line counts as far as it is known (see
    // estimated_width): opening a 10 MB line sums no advances beyond what is shown.
    const qsizetype first = first_visible_line();
    // One line beyond the whole ones, to take in the line cut at the bottom edge.
    const qsizetype last = std::min(buffer_.line_count() - 1, first + shown);
    // Long lines are asked again each time, as their known part grows; short ones are remembered.
    double widest = widest_;
    auto measure = [this, &widest](qsizetype line) {
        const qsizetype length = buffer_.line_end(line) - buffer_.line_start(line);
        const double extent = line_extent(line);
        // widest_ remembers short lines after they scroll out of view. A long line's estimate
        // counts for this call alone, in `widest`.
        if (length <= long_line)
            widest_ = std::max(widest_, extent);
        widest = std::max(widest, extent);
    };
    for (qsizetype line = first; line <= last; ++line)
        measure(line);
    // The caret's line can lie outside the shown ones, and ensure_caret_visible() needs a range
    // wide enough to reach it.
    measure(buffer_.line_of(caret_));
    QScrollBar *horizontal = horizontalScrollBar();
    const int page = viewport()->width();
    const int overflow = int(std::ceil(widest)) + 2 * margin + 2 - page;
    // A line wider than the view may scroll up to a quarter of the view past its end, and the range stays
    // while the end is within reach and no more lies beyond it. Typing at the end of a long line then
    // scrolls, and changes the bar, once in so many characters rather than at every key: each scroll
    // repaints the whole view, each change of the range the bar.
    const int slack = (page - 2 * margin - 2) / 4; // a quarter of the width ensure_caret_visible counts
    int maximum = 0;
    if (overflow > 0) {
        maximum = horizontal->maximum();
        // Traced with a slack of 90: a maximum of 150 stays for an overflow from 60 to 150, and an
        // overflow of 151 raises it to 241. When the longest line fits, overflow is not positive
        // and the range falls to 0.
        if (maximum < overflow || maximum > overflow + slack)
            maximum = overflow + slack;
    }
    horizontal->setRange(0, maximum);
    horizontal->setPageStep(std::max(1, page));
}

// In viewport coordinates, one pixel wide. The rectangle may lie outside the viewport, with
// negative numbers above or to the left of it, when the position is scrolled away.
QRect EditorView::position_rect(qsizetype position) const
{
    const qsizetype line = buffer_.line_of(position);
    const double x = x_of(line, position - buffer_.line_start(line));
    const int left = int(std::floor(x)) - horizontalScrollBar()->value() + margin;
    const int top = int(line - first_visible_line()) * line_height_;
    return {left, top, 1, line_height_};
}

qsizetype EditorView::position_at(QPoint viewport_point) const
{
    const qsizetype line = std::clamp<qsizetype>(
        first_visible_line() + qsizetype(std::floor(double(viewport_point.y()) / line_height_)), 0,
        buffer_.line_count() - 1);
    const double x = viewport_point.x() + horizontalScrollBar()->value() - margin;
    return buffer_.line_start(line) + column_at(line, x);
}

void EditorView::ensure_caret_visible()
{
    const qsizetype line = buffer_.line_of(caret_);
    QScrollBar *vertical = verticalScrollBar();
    const int shown = visible_lines();
    if (line < vertical->value())
        vertical->setValue(int(line));
    else if (line >= vertical->value() + shown)
        vertical->setValue(int(line - shown + 1));
    // The caret's x first: on a long line it extends what is known of the line's width.
    const double x = x_of(line, caret_ - buffer_.line_start(line));
    // Before the horizontal value is set, because a scroll bar cuts a value down to its range and
    // the range may still be that of a shorter line.
    update_scroll_bars();
    QScrollBar *horizontal = horizontalScrollBar();
    const int width = viewport()->width() - 2 * margin - 2;
    // Goes a quarter of the width further than needed, so the next characters do not scroll again.
    // With a width of 400 and a scroll of 500, a caret at 1000 sets 700 and stands at 300 in the
    // view; a caret at 300 sets 200 and stands at 100.
    if (x < horizontal->value())
        horizontal->setValue(std::max(0, int(x) - width / 4));
    else if (x > horizontal->value() + width)
        horizontal->setValue(int(std::ceil(x)) - width + width / 4);
}

void EditorView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Both the number of lines shown and the page width follow from the new size.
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
    const QRect area = event->rect();
    painter.fillRect(area, palette().color(QPalette::Base));
    painter.setFont(drawing_font_);
    const qsizetype first = first_visible_line();
    // Lines outside the damaged area are skipped: with lines of 17, an area starting at 40 begins
    // with the third line shown.
    const qsizetype from = first + std::max(0, area.top()) / line_height_;
    const qsizetype to =
        std::min(buffer_.line_count() - 1, first + std::max(0, area.bottom()) / line_height_);
    const int scroll = horizontalScrollBar()->value();
    // The edges of the area turned into the coordinates of x_of(), which count from the start of a
    // line without margin or scroll.
    const double left = area.left() + scroll - margin;
    const double right = area.right() + 1 + scroll - margin;
    for (qsizetype line = from; line <= to; ++line)
        paint_line(painter, line, int(line - first) * line_height_, left, right);

    const QColor text_colour = palette().color(QPalette::Text);
    if (!preedit_.isEmpty()) {
        // The input method's text being composed, underlined at the caret; it is no part of the text yet.
        const QRect caret = caret_rect();
        QFont underlined = drawing_font_;
        underlined.setUnderline(true);
        painter.setFont(underlined);
        const double width = QFontMetricsF(underlined).horizontalAdvance(preedit_);
        painter.fillRect(QRectF(caret.left(), caret.top(), width, line_height_),
                         palette().color(QPalette::Base));
        painter.setPen(text_colour);
        painter.drawText(QPointF(caret.left(), caret.top() + ascent_), preedit_);
    }
    // Drawn over the finished text, so a blink needs no more than a repaint of this small
    // rectangle.
    if (hasFocus() && caret_shown_)
        painter.fillRect(caret_rect(), text_colour);
    if (drop_position_ >= 0) {
        const qsizetype line = buffer_.line_of(drop_position_);
        const double x = x_of(line, drop_position_ - buffer_.line_start(line)) - scroll + margin;
        painter.fillRect(QRectF(x, double(line - first) * line_height_, 1, line_height_), text_colour);
    }
}

// Paints the selection's background, then the text over it in runs of one colour. `y` is in
// viewport coordinates, whereas `left` and `right` count from the start of the line as in x_of().
// The start position is looked up and then carried along, so the cost follows the columns shown
// and not the length of the line.
void EditorView::paint_line(QPainter &painter, qsizetype line, int y, double left, double right)
{
    // Before this line's text is viewed: finding its start state may read the lines before it.
    if (colouring_)
        colouring_->line_start_state(line);
    const qsizetype start = buffer_.line_start(line);
    const qsizetype length = buffer_.line_end(line) - start;
    const int scroll = horizontalScrollBar()->value();
    const double origin = margin - scroll;

    // The selection's part of this line, a selected line break shown as a space's width.
    qsizetype selected_from = 0;
    qsizetype selected_to = 0;
    // The test takes in a selection of the line break alone: for a line from 10 to 15, selecting
    // 15 to 16 gives columns 5 to 5, and the space's width added below makes it visible.
    if (has_selection() && selection_start() <= start + length && selection_end() > start) {
        selected_from = std::max<qsizetype>(0, selection_start() - start);
        selected_to = std::min<qsizetype>(length, selection_end() - start);
        double x_from = x_of(line, selected_from);
        double x_to = x_of(line, selected_to);
        if (selection_end() > start + length)
            x_to += QFontMetricsF(drawing_font_).horizontalAdvance(u' ');
        painter.fillRect(QRectF(x_from + origin, y, x_to - x_from, line_height_),
                         palette().color(QPalette::Highlight));
    }
    // After the selection is drawn, so that a selected empty line still shows its break.
    if (length == 0)
        return;

    // Only the columns between left and right, one character more on each side for overhanging glyphs.
    qsizetype first_column = std::max<qsizetype>(0, column_at(line, left) - 1);
    qsizetype last_column = std::min(length, column_at(line, right) + 1);
    double x = x_of(line, first_column);
    const QStringView text = buffer_.view(start, length);
    // A run must not begin or end between the halves of a surrogate pair, which would draw neither
    // as a character. Stepping back at the start needs x to be looked up again; at the end, one
    // more column is enough.
    if (first_column > 0 && text[first_column].isLowSurrogate())
        x = x_of(line, --first_column);
    if (last_column < length && text[last_column].isLowSurrogate())
        ++last_column;

    const QColor normal = palette().color(QPalette::Text);
    const QColor highlighted = palette().color(QPalette::HighlightedText);
    // The colours of the shown columns only; without colouring, one plain run.
    QList<zarvik::MarkupSpan> spans;
    if (colouring_)
        spans = colouring_->line_spans(line, text, first_column, last_column);
    // Ensures at least one span, as colour_at() below dereferences its iterator without a test.
    if (spans.isEmpty())
        spans.append({zarvik::MarkupKind::text, first_column, last_column - first_column});
    auto span = spans.cbegin();
    // Columns are asked in order: the span iterator only moves on.
    auto colour_at = [&](qsizetype at) {
        // Stops at the last span, so a column past its end takes that span's colour and the
        // iterator never reaches the end of the list.
        while (span + 1 != spans.cend() && span->start + span->length <= at)
            ++span;
        return span->kind == zarvik::MarkupKind::text
                   ? normal.rgba()
                   : QRgb(0xFF000000u | zarvik::markup_style(span->kind).rgb);
    };
    const int baseline = y + ascent_;
    qsizetype column = first_column;
    while (column < last_column) {
        if (text[column] == u'\t') {
            // A tab draws nothing; it moves x to the next stop, measured from the start of the
            // line, so columns line up whatever the horizontal scroll.
            x = advances_->next_tab_stop(x);
            ++column;
            continue;
        }
        const bool selected = column >= selected_from && column < selected_to;
        const QRgb colour = selected ? highlighted.rgba() : colour_at(column);
        // A run ends at a tab, at a selection edge, where the colour changes or at the end of what is shown;
        // a blank has no ink and joins any run. Fewer runs are fewer calls to shape and draw text.
        qsizetype end = column + 1;
        // Inside a selection the markup colours are ignored, so the run goes on to the selection's
        // edge or a tab. Without a selection both edges are 0 and `end` is at least 1, so neither
        // of them stops a run.
        while (end < last_column && text[end] != u'\t' && end != selected_from && end != selected_to &&
               (selected || text[end] == u' ' || colour_at(end) == colour))
            ++end;
        painter.setPen(QColor::fromRgba(colour));
        // The run is drawn straight from the buffer, not copied; the view stays valid while this line paints.
        painter.drawText(
            QPointF(x + origin, baseline),
            QString::fromRawData(reinterpret_cast<const QChar *>(text.data() + column), end - column));
        // Carried on by the same advances that place the caret and resolve clicks, so the next run
        // starts where the caret would stand at that column.
        x = advances_->advance(text, column, end, x);
        column = end;
    }
}

// ---- Keyboard ---------------------------------------------------------------------------------------

qsizetype EditorView::previous_position(qsizetype position) const
{
    if (position <= 0)
        return 0;
    --position;
    // A surrogate pair is passed in one step: with its halves at 3 and 4, the position before 5 is
    // 3.
    if (position > 0 && buffer_.at(position).isLowSurrogate() && buffer_.at(position - 1).isHighSurrogate())
        --position;
    return position;
}

qsizetype EditorView::next_position(qsizetype position) const
{
    if (position >= buffer_.length())
        return buffer_.length();
    if (buffer_.at(position).isHighSurrogate() && buffer_.at(position + 1).isLowSurrogate())
        return position + 2;
    return position + 1;
}

qsizetype EditorView::word_end(qsizetype position) const
{
    // Forward over the rest of this word (or run of punctuation), then over the spaces after it.
    const qsizetype length = buffer_.length();
    if (position >= length)
        return length;
    const CharacterKind kind = kind_of(buffer_.at(position));
    // A line break is a stop of its own and is passed alone, without the spaces that follow it on
    // the next line.
    if (kind == CharacterKind::Break)
        return position + 1;
    // In "foo  bar", 0 leads over the word to 3 and then over the blanks to 5. Starting on a blank
    // passes the blanks alone.
    if (kind != CharacterKind::Space)
        while (position < length && kind_of(buffer_.at(position)) == kind)
            ++position;
    while (position < length && kind_of(buffer_.at(position)) == CharacterKind::Space)
        ++position;
    return position;
}

qsizetype EditorView::word_start(qsizetype position) const
{
    // Back over spaces, then over the word (or run of punctuation) before them.
    while (position > 0 && kind_of(buffer_.at(position - 1)) == CharacterKind::Space)
        --position;
    if (position == 0)
        return 0;
    const CharacterKind kind = kind_of(buffer_.at(position - 1));
    // A break is likewise one step: in "a\n b", going back from 3 skips the blank and ends at 1,
    // before the break, not at the start of "a".
    if (kind == CharacterKind::Break)
        return position - 1;
    while (position > 0 && kind_of(buffer_.at(position - 1)) == kind)
        --position;
    return position;
}

void EditorView::vertical_move(qsizetype lines, bool keep_anchor)
{
    const qsizetype line = buffer_.line_of(caret_);
    const double x = preferred_x_ >= 0 ? preferred_x_ : x_of(line, caret_ - buffer_.line_start(line));
    const qsizetype target = std::clamp<qsizetype>(line + lines, 0, buffer_.line_count() - 1);
    qsizetype position = buffer_.line_start(target) + column_at(target, x);
    // The target equals the present line only when the clamp left no room to move.
    if (target == line && lines != 0)
        position =
            lines < 0
                ? 0
                : buffer_.length(); // Up on the first line goes to its start, Down on the last to its end
    move_caret(position, keep_anchor);
    // After move_caret(), which resets the value through set_selection().
    preferred_x_ = x;
}

// A selection is deleted as it is, whatever `word` says. At the start of the text without a
// selection nothing is removed and no undo step is made.
void EditorView::delete_backward(bool word)
{
    if (has_selection()) {
        replace_range(selection_start(), selection_end() - selection_start(), QString());
    } else if (caret_ > 0) {
        const qsizetype from = word ? word_start(caret_) : previous_position(caret_);
        replace_range(from, caret_ - from, QString());
    }
    ensure_caret_visible();
}

void EditorView::delete_forward(bool word)
{
    if (has_selection()) {
        replace_range(selection_start(), selection_end() - selection_start(), QString());
    } else if (caret_ < buffer_.length()) {
        // By word this takes the blanks after the word too, as word_end() passes them: at the
        // start of "foo  bar" it leaves "bar".
        const qsizetype to = word ? word_end(caret_) : next_position(caret_);
        replace_range(caret_, to - caret_, QString());
    }
    ensure_caret_visible();
}

// Answers for the ShortcutOverride event whether a key belongs to the editor. It has to name the
// keys that handle_shortcut_key() and keyPressEvent() act on: one missing here can be taken by a
// shortcut of the window before the editor sees it as a key press.
bool EditorView::is_handled_shortcut(QKeyEvent *event) const
{
    static const QKeySequence::StandardKey handled[] = {QKeySequence::Undo,
                                                        QKeySequence::Redo,
                                                        QKeySequence::Copy,
                                                        QKeySequence::Cut,
                                                        QKeySequence::Paste,
                                                        QKeySequence::SelectAll,
                                                        QKeySequence::Delete,
                                                        QKeySequence::MoveToNextWord,
                                                        QKeySequence::MoveToPreviousWord,
                                                        QKeySequence::SelectNextWord,
                                                        QKeySequence::SelectPreviousWord,
                                                        QKeySequence::MoveToStartOfDocument,
                                                        QKeySequence::MoveToEndOfDocument,
                                                        QKeySequence::SelectStartOfDocument,
                                                        QKeySequence::SelectEndOfDocument,
                                                        QKeySequence::DeleteStartOfWord,
                                                        QKeySequence::DeleteEndOfWord};
    for (QKeySequence::StandardKey key : handled)
        if (event->matches(key))
            return true;
    // Ctrl+Y redoes even on platforms whose standard redo key is another one;
    // handle_shortcut_key() makes the same test.
    if (event->key() == Qt::Key_Y && event->modifiers() == Qt::ControlModifier)
        return true;
    // Plain typing and the editing keys without Ctrl are the control's, never a shortcut's.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    return modifiers == Qt::NoModifier &&
           (types_text(event) || event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete ||
            event->key() == Qt::Key_Home || event->key() == Qt::Key_End || event->key() == Qt::Key_Return ||
            event->key() == Qt::Key_Enter);
}

// True means the key was recognised, even if there was nothing to undo or copy, so it is neither
// typed nor passed on.
bool EditorView::handle_shortcut_key(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Undo)) {
        undo();
    } else if (event->matches(QKeySequence::Redo) ||
               (event->key() == Qt::Key_Y && event->modifiers() == Qt::ControlModifier)) {
        redo();
    } else if (event->matches(QKeySequence::Copy)) {
        copy();
    } else if (event->matches(QKeySequence::Cut)) {
        cut();
    } else if (event->matches(QKeySequence::Paste)) {
        paste();
    } else if (event->matches(QKeySequence::SelectAll)) {
        select_all();
    } else if (event->matches(QKeySequence::DeleteStartOfWord)) {
        delete_backward(true);
    } else if (event->matches(QKeySequence::DeleteEndOfWord)) {
        delete_forward(true);
    } else {
        return false;
    }
    return true;
}

void EditorView::keyPressEvent(QKeyEvent *event)
{
    // Standard keys come first, as they differ between platforms; the switch below handles
    // movement and editing by key code.
    if (handle_shortcut_key(event))
        return;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool control = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Left:
        // Without Shift or Ctrl, a selection collapses to its near edge and the caret takes no
        // further step.
        if (has_selection() && !shift && !control)
            move_caret(selection_start(), false);
        else
            move_caret(control ? word_start(caret_) : previous_position(caret_), shift);
        return;
    case Qt::Key_Right:
        if (has_selection() && !shift && !control)
            move_caret(selection_end(), false);
        else
            move_caret(control ? word_end(caret_) : next_position(caret_), shift);
        return;
    case Qt::Key_Up:
        vertical_move(-1, shift);
        return;
    case Qt::Key_Down:
        vertical_move(1, shift);
        return;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        // The page scrolls by what is shown and the caret keeps its place on the screen.
        const qsizetype page = event->key() == Qt::Key_PageUp ? -visible_lines() : visible_lines();
        // The view scrolls first and the caret then moves by the same number of lines, so it is
        // usually still in view and ensure_caret_visible() has nothing to add. Near either end the
        // bar and the caret each stop at their own limit.
        verticalScrollBar()->setValue(int(verticalScrollBar()->value() + page));
        vertical_move(page, shift);
        return;
    }
    case Qt::Key_Home:
        move_caret(control ? 0 : buffer_.line_start(buffer_.line_of(caret_)), shift);
        return;
    case Qt::Key_End:
        move_caret(control ? buffer_.length() : buffer_.line_end(buffer_.line_of(caret_)), shift);
        return;
    case Qt::Key_Backspace:
        delete_backward(control);
        return;
    case Qt::Key_Delete:
        delete_forward(control);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Given as "\n" explicitly, since the key's own text is a carriage return, which
        // types_text() refuses.
        type_text(u"\n"_s);
        return;
    default:
        break;
    }
    if (types_text(event)) {
        type_text(event->text());
        return;
    }
    // Left for the parent widget, which may have a use for a key the editor does not know.
    event->ignore();
}

// Accepting a ShortcutOverride makes Qt deliver the key as an ordinary press instead of running a
// shortcut bound to it. Nothing is edited here; the action follows in keyPressEvent().
bool EditorView::event(QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key_event = static_cast<QKeyEvent *>(event);
        if (is_handled_shortcut(key_event)) {
            key_event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void EditorView::inputMethodEvent(QInputMethodEvent *event)
{
    if (event->replacementLength() > 0) {
        // The start counts from the caret and is usually negative: with the caret at 10, a start
        // of -3 and a length of 3 select 7 to 10, which the committed text then replaces.
        const qsizetype from = caret_ + event->replacementStart();
        set_selection(from, from + event->replacementLength());
    }
    // A replacement with an empty commit still has to delete its range. With neither, type_text()
    // is not called, as an empty string would delete the user's selection while the text is still
    // being composed.
    if (!event->commitString().isEmpty() || event->replacementLength() > 0)
        type_text(event->commitString());
    // Kept outside the buffer, so composing makes no undo steps; paintEvent() draws it at the
    // caret, and an empty string clears it.
    preedit_ = event->preeditString();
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
        // caret_rect() is in viewport coordinates, while the input method expects those of the
        // widget.
        return QRect(caret_rect().translated(viewport()->pos()));
    case Qt::ImFont:
        return font();
    case Qt::ImCursorPosition:
        // Counts from the start of the surrounding text, not of the document: for a caret at 1500
        // on a line that begins at 0, that text starts at 500 and the answer is 1000.
        return int(caret_ - from);
    case Qt::ImAnchorPosition:
        // The anchor may be on another line or far along this one; it is brought to the edge of
        // the surrounding text, so that the number stays an index into it.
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

// ---- Mouse, drag and drop, context menu --------------------------------------------------------------

void EditorView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const QPoint point = event->position().toPoint();
    const qsizetype position = position_at(point);
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    press_point_ = point;
    // Strictly inside: a press at either edge of the selection starts a new one, and with Shift
    // the press extends the selection instead of dragging it.
    press_in_selection_ =
        !shift && has_selection() && position > selection_start() && position < selection_end();
    if (press_in_selection_)
        return; // a drag of the selection, or a click that places the caret on release
    move_caret(position, shift);
    selecting_ = true;
    word_selecting_ = false;
}

void EditorView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const qsizetype position = position_at(event->position().toPoint());
    qsizetype start = position;
    qsizetype end = position;
    const qsizetype length = buffer_.length();
    // On a line break or at the end of the text the selection stays empty. Otherwise it takes the
    // neighbours of the same kind on both sides and, unlike word_end(), no blanks after a word.
    if (position < length && kind_of(buffer_.at(position)) != CharacterKind::Break) {
        const CharacterKind kind = kind_of(buffer_.at(position));
        while (start > 0 && kind_of(buffer_.at(start - 1)) == kind)
            --start;
        while (end < length && kind_of(buffer_.at(end)) == kind)
            ++end;
    }
    set_selection(start, end);
    // Set so that moving on with the button held extends the selection by words in
    // mouseMoveEvent().
    selecting_ = true;
    word_selecting_ = true;
    press_in_selection_ = false;
}

void EditorView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    if (press_in_selection_ && (event->buttons() & Qt::LeftButton)) {
        // Until the pointer has gone this far, the press may still turn out to be a click.
        if ((point - press_point_).manhattanLength() >= QApplication::startDragDistance()) {
            // Cleared before the drag, so that a later release does not take the press for a click
            // and move the caret.
            press_in_selection_ = false;
            start_drag();
        }
        return;
    }
    if (!selecting_ || !(event->buttons() & Qt::LeftButton))
        return;
    qsizetype position = position_at(point);
    if (word_selecting_) {
        // A drag after a double click extends by whole words.
        if (position < anchor_)
            position = word_start(position);
        else if (position < buffer_.length() && kind_of(buffer_.at(position)) == CharacterKind::Word)
            while (position < buffer_.length() && kind_of(buffer_.at(position)) == CharacterKind::Word)
                ++position;
    }
    move_caret(position, true);
}

void EditorView::mouseReleaseEvent(QMouseEvent *event)
{
    // The press did not become a drag, so it was a click inside the selection: it places the caret
    // now and drops the selection.
    if (press_in_selection_ && event->button() == Qt::LeftButton)
        move_caret(position_at(event->position().toPoint()), false);
    press_in_selection_ = false;
    selecting_ = false;
    word_selecting_ = false;
    QClipboard *clipboard = QGuiApplication::clipboard();
    // Systems with a separate mouse selection, such as X11, paste it with the middle button;
    // elsewhere supportsSelection() is false and the ordinary clipboard is left alone.
    if (has_selection() && clipboard->supportsSelection())
        clipboard->setText(selected_text(), QClipboard::Selection);
}

void EditorView::start_drag()
{
    // Remembered before exec(), which returns only when the drag is over; the selection may have
    // changed by then.
    const qsizetype start = selection_start();
    const qsizetype end = selection_end();
    auto *drag = new QDrag(this);
    drag->setMimeData(selection_mime());
    // Cleared before exec() because dropEvent() of this same view sets it while exec() is still
    // running.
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
    // Plain text brings no links, and none_of() is true for an empty list, so it is taken.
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
    // The mark for the drop place; -1 means none. paintEvent() draws it, and while it is set
    // replace_range() repaints the whole view.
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
    // A copy dragged within this view is not `inside`: its original stays, and the text is
    // inserted like one from elsewhere.
    const bool inside = event->source() == this && event->dropAction() == Qt::MoveAction;
    if (inside) {
        const qsizetype start = selection_start();
        const qsizetype end = selection_end();
        // Set even when nothing moves, as start_drag() would otherwise remove the text after a
        // move.
        dropped_inside_ = true;
        if (position >= start && position <= end) {
            event->acceptProposedAction();
            viewport()->update();
            return; // dropped on itself: nothing moves
        }
        // Remove first when the drop is after the selection, so the drop position is shifted once.
        replace_range(start, end - start, QString());
        // With the selection from 2 to 5 and a drop at 9, three units before the drop are gone, so
        // the text goes in at 6. A drop before the selection keeps its position.
        if (position > end)
            position -= end - start;
    }
    set_caret(position);
    replace_range(position, 0, text);
    // The dropped text ends up selected, ready to be dragged again or deleted.
    set_selection(position, position + text.size());
    ensure_caret_visible();
    event->acceptProposedAction();
}

QMenu *EditorView::make_context_menu()
{
    auto *menu = new QMenu(this);
    // Each entry is enabled or disabled once, from the state at this moment, so the menu is built
    // anew for each request.
    auto add = [this, menu](const QString &title, QKeySequence::StandardKey key, bool enabled, auto handler) {
        QAction *action = menu->addAction(title, this, handler);
        action->setShortcut(key);
        action->setEnabled(enabled);
    };
    add(u"&Отменить"_s, QKeySequence::Undo, can_undo(), [this] { undo(); });
    add(u"&Повторить"_s, QKeySequence::Redo, can_redo(), [this] { redo(); });
    menu->addSeparator();
    add(u"&Вырезать"_s, QKeySequence::Cut, has_selection(), [this] { cut(); });
    add(u"&Копировать"_s, QKeySequence::Copy, has_selection(), [this] { copy(); });
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    add(u"В&ставить"_s, QKeySequence::Paste, data && data->hasText(), [this] { paste(); });
    // Enabled with a selection, in which case delete_forward() removes just that.
    add(u"&Удалить"_s, QKeySequence::Delete, has_selection(), [this] { delete_forward(false); });
    menu->addSeparator();
    add(u"Выделить &всё"_s, QKeySequence::SelectAll, buffer_.length() > 0, [this] { select_all(); });
    return menu;
}

void EditorView::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = make_context_menu();
    menu->setObjectName(u"editor_context_menu"_s);
    // popup() returns at once while the menu stays open, so the menu must live on the heap and
    // delete itself when closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

// ---- Focus, font and the caret's blinking -----------------------------------------------------------

void EditorView::restart_blink()
{
    // Starts from a visible caret after each edit or move, so it does not vanish while the user is
    // typing.
    caret_shown_ = true;
    // The system's time covers a full cycle of on and off: 1000 ms gives a change each 500. A time
    // of zero turns blinking off, and the timer then stops with the caret shown.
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
    // Other timers of the scroll area arrive here too and belong to the base class.
    if (event->timerId() != blink_timer_.timerId()) {
        QAbstractScrollArea::timerEvent(event);
        return;
    }
    caret_shown_ = !caret_shown_;
    update_caret();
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
    // The view has lost the focus by now and paintEvent() draws the caret only with it, so this
    // repaint removes the caret.
    update_caret();
}

void EditorView::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    // Advances and line height belong to the old font and must be rebuilt; a new palette changes
    // no positions, so a repaint is enough.
    if (event->type() == QEvent::FontChange)
        reset_geometry();
    else if (event->type() == QEvent::PaletteChange)
        viewport()->update();
}

// ---- Accessibility ----------------------------------------------------------------------------------

namespace {

// Answers assistive tools straight from the view and keeps no state of its own, so there is
// nothing to bring up to date after an edit. Offsets are buffer positions in UTF-16 units,
// narrowed to the int of Qt's interface, and changes go through the view's own editing calls, so
// undo, signals and repainting work as for the user.
class EditorAccessible : public QAccessibleWidget,
                         public QAccessibleTextInterface,
                         public QAccessibleEditableTextInterface
{
public:
    explicit EditorAccessible(EditorView *view) : QAccessibleWidget(view, QAccessible::EditableText) {}

    // The cast holds because the constructor accepts nothing but an EditorView.
    EditorView *view() const { return static_cast<EditorView *>(widget()); }

    // Each interface is a separate base at its own address within the object. The pointer must be
    // cast to that base before it becomes void *, as the caller turns it straight back into that
    // interface type.
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return view()->text();
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = true;
        state.multiLine = true;
        state.selectableText = true;
        return state;
    }

    // Text interface.
    void selection(int selection_index, int *start_offset, int *end_offset) const override
    {
        *start_offset = *end_offset = 0;
        // There is at most one selection, so an index other than 0 gets the empty range 0 to 0.
        if (selection_index == 0 && view()->has_selection()) {
            *start_offset = int(view()->selection_start());
            *end_offset = int(view()->selection_end());
        }
    }
    int selectionCount() const override { return view()->has_selection() ? 1 : 0; }
    void addSelection(int start_offset, int end_offset) override
    {
        // Replaces the present selection, as the view cannot hold a second one.
        setSelection(0, start_offset, end_offset);
    }
    void removeSelection(int selection_index) override
    {
        // Placing the caret where it already stands drops the selection without moving anything.
        if (selection_index == 0)
            view()->set_caret(view()->caret_position());
    }
    void setSelection(int selection_index, int start_offset, int end_offset) override
    {
        if (selection_index == 0)
            view()->set_selection(start_offset, end_offset);
    }
    int cursorPosition() const override { return int(view()->caret_position()); }
    void setCursorPosition(int position) override { view()->set_caret(position); }
    QString text(int start_offset, int end_offset) const override
    {
        // The end offset is exclusive, while mid() wants a length.
        return view()->buffer().mid(start_offset, end_offset - start_offset);
    }
    int characterCount() const override { return int(view()->length()); }
    QRect characterRect(int offset) const override
    {
        EditorView *editor = view();
        QRect rect = editor->position_rect(offset);
        rect.setWidth(
            std::max(1, QFontMetrics(editor->font()).horizontalAdvance(editor->buffer().at(offset))));
        // Screen coordinates are expected here, whereas position_rect() answers in those of the
        // viewport.
        return QRect(editor->viewport()->mapToGlobal(rect.topLeft()), rect.size());
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        return int(view()->position_at(view()->viewport()->mapFromGlobal(point)));
    }
    void scrollToSubstring(int start_index, int end_index) override
    {
        view()->set_selection(end_index, start_index);
        view()->ensure_caret_visible();
    }
    QString attributes(int offset, int *start_offset, int *end_offset) const override
    {
        *start_offset = *end_offset = offset;
        return {};
    }

    // Editable text interface.
    void deleteText(int start_offset, int end_offset) override { replaceText(start_offset, end_offset, {}); }
    void insertText(int offset, const QString &text) override { replaceText(offset, offset, text); }
    void replaceText(int start_offset, int end_offset, const QString &text) override
    {
        // Insertion and deletion come through here as well: equal offsets select nothing and so
        // insert, and an empty text deletes the range. The view clamps offsets outside the text.
        view()->set_selection(start_offset, end_offset);
        view()->insert_text(text);
    }
};

} // namespace

// Qt calls the factory for objects of many classes, trying the names of base classes in turn. Null
// says the object is not for this factory, so Qt goes on to the others; a returned interface
// passes to Qt, which manages its lifetime.
QAccessibleInterface *editor_view_accessible(const QString &class_name, QObject *object)
{
    if (class_name == u"EditorView"_s && object && object->isWidgetType())
        return new EditorAccessible(static_cast<EditorView *>(object));
    return nullptr;
}
