// The main window.
#include "ui/main_panel.h"

#include "core/colors.h"
#include "core/document_file.h"
#include "core/document_loading.h"
#include "core/file_dialog_filters.h"
#include "core/layout.h"
#include "core/page_template.h"
#include "core/recovery.h"
#include "ui/body_wiz.h"
#include "ui/browser_window.h"
#include "ui/common_panel.h"
#include "ui/edit_window.h"
#include "ui/error_box.h"
#include "ui/find_form.h"
#include "ui/fonts_panel.h"
#include "ui/form_controls.h"
#include "ui/forms.h"
#include "ui/href_wiz.h"
#include "ui/img_wiz.h"
#include "ui/printing.h"
#include "ui/table_wiz.h"
#include "ui/tables_panel.h"
#include "ui/window_placement.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QToolBar>
#include <QToolButton>

using namespace Qt::StringLiterals;
using zarvik::PaletteId;

namespace {

constexpr int toggle_height = 33;

// Menu captions show their shortcut; the keys themselves are routed application-wide (shortcut_router).
QAction *add_item(QMenu *menu, const char *name, const QString &caption, const QString &shortcut = {})
{
    QAction *action = menu->addAction(shortcut.isEmpty() ? caption : caption + u'\t' + shortcut);
    action->setObjectName(QLatin1StringView(name));
    return action;
}

QAction *add_separator_item(QMenu *menu, const char *name)
{
    QAction *separator = menu->addSeparator();
    separator->setObjectName(QLatin1StringView(name));
    return separator;
}

} // namespace

Tmain_form::Tmain_form(QWidget *parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowCloseButtonHint)
{
    setObjectName(u"main_form"_s);
    setWindowTitle(u"Zarvik"_s);
    setFont(design_font(11));

    build_menus();
    auto *client = new QWidget(this);
    setCentralWidget(client);
    build_tool_bar();

    ed_btn = new QPushButton(u"Редактор"_s, client);
    ed_btn->setObjectName(u"ed_btn"_s);
    ed_btn->setGeometry(16, 40, 105, toggle_height);
    br_btn = new QPushButton(u"Браузер"_s, client);
    br_btn->setObjectName(u"br_btn"_s);
    br_btn->setGeometry(128, 40, 105, toggle_height);
    auto *views = new QButtonGroup(this);
    for (QPushButton *button : {ed_btn, br_btn}) {
        button->setCheckable(true);
        button->setFocusPolicy(Qt::NoFocus);
        views->addButton(button);
    }
    views->setExclusive(true);
    ed_btn->setChecked(true);
    connect(ed_btn, &QPushButton::clicked, this, &Tmain_form::ed_btnClick);
    connect(br_btn, &QPushButton::clicked, this, &Tmain_form::br_btnClick);

    edit_tmp1 = new QLineEdit(client);
    edit_tmp1->setObjectName(u"edit_tmp1"_s);
    edit_tmp1->setGeometry(528, 48, 9, 21);
    edit_tmp1->setMaxLength(std::numeric_limits<int>::max()); // a large table is one snippet
    // Never shown: without echo the field does not lay out (shape) a snippet of 100 000 characters.
    edit_tmp1->setEchoMode(QLineEdit::NoEcho);
    edit_tmp1->hide();

    // FormCreate: the strip is four toggle heights high; help lives under the folder current at start-up.
    untitled_ = true;
    strip_height_ = 4 * ed_btn->height();
    start_folder_ = QDir::currentPath();
    help_path_ = start_folder_ + u"/help/hs.html"_s;
}

