// The main window.
#include "ui/main_panel.h"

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
#include "ui/find_form.h"
#include "ui/fonts_panel.h"
#include "ui/form_controls.h"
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
#include <QLabel>
#include <QLineEdit>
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
using zarvik::PaletteId;

namespace {

constexpr int toggle_height = 33;

// One command: its caption (with its access key), its shortcut, shown by Qt beside the caption and
// announced by screen readers, working from every window of the program.
QAction *add_item(QMenu *menu, const char *name, const QString &caption, QKeySequence shortcut = {})
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(QLatin1StringView(name));
    if (!shortcut.isEmpty()) {
        action->setShortcut(shortcut);
        action->setShortcutContext(Qt::ApplicationShortcut);
    }
    return action;
}

QAction *add_separator_item(QMenu *menu, const char *name)
{
    QAction *separator = menu->addSeparator();
    separator->setObjectName(QLatin1StringView(name));
    return separator;
}

// The captions of the filters show as written, and the columns of the list fit at 1024 × 768.
void prepare_file_dialog(QFileDialog &dialog)
{
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    const QSize screen = dialog.screen() ? dialog.screen()->availableSize() : QSize(1024, 768);
    dialog.resize(std::min(820, screen.width() - 40), std::min(520, screen.height() - 80));
    // The size, type and date columns as wide as what they show; the name takes the rest.
    if (auto *list = dialog.findChild<QTreeView *>(u"treeView"_s)) {
        QHeaderView *header = list->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(QHeaderView::ResizeToContents);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
    }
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
    // A toggle does its job however it goes down: a click, Space, or a screen reader's toggle action
    // (which only changes the state). A press of the toggle already down still runs its action.
    for (auto [button, handler] :
         {std::pair{ed_btn, &Tmain_form::ed_btnClick}, std::pair{br_btn, &Tmain_form::br_btnClick}}) {
        connect(button, &QPushButton::toggled, this, [this, handler](bool down) {
            ++view_toggles_;
            if (down)
                (this->*handler)();
        });
        connect(button, &QPushButton::pressed, this, [this] { toggles_at_press_ = view_toggles_; });
        connect(button, &QPushButton::clicked, this, [this, handler] {
            if (view_toggles_ == toggles_at_press_)
                (this->*handler)();
        });
    }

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
    mmF = menuBar()->addMenu(u"&Файл"_s);
    mmF->setObjectName(u"mmF"_s);
    F_new = add_item(mmF, "F_new", u"&Новый..."_s, QKeySequence(Qt::CTRL | Qt::Key_N));
    F_open = add_item(mmF, "F_open", u"&Открыть"_s, QKeySequence(Qt::CTRL | Qt::Key_O));
    N1 = add_separator_item(mmF, "N1");
    F_save = add_item(mmF, "F_save", u"&Сохранить"_s, QKeySequence(Qt::CTRL | Qt::Key_S));
    F_saveas = add_item(mmF, "F_saveas", u"Сохранить &как..."_s);
    N3 = add_separator_item(mmF, "N3");
    F_print = add_item(mmF, "F_print", u"&Печать..."_s, QKeySequence(Qt::CTRL | Qt::Key_P));
    F_printersetup = add_item(mmF, "F_printersetup", u"П&ринтер"_s);
    N4 = add_separator_item(mmF, "N4");
    F_exit = add_item(mmF, "F_exit", u"&Выход"_s);

    mmE = menuBar()->addMenu(u"&Правка"_s);
    mmE->setObjectName(u"mmE"_s);
    E_undo = add_item(mmE, "E_undo", u"&Отмена"_s);
    N2 = add_separator_item(mmE, "N2");
    E_find = add_item(mmE, "E_find", u"&Найти"_s);
    N5 = add_separator_item(mmE, "N5");
    E_cut = add_item(mmE, "E_cut", u"&Вырезать"_s, QKeySequence(Qt::CTRL | Qt::Key_X));
    E_copy = add_item(mmE, "E_copy", u"&Копировать"_s, QKeySequence(Qt::CTRL | Qt::Key_C));
    E_paste = add_item(mmE, "E_paste", u"Вст&авить"_s, QKeySequence(Qt::CTRL | Qt::Key_V));
    E_selectall = add_item(mmE, "E_selectall", u"Выделить в&се"_s, QKeySequence(Qt::CTRL | Qt::Key_A));

    mmT = menuBar()->addMenu(u"&Инструменты"_s);
    mmT->setObjectName(u"mmT"_s);
    T_font = add_item(mmT, "T_font", u"&Шрифт"_s);
    T_common = add_item(mmT, "T_common", u"&Общие"_s);
    T_tables = add_item(mmT, "T_tables", u"&Таблицы"_s);
    T_fonts = add_item(mmT, "T_fonts", u"Шри&фты"_s);
    // One checkable action per palette, shared by its check item and its tool-bar toggle: they cannot
    // disagree, however the state is changed (mouse, keyboard, a screen reader).
    for (QAction *item : {T_common, T_tables, T_fonts}) {
        item->setCheckable(true);
        item->setChecked(true);
    }

    mmH = menuBar()->addAction(u"По&мощь"_s);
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
    connect(T_common, &QAction::toggled, this, &Tmain_form::T_commonClick);
    connect(T_tables, &QAction::toggled, this, &Tmain_form::T_tablesClick);
    connect(T_fonts, &QAction::toggled, this, &Tmain_form::T_fontsClick);
    connect(mmH, &QAction::triggered, this, &Tmain_form::mmHClick);
}

