// The editor window: the document's text in Memo1, its bookkeeping and the simple editing commands.
#pragma once

#include "core/document_encoding.h"
#include "core/document_loading.h"
#include "core/document_text.h"
#include "core/edit_history.h"
#include "core/line_breaks.h"
#include "core/recovery.h"
#include "core/recovery_page.h"
#include "core/recovery_writer.h"
#include "core/text_codec.h"
#include "core/text_search.h"
#include "editor/editor_view.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

class EditorSearch;

class Twindow_form : public QWidget
{
    Q_OBJECT
public:
    explicit Twindow_form(QWidget *parent = nullptr);
    ~Twindow_form() override;

    EditorView *Memo1 = nullptr;

    // Document bookkeeping, read by other windows and by tests.
    int change_count() const { return history_.change_count(); }
    QString current_text() const { return history_.current_text(text_); }
    QString previous_text() const { return history_.previous_text(text_); }
    const zarvik::DocumentText &document_text() const { return text_; }
    // Whether the room for edits of a text just loaded is still being made (see prepare_for_edits).
    bool preparing_for_edits() const { return preparing_; }
    // Counts every change of the text, New and Open among them (unlike change_count, never reset): a
    // result about the text tells by it whether the text still stands.
    quint64 revision() const { return revision_; }
    // How the document was read (or last written), and the charset its page declared then: while the page
    // declares the same, a save keeps that encoding (see zarvik::save_encoding).
    zarvik::TextEncoding encoding() const { return encoding_; }
    std::optional<zarvik::Charset> settled_declaration() const { return settled_declaration_; }
    void set_encoding(zarvik::TextEncoding encoding, std::optional<zarvik::Charset> settled_declaration)
    {
        encoding_ = encoding;
        settled_declaration_ = settled_declaration;
    }
    // The line breaks a save writes: the opened file's own kind, CR LF for a new document.
    zarvik::LineBreak line_break() const { return line_break_; }
    void set_line_break(zarvik::LineBreak kind) { line_break_ = kind; }
    // The file the text belongs to, named in the recovery copy's note: the document path, or after a restore
    // the page the copy was of (its first save proposes it); empty for a page without one.
    QString page_file() const { return page_file_; }
    void set_page_file(const QString &path) { page_file_ = path; }
    // The window shown in this one's place while it is hidden (the browser view): notices about the recovery
    // copy stand over it, not behind it.
    void set_stand_in(QWidget *window) { stand_in_ = window; }
    // The charset the page declares now.
    std::optional<zarvik::Charset> declared_charset() const;
    // The encoding a save writes in, before the fall-back to UTF-8 for text it cannot hold.
    zarvik::TextEncoding save_encoding() const;
    bool modified() const;
    void set_modified(bool modified);

    // Replaces the whole text as loading a file does: one change notification, none when the text is equal.
    // `utf8_crlf` is the same text as UTF-8 with CR LF breaks. Returns whether the text changed.
    // Pass the text moved: the editor then takes it over without a copy.
    bool load_text(QString text, QByteArray utf8_crlf);
    // Empties the editor without a change notification (New); Undo then has nothing of the old text.
    void clear_text();
    // A document of its own is in the editor now (after Open's load_text): the one-step Undo gives back
    // nothing of the text before it.
    void start_document();
    // The document's bytes as a save, the recovery file and the preview write them: in save_encoding(), or
    // in UTF-8 where that encoding would not open as the same text.
    zarvik::EncodedDocument encoded() const;
    QList<QByteArray> encoded_chunks() const { return encoded().chunks; }
    // The same with the document's own line breaks (line_break()): what a save writes.
    zarvik::EncodedDocument encoded_for_file() const;
    // Writes this copy's recovery file. The first failure is reported, and the first success after
    // failures, in a box that takes no keystrokes from the editor. Returns whether it was written.
    bool write_recovery_copy();
    // The same with the chunks encoded_chunks() gave (a caller that needs them too encodes once).
    bool write_recovery_copy(const QList<QByteArray> &chunks);
    // Deletes this copy's recovery file (New, exit); other running copies' files are never touched.
    void remove_recovery_copy();
    // For an end of the program that skips the exit's question (a signal, the session's end, a lost display):
    // a modified document's copy is brought up to date, unless the file already holds its text, and left for
    // the next start; an unmodified document's copy is removed. Shows nothing. Returns whether the text is
    // safe (written, or nothing to keep).
    bool keep_recovery_copy_for_next_start();
    // Waits for the recovery copy being written in the background, if any.
    void wait_for_recovery_copy();
    // Where this copy writes its recovery file.
    QString recovery_copy_path();
    // Whether the start-up took a recovery file's text into the editor.
    bool recovered_text() const { return recovered_text_; }