void Tmain_form::build_menus()
{
    mmF = menuBar()->addMenu(u"Файл"_s);
    mmF->setObjectName(u"mmF"_s);
    F_new = add_item(mmF, "F_new", u"Новый..."_s, u"Ctrl+N"_s);
    F_open = add_item(mmF, "F_open", u"Открыть"_s, u"Ctrl+O"_s);
    N1 = add_separator_item(mmF, "N1");
    F_save = add_item(mmF, "F_save", u"Сохранить"_s, u"Ctrl+S"_s);
    F_saveas = add_item(mmF, "F_saveas", u"Сохранить как..."_s);
    N3 = add_separator_item(mmF, "N3");
    F_print = add_item(mmF, "F_print", u"Печать..."_s, u"Ctrl+P"_s);
    F_printersetup = add_item(mmF, "F_printersetup", u"Принтер"_s);
    N4 = add_separator_item(mmF, "N4");
    F_exit = add_item(mmF, "F_exit", u"Выход"_s);

    mmE = menuBar()->addMenu(u"Правка"_s);
    mmE->setObjectName(u"mmE"_s);
    E_undo = add_item(mmE, "E_undo", u"Отмена"_s);
    N2 = add_separator_item(mmE, "N2");
    E_find = add_item(mmE, "E_find", u"Найти"_s);
    N5 = add_separator_item(mmE, "N5");
    E_cut = add_item(mmE, "E_cut", u"Вырезать"_s, u"Ctrl+X"_s);
    E_copy = add_item(mmE, "E_copy", u"Копировать"_s, u"Ctrl+C"_s);
    E_paste = add_item(mmE, "E_paste", u"Вставить"_s, u"Ctrl+V"_s);
    E_selectall = add_item(mmE, "E_selectall", u"Выделить все"_s, u"Ctrl+A"_s);

    mmT = menuBar()->addMenu(u"Инструменты"_s);
    mmT->setObjectName(u"mmT"_s);
    T_font = add_item(mmT, "T_font", u"Шрифт"_s);
    T_common = add_item(mmT, "T_common", u"Общие"_s);
    T_tables = add_item(mmT, "T_tables", u"Таблицы"_s);
    T_fonts = add_item(mmT, "T_fonts", u"Шрифты"_s);
    for (QAction *item : {T_common, T_tables, T_fonts}) {
        item->setCheckable(true); // Qt flips the mark before the handler runs
        item->setChecked(true);
    }

    mmH = menuBar()->addAction(u"Помощь"_s);
    mmH->setObjectName(u"mmH"_s);

    connect(F_new, &QAction::triggered, this, &Tmain_form::F_newClick);
    connect(F_open, &QAction::triggered, this, &Tmain_form::F_openClick);
    connect(F_save, &QAction::triggered, this, &Tmain_form::F_saveClick);
    connect(F_saveas, &QAction::triggered, this, &Tmain_form::F_saveasClick);
    connect(F_print, &QAction::triggered, this, &Tmain_form::F_printClick);
    connect(F_printersetup, &QAction::triggered, this, &Tmain_form::F_printersetupClick);
    connect(F_exit, &QAction::triggered, this, &Tmain_form::F_exitClick);
    connect(E_undo, &QAction::triggered, this, &Tmain_form::E_undoClick);
    connect(E_find, &QAction::triggered, this, &Tmain_form::E_findClick);
    connect(E_cut, &QAction::triggered, this, &Tmain_form::E_cutClick);
    connect(E_copy, &QAction::triggered, this, &Tmain_form::E_copyClick);
    connect(E_paste, &QAction::triggered, this, &Tmain_form::E_pasteClick);
    connect(E_selectall, &QAction::triggered, this, &Tmain_form::E_selectallClick);
    connect(T_font, &QAction::triggered, this, &Tmain_form::T_fontClick);
    connect(T_common, &QAction::triggered, this, &Tmain_form::T_commonClick);
    connect(T_tables, &QAction::triggered, this, &Tmain_form::T_tablesClick);
    connect(T_fonts, &QAction::triggered, this, &Tmain_form::T_fontsClick);
    connect(mmH, &QAction::triggered, this, &Tmain_form::mmHClick);
}

QToolButton *Tmain_form::add_command_button(const QString &icon, const QString &hint, QAction *item)
{
    auto *button = new QToolButton(tb1);
    button->setIcon(QIcon(u":/icons/"_s + icon + u".svg"_s));
    button->setIconSize(QSize(16, 16));
    button->setFixedSize(32, 22);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolTip(hint);
    // Screen readers need a name even where no hint is shown.
    button->setAccessibleName(hint.isEmpty() ? item->text().section(u'\t', 0, 0) : hint);
    tb1->addWidget(button);
    // A tool-bar button only clicks its menu item: one handler per command.
    connect(button, &QToolButton::clicked, item, &QAction::trigger);
    return button;
}

