// The editor control's accessibility interface: screen readers read its text by lines, words and characters
// from the buffer around the offset they ask about, never from a copy of the whole page; and what they are
// told of each change.
#include "editor/editor_view.h"
#include "editor/model/spell_text.h"
#include "editor/model/text_boundaries.h"

#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Characters, words and sentences as Qt's own text interface means them: a boundary that starts or ends an
// item is a stop, and so are the ends of the text. Qt's own search reads the whole text at each call, and
// never ends when asked about a text that starts with no word.
class Stops
{
public:
    Stops(QAccessible::TextBoundaryType type, QStringView text)
        : size_(text.size()), finder_(finder_type(type), text.data(), text.size())
    {
    }

    // The stop at `position` or before it.
    qsizetype at_or_before(qsizetype position)
    {
        finder_.setPosition(position);
        while (position > 0 && !is_stop()) {
            position = finder_.toPreviousBoundary();
            if (position < 0)
                return 0;
        }
        return std::max<qsizetype>(position, 0);
    }
    // The stop before `position`, or the start.
    qsizetype before(qsizetype position)
    {
        finder_.setPosition(position);
        for (;;) {
            const qsizetype previous = finder_.toPreviousBoundary();
            if (previous <= 0)
                return 0;
            if (is_stop())
                return previous;
        }
    }
    // The stop after `position`, or the end.
    qsizetype after(qsizetype position)
    {
        finder_.setPosition(position);
        for (;;) {
            const qsizetype next = finder_.toNextBoundary();
            if (next < 0 || next >= size_)
                return size_;
            if (is_stop())
                return next;
        }
    }

private:
    static QTextBoundaryFinder::BoundaryType finder_type(QAccessible::TextBoundaryType type)
    {
        if (type == QAccessible::WordBoundary)
            return QTextBoundaryFinder::Word;
        if (type == QAccessible::SentenceBoundary)
            return QTextBoundaryFinder::Sentence;
        return QTextBoundaryFinder::Grapheme;
    }
    bool is_stop() const
    {
        return finder_.boundaryReasons() &
               (QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem);
    }

    qsizetype size_;
    QTextBoundaryFinder finder_;
};

// Around the offset by so many units: a word or sentence longer than that is cut at the stretch's edge.
constexpr qsizetype stretch_radius = 4096;
// The spelling's attribute runs are found so far either side of the offset on a long line, as far as the
// painting checks beyond the shown columns.
constexpr qsizetype attribute_radius = 512;

