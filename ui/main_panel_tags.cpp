// The strip's items for help with tags (the partner tag, closing the open element, the aids switched on
// under Инструменты), the page's encoding and line breaks under Файл, and the wizards' pictures made relative
// at the first save.
#include "core/charset_declaration.h"
#include "core/charset_edit.h"
#include "core/picture_source.h"
#include "editor/completion_popup.h"
#include "ui/edit_window.h"
#include "ui/error_box.h"
#include "ui/form_controls.h"
#include "ui/main_panel.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

using namespace Qt::StringLiterals;

void Tmain_form::build_tag_menus()
{
    N8 = add_menu_separator(mmE, "N8");
    E_partnertag =
        add_menu_item(mmE, "E_partnertag", u"К &парному тегу"_s, QKeySequence(Qt::CTRL | Qt::Key_M));
    // Ctrl+E: a letter key, so the Russian layout's У on the same key answers too (see menu_shortcuts).
    E_closetag = add_menu_item(mmE, "E_closetag", u"Закрыть &тег"_s, QKeySequence(Qt::CTRL | Qt::Key_E));

    N9 = add_menu_separator(mmT, "N9");
    // Both off at every start: typing inserts what is typed until the user switches an aid on.
    T_closetags = add_menu_item(mmT, "T_closetags", u"&Закрывать теги"_s);
    T_completion = add_menu_item(mmT, "T_completion", u"Подсказывать &имена"_s);
    for (QAction *item : {T_closetags, T_completion}) {
        item->setCheckable(true);
        item->setChecked(false);
    }

    N10 = add_menu_separator(mmF, "N10");
    F_encoding = mmF->addMenu(u"Ко&дировка"_s);
    F_encoding->setObjectName(u"F_encoding"_s);
    F_utf8 = add_menu_item(F_encoding, "F_utf8", u"&UTF-8"_s);
    F_cp1251 = add_menu_item(F_encoding, "F_cp1251", u"&windows-1251"_s);
    auto *group = new QActionGroup(F_encoding);
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (QAction *item : {F_utf8, F_cp1251}) {
        item->setCheckable(true);
        group->addAction(item);
    }
    add_menu_separator(F_encoding, "N12");
    F_crlf = add_menu_item(F_encoding, "F_crlf", u"&Возврат каретки и перевод строки (CR LF)"_s);
    F_lf = add_menu_item(F_encoding, "F_lf", u"&Перевод строки (LF)"_s);
    F_cr = add_menu_item(F_encoding, "F_cr", u"Возврат &каретки (CR)"_s);
    auto *line_breaks = new QActionGroup(F_encoding);
    for (QAction *item : {F_crlf, F_lf, F_cr}) {
        item->setCheckable(true);
        line_breaks->addAction(item);
    }

    connect(E_partnertag, &QAction::triggered, this, &Tmain_form::E_partnertagClick);
    connect(E_closetag, &QAction::triggered, this, &Tmain_form::E_closetagClick);
    connect(T_closetags, &QAction::toggled, this, [this](bool on) {
        if (editor_)
            editor_->Memo1->set_auto_close_tags(on);
    });
    connect(T_completion, &QAction::toggled, this, [this](bool on) {
        if (editor_)
            CompletionPopup::for_view(editor_->Memo1)->set_enabled(on);
    });
    // The marks follow the page: what the next save writes, decided by its declaration.
    connect(mmF, &QMenu::aboutToShow, this, &Tmain_form::show_save_encoding);
    connect(F_encoding, &QMenu::aboutToShow, this, &Tmain_form::show_save_encoding);
    connect(F_utf8, &QAction::triggered, this, [this] { F_encodingClick(zarvik::Charset::Utf8); });
    connect(F_cp1251, &QAction::triggered, this, [this] { F_encodingClick(zarvik::Charset::Windows1251); });
    connect(F_crlf, &QAction::triggered, this, [this] { F_linebreakClick(zarvik::LineBreak::CrLf); });
    connect(F_lf, &QAction::triggered, this, [this] { F_linebreakClick(zarvik::LineBreak::Lf); });
    connect(F_cr, &QAction::triggered, this, [this] { F_linebreakClick(zarvik::LineBreak::Cr); });
    // Only the first save of a page makes paths relative: a page with a file gets relative ones at once.
    connect(this, &Tmain_form::document_path_changed, this, [this] { wizard_pictures_.clear(); });
}