void Tmain_form::add_separator(int width)
{
    auto *gap = new QWidget(tb1);
    gap->setFixedSize(width, 22);
    tb1->addWidget(gap);
}

QToolButton *Tmain_form::add_palette_toggle(const QString &caption, int pixel_height)
{
    auto *toggle = new QToolButton(tb1);
    toggle->setText(caption);
    toggle->setFont(design_font(pixel_height));
    toggle->setCheckable(true);
    toggle->setChecked(true);
    toggle->setFixedSize(70, 22);
    toggle->setFocusPolicy(Qt::NoFocus);
    tb1->addWidget(toggle);
    return toggle;
}

void Tmain_form::build_tool_bar()
{
    tb1 = new QToolBar(centralWidget());
    tb1->setObjectName(u"tb1"_s);
    tb1->setMovable(false);
    tb1->setFloatable(false);
    tb1->setContentsMargins(5, 0, 0, 0);
    tb1->setGeometry(0, 0, 4096, toggle_height);
    tb1->setStyleSheet(u"QToolBar { border: 1px solid palette(mid); spacing: 0px; }"_s);

    tb_new = add_command_button(u"new"_s, u"Новый"_s, F_new);
    add_separator(8);
    tb_open = add_command_button(u"open"_s, u"Открыть"_s, F_open);
    tb_save = add_command_button(u"save"_s, u"Сохранить"_s, F_save);
    add_separator(8);
    tb_find = add_command_button(u"find"_s, u"Найти"_s, E_find);
    tb_undo = add_command_button(u"undo"_s, QString(), E_undo);
    add_separator(8);
    tb_cut = add_command_button(u"cut"_s, u"Вырезать"_s, E_cut);
    tb_copy = add_command_button(u"copy"_s, u"Копировать"_s, E_copy);
    tb_paste = add_command_button(u"paste"_s, u"Вставить"_s, E_paste);
    add_separator(8);
    tb_print = add_command_button(u"print"_s, u"Распечатать текст редактора"_s, F_print);
    add_separator(20);

    tb_label1 = new QLabel(u"Панели инструментов:  "_s, tb1);
    tb_label1->setObjectName(u"tb_label1"_s);
    tb_label1->setFont(design_font(13));
    tb_label1->setFixedSize(156, 22);
    tb1->addWidget(tb_label1);
    tb_common = add_palette_toggle(u"Общие"_s, 13);
    tb_tables = add_palette_toggle(u"Таблицы"_s, 11);
    tb_fonts = add_palette_toggle(u"Шрифты"_s, 11);

    const std::pair<QToolButton *, const char *> names[] = {
        {tb_new, "tb_new"},     {tb_open, "tb_open"},     {tb_save, "tb_save"},     {tb_find, "tb_find"},
        {tb_undo, "tb_undo"},   {tb_cut, "tb_cut"},       {tb_copy, "tb_copy"},     {tb_paste, "tb_paste"},
        {tb_print, "tb_print"}, {tb_common, "tb_common"}, {tb_tables, "tb_tables"}, {tb_fonts, "tb_fonts"}};
    for (const auto &[button, name] : names)
        button->setObjectName(QLatin1StringView(name));

    connect(tb_common, &QToolButton::clicked, this, &Tmain_form::tb_commonClick);
    connect(tb_tables, &QToolButton::clicked, this, &Tmain_form::tb_tablesClick);
    connect(tb_fonts, &QToolButton::clicked, this, &Tmain_form::tb_fontsClick);
}

void Tmain_form::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    FormResize();
}

void Tmain_form::FormResize()
{
    tb1->setGeometry(0, 0, centralWidget()->width(), toggle_height);
}