QToolButton *Tmain_form::add_command_button(const QString &icon, const QString &hint, QAction *item)
{
    item->setIcon(QIcon(u":/icons/"_s + icon + u".svg"_s));
    item->setIconVisibleInMenu(false);
    item->setToolTip(hint);
    // The tool bar shows the menu item's own action: the button only performs its menu item.
    tb1->addAction(item);
    auto *button = qobject_cast<QToolButton *>(tb1->widgetForAction(item));
    button->setFixedSize(32, 22);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAccessibleName(hint);
    return button;
}

void Tmain_form::add_separator(int width)
{
    auto *gap = new QWidget(tb1);
    gap->setFixedSize(width, 22);
    tb1->addWidget(gap);
}

QToolButton *Tmain_form::add_palette_toggle(QAction *item, const QString &caption, int pixel_height)
{
    // The button shows the caption without the menu's access key.
    auto *toggle = new QToolButton(tb1);
    toggle->setDefaultAction(item);
    toggle->setText(caption);
    toggle->setToolTip(caption);
    toggle->setAccessibleName(caption);
    toggle->setToolButtonStyle(Qt::ToolButtonTextOnly);
    toggle->setFont(design_font(pixel_height));
    toggle->setFixedSize(70, 22);
    toggle->setFocusPolicy(Qt::NoFocus);
    // A screen reader's toggle flips the button alone; the action, and so the palette, follows it.
    connect(toggle, &QToolButton::toggled, item, &QAction::setChecked);
    // The action's text (with its access key) would replace the caption whenever the action changes.
    connect(item, &QAction::changed, toggle, [toggle, caption] { toggle->setText(caption); });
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
    tb1->setIconSize(QSize(16, 16));
    tb1->setStyleSheet(u"QToolBar { border: 1px solid palette(mid); spacing: 0px; }"_s);

    tb_new = add_command_button(u"new"_s, u"Новый"_s, F_new);
    add_separator(8);
    tb_open = add_command_button(u"open"_s, u"Открыть"_s, F_open);
    tb_save = add_command_button(u"save"_s, u"Сохранить"_s, F_save);
    add_separator(8);
    tb_find = add_command_button(u"find"_s, u"Найти"_s, E_find);
    tb_undo = add_command_button(u"undo"_s, u"Отмена"_s, E_undo);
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
    tb_common = add_palette_toggle(T_common, u"Общие"_s, 13);
    tb_tables = add_palette_toggle(T_tables, u"Таблицы"_s, 11);
    tb_fonts = add_palette_toggle(T_fonts, u"Шрифты"_s, 11);

    const std::pair<QToolButton *, const char *> names[] = {
        {tb_new, "tb_new"},     {tb_open, "tb_open"},     {tb_save, "tb_save"},     {tb_find, "tb_find"},
        {tb_undo, "tb_undo"},   {tb_cut, "tb_cut"},       {tb_copy, "tb_copy"},     {tb_paste, "tb_paste"},
        {tb_print, "tb_print"}, {tb_common, "tb_common"}, {tb_tables, "tb_tables"}, {tb_fonts, "tb_fonts"}};
    for (const auto &[button, name] : names)
        button->setObjectName(QLatin1StringView(name));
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

void Tmain_form::set_palettes(QWidget *common, QWidget *tables, QWidget *fonts)
{
    common_ = common;
    tables_ = tables;
    fonts_ = fonts;
}

void Tmain_form::set_views(Twindow_form *editor, Tbrowser_form *browser)
{
    editor_ = editor;
    browser_ = browser;
}

void Tmain_form::set_find_window(QWidget *find)
{
    find_ = find;
}

void Tmain_form::arrange_windows()
{
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    const zarvik::PaletteHeights heights{outer_size(common_).height(), outer_size(tables_).height(),
                                         outer_size(fonts_).height()};
    const zarvik::WindowArrangement arrangement = zarvik::arrange_windows(screen, ed_btn->height(), heights);
    strip_height_ = arrangement.strip_height;
    // The strip's size is held fixed: full screen width, strip height.
    place_outer(this, arrangement.main, true);
    if (isVisible())
        reserve_top_band(this, arrangement.strip_height);
    place_outer_keep_height(common_, arrangement.common);
    place_outer_keep_height(tables_, arrangement.tables);
    place_outer_keep_height(fonts_, arrangement.fonts);
    // The editor and the browser view share one rectangle; they exist once the palettes are placed.
    if (editor_)
        place_outer(editor_, arrangement.editor);
    // Until it is first shown the browser view has no frame of its own: it takes the editor's, so that its
    // rectangle is exactly the editor's.
    if (browser_)
        place_outer(browser_, arrangement.editor, false, editor_);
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
        const QList<QWidget *> windows = findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        for (QWidget *window : windows)
            if (window->isWindow() && window->isVisible() && !hidden_by_minimize_.contains(window)) {
                hidden_by_minimize_.append(window);
                window->hide();
            }
    } else if (!hidden_by_minimize_.isEmpty()) {
        const QList<QPointer<QWidget>> windows = std::exchange(hidden_by_minimize_, {});
        for (const QPointer<QWidget> &window : windows)
            if (window)
                show_normal(window);
        raise();
    }
}

