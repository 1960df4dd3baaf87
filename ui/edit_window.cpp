// The editor window.
#include "ui/edit_window.h"

#include "core/document_encoding.h"
#include "core/document_loading.h"
#include "core/page_template.h"
#include "core/recovery.h"
#include "core/spell_checker.h"
#include "ui/error_box.h"
#include "ui/form_controls.h"

#include <algorithm>
#include <cstring>

#include <QCloseEvent>
#include <QColorDialog>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFontDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>

#include <memory>

using namespace Qt::StringLiterals;

Twindow_form::Twindow_form(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      font_dialog_font_(design_font(11))
{
    setObjectName(u"window_form"_s);
    setWindowTitle(zarvik::document_caption({}));

    Memo1 = new EditorView(this);
    Memo1->setObjectName(u"Memo1"_s);
    Memo1->setFont(design_font(14));
    Memo1->setAccessibleName(u"Текст страницы"_s);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The selection stays visible while another window (the find window) has the focus.
    QPalette palette = Memo1->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight,
                     palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    Memo1->setPalette(palette);

    // Document set-up: the template, the snapshots and the counter, then the recovery check.
    Memo1->assign_text(zarvik::page_template());
    text_.assign(zarvik::page_template());
    recovery_writer_ = std::make_unique<zarvik::RecoveryWriter>([this](zarvik::FileError error) {
        // Called on the writing thread: the report is shown on the interface thread.
        QMetaObject::invokeMethod(
            this, [this, error] { report_recovery_write(error); }, Qt::QueuedConnection);
    });
    connect(Memo1, &EditorView::text_changed, this, &Twindow_form::contents_changed);
    // The control took the word as right; the personal word list's file is the window's to keep.
    connect(Memo1, &EditorView::personal_word_added, this, [this](const QString &word) {
        const QString path = zarvik::personal_word_list_path();
        if (!zarvik::append_to_word_list(path, word))
            show_error(u"Не удалось записать слово в личный словарь %1"_s.arg(path), this);
    });
    recovery_pause_.setSingleShot(true);
    connect(&recovery_pause_, &QTimer::timeout, this, &Twindow_form::recovery_pause_ended);
    check_recovery_file();
}

Twindow_form::~Twindow_form()
{
    end_preparation();
}

// The control's own undo back to the last clean state is an edit like any other: only Open, Save, Save As
// and New clear the flag, through set_modified.
bool Twindow_form::modified() const
{
    return Memo1->is_modified();
}

void Twindow_form::set_modified(bool modified)
{
    Memo1->set_modified(modified);
}

void Twindow_form::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    FormResize();
}

void Twindow_form::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!restored_)
        return;
    // Memo1 has its size by now, so the restored page's first lines are measured once, for that size.
    zarvik::LoadedDocument loaded = std::move(*restored_);
    restored_.reset();
    set_encoding(loaded.encoding, loaded.declaration);
    load_text(std::move(loaded.text), std::move(loaded.utf8_crlf));
    set_modified(true);
    // The adopted file holds this text already.
    copy_out_of_date_ = false;
    recovery_pause_.stop();
}

void Twindow_form::FormResize()
{
    Memo1->setGeometry(0, 0, width(), height());
}

void Twindow_form::closeEvent(QCloseEvent *event)
{
    // The editor has no close box; a close request from the window system must not lose the view.
    event->ignore();
}

void Twindow_form::contents_changed(qsizetype position, const QString &removed, const QString &added)
{
    // The view hands over the removed text: our copy need not convert it back from UTF-8.
    text_.replace_only(position, removed.size(), added);
    note_revision();
    Memo1Change({position, removed, added.size()});
}

void Twindow_form::note_revision()
{
    emit text_revised(++revision_);
}

void Twindow_form::Memo1Change(const zarvik::TextChange &change)
{
    copy_out_of_date_ = true;
    if (history_.note_change(change))
        write_recovery_copy_later();
    else
        schedule_recovery_copy(zarvik::copy_at_once_after(change));
}

void Twindow_form::schedule_recovery_copy(bool at_once)
{
    // A copy due at once is not put off by the keys that follow it.
    if (at_once)
        recovery_pause_.start(0);
    else if (!recovery_pause_.isActive() || recovery_pause_.interval() != 0)
        recovery_pause_.start(zarvik::recovery_pause_milliseconds);
}

void Twindow_form::recovery_pause_ended()
{
    // Checked when the timer fires, not at the change: Open and Undo set the flag right after their change.
    // An unmodified text is in its file, or is the template: nothing to keep.
    if (copy_out_of_date_ && modified())
        write_recovery_copy_later();
}