    // Puts the caret at `line` and `column` (both from 1; columns count UTF-16 units, a tab one), scrolls it
    // into view and gives the editor the focus. A line past the end means the last line; a column past the
    // line's end, its end.
    void move_caret_to(int line, int column);

    // Selects the next match of `rule` after the selection (backward: before it), going round the text once,
    // and scrolls it into view; nothing changes when there is none.
    zarvik::SearchMatch select_match(const zarvik::SearchRule &rule, zarvik::SearchDirection direction);
    // Replaces the selection by `replacement` when the selection is a match of `rule`, as one change, and
    // selects what replaced it. Returns whether it did.
    bool replace_selected_match(const zarvik::SearchRule &rule, const QString &replacement);
    // Replaces every match as one change (one notification, one step of either undo) and selects the last
    // replacement. Returns how many it replaced: none when the engine gave up on the expression.
    qsizetype replace_all(const zarvik::SearchRule &rule, const QString &replacement);
    // Puts a replacement of every match, made on this text, into the control as replace_all() does.
    qsizetype put_replacements(const zarvik::SearchRule::ReplaceAll &result);
    // Searches and replacements of every match that run apart from the interface (ui/editor_search).
    EditorSearch &search();

    void E_undoClick();
    void E_cutClick();
    void E_copyClick();
    void E_pasteClick();
    void E_selectallClick();
    void T_fontClick();

signals:
    // The text changed; `revision` is the new revision().
    void text_revised(quint64 revision);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormResize();
    void Memo1Change(const zarvik::TextChange &change);
    void contents_changed(qsizetype position, const QString &removed, const QString &added);
    void check_recovery_file();
    // The 25th change's copy: the text is taken now, written by the writing thread.
    void write_recovery_copy_later();
    // After a whole text came in: both copies get room for edits on a thread, one after the other, so the
    // first key does not copy the page on the interface thread.
    void prepare_for_edits();
    // Makes the `step`th of the spare copies on the preparation thread, and once it is taken, the next.
    void prepare_step(quint64 round, int step);
    void end_preparation();
    void report_recovery_write(zarvik::FileError error);
    void note_revision();
    // After a change: the copy at once after a large one, else once typing pauses.
    void schedule_recovery_copy(bool at_once);
    void recovery_pause_ended();
    zarvik::RecoveryPage recovery_page() const { return {page_file_, line_break_}; }

    // A restored recovery file waiting for the window's first showing (see showEvent).
    std::optional<zarvik::LoadedDocument> restored_;
    bool recovered_text_ = false;
    quint64 revision_ = 0;
    zarvik::DocumentText text_;
    zarvik::EditHistory history_;
    zarvik::TextEncoding encoding_;
    std::unique_ptr<zarvik::RecoveryOwner> recovery_;
    zarvik::RecoveryWriteReport recovery_report_;
    std::optional<zarvik::Charset> settled_declaration_;
    QFont font_dialog_font_;
    QColor font_dialog_colour_ = Qt::black;
    bool copy_out_of_date_ = true; // the text has changed since the last recovery copy was taken
    QTimer recovery_pause_;
    zarvik::LineBreak line_break_ = zarvik::LineBreak::CrLf;
    QString page_file_;
    QPointer<QWidget> stand_in_;
    std::thread preparation_;
    quint64 preparation_round_ = 0; // one for each text prepared, so that an older round's steps stop
    bool preparing_ = false;
    // The text as the recovery file gets it, reused from copy to copy: its memory is already the process's,
    // so taking a copy of a large page costs a copy, not fresh pages as well.
    QByteArray recovery_snapshot_;
    EditorSearch *search_ = nullptr; // made on first use
    // Last: destroyed first, so its thread has ended before anything it reports to goes.
    std::unique_ptr<zarvik::RecoveryWriter> recovery_writer_;
};