void Tmain_form::gen()
{
    const QString snippet = edit_tmp1->text();
    QTextCursor cursor = editor_->Memo1->textCursor();
    // One edit block: the selection's removal and the insertion are one change notification.
    cursor.beginEditBlock();
    cursor.insertText(snippet);
    cursor.endEditBlock();
    editor_->Memo1->setTextCursor(cursor);
    editor_->Memo1->ensureCursorVisible();
    edit_tmp1->clear();
    // While the browser view stands in its place the editor cannot take the focus; the text is in.
    if (editor_->isVisible()) {
        editor_->activateWindow();
        editor_->Memo1->setFocus();
    }
}

void Tmain_form::insert_snippet(const QString &snippet)
{
    edit_tmp1->setText(snippet);
    gen();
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

void Tmain_form::set_palette_shown(QWidget *palette, bool shown)
{
    if (!palette)
        return;
    if (shown) {
        palette->show();
        palette->raise();
    } else {
        palette->hide(); // keeps its position
    }
}

// The palette follows its action's state, however that was changed.
void Tmain_form::T_commonClick(bool shown)
{
    set_palette_shown(common_, shown);
}

void Tmain_form::T_tablesClick(bool shown)
{
    set_palette_shown(tables_, shown);
}

void Tmain_form::T_fontsClick(bool shown)
{
    set_palette_shown(fonts_, shown);
}

void Tmain_form::palette_closed(PaletteId palette)
{
    palette_item(palette)->setChecked(false);
}

void Tmain_form::E_undoClick()
{
    editor_->E_undoClick();
}

void Tmain_form::E_findClick()
{
    find_->show();
    find_->raise();
    find_->activateWindow();
}

void Tmain_form::E_cutClick()
{
    editor_->E_cutClick();
}

void Tmain_form::E_copyClick()
{
    editor_->E_copyClick();
}

void Tmain_form::E_pasteClick()
{
    editor_->E_pasteClick();
}

void Tmain_form::E_selectallClick()
{
    editor_->E_selectallClick();
}

void Tmain_form::T_fontClick()
{
    editor_->T_fontClick();
}

void Tmain_form::F_printClick()
{
    print_editor_text(this, editor_->Memo1);
}

void Tmain_form::F_printersetupClick()
{
    set_up_printer(this);
}

void Tmain_form::set_captions(const QString &caption)
{
    editor_->setWindowTitle(caption);
    browser_->setWindowTitle(caption);
}

void Tmain_form::F_newClick()
{
    editor_->clear_text();
    editor_->set_modified(false);
    editor_->set_encoding({}, std::nullopt); // new documents are UTF-8 without a byte-order mark
    set_captions(zarvik::document_caption({}));
    untitled_ = true;
    open_file_name_.clear();
    document_path_.clear();
    editor_->remove_recovery_copy();
}

void Tmain_form::F_openClick()
{
    QFileDialog dialog(this);
    prepare_file_dialog(dialog);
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
    editor_->set_encoding(loaded.encoding, loaded.declaration);
    editor_->load_text(loaded.text, std::move(loaded.utf8_crlf));
    untitled_ = false;
    editor_->set_modified(false);
    document_path_ = path;
    set_captions(zarvik::document_caption(path));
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
    const zarvik::EncodedDocument encoded = editor_->encoded();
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
    return true;
}

void Tmain_form::F_saveasClick()
{
    save_as();
}

bool Tmain_form::save_as()
{
    QFileDialog dialog(this);
    prepare_file_dialog(dialog);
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
    editor_->set_modified(false);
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
        editor_->set_modified(false);
}

void Tmain_form::F_exitClick()
{
    close();
}

void Tmain_form::closeEvent(QCloseEvent *event)
{
    if (editor_->modified() &&
        !ask_yes_no(u"Файл "_s + editor_->windowTitle() + u" изменен!\r\nПодтверждаете выход?"_s, this)) {
        event->ignore();
        return;
    }
    editor_->remove_recovery_copy();
    event->accept();
    // Closing the strip ends the program, whatever the other windows show. (quit() would first ask every
    // window to close, and the editor never agrees.) Only a running event loop is told to end: outside one
    // (a close from code) there is nothing to end, and an exit would make every later loop return at once.
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);
}