void Tmain_form::arrange_windows()
{
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    const zarvik::PaletteHeights heights{outer_size(common_form).height(), outer_size(tables_form).height(),
                                         outer_size(fonts_form).height()};
    const zarvik::WindowArrangement arrangement = zarvik::arrange_windows(screen, ed_btn->height(), heights);
    strip_height_ = arrangement.strip_height;
    // The strip's size is held fixed: full screen width, strip height.
    place_outer(this, arrangement.main, true);
    place_outer_keep_height(common_form, arrangement.common);
    place_outer_keep_height(tables_form, arrangement.tables);
    place_outer_keep_height(fonts_form, arrangement.fonts);
    // The editor and the browser view share one rectangle; they exist once the palettes are placed.
    if (window_form)
        place_outer(window_form, arrangement.editor);
    if (browser_form)
        place_outer(browser_form, arrangement.editor);
}

void Tmain_form::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Frames are known once windows are on the screen: place everything again by outer rectangles.
    if (!event->spontaneous())
        arrange_windows();
}

void Tmain_form::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    // Minimising the strip takes the whole program off the screen; restoring brings it back as it was.
    if (isMinimized()) {
        const QList<QWidget *> windows = {common_form, tables_form, fonts_form, window_form, browser_form,
                                          body_form,   href_form,   img_form,   table_form,  find1};
        hidden_by_minimize_.clear();
        for (QWidget *window : windows)
            if (window && window->isVisible()) {
                hidden_by_minimize_.append(window);
                window->hide();
            }
    } else if (!hidden_by_minimize_.isEmpty()) {
        for (QWidget *window : std::as_const(hidden_by_minimize_))
            window->show();
        hidden_by_minimize_.clear();
    }
}

void Tmain_form::gen()
{
    const QString snippet = edit_tmp1->text();
    QTextCursor cursor = window_form->Memo1->textCursor();
    // One edit block: the selection's removal and the insertion are one change notification.
    cursor.beginEditBlock();
    cursor.insertText(snippet);
    cursor.endEditBlock();
    window_form->Memo1->setTextCursor(cursor);
    window_form->Memo1->ensureCursorVisible();
    edit_tmp1->clear();
    // While the browser view stands in its place the editor cannot take the focus; the text is in.
    if (window_form->isVisible()) {
        window_form->activateWindow();
        window_form->Memo1->setFocus();
    }
}

void Tmain_form::sc(int index, QString &name) const
{
    zarvik::sc(index, name);
}

QToolButton *Tmain_form::palette_toggle(PaletteId palette) const
{
    switch (palette) {
    case PaletteId::Common:
        return tb_common;
    case PaletteId::Tables:
        return tb_tables;
    case PaletteId::Fonts:
        break;
    }
    return tb_fonts;
}

QAction *Tmain_form::palette_item(PaletteId palette) const
{
    switch (palette) {
    case PaletteId::Common:
        return T_common;
    case PaletteId::Tables:
        return T_tables;
    case PaletteId::Fonts:
        break;
    }
    return T_fonts;
}

QWidget *Tmain_form::palette_window(PaletteId palette) const
{
    switch (palette) {
    case PaletteId::Common:
        return common_form;
    case PaletteId::Tables:
        return tables_form;
    case PaletteId::Fonts:
        break;
    }
    return fonts_form;
}

void Tmain_form::set_palette_shown(PaletteId palette, bool shown)
{
    QWidget *window = palette_window(palette);
    if (shown) {
        window->show();
        window->raise();
    } else {
        window->hide(); // keeps its position
    }
    palette_toggle(palette)->setChecked(shown);
    palette_item(palette)->setChecked(shown);
}

// A toggle's down state has flipped already; the palette follows it.
void Tmain_form::tb_commonClick()
{
    set_palette_shown(PaletteId::Common, tb_common->isChecked());
}

void Tmain_form::tb_tablesClick()
{
    set_palette_shown(PaletteId::Tables, tb_tables->isChecked());
}

void Tmain_form::tb_fontsClick()
{
    set_palette_shown(PaletteId::Fonts, tb_fonts->isChecked());
}