void Twindow_form::write_recovery_copy_later()
{
    const QString path = recovery_->own_path();
    if (path.isEmpty()) {
        report_recovery_write(zarvik::FileError::CannotCreate);
        return;
    }
    // The text as it stands at this change, copied: the buffer goes on changing while the copy is written.
    // The last copy is mostly written by now; after a paste right behind another it may not be, and waiting
    // (one write at most) makes the snapshot ours alone.
    recovery_writer_->wait();
    const QList<QByteArray> chunks = encoded_chunks();
    qsizetype size = 0;
    for (const QByteArray &chunk : chunks)
        size += chunk.size();
    if (recovery_snapshot_.capacity() < size)
        recovery_snapshot_.reserve(size + size / 8);
    recovery_snapshot_.resize(size);
    char *target = recovery_snapshot_.data();
    for (const QByteArray &chunk : chunks) {
        if (!chunk.isEmpty())
            std::memcpy(target, chunk.constData(), size_t(chunk.size()));
        target += chunk.size();
    }
    copy_out_of_date_ = false;
    recovery_pause_.stop();
    recovery_writer_->write_later(path, {recovery_snapshot_}, recovery_page());
}

std::optional<zarvik::Charset> Twindow_form::declared_charset() const
{
    return zarvik::declared_charset(zarvik::text_head(text_));
}

zarvik::TextEncoding Twindow_form::save_encoding() const
{
    return zarvik::save_encoding(zarvik::text_head(text_), encoding_, settled_declaration_);
}

zarvik::EncodedDocument Twindow_form::encoded() const
{
    return zarvik::encode_document(text_, encoding_, settled_declaration_);
}

zarvik::EncodedDocument Twindow_form::encoded_for_file() const
{
    return zarvik::encode_document(text_, encoding_, settled_declaration_, line_break_);
}

bool Twindow_form::write_recovery_copy()
{
    return write_recovery_copy(encoded_chunks());
}

bool Twindow_form::write_recovery_copy(const QList<QByteArray> &chunks)
{
    // A copy still being written in the background is older: it must not land after this one.
    wait_for_recovery_copy();
    QList<QByteArrayView> views(chunks.begin(), chunks.end());
    const zarvik::FileError error = recovery_->write(views, recovery_page());
    if (error == zarvik::FileError::None) {
        copy_out_of_date_ = false;
        recovery_pause_.stop();
    }
    report_recovery_write(error);
    return error == zarvik::FileError::None;
}

void Twindow_form::report_recovery_write(zarvik::FileError error)
{
    // Over the window in this one's place while it is hidden: a box over a hidden window opens behind the
    // shown one.
    QWidget *over = isVisible() || !stand_in_ ? static_cast<QWidget *>(this) : stand_in_.data();
    switch (recovery_report_.note(error == zarvik::FileError::None)) {
    case zarvik::RecoveryWriteReport::Notice::None:
        break;
    case zarvik::RecoveryWriteReport::Notice::Failed:
        show_notice(QMessageBox::Critical, zarvik::file_error_message(error, recovery_copy_path()), over);
        break;
    case zarvik::RecoveryWriteReport::Notice::WritingAgain:
        show_notice(QMessageBox::Information,
                    u"Резервная копия текста снова записывается: %1"_s.arg(recovery_copy_path()), over);
        break;
    }
}

void Twindow_form::remove_recovery_copy()
{
    wait_for_recovery_copy(); // else a copy being written would stand again after the removal
    recovery_->remove();
}

void Twindow_form::wait_for_recovery_copy()
{
    if (recovery_writer_)
        recovery_writer_->wait();
}

bool Twindow_form::keep_recovery_copy_for_next_start()
{
    wait_for_recovery_copy();
    if (!modified()) {
        recovery_->remove(); // the text is in its file, or is the template: nothing to offer
        return true;
    }
    if (!copy_out_of_date_ && recovery_->exists())
        return true;
    const QList<QByteArray> chunks = encoded_chunks();
    const zarvik::FileError error =
        recovery_->write(QList<QByteArrayView>(chunks.begin(), chunks.end()), recovery_page());
    if (error != zarvik::FileError::None)
        return false;
    copy_out_of_date_ = false;
    return true;
}

QString Twindow_form::recovery_copy_path()
{
    const QString path = recovery_->own_path();
    return path.isEmpty() ? zarvik::recovery_path() : path;
}

bool Twindow_form::load_text(QString text, QByteArray utf8_crlf)
{
    if (text_.equals_utf8_crlf(utf8_crlf))
        return false;
    zarvik::TextChange change{0, text_.text(), 0};
    text_.assign_utf8_crlf(std::move(utf8_crlf));
    change.added = text_.length();
    Memo1->assign_text(std::move(text));
    note_revision();
    Memo1Change(change);
    prepare_for_edits();
    return true;
}

