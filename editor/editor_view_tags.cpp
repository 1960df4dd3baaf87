// The editor control's help with tags: the partner tag highlighted and reached, the open element closed,
// end tags brought by ">", and completion's place and insertion. The rules are in core/tag_structure.
#include "editor/editor_view.h"

#include <QScrollBar>

using namespace Qt::StringLiterals;

namespace {

// The view's lines and their tokenizer states, as the tag rules read them.
class ViewLines : public zarvik::MarkupLines
{
public:
    ViewLines(const zarvik::TextBuffer &buffer, zarvik::MarkupLineStates &states)
        : buffer_(buffer), states_(states)
    {
    }
    qsizetype line_count() override { return buffer_.line_count(); }
    QStringView line_text(qsizetype line, QString &) override
    {
        const qsizetype start = buffer_.line_start(line);
        return buffer_.view(start, buffer_.line_end(line) - start);
    }
    zarvik::MarkupState line_start_state(qsizetype line) override { return states_.line_start_state(line); }

private:
    const zarvik::TextBuffer &buffer_;
    zarvik::MarkupLineStates &states_;
};

} // namespace

zarvik::MarkupLineStates &EditorView::tag_states()
{
    return document_.line_states();
}

void EditorView::update_tag_lines(const std::optional<zarvik::TagPair> &pair)
{
    if (!pair)
        return;
    // Only the marks' own rectangles: the rest of their lines looks the same either way.
    for (const zarvik::TagPlace *tag : {&pair->tag, &pair->partner}) {
        const qsizetype start = buffer_.line_start(tag->line);
        const QRect from = position_rect(start + tag->start);
        const QRect to =
            position_rect(start + std::min(tag->name_end + 1, buffer_.line_end(tag->line) - start));
        if (to.bottom() >= 0 && from.top() < viewport()->height())
            viewport()->update(QRect(from.topLeft(), to.bottomRight()).adjusted(-2, 0, 2, 0));
    }
}

void EditorView::set_partner_highlight(bool on)
{
    partner_highlight_ = on;
    update_partner();
}

std::optional<zarvik::TagPair> EditorView::partner_at_caret()
{
    if (has_selection())
        return std::nullopt;
    // Only a caret in a run of name characters right after "<" or "</" can be in a tag's name: most moves
    // and keystrokes read no line. The tokenizer decides the rest.
    const auto name_character = [](QChar c) {
        return c.isLetterOrNumber() || c == u'-' || c == u':' || c == u'_' || c == u'.';
    };
    constexpr qsizetype longest_name = 64;
    qsizetype start = caret_;
    while (start > 0 && caret_ - start < longest_name && name_character(buffer_.at(start - 1)))
        --start;
    if (start > 0 && buffer_.at(start - 1) == u'/')
        --start;
    if (start == 0 || buffer_.at(start - 1) != u'<')
        return std::nullopt;
    const qsizetype line = buffer_.line_of(caret_);
    ViewLines lines(buffer_, tag_states());
    return zarvik::partner_tags(lines, line, caret_ - buffer_.line_start(line));
}

void EditorView::update_partner()
{
    // The marks belong to the coloured markup: with the colouring off, neither is drawn, and moves and edits
    // read no tokenizer states at all.
    std::optional<zarvik::TagPair> pair;
    if (partner_highlight_ && colouring_on_)
        pair = partner_at_caret();
    const bool same = pair.has_value() == partner_.has_value() &&
                      (!pair || (pair->tag == partner_->tag && pair->partner == partner_->partner));
    if (same)
        return;
    update_tag_lines(partner_);
    partner_ = std::move(pair);
    update_tag_lines(partner_);
}

bool EditorView::go_to_partner_tag()
{
    const std::optional<zarvik::TagPair> pair = partner_at_caret();
    if (!pair)
        return false;
    const qsizetype line = buffer_.line_of(caret_);
    const qsizetype offset = caret_ - buffer_.line_start(line) - pair->tag.name_start;
    const zarvik::TagPlace &target = pair->partner;
    const qsizetype name_length = target.name_end - target.name_start;
    move_caret(buffer_.line_start(target.line) + target.name_start +
                   std::clamp<qsizetype>(offset, 0, name_length),
               false);
    return true;
}

bool EditorView::close_open_tag()
{
    const qsizetype line = buffer_.line_of(selection_start());
    ViewLines lines(buffer_, tag_states());
    const QString name = zarvik::open_element_at(lines, line, selection_start() - buffer_.line_start(line));
    if (name.isEmpty())
        return false;
    replace_range(selection_start(), selection_end() - selection_start(), u"</"_s + name + u'>');
    ensure_caret_visible();
    return true;
}

QString EditorView::typed_with_end_tag(const QString &text)
{
    if (!auto_close_tags_ || text != u">"_s)
        return text;
    const qsizetype at = selection_start();
    const qsizetype line = buffer_.line_of(at);
    const qsizetype line_start = buffer_.line_start(line);
    // The selection is gone before ">" lands: the rule reads the line as it will be.
    if (selection_end() > buffer_.line_end(line))
        return text;
    QString edited = buffer_.mid(line_start, buffer_.line_end(line) - line_start);
    edited.remove(at - line_start, selection_end() - at);

    class EditedLine : public zarvik::MarkupLines
    {
    public:
        EditedLine(ViewLines &lines, qsizetype line, const QString &text)
            : lines_(lines), line_(line), text_(text)
        {
        }
        qsizetype line_count() override { return lines_.line_count(); }
        QStringView line_text(qsizetype line, QString &buffer) override
        {
            return line == line_ ? QStringView(text_) : lines_.line_text(line, buffer);
        }
        zarvik::MarkupState line_start_state(qsizetype line) override
        {
            return lines_.line_start_state(line);
        }

    private:
        ViewLines &lines_;
        qsizetype line_;
        const QString &text_;
    };
    ViewLines lines(buffer_, tag_states());
    EditedLine with_edit(lines, line, edited);
    const QString end_tag = zarvik::end_tag_for_typed_gt(with_edit, line, at - line_start);
    return end_tag.isEmpty() ? text : text + end_tag;
}

zarvik::CompletionContext EditorView::completion_context_at_caret()
{
    if (has_selection() || !preedit_.isEmpty())
        return {};
    const qsizetype line = buffer_.line_of(caret_);
    ViewLines lines(buffer_, tag_states());
    return zarvik::completion_context(lines, line, caret_ - buffer_.line_start(line));
}

void EditorView::accept_completion(const zarvik::CompletionContext &context, const QString &name)
{
    if (context.kind == zarvik::CompletionKind::none)
        return;
    const qsizetype line_start = buffer_.line_start(buffer_.line_of(caret_));
    const qsizetype from = line_start + context.prefix_start;
    const bool attribute = context.kind == zarvik::CompletionKind::attribute;
    replace_range(from, caret_ - from, attribute ? name + u"=\"\""_s : name);
    if (attribute)
        set_caret(caret_ - 1); // between the quotes
    ensure_caret_visible();
}