// A check item decides on the toggle's state, not on its own mark.
void Tmain_form::T_commonClick()
{
    set_palette_shown(PaletteId::Common, !tb_common->isChecked());
}

void Tmain_form::T_tablesClick()
{
    set_palette_shown(PaletteId::Tables, !tb_tables->isChecked());
}

void Tmain_form::T_fontsClick()
{
    set_palette_shown(PaletteId::Fonts, !tb_fonts->isChecked());
}

void Tmain_form::palette_closed(PaletteId palette)
{
    palette_toggle(palette)->setChecked(false);
    palette_item(palette)->setChecked(false);
}

void Tmain_form::E_undoClick()
{
    window_form->E_undoClick();
}

void Tmain_form::E_findClick()
{
    find1->show();
    find1->raise();
    find1->activateWindow();
}

void Tmain_form::E_cutClick()
{
    window_form->E_cutClick();
}

void Tmain_form::E_copyClick()
{
    window_form->E_copyClick();
}

void Tmain_form::E_pasteClick()
{
    window_form->E_pasteClick();
}

void Tmain_form::E_selectallClick()
{
    window_form->E_selectallClick();
}

void Tmain_form::T_fontClick()
{
    window_form->T_fontClick();
}

void Tmain_form::F_printClick()
{
    print_editor_text(this, window_form->Memo1);
}

void Tmain_form::F_printersetupClick()
{
    set_up_printer(this);
}

void Tmain_form::set_captions(const QString &caption)
{
    window_form->setWindowTitle(caption);
    browser_form->setWindowTitle(caption);
}

void Tmain_form::F_newClick()
{
    window_form->clear_text();
    window_form->set_modified(false);
    window_form->set_encoding({}); // new documents are UTF-8 without a byte-order mark
    set_captions(zarvik::document_caption({}));
    untitled_ = true;
    open_file_name_.clear();
    document_path_.clear();
    zarvik::remove_recovery();
}

void Tmain_form::F_openClick()
{
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(zarvik::default_suffix.toString());
    dialog.setNameFilters(zarvik::name_filters(zarvik::open_dialog_filter()));
    if (!open_filter_.isEmpty())
        dialog.selectNameFilter(open_filter_);
    if (!open_file_name_.isEmpty())
        dialog.selectFile(open_file_name_);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();
    open_filter_ = dialog.selectedNameFilter();
    open_file_name_ = path;

    zarvik::LoadedDocument loaded = zarvik::load_document(path);
    if (loaded.error != zarvik::FileError::None) {
        show_error(zarvik::file_error_message(loaded.error, path), this);
        return;
    }
    window_form->set_encoding(loaded.encoding);
    window_form->load_text(loaded.text, std::move(loaded.utf8_crlf));
    untitled_ = false;
    window_form->set_modified(false);
    document_path_ = path;
    set_captions(zarvik::document_caption(path));
}

bool Tmain_form::save_to(const QString &path)
{
    zarvik::TextEncoding encoding = window_form->encoding();
    if (encoding.charset != zarvik::Charset::Utf8) {
        const QString text = window_form->document_text().text();
        const qsizetype bad = zarvik::first_unencodable(text, encoding.charset);
        if (bad >= 0) {
            // Never write replacement bytes silently: the user decides, before anything is written.
            QMessageBox question(QMessageBox::Question, QCoreApplication::applicationName(),
                                 u"Текст содержит символы, которых нет в кодировке %1 (первый: «%2»).\r\n"
                                 u"Сохранить документ в кодировке UTF-8?"_s.arg(
                                     zarvik::charset_name(encoding.charset),
                                     text.mid(bad, text.at(bad).isHighSurrogate() ? 2 : 1)),
                                 QMessageBox::Yes | QMessageBox::No, this);
            question.setDefaultButton(QMessageBox::Yes);
            question.setEscapeButton(QMessageBox::No);
            question.setTextFormat(Qt::PlainText);
            if (question.exec() != QMessageBox::Yes)
                return false;
            window_form->set_encoding({zarvik::Charset::Utf8, false});
        }
    }
    const QList<QByteArray> chunks = window_form->encoded_chunks();
    const zarvik::FileError error = zarvik::write_file_atomically(
        path, QList<QByteArrayView>(chunks.begin(), chunks.end()), zarvik::Durability::Synced);
    if (error != zarvik::FileError::None) {
        if (encoding != window_form->encoding())
            window_form->set_encoding(encoding);
        show_error(zarvik::file_error_message(error, path), this);
        return false;
    }
    return true;
}

