// The editor control's accessibility interface: screen readers read its text by lines, words and characters
// from the buffer around the offset they ask about, never from a copy of the whole page.
#include "core/text_boundaries.h"
#include "ui/editor_view.h"

#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QAccessibleWidget>
#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Words and sentences as Qt's default text interface finds them, on a stretch of the text around the
// offset: the default reads the whole text at every call.
class StretchText : public QAccessibleTextInterface
{
public:
    explicit StretchText(QString text) : text_(std::move(text)) {}

    void selection(int, int *start_offset, int *end_offset) const override
    {
        *start_offset = *end_offset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int start_offset, int end_offset) const override
    {
        return text_.mid(start_offset, end_offset - start_offset);
    }
    int characterCount() const override { return int(text_.size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int *start_offset, int *end_offset) const override
    {
        *start_offset = *end_offset = -1;
        return {};
    }

private:
    QString text_;
};

// Around the offset by so many units: a word or sentence longer than that is cut at the stretch's edge.
constexpr qsizetype stretch_radius = 4096;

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
        if (offset < text.line_end(line))
            width = editor->layout().x_of(line, next - start) - editor->layout().x_of(line, offset - start);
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
    QString attributes(int offset, int *start_offset, int *end_offset) const override
    {
        *start_offset = *end_offset = offset;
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
        // Characters, words and sentences: Qt's own rules on a stretch around the offset.
        const zarvik::TextWindow window = zarvik::window_around(text, offset, stretch_radius);
        const StretchText stretch(window.text);
        const int local = int(window.to_window(offset));
        QString found;
        if (which < 0)
            found = stretch.textBeforeOffset(local, type, start_offset, end_offset);
        else if (which > 0)
            found = stretch.textAfterOffset(local, type, start_offset, end_offset);
        else
            found = stretch.textAtOffset(local, type, start_offset, end_offset);
        if (*start_offset >= 0 && *end_offset >= 0) {
            *start_offset = int(window.to_buffer(*start_offset));
            *end_offset = int(window.to_buffer(*end_offset));
        }
        return found;
    }
};

} // namespace

QAccessibleInterface *editor_view_accessible(const QString &class_name, QObject *object)
{
    if (class_name == u"EditorView"_s && object && object->isWidgetType())
        return new EditorAccessible(static_cast<EditorView *>(object));
    return nullptr;
}
