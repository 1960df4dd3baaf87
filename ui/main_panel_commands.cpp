// The strip's menus and tool bar: one action per command, shared by its menu item and its tool-bar button,
// and the palette toggles' place on a strip too narrow for their row.
#include "ui/form_controls.h"
#include "ui/main_panel.h"

#include <QAction>
#include <QIcon>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

constexpr int toggle_height = 33;

} // namespace

void Tmain_form::build_menus()
{
    mmF = menuBar()->addMenu(u"&Файл"_s);
    mmF->setObjectName(u"mmF"_s);
    F_new = add_menu_item(mmF, "F_new", u"&Новый..."_s, QKeySequence(Qt::CTRL | Qt::Key_N));
    F_open = add_menu_item(mmF, "F_open", u"&Открыть"_s, QKeySequence(Qt::CTRL | Qt::Key_O));
    N1 = add_menu_separator(mmF, "N1");
    F_save = add_menu_item(mmF, "F_save", u"&Сохранить"_s, QKeySequence(Qt::CTRL | Qt::Key_S));
    F_saveas = add_menu_item(mmF, "F_saveas", u"Сохранить &как..."_s);
    N3 = add_menu_separator(mmF, "N3");
    F_print = add_menu_item(mmF, "F_print", u"&Печать..."_s, QKeySequence(Qt::CTRL | Qt::Key_P));
    F_printersetup = add_menu_item(mmF, "F_printersetup", u"П&ринтер"_s);
    N4 = add_menu_separator(mmF, "N4");
    F_exit = add_menu_item(mmF, "F_exit", u"&Выход"_s);

    mmE = menuBar()->addMenu(u"&Правка"_s);
    mmE->setObjectName(u"mmE"_s);
    E_undo = add_menu_item(mmE, "E_undo", u"&Отмена"_s);
    N2 = add_menu_separator(mmE, "N2");
    E_find = add_menu_item(mmE, "E_find", u"&Найти"_s, QKeySequence(Qt::CTRL | Qt::Key_F));
    N5 = add_menu_separator(mmE, "N5");
    E_cut = add_menu_item(mmE, "E_cut", u"&Вырезать"_s, QKeySequence(Qt::CTRL | Qt::Key_X));
    E_copy = add_menu_item(mmE, "E_copy", u"&Копировать"_s, QKeySequence(Qt::CTRL | Qt::Key_C));
    E_paste = add_menu_item(mmE, "E_paste", u"Вст&авить"_s, QKeySequence(Qt::CTRL | Qt::Key_V));
    E_selectall = add_menu_item(mmE, "E_selectall", u"Выделить в&се"_s, QKeySequence(Qt::CTRL | Qt::Key_A));
    N6 = add_menu_separator(mmE, "N6");
    E_findnext = add_menu_item(mmE, "E_findnext", u"Найти &далее"_s, QKeySequence(Qt::Key_F3));
    E_findprev = add_menu_item(mmE, "E_findprev", u"Найти &ранее"_s, QKeySequence(Qt::SHIFT | Qt::Key_F3));
    E_replace = add_menu_item(mmE, "E_replace", u"&Заменить..."_s, QKeySequence(Qt::CTRL | Qt::Key_H));

    mmT = menuBar()->addMenu(u"&Инструменты"_s);
    mmT->setObjectName(u"mmT"_s);
    T_font = add_menu_item(mmT, "T_font", u"&Шрифт"_s);
    T_common = add_menu_item(mmT, "T_common", u"&Общие"_s);
    T_tables = add_menu_item(mmT, "T_tables", u"&Таблицы"_s);
    T_fonts = add_menu_item(mmT, "T_fonts", u"Шри&фты"_s);
    T_check = add_menu_item(mmT, "T_check", u"Проверить стра&ницу"_s);
    // On at every start; the editor follows it through connect_forms().
    T_colouring = add_menu_item(mmT, "T_colouring", u"&Подсветка разметки"_s);
    T_colouring->setCheckable(true);
    T_colouring->setChecked(true);
    // One checkable action per palette, shared by its check item and its tool-bar toggle: they cannot
    // disagree, however the state is changed (mouse, keyboard, a screen reader).
    for (QAction *item : {T_common, T_tables, T_fonts}) {
        item->setCheckable(true);
        item->setChecked(true);
    }

    // The views as the toggles switch them: a keyboard user's way back to the text after the help page.
    N7 = add_menu_separator(mmT, "N7");
    T_editor = add_menu_item(mmT, "T_editor", u"&Редактор"_s, QKeySequence(Qt::Key_F11));
    T_browser = add_menu_item(mmT, "T_browser", u"&Браузер"_s, QKeySequence(Qt::Key_F12));

    mmH = menuBar()->addAction(u"По&мощь"_s);
    mmH->setObjectName(u"mmH"_s);
    mmH->setShortcut(QKeySequence(Qt::Key_F1));
    mmH->setShortcutContext(Qt::ApplicationShortcut);

    // Tool windows are left out of the window manager's own cycling (Alt+Tab): F6 reaches each of ours.
    next_window = new QAction(this);
    next_window->setObjectName(u"next_window"_s);
    previous_window = new QAction(this);
    previous_window->setObjectName(u"previous_window"_s);
    for (const auto &[action, key] : {std::pair{next_window, QKeySequence(Qt::Key_F6)},
                                      std::pair{previous_window, QKeySequence(Qt::SHIFT | Qt::Key_F6)}}) {
        action->setShortcut(key);
        action->setShortcutContext(Qt::ApplicationShortcut);
        addAction(action);
    }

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
    connect(E_findnext, &QAction::triggered, this, &Tmain_form::E_findnextClick);
    connect(E_findprev, &QAction::triggered, this, &Tmain_form::E_findprevClick);
    connect(E_replace, &QAction::triggered, this, &Tmain_form::E_replaceClick);
    connect(T_font, &QAction::triggered, this, &Tmain_form::T_fontClick);
    connect(T_common, &QAction::toggled, this, &Tmain_form::T_commonClick);
    connect(T_tables, &QAction::toggled, this, &Tmain_form::T_tablesClick);
    connect(T_fonts, &QAction::toggled, this, &Tmain_form::T_fontsClick);
    connect(T_check, &QAction::triggered, this, &Tmain_form::T_checkClick);
    // As a click on the toggle: the toggles own the views' state.
    connect(T_editor, &QAction::triggered, this, [this] {
        show_editor();
        focus_editor();
    });
    connect(T_browser, &QAction::triggered, this, [this] {
        br_btn->click();
        focus_browser();
    });
    connect(next_window, &QAction::triggered, this, [this] { cycle_windows(1); });
    connect(previous_window, &QAction::triggered, this, [this] { cycle_windows(-1); });
    connect(mmH, &QAction::triggered, this, &Tmain_form::mmHClick);
    build_tag_menus();
    build_browser_items();
    build_spelling_menu();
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

QWidget *Tmain_form::add_separator(int width)
{
    auto *gap = new QWidget(tb1);
    gap->setFixedSize(width, 22);
    tb1->addWidget(gap);
    return gap;
}

QToolButton *Tmain_form::add_palette_toggle(QAction *item, const QString &caption, int pixel_height)
{
    // The button shows the caption without the menu's access key.
    auto *toggle = new QToolButton(palette_toggles_);
    toggle->setDefaultAction(item);
    toggle->setText(caption);
    toggle->setToolTip(caption);
    toggle->setAccessibleName(caption);
    toggle->setToolButtonStyle(Qt::ToolButtonTextOnly);
    toggle->setFont(design_font(pixel_height));
    toggle->setFixedSize(70, 22);
    toggle->move(palette_toggles_->width(), 0);
    palette_toggles_->setFixedSize(palette_toggles_->width() + toggle->width(), toggle->height());
    toggle->setFocusPolicy(Qt::NoFocus);
    // A screen reader's toggle flips the button alone; the action, and so the palette, follows it.
    connect(toggle, &QToolButton::toggled, item, &QAction::setChecked);
    // The action's text (with its access key) would replace the caption whenever the action changes.
    connect(item, &QAction::changed, toggle, [toggle, caption] { toggle->setText(caption); });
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
    last_gap_ = add_separator(20);

    // Not an item of the tool bar's layout, which would hide what does not fit behind its overflow button.
    palette_toggles_ = new QWidget(tb1);
    palette_toggles_->setObjectName(u"palette_toggles"_s);
    tb_label1 = new QLabel(u"Панели инструментов:  "_s, palette_toggles_);
    tb_label1->setObjectName(u"tb_label1"_s);
    tb_label1->setFont(design_font(13));
    tb_label1->setFixedSize(156, 22);
    palette_toggles_->setFixedSize(tb_label1->size());
    tb_common = add_palette_toggle(T_common, u"Общие"_s, 13);
    tb_tables = add_palette_toggle(T_tables, u"Таблицы"_s, 11);
    tb_fonts = add_palette_toggle(T_fonts, u"Шрифты"_s, 11);

    const std::pair<QToolButton *, const char *> names[] = {
        {tb_new, "tb_new"},     {tb_open, "tb_open"},     {tb_save, "tb_save"},     {tb_find, "tb_find"},
        {tb_undo, "tb_undo"},   {tb_cut, "tb_cut"},       {tb_copy, "tb_copy"},     {tb_paste, "tb_paste"},
        {tb_print, "tb_print"}, {tb_common, "tb_common"}, {tb_tables, "tb_tables"}, {tb_fonts, "tb_fonts"}};
    for (const auto &[button, name] : names)
        button->setObjectName(QLatin1StringView(name));
    // The tool bar's own button for what does not fit, read out first.
    if (auto *more = tb1->findChild<QToolButton *>(u"qt_toolbar_ext_button"_s))
        more->setAccessibleName(u"Другие кнопки"_s);
}

void Tmain_form::place_palette_toggles()
{
    if (!br_btn)
        return; // still being built
    // Lay the tool bar out now: a hidden window gets its resize events only when shown.
    tb1->layout()->setGeometry(tb1->rect());
    const QPoint after_tool_bar = last_gap_->geometry().topRight() + QPoint(1, 0);
    QWidget *parent = tb1;
    QPoint place = after_tool_bar;
    // The tool bar's row, as designed, wherever the group fits inside its frame.
    if (after_tool_bar.x() + palette_toggles_->width() > tb1->width() - 1) {
        parent = centralWidget();
        place = QPoint(br_btn->geometry().right() + 1 + last_gap_->width(),
                       br_btn->y() + (br_btn->height() - palette_toggles_->height()) / 2);
    }
    if (palette_toggles_->parentWidget() != parent) {
        palette_toggles_->setParent(parent);
        palette_toggles_->show();
    }
    palette_toggles_->move(place);
}