void Twindow_form::prepare_for_edits()
{
    end_preparation();
    ++preparation_round_;
    preparing_ = false;
    if (Memo1->buffer().unprepared_text().size() + text_.unprepared_bytes().size() < qsizetype(1024) * 1024)
        return; // a small page's first edit costs nothing worth a thread
    preparing_ = true;
    prepare_step(preparation_round_, 0);
}

void Twindow_form::prepare_step(quint64 round, int step)
{
    end_preparation();
    // One spare copy at a time, each taken (which frees the unprepared one it replaces) before the next is
    // made: an Open's peak memory then holds the page about three times, not five.
    using Take = std::function<void()>;
    std::function<Take()> make;
    switch (step) {
    case 0: // shared, not copied: the thread only reads it, and an edit meanwhile copies before it writes
        if (Memo1->buffer().unprepared_text().isEmpty())
            return prepare_step(round, step + 1); // an edit came first and made its own room
        make = [this, text = Memo1->buffer().unprepared_text(), revision = Memo1->buffer().revision()] {
            auto view = std::make_shared<zarvik::TextBuffer::Prepared>(
                zarvik::TextBuffer::prepare_edits(text, revision));
            return Take([this, view] { Memo1->take_prepared(std::move(*view)); });
        };
        break;
    case 1:
        if (text_.unprepared_bytes().isEmpty())
            return prepare_step(round, step + 1);
        make = [this, bytes = text_.unprepared_bytes(), revision = text_.revision()] {
            auto document = std::make_shared<zarvik::DocumentText::Prepared>(
                zarvik::DocumentText::prepare_edits(bytes, revision));
            return Take([this, document] { text_.take_prepared(std::move(*document)); });
        };
        break;
    case 2: // room for the recovery copies, its pages touched here rather than at the 25th key
        make = [this, size = text_.byte_size()] {
            auto snapshot = std::make_shared<QByteArray>(size + size / 8, '\0');
            snapshot->resize(size);
            return Take([this, snapshot] {
                wait_for_recovery_copy(); // the snapshot may still be in the writer's hands
                if (recovery_snapshot_.capacity() < snapshot->capacity())
                    recovery_snapshot_ = std::move(*snapshot);
            });
        };
        break;
    default:
        preparing_ = false;
        return;
    }
    preparation_ = std::thread([this, round, step, make = std::move(make)]() mutable {
        Take take = make();
        make = nullptr; // what it shared goes before the copy is taken
        // Taken on the interface thread, unless a newer text came meanwhile; an edit that came first makes
        // the revisions differ, and the copy is dropped.
        QMetaObject::invokeMethod(
            this,
            [this, round, step, take = std::move(take)] {
                if (round != preparation_round_)
                    return;
                take();
                prepare_step(round, step + 1);
            },
            Qt::QueuedConnection);
    });
}

void Twindow_form::end_preparation()
{
    if (preparation_.joinable())
        preparation_.join();
}

void Twindow_form::clear_text()
{
    Memo1->assign_text(QString());
    text_.assign(QStringView());
    start_document();
    note_revision();
}

void Twindow_form::start_document()
{
    history_.start_document();
}

void Twindow_form::move_caret_to(int line, int column)
{
    const zarvik::TextBuffer &buffer = Memo1->buffer();
    const qsizetype index = std::clamp<qsizetype>(qsizetype(line) - 1, 0, buffer.line_count() - 1);
    const qsizetype start = buffer.line_start(index);
    Memo1->set_caret(start + std::clamp<qsizetype>(qsizetype(column) - 1, 0, buffer.line_end(index) - start));
    Memo1->ensure_caret_visible();
    raise();
    activateWindow();
    Memo1->setFocus();
}

zarvik::SearchMatch Twindow_form::select_match(const zarvik::SearchRule &rule,
                                               zarvik::SearchDirection direction)
{
    const qsizetype from =
        direction == zarvik::SearchDirection::Forward ? Memo1->selection_end() : Memo1->selection_start();
    const zarvik::SearchMatch match = rule.find(text_, from, direction);
    if (match.found()) {
        Memo1->set_selection(match.position, match.position + match.length);
        Memo1->ensure_caret_visible();
    }
    return match;
}

bool Twindow_form::replace_selected_match(const zarvik::SearchRule &rule, const QString &replacement)
{
    if (!Memo1->has_selection())
        return false;
    const qsizetype start = Memo1->selection_start();
    // The whole text: an expression may look before and after the selection.
    const std::optional<QString> text =
        rule.replacement_at(Memo1->text(), start, Memo1->selection_end() - start, replacement);
    if (!text)
        return false;
    Memo1->insert_text(*text);
    Memo1->set_selection(start, Memo1->caret_position());
    Memo1->ensure_caret_visible();
    return true;
}

