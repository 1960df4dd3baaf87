// The main window: the full-width strip with the menus, the tool bar, the palette and view toggles, the file
// commands, and the two services other windows call, `gen` (insert a snippet) and `sc` (colour name).
#pragma once

#include "core/document_file.h"
#include "core/line_breaks.h"
#include "core/palette_buttons.h"
#include "core/preview_copy.h"
#include "core/text_codec.h"
#include "core/text_search.h"
#include "ui/window_placement.h"

#include <QByteArray>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <memory>

class QAction;
class QKeyEvent;
class Tbrowser_form;
class Twindow_form;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QMenu;
class QToolBar;
class QToolButton;
class QPushButton;
namespace zarvik {
class SpellChecker;
class SpellDictionary;
class WordChecker;
struct WordList;
enum class WordScript;
} // namespace zarvik

class Tmain_form : public QMainWindow
{
    Q_OBJECT
public:
    explicit Tmain_form(QWidget *parent = nullptr);

    // Menu bar.
    QMenu *mmF = nullptr, *mmE = nullptr, *mmT = nullptr;
    QAction *mmH = nullptr;
    QAction *F_new = nullptr, *F_open = nullptr, *N1 = nullptr, *F_save = nullptr, *F_saveas = nullptr,
            *N3 = nullptr, *F_print = nullptr, *F_printersetup = nullptr, *N4 = nullptr, *F_exit = nullptr;
    QAction *E_undo = nullptr, *N2 = nullptr, *E_find = nullptr, *N5 = nullptr, *E_cut = nullptr,
            *E_copy = nullptr, *E_paste = nullptr, *E_selectall = nullptr;
    QAction *N6 = nullptr, *E_findnext = nullptr, *E_findprev = nullptr, *E_replace = nullptr;
    QAction *T_font = nullptr, *T_common = nullptr, *T_tables = nullptr, *T_fonts = nullptr,
            *T_check = nullptr, *T_colouring = nullptr, *N7 = nullptr, *T_editor = nullptr,
            *T_browser = nullptr;
    // Help with tags and the page's encoding (main_panel_tags.cpp), after the items above.
    QAction *N8 = nullptr, *E_partnertag = nullptr, *E_closetag = nullptr;
    QAction *N9 = nullptr, *T_closetags = nullptr, *T_completion = nullptr;
    QAction *N10 = nullptr;
    QMenu *F_encoding = nullptr;
    QAction *F_utf8 = nullptr, *F_cp1251 = nullptr;
    // The line breaks a save writes, after the charsets in "Кодировка".
    QAction *F_crlf = nullptr, *F_lf = nullptr, *F_cr = nullptr;
    // Opens the page as it stands in the desktop's own browser.
    QAction *T_inbrowser = nullptr;
    // Spell checking's switch, after the other items of "Инструменты" (main_panel_spelling.cpp).
    QAction *N11 = nullptr, *T_spelling = nullptr;
    // F6 and Shift+F6: the next and the previous of the program's shown windows; in no menu.
    QAction *next_window = nullptr, *previous_window = nullptr;

    // Tool bar.
    QToolBar *tb1 = nullptr;
    QToolButton *tb_new = nullptr, *tb_open = nullptr, *tb_save = nullptr, *tb_find = nullptr,
                *tb_undo = nullptr, *tb_cut = nullptr, *tb_copy = nullptr, *tb_paste = nullptr,
                *tb_print = nullptr;
    QLabel *tb_label1 = nullptr;
    QToolButton *tb_common = nullptr, *tb_tables = nullptr, *tb_fonts = nullptr;

    // View toggles and the snippet field.
    QPushButton *ed_btn = nullptr, *br_btn = nullptr;
    QLineEdit *edit_tmp1 = nullptr;

    // Inserts the text of edit_tmp1 at the editor's caret (replacing the selection) as one change, leaves
    // the caret after it, empties edit_tmp1 and gives the editor the focus when it is on the screen.
    // The clipboard is not touched.
    void gen();
    // What a palette button or a wizard asks for: the snippet into edit_tmp1, then gen.
    void insert_snippet(const QString &snippet);

