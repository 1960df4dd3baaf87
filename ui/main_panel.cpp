// The main window.
#include "ui/main_panel.h"

#include "core/colors.h"
#include "core/document_encoding.h"
#include "core/document_file.h"
#include "core/document_loading.h"
#include "core/file_dialog_filters.h"
#include "core/html_start_tag.h"
#include "core/layout.h"
#include "core/page_template.h"
#include "core/preview_paths.h"
#include "core/print_layout.h"
#include "ui/browser_window.h"
#include "ui/common_panel.h"
#include "ui/edit_window.h"
#include "ui/editor_search.h"
#include "ui/error_box.h"
#include "ui/file_dialogs.h"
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
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include <cmath>

using namespace Qt::StringLiterals;
using zarvik::PaletteId;

namespace {

constexpr int toggle_height = 33;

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
    using Handler = void (Tmain_form::*)();
    const std::pair<QPushButton *, Handler> views_and_handlers[] = {{ed_btn, &Tmain_form::ed_btnClick},
                                                                    {br_btn, &Tmain_form::br_btnClick}};
    for (const auto &view : views_and_handlers) {
        QPushButton *button = view.first;
        const Handler handler = view.second; // a plain copy: lambdas cannot capture structured bindings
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

void Tmain_form::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    FormResize();
}

void Tmain_form::FormResize()
{
    tb1->setGeometry(0, 0, centralWidget()->width(), toggle_height);
    place_palette_toggles();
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
    editor_->set_stand_in(browser_);
    // The recovery copy's note names the page the text belongs to.
    connect(this, &Tmain_form::document_path_changed, editor_, &Twindow_form::set_page_file);
}

void Tmain_form::set_find_window(QWidget *find)
{
    find_ = find;
}

void Tmain_form::set_replace_window(QWidget *replace)
{
    replace_ = replace;
}

void Tmain_form::set_last_search(const zarvik::SearchQuery &query)
{
    if (!query.pattern.isEmpty())
        last_search_ = query;
}

void Tmain_form::arrange_windows()
{
    if (one_window_)
        return;
    const QScreen *display = QGuiApplication::primaryScreen();
    // A window manager that keeps the strip out of its own band has just pushed it below: no band from now
    // on.
    band_.release_if_owner_kept_out(this);
    // Below a desktop's top bar and above its panel: the work area, less the strips' own bands.
    const QRect area = StripBand::work_area(this, display);
    const QRect whole_area(area.topLeft(),
                           zarvik::whole_logical_size(area.size(), display->devicePixelRatio()));
    // At a fractional ratio Qt rounds the frames to logical pixels, at times down: a pixel more below each
    // palette keeps two of them from sharing a row of the display's pixels.
    const double ratio = display->devicePixelRatio();
    const int slack = ratio == std::round(ratio) ? 0 : 1;
    const zarvik::PaletteHeights heights{outer_size(common_).height() + slack,
                                         outer_size(tables_).height() + slack,
                                         outer_size(fonts_).height() + slack};
    int minimum_width = 0;
    for (QWidget *palette : {common_, tables_, fonts_})
        if (auto *window = qobject_cast<PaletteWindow *>(palette))
            minimum_width = std::max(minimum_width, window->minimum_outer_width());
    zarvik::WindowArrangement arrangement =
        zarvik::arrange_windows(whole_area, ed_btn->height(), heights, minimum_width);
    // The strip's frame too may end a pixel past its logical rectangle: what stands below it starts a pixel
    // lower.
    for (QRect *below : {&arrangement.common, &arrangement.tables, &arrangement.fonts, &arrangement.editor})
        below->translate(0, slack);
    arrangement.editor.setHeight(arrangement.editor.height() - slack);
    strip_height_ = arrangement.strip_height;
    // The strip's size is held fixed: full work area width, strip height.
    if (!isMinimized())
        place_outer(this, arrangement.main, true);
    if (isVisible())
        band_.reserve(this, arrangement.main);
    place_if_known(common_, [&] { place_outer_keep_height(common_, arrangement.common); });
    place_if_known(tables_, [&] { place_outer_keep_height(tables_, arrangement.tables); });
    place_if_known(fonts_, [&] { place_outer_keep_height(fonts_, arrangement.fonts); });
    // The editor and the browser view share one rectangle; they exist once the palettes are placed.
    if (editor_)
        place_if_known(editor_, [&] { place_outer(editor_, arrangement.editor); });
    // Until it is first shown the browser view has no frame of its own: it takes the editor's, so that its
    // rectangle is exactly the editor's.
    if (browser_)
        place_if_known(browser_, [&] { place_outer(browser_, arrangement.editor, false, editor_); });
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
    // The selection's removal and the insertion are one change notification.
    editor_->Memo1->insert_text(snippet);
    edit_tmp1->clear();
    // While the browser view stands in its place the editor cannot take the focus; the text is in.
    if (editor_->isVisible()) {
        editor_->activateWindow();
        editor_->Memo1->setFocus();
    }
}

void Tmain_form::insert_snippet(const QString &snippet)
{
    note_wizard_pictures(snippet);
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
        // Active, so that a keyboard user goes on in it: its first button takes the focus, and shows it.
        palette->setAttribute(Qt::WA_KeyboardFocusChange);
        palette->activateWindow();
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

void Tmain_form::E_findnextClick()
{
    find_again(zarvik::SearchDirection::Forward);
}

void Tmain_form::E_findprevClick()
{
    find_again(zarvik::SearchDirection::Backward);
}

void Tmain_form::find_again(zarvik::SearchDirection direction)
{
    // Nothing searched yet: the window where a search is typed.
    auto made = zarvik::SearchRule::make(last_search_);
    const auto *rule = std::get_if<zarvik::SearchRule>(&made);
    if (!rule) {
        E_findClick();
        return;
    }
    // An expression runs apart from the interface and may answer after this returns.
    editor_->search().find(*rule, direction, editor_,
                           [this, direction, query = last_search_](const zarvik::SearchMatch &match) {
                               QString message;
                               if (match.status != zarvik::SearchStatus::Complete)
                                   message = zarvik::search_status_message(match.status);
                               else if (!match.found())
                                   message = u"Строка «%1» не найдена (%2)."_s.arg(
                                       query.pattern, zarvik::options_description(query.options));
                               else if (match.wrapped)
                                   message = zarvik::wrap_notice(direction);
                               if (search_notice_)
                                   search_notice_->close();
                               if (match.status == zarvik::SearchStatus::Cancelled || message.isEmpty())
                                   return;
                               search_notice_ = show_notice(QMessageBox::Information, message, editor_);
                           });
}

void Tmain_form::E_replaceClick()
{
    replace_->show();
    replace_->raise();
    replace_->activateWindow();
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
    print_editor_text(this, editor_->Memo1, zarvik::printed_document_name(document_path_));
}

void Tmain_form::F_printersetupClick()
{
    set_up_printer(this);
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
    // Any html start tag, as a page starts: <html lang="ru">, <HTML>.
    if (!zarvik::has_html_start_tag(editor_->document_text())) {
        // No page to show: the toggle springs back, silently, without the editor toggle's action.
        const QSignalBlocker quiet(ed_btn);
        ed_btn->setChecked(true);
        return;
    }
    show_browser_view();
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
        // A maximised frame may have lost its borders: placed now, and again when the window manager tells
        // that the normal frame is back.
        arrange_windows();
    }
    editor_->show();
    editor_->raise();
    browser_->hide();
    // The page's scripts and timers end with it: nothing of it pops up over the editor.
    browser_->stop_page();
}

void Tmain_form::T_checkClick()
{
    emit page_check_requested(editor_->document_text().to_utf8_crlf(), editor_->revision());
}

void Tmain_form::show_editor()
{
    ed_btn->click();
}

void Tmain_form::focus_editor()
{
    if (!editor_ || !editor_->isVisible())
        return;
    editor_->activateWindow();
    editor_->Memo1->setFocus();
}

void Tmain_form::focus_browser()
{
    if (!browser_ || !browser_->isVisible())
        return;
    browser_->raise();
    browser_->activateWindow();
}

bool Tmain_form::pass_key_to_editor(const QKeyEvent &key)
{
    if (!editor_ || !editor_->isVisible())
        return false;
    focus_editor();
    QKeyEvent copy(key.type(), key.key(), key.modifiers(), key.nativeScanCode(), key.nativeVirtualKey(),
                   key.nativeModifiers(), key.text(), key.isAutoRepeat(), key.count());
    QCoreApplication::sendEvent(editor_->Memo1, &copy);
    return true;
}

void Tmain_form::cycle_windows(int step)
{
    // The strip, then its own windows in the order they were made: the editor or the browser view, the
    // palettes, the wizards, the find window and the check window, as far as they are shown.
    QList<QWidget *> shown{this};
    for (QWidget *view : {static_cast<QWidget *>(editor_), static_cast<QWidget *>(browser_)})
        if (view && view->isVisible())
            shown.append(view);
    for (QObject *child : children()) {
        auto *window = qobject_cast<QWidget *>(child);
        if (window && window->isWindow() && window->isVisible() && !window->isModal() &&
            !shown.contains(window) && !qobject_cast<QMenu *>(window))
            shown.append(window);
    }
    const qsizetype at = shown.indexOf(QApplication::activeWindow());
    const qsizetype count = shown.size();
    QWidget *next = shown.at(at < 0 ? 0 : ((at + step) % count + count) % count);
    next->raise();
    next->activateWindow();
    // A window's keys start where its focus was left, or (as activation does) at its first control.
    if (next == editor_)
        editor_->Memo1->setFocus();
}

void Tmain_form::show_browser_view()
{
    // The browser view stands exactly where the editor stood.
    if (editor_->isVisible() && editor_->windowState() == Qt::WindowNoState) {
        browser_->setWindowState(Qt::WindowNoState);
        browser_->resize(editor_->size());
        browser_->move(editor_->pos());
    }
    editor_->hide();
    show_normal(browser_);
    browser_->raise();
}

void Tmain_form::mmHClick()
{
    br_btnClick();
    // Help is shown for a text that is no page yet too.
    if (!browser_->isVisible())
        show_browser_view();
    focus_browser(); // the help page scrolls by the keys
    const QString help = zarvik::help_page_path(help_path_, QCoreApplication::applicationDirPath());
    if (!QFileInfo::exists(help)) {
        // Said in our words, rather than the engine's English error page.
        show_error(u"Страница справки не найдена: %1"_s.arg(QDir::toNativeSeparators(help)), this);
        return;
    }
    browser_->navigate(QUrl::fromLocalFile(help));
    focus_browser();
}