qsizetype Twindow_form::replace_all(const zarvik::SearchRule &rule, const QString &replacement)
{
    return put_replacements(rule.replace_all(Memo1->text(), replacement));
}

qsizetype Twindow_form::put_replacements(const zarvik::SearchRule::ReplaceAll &result)
{
    if (result.status != zarvik::SearchStatus::Complete || result.count == 0)
        return 0;
    // One range from the first match to the end of the last: one change, one undo step, one repaint.
    Memo1->set_selection(result.first, result.old_end);
    Memo1->insert_text(result.text.sliced(result.first, result.new_end - result.first));
    Memo1->set_selection(result.last_position, result.last_position + result.last_length);
    Memo1->ensure_caret_visible();
    return result.count;
}

void Twindow_form::E_undoClick()
{
    const zarvik::UndoPlan plan = history_.undo_plan(text_);
    if (plan.nothing_to_undo)
        return; // no change since Open or New: the text before them was another document's
    if (!plan.changes_nothing) {
        if (plan.whole_text) {
            QByteArray bytes;
            zarvik::append_utf8_crlf(plan.text, bytes);
            load_text(plan.text, std::move(bytes));
        } else {
            Memo1->set_selection(plan.position, plan.position + plan.length);
            Memo1->insert_text(plan.text);
        }
    }
    // As after any whole-text replacement: caret at the start, nothing selected.
    Memo1->set_caret(0);
    Memo1->ensure_caret_visible();
    set_modified(true);
}

void Twindow_form::E_cutClick()
{
    Memo1->cut();
}

void Twindow_form::E_copyClick()
{
    Memo1->copy();
}

void Twindow_form::E_pasteClick()
{
    Memo1->paste();
}

void Twindow_form::E_selectallClick()
{
    Memo1->select_all();
}

void Twindow_form::T_fontClick()
{
    // The dialog opens on the font (and text colour) last accepted in it, not on the editor's current font.
    QFontDialog dialog(font_dialog_font_, this);
    // Shared with the colour button's handler, which lives as long as the dialog.
    auto colour = std::make_shared<QColor>(font_dialog_colour_);
    // Qt's font dialog has effects but no text colour: a button beside OK and Cancel picks it.
    if (auto *buttons = dialog.findChild<QDialogButtonBox *>()) {
        QPushButton *colour_button = buttons->addButton(u"Цвет..."_s, QDialogButtonBox::ActionRole);
        colour_button->setObjectName(u"colour_button"_s);
        connect(colour_button, &QPushButton::clicked, &dialog, [colour_button, colour] {
            const QColor picked = QColorDialog::getColor(*colour, colour_button->window());
            if (picked.isValid())
                *colour = picked;
        });
    }
    if (dialog.exec() != QDialog::Accepted)
        return;
    font_dialog_font_ = dialog.selectedFont();
    font_dialog_colour_ = *colour;
    Memo1->setFont(font_dialog_font_);
    QPalette palette = Memo1->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Text, *colour);
    Memo1->setPalette(palette);
}

void Twindow_form::check_recovery_file()
{
    // A state folder that another user could change is never used: said once, before anything is offered.
    if (const QString notice = zarvik::state_folder_notice(); !notice.isEmpty())
        show_error(notice, this);
    recovery_ = std::make_unique<zarvik::RecoveryOwner>();
    // Only files whose copy has ended are offered, newest first; a live copy's file is locked by it.
    const QStringList orphans = recovery_->lock_orphans();
    for (const QString &path : orphans) {
        // Which page the copy is of and when it was written, below the question's own two lines.
        const std::optional<zarvik::RecoveryPage> page = zarvik::read_recovery_page(path);
        const QString details = zarvik::recovery_page_line(page, QFileInfo(path).lastModified());
        if (!ask_yes_no(u"Работа завершена некорректно!\r\nВосстановить файл?"_s, nullptr, details)) {
            recovery_->discard(path);
            continue;
        }
        zarvik::LoadedDocument loaded = zarvik::load_document(path);
        if (loaded.error != zarvik::FileError::None) {
            // The file stays, so the next start asks again; the template stays, not modified.
            show_error(zarvik::file_error_message(loaded.error, path), this);
            continue;
        }
        // This copy carries the restored text on in the same file. Into the editor at the window's first
        // showing, before it is drawn (showEvent).
        recovery_->adopt(path);
        restored_ = std::move(loaded);
        if (page) {
            page_file_ = page->file;
            line_break_ = page->line_break;
        }
        recovered_text_ = true;
        break; // one text per copy: the other files wait for the next start
    }
    recovery_->release_orphans();
    recovery_->own_path();
}