    // The windows the strip commands, handed over as they are created.
    void set_palettes(QWidget *common, QWidget *tables, QWidget *fonts);
    void set_views(Twindow_form *editor, Tbrowser_form *browser);
    void set_find_window(QWidget *find);
    void set_replace_window(QWidget *replace);
    // The query "Найти далее" and "Найти ранее" look for: the one last searched in either window.
    void set_last_search(const zarvik::SearchQuery &query);
    const zarvik::SearchQuery &last_search() const { return last_search_; }

    // Shows the editor in its place, as pressing "Редактор" does.
    void show_editor();
    // Where a command ends: the editor, when it is on the screen, takes the keys.
    void focus_editor();
    // The browser view, when it is on the screen, takes the keys (its page scrolls by them).
    void focus_browser();
    // A key typed while the strip itself has the keys (no control of its own takes text): the editor takes
    // the focus and the key. False when the editor is not on the screen.
    bool pass_key_to_editor(const QKeyEvent &key);
    // Activates the shown window `step` places (1 or -1) after the active one, in creation order, wrapping.
    void cycle_windows(int step);

    // Places every window in the primary screen's work area (start-up, and again whenever the window manager
    // tells of frames, places or a changed work area); nothing in the one-window arrangement, whose layout
    // places its parts.
    void arrange_windows();
    // Whether the strip keeps a band of the screen that the window manager could push it out of.
    bool keeps_band() const { return band_.reserved(); }
    // Whether the strip holds the editor, the browser view and the palettes (ui/one_window).
    void set_one_window(bool on) { one_window_ = on; }
    bool one_window() const { return one_window_; }
    // A palette's close box was used.
    void palette_closed(zarvik::PaletteId palette);

    // File-level state.
    bool untitled() const { return untitled_; }
    QString document_path() const { return document_path_; }
    int strip_height() const { return strip_height_; }
    QString help_path() const { return help_path_; }

