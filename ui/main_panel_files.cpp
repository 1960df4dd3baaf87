// The strip's file commands: New, Open, Save, Save As and Exit, and the file-level state they keep.
#include "core/colors.h"
#include "core/document_encoding.h"
#include "core/document_file.h"
#include "core/document_loading.h"
#include "core/file_dialog_filters.h"
#include "core/layout.h"
#include "core/page_template.h"
#include "core/preview_paths.h"
#include "ui/browser_window.h"
#include "ui/common_panel.h"
#include "ui/edit_window.h"
#include "ui/error_box.h"
#include "ui/file_dialogs.h"
#include "ui/find_form.h"
#include "ui/fonts_panel.h"
#include "ui/form_controls.h"
#include "ui/main_panel.h"
#include "ui/printing.h"
#include "ui/tables_panel.h"
#include "ui/window_placement.h"
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

using namespace Qt::StringLiterals;

void Tmain_form::set_captions(const QString &caption)
{
    editor_->setWindowTitle(caption);
    browser_->setWindowTitle(caption);
}

bool Tmain_form::settle_changes()
{
    if (!editor_->modified())
        return true;
    const QString name =
        document_path_.isEmpty() ? u"Безымянный"_s : QDir::toNativeSeparators(document_path_);
    switch (ask_save_changes(name, this)) {
    case SaveChangesAnswer::Save:
        return save_document(); // a cancelled or failed save keeps the text, and the command stops
    case SaveChangesAnswer::Discard:
        return true;
    case SaveChangesAnswer::Cancel:
        break;
    }
    focus_editor();
    return false;
}

void Tmain_form::F_newClick()
{
    // Asked before anything goes, the recovery copy included.
    if (!settle_changes())
        return;
    editor_->clear_text();
    editor_->set_modified(false);
    editor_->set_encoding({}, std::nullopt); // new documents are UTF-8 without a byte-order mark
    editor_->set_line_break(zarvik::LineBreak::CrLf);
    set_captions(zarvik::document_caption({}));
    untitled_ = true;
    open_file_name_.clear();
    document_path_.clear();
    disk_stamp_ = {};
    emit document_path_changed(document_path_);
    browser_->forget_place();
    emit document_replaced();
    editor_->remove_recovery_copy();
}

void Tmain_form::F_openClick()
{
    const QString path = choose_file_to_open(this, open_file_name_, open_filter_);
    if (!path.isEmpty())
        open_document(path);
}

void Tmain_form::open_document(const QString &path)
{
    if (!settle_changes())
        return;
    open_file_name_ = path;

    zarvik::LoadedDocument loaded = zarvik::load_document(path);
    if (loaded.error != zarvik::FileError::None) {
        show_error(zarvik::file_error_message(loaded.error, path), this);
        return;
    }
    disk_stamp_ = zarvik::file_stamp(path);
    editor_->set_encoding(loaded.encoding, loaded.declaration);
    editor_->set_line_break(loaded.line_break);
    editor_->load_text(std::move(loaded.text), std::move(loaded.utf8_crlf));
    editor_->start_document(); // Undo never brings the previous document's text back under this name
    untitled_ = false;
    editor_->set_modified(false);
    document_path_ = path;
    set_captions(zarvik::document_caption(path));
    emit document_path_changed(document_path_);
    browser_->forget_place();
    emit document_replaced();
    if (loaded.replaced_line > 0)
        show_notice(QMessageBox::Warning, zarvik::replaced_surrogates_notice(path, loaded), this);
}

bool Tmain_form::save_to(const QString &path)
{
    const zarvik::TextEncoding kept_encoding = editor_->encoding();
    const std::optional<zarvik::Charset> kept_declaration = editor_->settled_declaration();
    const zarvik::TextEncoding encoding = editor_->save_encoding();
    if (encoding.charset != zarvik::Charset::Utf8) {
        const QString text = editor_->document_text().text();
        const qsizetype bad = zarvik::first_unencodable(text, encoding.charset);
        if (bad >= 0) {
            // Never write replacement bytes silently: the user decides, before anything is written.
            const std::optional<zarvik::Charset> declared = editor_->declared_charset();
            if (!ask_yes_no(
                    zarvik::unencodable_question(text, bad, encoding.charset, declared == encoding.charset),
                    this))
                return false;
            // The choice stands over this declaration until the page declares another charset.
            editor_->set_encoding({zarvik::Charset::Utf8, false}, declared);
        }
    }
    const zarvik::EncodedDocument encoded = editor_->encoded_for_file();
    const zarvik::WriteResult written =
        zarvik::write_whole_file(path, QList<QByteArrayView>(encoded.chunks.begin(), encoded.chunks.end()),
                                 zarvik::Durability::Synced);
    if (written.error != zarvik::FileError::None) {
        editor_->set_encoding(kept_encoding, kept_declaration);
        show_error(zarvik::file_error_message(written, path), this);
        return false;
    }
    // The document now stands as the file just written opens.
    editor_->set_encoding(encoded.encoding, editor_->declared_charset());
    if (path == document_path_) // Save As takes the new file's stamp once the name is the document's
        disk_stamp_ = zarvik::file_stamp(path);
    return true;
}

void Tmain_form::F_saveasClick()
{
    save_as();
}

bool Tmain_form::save_as()
{
    // A restored page has no path yet: its first save starts at the file the copy was of.
    const QString chosen = choose_file_to_save(
        this, document_path_.isEmpty() ? editor_->page_file() : document_path_, save_filter_);
    if (chosen.isEmpty()) {
        focus_editor();
        return false;
    }
    if (document_path_.isEmpty())
        make_picture_paths_relative(chosen);
    // The path changes only with a successful write, so the captions never name another file than Save uses.
    if (!save_to(chosen))
        return false;
    disk_stamp_ = zarvik::file_stamp(chosen);
    document_path_ = chosen;
    set_captions(zarvik::document_caption(chosen));
    editor_->set_modified(false);
    emit document_path_changed(document_path_);
    return true;
}

void Tmain_form::F_saveClick()
{
    save_document();
}

bool Tmain_form::save_document()
{
    if (untitled_) {
        // Untitled stays set until a name has been accepted and written.
        if (!save_as())
            return false;
        untitled_ = false;
        return true;
    }
    // Another program (another editor, a version control checkout) may have written the file meanwhile.
    if (zarvik::changed_by_others(document_path_, disk_stamp_) &&
        !ask_yes_no(zarvik::changed_by_others_question(document_path_), this))
        return false;
    if (!save_to(document_path_))
        return false;
    editor_->set_modified(false);
    return true;
}

void Tmain_form::F_exitClick()
{
    close();
}
