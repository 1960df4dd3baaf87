// The one-window arrangement: the windows' own widgets, moved into the strip.
#include "ui/one_window.h"

#include "ui/browser_window.h"
#include "ui/edit_window.h"
#include "ui/error_box.h"
#include "ui/form_controls.h"
#include "ui/main_panel.h"
#include "ui/palette_window.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QGridLayout>
#include <QGuiApplication>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A palette's pane: its close box closes the palette inside, which releases the toggle and the check item
// as the palette window's close box did; the toggle then hides the pane.
class PaletteDock : public QDockWidget
{
public:
    PaletteDock(PaletteWindow *palette, QWidget *parent) : QDockWidget(palette->windowTitle(), parent)
    {
        palette_ = palette;
    }

protected:
    void closeEvent(QCloseEvent *event) override
    {
        palette_->close();
        QDockWidget::closeEvent(event);
    }

private:
    PaletteWindow *palette_ = nullptr;
};

} // namespace

OneWindow::OneWindow(Tmain_form *strip, PaletteWindow *common, PaletteWindow *tables, PaletteWindow *fonts)
    : QObject(strip), strip_(strip)
{
    strip->set_one_window(true);
    // An ordinary main window: resizable, with a maximise box, not held to the strip's band.
    strip->setWindowFlags(Qt::Window);
    strip->setMinimumSize(0, 0);
    strip->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        strip->resize(area.size() * 9 / 10);
        strip->move(area.topLeft() + QPoint(area.width(), area.height()) / 20);
    }
    strip->setWindowState(Qt::WindowMaximized);

    // The strip's own client (tool bar, view toggles) on top, the views below it.
    QWidget *strip_client = strip->takeCentralWidget();
    // As high as the tool bar and the view toggles' row, with the gap above that row below it too.
    const int gap = strip->ed_btn->y() - strip->tb1->height();
    strip_client->setFixedHeight(strip->ed_btn->geometry().bottom() + 1 + gap);
    auto *client = new QWidget;
    client->setObjectName(u"one_window_client"_s);
    auto *column = new QVBoxLayout(client);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(strip_client);
    auto *views = new QWidget(client);
    views->setObjectName(u"views"_s);
    views_ = new QGridLayout(views);
    views_->setContentsMargins(0, 0, 0, 0);
    column->addWidget(views, 1);
    strip->setCentralWidget(client);

    dock_palette(common, strip->T_common);
    dock_palette(tables, strip->T_tables);
    dock_palette(fonts, strip->T_fonts);

    // F6 goes round the panes and the windows of the one window, not round windows that are gone.
    for (auto [action, step] : {std::pair{strip->next_window, 1}, std::pair{strip->previous_window, -1}}) {
        QObject::disconnect(action, &QAction::triggered, strip, nullptr);
        connect(action, &QAction::triggered, this, [this, step = step] { cycle_panes(step); });
    }
}

void OneWindow::dock_palette(PaletteWindow *palette, QAction *toggle)
{
    auto *pane = new PaletteDock(palette, strip_);
    pane->setObjectName(palette->objectName() + u"_pane"_s);
    pane->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    pane->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    // The palette keeps its designed size and button places, in the pane's top left corner.
    auto *holder = new QWidget;
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    palette->setParent(holder, Qt::Widget);
    palette->setAccessibleName(palette->windowTitle()); // as its window's caption named it
    column->addWidget(palette, 0, Qt::AlignLeft | Qt::AlignTop);
    // As high as the palette: the panes stand one below the other as the palettes did, the room below the
    // last one left empty.
    holder->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    pane->setWidget(holder);
    strip_->addDockWidget(Qt::RightDockWidgetArea, pane);
    // The toggle shows the palette (Tmain_form::set_palette_shown) and its pane alike.
    connect(toggle, &QAction::toggled, pane, &QDockWidget::setVisible);
    panes_.append(pane);
}

void OneWindow::take_views(Twindow_form *editor, Tbrowser_form *browser)
{
    editor_ = editor;
    browser_ = browser;
    for (QWidget *view : {static_cast<QWidget *>(editor), static_cast<QWidget *>(browser)}) {
        view->setParent(views_->parentWidget(), Qt::Widget);
        views_->addWidget(view, 0, 0); // one place: a hidden view takes no room
        view->hide();                  // else the layout shows both; the caller shows the editor
        view->installEventFilter(this);
    }
    // The caption the editor window showed (the document's name) goes to the one window's title.
    connect(editor, &QWidget::windowTitleChanged, this, &OneWindow::follow_caption);
    follow_caption(editor->windowTitle());
}