void Tmain_form::br_btnClick()
{
    if (!editor_->document_text().find_first(u"<html>").length) {
        // No page to show: the toggle springs back, silently, without the editor toggle's action.
        const QSignalBlocker quiet(ed_btn);
        ed_btn->setChecked(true);
        return;
    }
    // The browser view stands exactly where the editor stood.
    if (editor_->isVisible() && editor_->windowState() == Qt::WindowNoState) {
        browser_->setWindowState(Qt::WindowNoState);
        browser_->resize(editor_->size());
        browser_->move(editor_->pos());
    }
    editor_->hide();
    show_normal(browser_);
    browser_->raise();
    const zarvik::EncodedDocument encoded = editor_->encoded();
    // The recovery copy is a safety net, not what the user asked for: its failure (reported by the
    // editor window) does not hold the page back.
    editor_->write_recovery_copy(encoded.chunks);
    QByteArray page;
    for (const QByteArray &chunk : encoded.chunks)
        page.append(chunk);
    browser_->show_page(page, zarvik::charset_name(encoded.encoding.charset),
                        QUrl::fromLocalFile(zarvik::preview_document_path(document_path_, start_folder_)));
}

void Tmain_form::ed_btnClick()
{
    // Back in its place and size, also after the window manager minimised or maximised it.
    if (editor_->windowState() != Qt::WindowNoState) {
        show_normal(editor_);
        // A maximised frame may have lost its borders: place it again once the normal frame is back.
        arrange_windows();
        for (int delay : {100, 400})
            QTimer::singleShot(delay, this, &Tmain_form::arrange_windows);
    }
    editor_->show();
    editor_->raise();
    browser_->hide();
    // The page's scripts and timers end with it: nothing of it pops up over the editor.
    browser_->stop_page();
}

void Tmain_form::mmHClick()
{
    br_btnClick();
    const QString help = zarvik::help_page_path(help_path_, QCoreApplication::applicationDirPath());
    if (!QFileInfo::exists(help)) {
        // Said in our words, rather than the engine's English error page.
        show_error(u"Страница справки не найдена: %1"_s.arg(QDir::toNativeSeparators(help)), this);
        return;
    }
    browser_->navigate(QUrl::fromLocalFile(help));
}