void Tmain_form::F_saveasClick()
{
    save_as();
}

bool Tmain_form::save_as()
{
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setDefaultSuffix(zarvik::default_suffix.toString());
    dialog.setNameFilters(zarvik::name_filters(zarvik::save_dialog_filter()));
    if (!save_filter_.isEmpty())
        dialog.selectNameFilter(save_filter_);
    if (!document_path_.isEmpty())
        dialog.selectFile(document_path_);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    save_filter_ = dialog.selectedNameFilter();
    const QString chosen = dialog.selectedFiles().constFirst();
    // The path changes only with a successful write, so the captions never name another file than Save uses.
    if (!save_to(chosen))
        return false;
    document_path_ = chosen;
    set_captions(zarvik::document_caption(chosen));
    window_form->set_modified(false);
    return true;
}

void Tmain_form::F_saveClick()
{
    if (untitled_) {
        // Untitled stays set until a name has been accepted and written.
        if (save_as())
            untitled_ = false;
        return;
    }
    if (save_to(document_path_))
        window_form->set_modified(false);
}

void Tmain_form::F_exitClick()
{
    close();
}

void Tmain_form::closeEvent(QCloseEvent *event)
{
    if (window_form->modified()) {
        QMessageBox question(QMessageBox::Question, QCoreApplication::applicationName(),
                             u"Файл "_s + window_form->windowTitle() + u" изменен!\r\nПодтверждаете выход?"_s,
                             QMessageBox::Yes | QMessageBox::No, this);
        question.setDefaultButton(QMessageBox::Yes);
        question.setEscapeButton(QMessageBox::No);
        question.setTextFormat(Qt::PlainText);
        if (question.exec() != QMessageBox::Yes) {
            event->ignore();
            return;
        }
    }
    zarvik::remove_recovery();
    event->accept();
    // Closing the strip ends the program, whatever the other windows show. (quit() would first ask every
    // window to close, and the editor never agrees.) Only a running event loop is told to end: outside one
    // (a close from code) there is nothing to end, and an exit would make every later loop return at once.
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);
}

void Tmain_form::br_btnClick()
{
    if (!window_form->document_text().find_first(u"<html>").length) {
        // No page to show: the toggle springs back, silently.
        ed_btn->setChecked(true);
        return;
    }
    window_form->hide();
    browser_form->show();
    const QList<QByteArray> chunks = window_form->encoded_chunks();
    if (!window_form->write_recovery_copy(chunks))
        return;
    const QString folder =
        document_path_.isEmpty() ? start_folder_ : QFileInfo(document_path_).absolutePath();
    const QString file = document_path_.isEmpty() ? u"untitled.html"_s : QFileInfo(document_path_).fileName();
    QByteArray page;
    for (const QByteArray &chunk : chunks)
        page.append(chunk);
    browser_form->show_page(page, zarvik::charset_name(window_form->encoding().charset),
                            QUrl::fromLocalFile(folder + u'/' + file));
}

void Tmain_form::ed_btnClick()
{
    window_form->show();
    browser_form->hide();
    browser_form->stop_page();
}

void Tmain_form::mmHClick()
{
    br_btnClick();
    QString help = help_path_;
    if (!QFileInfo::exists(help)) {
        // Started elsewhere than its own folder: the copy installed with the program.
        const QString installed = QCoreApplication::applicationDirPath() + u"/../share/zarvik/help/hs.html"_s;
        if (QFileInfo::exists(installed))
            help = QFileInfo(installed).canonicalFilePath();
    }
    browser_form->navigate(QUrl::fromLocalFile(help));
}