void OneWindow::follow_caption(const QString &caption)
{
    strip_->setWindowTitle(u"Zarvik — "_s + caption);
    editor_->setAccessibleName(caption);
    browser_->setAccessibleName(caption);
}

bool OneWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The view that takes the other's place takes the keys with it, as its window did when it came up.
    // Once shown: the browser view makes its page view on the first page, after it is shown.
    if (event->type() == QEvent::Show && (watched == editor_ || watched == browser_)) {
        QMetaObject::invokeMethod(
            this,
            [this, view = static_cast<QWidget *>(watched)] {
                if (view->isVisible())
                    focus_pane(view);
            },
            Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

QList<QWidget *> OneWindow::shown_panes() const
{
    // The view shown, the palettes shown, then the strip's own windows shown (wizards, find, check), in
    // the order they were made.
    QList<QWidget *> shown;
    for (QWidget *view : {static_cast<QWidget *>(editor_), static_cast<QWidget *>(browser_)})
        if (view && view->isVisible())
            shown.append(view);
    for (QDockWidget *pane : panes_)
        if (pane->isVisible())
            shown.append(pane);
    for (QObject *child : strip_->children()) {
        auto *window = qobject_cast<QWidget *>(child);
        if (window && window->isWindow() && window->isVisible() && !window->isModal() &&
            !qobject_cast<QMenu *>(window))
            shown.append(window);
    }
    return shown;
}

void OneWindow::focus_pane(QWidget *pane)
{
    if (pane->isWindow()) {
        pane->raise();
        pane->activateWindow();
        return;
    }
    if (pane == editor_) {
        editor_->Memo1->setFocus();
    } else if (pane == browser_) {
        if (browser_->WebBrowser1)
            browser_->WebBrowser1->setFocus();
        else
            browser_->setFocus();
    } else if (auto *palette = pane->findChild<PaletteWindow *>()) {
        // Its first button, shown as a keyboard user's focus.
        if (auto *first = palette->findChild<QToolButton *>()) {
            palette->setAttribute(Qt::WA_KeyboardFocusChange);
            first->setFocus(Qt::TabFocusReason);
        }
    }
}

void OneWindow::cycle_panes(int step)
{
    const QList<QWidget *> shown = shown_panes();
    if (shown.isEmpty())
        return;
    const QWidget *focus = QApplication::focusWidget();
    const QWidget *active = QApplication::activeWindow();
    qsizetype at = -1;
    for (qsizetype index = 0; index < shown.size() && at < 0; ++index) {
        QWidget *pane = shown.at(index);
        if (pane->isWindow() ? pane == active
                             : active == strip_ && focus && (pane == focus || pane->isAncestorOf(focus)))
            at = index;
    }
    const qsizetype count = shown.size();
    const qsizetype next = at < 0 ? (step > 0 ? 0 : count - 1) : ((at + step) % count + count) % count;
    QWidget *pane = shown.at(next);
    if (!pane->isWindow()) {
        strip_->raise();
        strip_->activateWindow();
    }
    focus_pane(pane);
}

zarvik::WindowMode start_window_mode()
{
    return zarvik::window_mode_for(QGuiApplication::platformName(), zarvik::read_window_mode());
}

void add_window_mode_menu(Tmain_form *strip, zarvik::WindowMode running)
{
    add_menu_separator(strip->mmT, "N12");
    QMenu *windows = strip->mmT->addMenu(u"О&кна"_s);
    windows->setObjectName(u"T_windows"_s);
    windows->menuAction()->setObjectName(u"T_windows_menu"_s);
    auto *choices = new QActionGroup(windows);
    const std::pair<zarvik::WindowMode, QAction *> items[] = {
        {zarvik::WindowMode::Separate, add_menu_item(windows, "T_separate", u"&Раздельные"_s)},
        {zarvik::WindowMode::OneWindow, add_menu_item(windows, "T_onewindow", u"В &одном окне"_s)}};
    for (const auto &[mode, item] : items) {
        item->setCheckable(true);
        item->setChecked(mode == running);
        choices->addAction(item);
        QObject::connect(item, &QAction::triggered, strip, [strip, running, chosen = mode] {
            if (!zarvik::write_window_mode(chosen)) {
                show_error(u"Не удалось сохранить выбор окон в файле «%1»"_s.arg(zarvik::settings_path()),
                           strip);
                return;
            }
            // The windows are rebuilt only at a start: moving them between frames while in use is not
            // worth what could be lost of the page's state on the way.
            if (chosen != running)
                show_notice(QMessageBox::Information,
                            u"Окна расположатся по-новому при следующем запуске программы."_s, strip);
        });
    }
}