    void F_newClick();
    void F_openClick();
    // Open's work after its dialog: asks about a modified text first, then loads `path` as the document, or
    // reports why it cannot. Also for a page named on the command line or dropped onto the editor or the
    // strip.
    void open_document(const QString &path);
    void F_saveClick();
    void F_saveasClick();
    void F_exitClick();
    void F_printClick();
    void F_printersetupClick();
    void E_undoClick();
    void E_findClick();
    void E_findnextClick();
    void E_findprevClick();
    void E_replaceClick();
    void E_cutClick();
    void E_copyClick();
    void E_pasteClick();
    void E_selectallClick();
    void T_fontClick();
    void T_commonClick(bool shown);
    void T_tablesClick(bool shown);
    void T_fontsClick(bool shown);
    void T_checkClick();
    void T_spellingClick(bool on);
    // The folder the dictionaries are read from by the strips made after this call (a test's own folder).
    static void set_dictionary_folder(const QString &folder);
    // The checker the editor is given while T_spelling is checked; null until the personal word list is read,
    // and again when a dictionary cannot be read. Each dictionary is read when first wanted.
    std::shared_ptr<zarvik::SpellChecker> spell_checker() const { return spell_checker_; }
    void br_btnClick();
    void ed_btnClick();
    void mmHClick();
    void E_partnertagClick();
    void E_closetagClick();
    // Makes the page declare `charset` (UTF-8 or windows-1251) and the next save write it, as one change.
    void F_encodingClick(zarvik::Charset charset);
    // Makes the next save write `kind` line breaks; the document is then modified, when the kind changed.
    void F_linebreakClick(zarvik::LineBreak kind);
    // The file itself when it is saved and unmodified, else a private copy of the text; a message when the
    // desktop has no browser to open it.
    void T_inbrowserClick();

signals:
    // The document path changed (Open, Save As, New); empty for an untitled document.
    void document_path_changed(const QString &path);
    // Another document took the editor's place (New, Open): what was found about the previous one no longer
    // applies.
    void document_replaced();
    // The page to check, as UTF-8, and the editor's revision of it (Twindow_form::revision).
    void page_check_requested(const QByteArray &utf8, quint64 revision);
    // The editor's spell checker: the checker when T_spelling is on and the personal word list is read, else
    // null; the same checker again when a dictionary came, its words to be asked again.
    void spell_checker_changed(std::shared_ptr<zarvik::WordChecker> checker);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void build_menus();
    void build_browser_items();
    void build_spelling_menu();
    // Makes the checker once the personal word list at `path` is read.
    void word_list_read(const QString &path, const zarvik::WordList &list);
    // Reads the dictionary of `script`'s language on a thread; dictionary_read takes it on this one.
    void read_dictionary(zarvik::WordScript script);
    void dictionary_read(zarvik::WordScript script, std::shared_ptr<zarvik::SpellDictionary> dictionary);
    void build_tool_bar();
    void build_tag_menus();
    // Pictures a wizard wrote with an absolute path while the page had no file (main_panel_tags.cpp), made
    // relative to the page at its first save.
    void note_wizard_pictures(const QString &snippet);
    void make_picture_paths_relative(const QString &page_path);
    void show_save_encoding();
    QToolButton *add_command_button(const QString &icon, const QString &hint, QAction *item);
    QToolButton *add_palette_toggle(QAction *item, const QString &caption, int pixel_height);
    QWidget *add_separator(int width);
    void FormResize();
    void place_palette_toggles();
    void set_palette_shown(QWidget *palette, bool shown);
    QAction *palette_item(zarvik::PaletteId palette) const;
    void set_captions(const QString &caption);
    // Shows the browser view in the editor's place (the preview, and the help page).
    void show_browser_view();
    bool save_to(const QString &path);
    bool save_as();
    // Save's work; false when the dialog was cancelled or the write failed.
    bool save_document();
    // Before New or Open replaces a modified text: asks whether to save it, and saves it when told to.
    // False when the command is to stop (Отмена, or a save that did not happen).
    bool settle_changes();
    void find_again(zarvik::SearchDirection direction);

    QWidget *common_ = nullptr, *tables_ = nullptr, *fonts_ = nullptr, *find_ = nullptr, *replace_ = nullptr;
    // The label and the three palette toggles, placed by hand after the tool bar's last gap: on a strip too
    // narrow for the whole row (large text) they move to the row of the view toggles instead of being cut.
    QWidget *palette_toggles_ = nullptr;
    QWidget *last_gap_ = nullptr;
    zarvik::SearchQuery last_search_;
    // What the last "Найти далее" or "Найти ранее" said: the next one takes its place, so quick presses of
    // F3 never stack boxes.
    QPointer<QWidget> search_notice_;
    Twindow_form *editor_ = nullptr;
    Tbrowser_form *browser_ = nullptr;
    int view_toggles_ = 0, toggles_at_press_ = -1; // tell a press of the toggle already down
    bool untitled_ = true;
    bool one_window_ = false;
    int strip_height_ = 0;
    StripBand band_; // the strip's band of the screen, where the window manager leaves the strip in it
    QString help_path_;
    QString start_folder_;         // current at start-up: an untitled page's links resolve here
    QString document_path_;        // the save dialog's file name
    zarvik::FileStamp disk_stamp_; // the document's file as last read or written here
    QString open_file_name_;       // the open dialog's file name
    QString open_filter_;          // the filter chosen at each dialog's last accepted run
    QString save_filter_;
    QList<QPointer<QWidget>> hidden_by_minimize_;
    QStringList wizard_pictures_;
    std::unique_ptr<zarvik::PrivateCopies> browser_copies_; // "Открыть в браузере"'s, removed at exit
    std::shared_ptr<zarvik::SpellChecker> spell_checker_;
};