class EditorAccessible : public QAccessibleWidget,
                         public QAccessibleTextInterface,
                         public QAccessibleEditableTextInterface
{
public:
    explicit EditorAccessible(EditorView *view) : QAccessibleWidget(view, QAccessible::EditableText) {}

    EditorView *view() const { return static_cast<EditorView *>(widget()); }
    const zarvik::TextBuffer &buffer() const { return view()->buffer(); }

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
        if (selection_index == 0 && view()->has_selection()) {
            *start_offset = int(view()->selection_start());
            *end_offset = int(view()->selection_end());
        }
    }
    int selectionCount() const override { return view()->has_selection() ? 1 : 0; }
    void addSelection(int start_offset, int end_offset) override
    {
        setSelection(0, start_offset, end_offset);
    }
    void removeSelection(int selection_index) override
    {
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
        return buffer().mid(start_offset, end_offset - start_offset);
    }
    int characterCount() const override { return int(buffer().length()); }
    QRect characterRect(int offset) const override
    {
        // From the layout's positions, which hold on a long line and for a tab or a surrogate pair.
        const zarvik::TextBuffer &text = buffer();
        if (offset < 0 || offset > text.length())
            return {};
        const EditorView *editor = view();
        const qsizetype line = text.line_of(offset);
        const qsizetype start = text.line_start(line);
        QRect rect = editor->position_rect(offset);
        const qsizetype next = zarvik::next_grapheme_boundary(text, offset);
        double width = QFontMetricsF(editor->layout().drawing_font()).horizontalAdvance(u' ');
        if (offset < text.line_end(line)) {
            // In a right-to-left word the character's far edge is left of its position.
            const double from = editor->layout().x_of(line, offset - start);
            const double to = editor->layout().x_of(line, next - start);
            width = std::abs(to - from);
            if (to < from)
                rect.translate(-int(std::lround(width)), 0);
        }
        rect.setWidth(std::max(1, int(std::lround(width))));
        return {editor->viewport()->mapToGlobal(rect.topLeft()), rect.size()};
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        return int(view()->position_at(view()->viewport()->mapFromGlobal(point)));
    }
    void scrollToSubstring(int start_index, int end_index) override
    {
        // Scrolls only: the caret and the selection are the user's.
        view()->ensure_visible(end_index);
        view()->ensure_visible(start_index);
    }
    // The spell checker's runs, as "name:value;" pairs (Qt's bridge hands them to AT-SPI): an unknown word
    // is "invalid:spelling", the text between two has no attributes. Only the offset's line is checked (a
    // long one only around the offset), so a run ends at the line's ends at the latest.
    QString attributes(int offset, int *start_offset, int *end_offset) const override
    {
        const zarvik::TextBuffer &text = buffer();
        *start_offset = *end_offset = -1;
        if (offset < 0 || offset > text.length())
            return {};
        EditorView *editor = view();
        if (!editor->spell_checking()) {
            *start_offset = 0;
            *end_offset = int(text.length());
            return {};
        }
        const qsizetype line = text.line_of(offset);
        const qsizetype line_start = text.line_start(line);
        const qsizetype length = text.line_end(line) - line_start;
        const qsizetype column = offset - line_start;
        const qsizetype from = std::max<qsizetype>(0, column - attribute_radius);
        const qsizetype to = std::min(length, column + attribute_radius);
        // A run of plain text reaching the line's end takes its break too.
        qsizetype run_start = from;
        qsizetype run_end = to < length ? to : std::min(text.length() - line_start, length + 1);
        for (const zarvik::SpellWord &word : editor->unknown_words_in_line(line, from, to)) {
            const qsizetype word_end = word.start + word.length;
            if (word_end <= column) {
                run_start = std::max(run_start, word_end);
            } else if (word.start <= column) {
                *start_offset = int(line_start + word.start);
                *end_offset = int(line_start + word_end);
                return u"invalid:spelling;"_s;
            } else {
                run_end = std::min(run_end, word.start);
                break;
            }
        }
        *start_offset = int(line_start + run_start);
        *end_offset = int(line_start + run_end);
        return {};
    }

    // Lines (and paragraphs, which are lines here) from the line index, the rest from a stretch around the
    // offset: the time a screen reader's question takes does not grow with the page.
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int *start_offset,
                         int *end_offset) const override
    {
        return text_near(0, offset, type, start_offset, end_offset);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int *start_offset,
                             int *end_offset) const override
    {
        return text_near(-1, offset, type, start_offset, end_offset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int *start_offset,
                            int *end_offset) const override
    {
        return text_near(1, offset, type, start_offset, end_offset);
    }

    // Editable text interface.
    void deleteText(int start_offset, int end_offset) override { replaceText(start_offset, end_offset, {}); }
    void insertText(int offset, const QString &text) override { replaceText(offset, offset, text); }
    void replaceText(int start_offset, int end_offset, const QString &text) override
    {
        view()->set_selection(start_offset, end_offset);
        view()->insert_text(text);
    }

private:
    // `which`: -1 the unit before the one at `offset`, 0 that one, 1 the one after; as Qt's defaults answer.
    QString text_near(int which, int offset, QAccessible::TextBoundaryType type, int *start_offset,
                      int *end_offset) const
    {
        const zarvik::TextBuffer &text = buffer();
        *start_offset = *end_offset = -1;
        if (offset == -1)
            offset = int(text.length());
        if (offset < 0 || offset > text.length() || text.length() == 0)
            return {};
        if (type == QAccessible::NoBoundary) {
            if (which != 0)
                return {};
            *start_offset = 0;
            *end_offset = int(text.length());
            return text.text();
        }
        if (type == QAccessible::LineBoundary || type == QAccessible::ParagraphBoundary) {
            // A line with its break; the one before the first and after the last are empty.
            const qsizetype line = text.line_of(offset) + which;
            if (line < 0 || line >= text.line_count())
                return {};
            const qsizetype start = text.line_start(line);
            const qsizetype end = std::min(text.length(), text.line_end(line) + 1);
            *start_offset = int(start);
            *end_offset = int(end);
            return text.mid(start, end - start);
        }
        // Characters, words and sentences: Qt's own rules on a stretch around the offset. There is none at
        // the end or after it, nor before the start.
        if ((which >= 0 && offset == text.length()) || (which < 0 && offset == 0))
            return {};
        const zarvik::TextWindow window = zarvik::window_around(text, offset, stretch_radius);
        Stops stops(type, window.text);
        const qsizetype local = window.to_window(offset);
        qsizetype start = 0;
        qsizetype end = 0;
        if (which < 0) {
            end = stops.at_or_before(local);
            if (end == 0)
                return {}; // nothing before the first item
            start = stops.before(end);
        } else if (which > 0) {
            start = stops.after(local);
            end = stops.after(start);
            if (start == end)
                return {};
        } else {
            start = stops.at_or_before(local);
            end = stops.after(start);
        }
        *start_offset = int(window.to_buffer(start));
        *end_offset = int(window.to_buffer(end));
        return window.text.mid(start, end - start);
    }
};

} // namespace