void Tmain_form::note_wizard_pictures(const QString &snippet)
{
    if (!document_path_.isEmpty())
        return;
    for (const QString &path : zarvik::absolute_picture_paths(snippet))
        if (!wizard_pictures_.contains(path))
            wizard_pictures_.append(path);
}

void Tmain_form::make_picture_paths_relative(const QString &page_path)
{
    if (wizard_pictures_.isEmpty())
        return;
    EditorView *memo = editor_->Memo1;
    const zarvik::PicturePathsChange change =
        zarvik::relative_picture_paths(memo->text(), wizard_pictures_, page_path);
    if (change.to > change.from) {
        // One change, seen in the editor and taken back by Undo; the caret goes back where it was.
        const qsizetype caret = memo->caret_position();
        memo->set_selection(change.from, change.to);
        memo->insert_text(change.replacement);
        memo->set_caret(caret <= change.from ? caret
                                             : caret + change.replacement.size() - (change.to - change.from));
    }
    if (!change.outside.isEmpty())
        show_notice(
            QMessageBox::Information,
            u"Рисунки вне папки страницы оставлены с полным путём, после публикации они не откроются:\n"_s +
                change.outside.join(u'\n'),
            this);
}

void Tmain_form::show_save_encoding()
{
    const zarvik::Charset charset = editor_ ? editor_->save_encoding().charset : zarvik::Charset::Utf8;
    F_utf8->setChecked(charset == zarvik::Charset::Utf8);
    F_cp1251->setChecked(charset == zarvik::Charset::Windows1251);
    const zarvik::LineBreak line_break = editor_ ? editor_->line_break() : zarvik::LineBreak::CrLf;
    F_crlf->setChecked(line_break == zarvik::LineBreak::CrLf);
    F_lf->setChecked(line_break == zarvik::LineBreak::Lf);
    F_cr->setChecked(line_break == zarvik::LineBreak::Cr);
}

void Tmain_form::F_linebreakClick(zarvik::LineBreak kind)
{
    // The text keeps its breaks as it shows them; only the file's bytes change, at the next save, which the
    // modified flag asks for.
    if (editor_->line_break() != kind) {
        editor_->set_line_break(kind);
        editor_->set_modified(true);
    }
    show_save_encoding();
    focus_editor();
}

void Tmain_form::E_partnertagClick()
{
    if (editor_->Memo1->go_to_partner_tag())
        focus_editor();
}

void Tmain_form::E_closetagClick()
{
    if (editor_->Memo1->close_open_tag())
        focus_editor();
}

void Tmain_form::F_encodingClick(zarvik::Charset charset)
{
    EditorView *memo = editor_->Memo1;
    const zarvik::CharsetEdit change =
        zarvik::charset_declaration_edit(memo->buffer().view(0, zarvik::declaration_window), charset);
    if (change.no_head) {
        show_error(
            u"На странице нет тега <head>: объявление кодировки некуда вставить. Кодировка не изменена."_s,
            this);
        show_save_encoding();
        return;
    }
    if (change.edit) {
        memo->set_selection(change.edit->position, change.edit->position + change.edit->removed);
        memo->insert_text(change.edit->added);
    }
    // The declaration now names the charset, and the save follows it: the two agree. After an Undo the old
    // declaration differs from this one, so it decides again.
    editor_->set_encoding({charset, false}, charset);
    show_save_encoding();
    focus_editor();
}
