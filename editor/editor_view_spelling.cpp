// The editor control's spell checking: switching it on and off, the unknown word under a position, and the
// context menu's suggestions, "Пропустить" and "Добавить в словарь" (the window keeps the word list's file).
#include "editor/editor_view.h"

#include "editor/editor_spelling.h"
#include "editor/model/word_checker.h"

#include <QMenu>

using namespace Qt::StringLiterals;

void EditorView::set_spell_checker(std::shared_ptr<zarvik::WordChecker> checker)
{
    if (!checker && !spelling_)
        return;
    if (checker && spelling_ && &spelling_->checker() == checker.get()) {
        // The same checker: its answers changed (a dictionary came), so the lines are asked about again.
        spelling_->forget_results();
        viewport()->update();
        return;
    }
    spelling_.reset(); // leaves the document before the next one joins
    if (checker)
        spelling_ = std::make_unique<EditorSpelling>(std::move(checker), document_);
    viewport()->update();
}

std::optional<zarvik::SpellWord> EditorView::unknown_word_at(qsizetype position)
{
    if (!spelling_)
        return std::nullopt;
    const qsizetype line = buffer_.line_of(position);
    const qsizetype start = buffer_.line_start(line);
    const qsizetype column = position - start;
    const QStringView text = buffer_.view(start, buffer_.line_end(line) - start);
    // A word ending at the position counts: the caret just after a word typed means that word.
    for (zarvik::SpellWord word : spelling_->unknown_words(line, text, std::max(qsizetype(0), column - 1),
                                                           column + 1, document_.line_states())) {
        if (word.start <= column && column <= word.start + word.length) {
            word.start += start;
            return word;
        }
    }
    return std::nullopt;
}

QList<zarvik::SpellWord> EditorView::unknown_words_in_line(qsizetype line, qsizetype from, qsizetype to)
{
    if (!spelling_)
        return {};
    const qsizetype start = buffer_.line_start(line);
    return spelling_->unknown_words(line, buffer_.view(start, buffer_.line_end(line) - start), from, to,
                                    document_.line_states());
}

void EditorView::add_spelling_items(QMenu *menu, qsizetype position)
{
    // The menu asks about the word typed last too.
    if (spelling_)
        spelling_->end_typing();
    const std::optional<zarvik::SpellWord> unknown = unknown_word_at(position);
    if (!unknown)
        return;
    QAction *first = menu->actions().value(0);
    auto insert = [menu, first](const QString &caption) {
        auto *action = new QAction(caption, menu);
        menu->insertAction(first, action);
        return action;
    };
    const zarvik::SpellWord &word = *unknown;
    const QString source = buffer_.mid(word.start, word.length);
    const QStringList suggestions = spelling_->checker().suggestions(word.text);
    for (const QString &suggestion : suggestions) {
        // A suggestion may hold "&": shown as itself, not as an access key.
        QAction *action = insert(QString(suggestion).replace(u'&', u"&&"_s));
        action->setObjectName(u"spelling_suggestion"_s);
        connect(action, &QAction::triggered, this, [this, word, source, suggestion] {
            // One change: the word's whole source (references too) gives way to the suggestion.
            if (buffer_.mid(word.start, word.length) != source)
                return;
            set_selection(word.start, word.start + word.length);
            insert_text(suggestion);
        });
    }
    if (suggestions.isEmpty()) {
        QAction *none = insert(u"Нет вариантов"_s);
        none->setEnabled(false);
    }
    menu->insertSeparator(first);
    QAction *skip = insert(u"Пропус&тить"_s);
    skip->setObjectName(u"spelling_skip"_s);
    connect(skip, &QAction::triggered, this, [this, text = word.text] {
        if (!spelling_)
            return;
        spelling_->checker().skip(text);
        spelling_->forget_results();
        viewport()->update();
    });
    QAction *add = insert(u"&Добавить в словарь"_s);
    add->setObjectName(u"spelling_add"_s);
    connect(add, &QAction::triggered, this, [this, text = word.text] {
        if (!spelling_)
            return;
        spelling_->checker().add_personal(text);
        spelling_->forget_results();
        viewport()->update();
        emit personal_word_added(text);
    });
    menu->insertSeparator(first);
}
