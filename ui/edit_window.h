// The editor window: the document's text in Memo1, its bookkeeping and the simple editing commands.
#pragma once

#include "core/document_encoding.h"
#include "core/document_loading.h"
#include "core/document_text.h"
#include "core/edit_history.h"
#include "core/recovery.h"
#include "core/text_codec.h"
#include "ui/editor_view.h"

#include <QColor>
#include <QFont>
#include <QWidget>
#include <memory>
#include <optional>

class Twindow_form : public QWidget
{
    Q_OBJECT
public:
    explicit Twindow_form(QWidget *parent = nullptr);

    EditorView *Memo1 = nullptr;

    // Document bookkeeping, read by other windows and by tests.
    int change_count() const { return history_.change_count(); }
    QString current_text() const { return history_.current_text(text_); }
    QString previous_text() const { return history_.previous_text(text_); }
    const zarvik::DocumentText &document_text() const { return text_; }
    // How the document was read (or last written), and the charset its page declared then: while the page
    // declares the same, a save keeps that encoding (see zarvik::save_encoding).
    zarvik::TextEncoding encoding() const { return encoding_; }
    std::optional<zarvik::Charset> settled_declaration() const { return settled_declaration_; }
    void set_encoding(zarvik::TextEncoding encoding, std::optional<zarvik::Charset> settled_declaration)
    {
        encoding_ = encoding;
        settled_declaration_ = settled_declaration;
    }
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
    // Empties the editor without a change notification (New); the snapshots keep what they hold.
    void clear_text();
    // The document's bytes as a save, the recovery file and the preview write them: in save_encoding(), or
    // in UTF-8 where that encoding would not open as the same text.
    zarvik::EncodedDocument encoded() const;
    QList<QByteArray> encoded_chunks() const { return encoded().chunks; }
    // Writes this copy's recovery file. The first failure is reported, and the first success after
    // failures, in a box that takes no keystrokes from the editor. Returns whether it was written.
    bool write_recovery_copy();
    // The same with the chunks encoded_chunks() gave (a caller that needs them too encodes once).
    bool write_recovery_copy(const QList<QByteArray> &chunks);
    // Deletes this copy's recovery file (New, exit); other running copies' files are never touched.
    void remove_recovery_copy();
    // Where this copy writes its recovery file.
    QString recovery_copy_path();
    // Whether the start-up took a recovery file's text into the editor.
    bool recovered_text() const { return recovered_text_; }

    // Puts the caret at `line` and `column` (both from 1; columns count UTF-16 units, a tab one), scrolls it
    // into view and gives the editor the focus. A line past the end means the last line; a column past the
    // line's end, its end.
    void move_caret_to(int line, int column);

    void E_undoClick();
    void E_cutClick();
    void E_copyClick();
    void E_pasteClick();
    void E_selectallClick();
    void T_fontClick();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormResize();
    void Memo1Change(const zarvik::TextChange &change);
    void contents_changed(qsizetype position, const QString &removed, const QString &added);
    void check_recovery_file();

    // A restored recovery file waiting for the window's first showing (see showEvent).
    std::optional<zarvik::LoadedDocument> restored_;
    bool recovered_text_ = false;
    zarvik::DocumentText text_;
    zarvik::EditHistory history_;
    zarvik::TextEncoding encoding_;
    std::unique_ptr<zarvik::RecoveryOwner> recovery_;
    zarvik::RecoveryWriteReport recovery_report_;
    std::optional<zarvik::Charset> settled_declaration_;
    QFont font_dialog_font_;
    QColor font_dialog_colour_ = Qt::black;
};