QAccessibleInterface *editor_view_accessible(const QString &class_name, QObject *object)
{
    if (class_name == u"EditorView"_s && object && object->isWidgetType())
        return new EditorAccessible(static_cast<EditorView *>(object));
    return nullptr;
}

namespace {

// Whether a screen reader listens: the platform's state, followed through QAccessible::setActive, which the
// platform calls as one comes and goes (and a test with its own listener calls too).
class AccessibilityListening : public QAccessible::ActivationObserver
{
public:
    AccessibilityListening() { QAccessible::installActivationObserver(this); }
    ~AccessibilityListening() override { QAccessible::removeActivationObserver(this); }
    AccessibilityListening(const AccessibilityListening &) = delete;
    AccessibilityListening &operator=(const AccessibilityListening &) = delete;
    void accessibilityActiveChanged(bool active) override { on = active; }
    bool on = false;
};

// Tells screen readers of each change with the event class Qt's bridge to AT-SPI reads for its kind, then
// of the caret and the selection the change left; told after the view has followed the change.
class EditorAnnouncer : public zarvik::DocumentObserver
{
public:
    explicit EditorAnnouncer(EditorView *view) : view_(view) {}

    void document_changed(const zarvik::DocumentChange &change, const QString &removed_text,
                          const QString &added) override
    {
        if (!editor_accessibility_listening())
            return;
        const int position = int(change.position);
        if (!removed_text.isEmpty() && !added.isEmpty()) {
            QAccessibleTextUpdateEvent event(view_, position, removed_text, added);
            QAccessible::updateAccessibility(&event);
        } else if (!removed_text.isEmpty()) {
            QAccessibleTextRemoveEvent event(view_, position, removed_text);
            QAccessible::updateAccessibility(&event);
        } else if (!added.isEmpty()) {
            QAccessibleTextInsertEvent event(view_, position, added);
            QAccessible::updateAccessibility(&event);
        }
        const int caret = int(view_->caret_position());
        if (change.caret_before != change.anchor_before) {
            QAccessibleTextSelectionEvent selection(view_, caret, caret);
            selection.setCursorPosition(caret);
            QAccessible::updateAccessibility(&selection);
        }
        if (caret != change.caret_before) {
            QAccessibleTextCursorEvent cursor(view_, caret);
            QAccessible::updateAccessibility(&cursor);
        }
    }

    // The whole old text is only copied while one listens.
    void document_about_to_reset() override
    {
        old_text_ = editor_accessibility_listening() ? view_->text() : QString();
        announce_reset_ = editor_accessibility_listening();
    }

    void document_reset() override
    {
        if (!announce_reset_)
            return;
        // Qt's bridge to AT-SPI reads a TextUpdated event as this class: a plain event there reads garbage.
        QAccessibleTextUpdateEvent update(view_, 0, old_text_, view_->text());
        QAccessible::updateAccessibility(&update);
        QAccessibleTextCursorEvent cursor(view_, 0);
        QAccessible::updateAccessibility(&cursor);
        old_text_.clear();
        announce_reset_ = false;
    }

private:
    EditorView *view_;
    QString old_text_;
    bool announce_reset_ = false;
};

} // namespace

bool editor_accessibility_listening()
{
    static AccessibilityListening listening;
    return listening.on || QAccessible::isActive();
}

std::unique_ptr<zarvik::DocumentObserver> make_editor_announcer(EditorView *view)
{
    return std::make_unique<EditorAnnouncer>(view);
}
