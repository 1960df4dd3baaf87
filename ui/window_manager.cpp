// The running window manager and the events it sends about our windows.
#include "ui/window_manager.h"

#include "ui/x11_properties.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWindowStateChangeEvent>

#include <xcb/xcb.h>

#include <cstring>

namespace {

// The guard arrangement for window managers that send nothing: by then every frame has long been drawn.
constexpr int guard_delay_ms = 1500;
// A window manager that keeps telling (a slow one, on a loaded machine) keeps the settling going, this long
// at most from its start.
constexpr int longest_settling_ms = 10000;

} // namespace

zarvik::WindowManagerTraits running_window_manager()
{
    xcb_connection_t *connection = x11_connection();
    const xcb_screen_t *screen =
        connection ? xcb_setup_roots_iterator(xcb_get_setup(connection)).data : nullptr;
    if (!screen)
        return {};
    // The window manager names itself on its supporting window, which the root window points to.
    const xcb_atom_t check = intern_atom(connection, "_NET_SUPPORTING_WM_CHECK");
    const QByteArray supporting = window_property(connection, screen->root, check, XCB_ATOM_WINDOW);
    if (supporting.size() < int(sizeof(xcb_window_t)))
        return {};
    xcb_window_t window = 0;
    std::memcpy(&window, supporting.constData(), sizeof window);
    const QByteArray name = window_property(connection, window, intern_atom(connection, "_NET_WM_NAME"),
                                            intern_atom(connection, "UTF8_STRING"));
    return zarvik::window_manager_traits(QString::fromUtf8(name));
}

void set_transient_for(QWidget *window, const QWidget *main)
{
    xcb_connection_t *connection = x11_connection();
    if (!connection || !window->testAttribute(Qt::WA_WState_Created) ||
        !main->testAttribute(Qt::WA_WState_Created))
        return;
    const auto parent = xcb_window_t(main->winId());
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()),
                        XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1, &parent);
    xcb_flush(connection);
}

ArrangementWatch::ArrangementWatch(QWidget *strip, std::function<void()> arrange)
    : QObject(strip), strip_(strip), arrange_(std::move(arrange)), guard_(new QTimer(this))
{
    if (xcb_connection_t *connection = x11_connection())
        frame_extents_atom_ = intern_atom(connection, "_NET_FRAME_EXTENTS");
    qApp->installNativeEventFilter(this);
    strip->installEventFilter(this);
    // Panels and bars that come or go, and the strut of the strip's own band, change the work area.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        connect(screen, &QScreen::availableGeometryChanged, this, &ArrangementWatch::arrange_soon);
    guard_->setSingleShot(true);
    guard_->setInterval(guard_delay_ms);
    connect(guard_, &QTimer::timeout, this, [this] {
        if (arrange_)
            arrange_();
    });
    settle();
}

ArrangementWatch::~ArrangementWatch()
{
    qApp->removeNativeEventFilter(this);
}

void ArrangementWatch::watch(const QList<QWidget *> &windows)
{
    for (QWidget *window : windows)
        if (window)
            watched_.append(window);
}

void ArrangementWatch::watch_views(const QList<QWidget *> &views)
{
    const zarvik::WindowManagerTraits traits = running_window_manager();
    const bool with_strip = traits.hides_utilities_of_inactive_applications;
    for (QWidget *view : views) {
        if (!view)
            continue;
        view->installEventFilter(this);
        if (traits.views_rise_over_tool_windows)
            under_dialogs_.append(view);
        if (!with_strip)
            continue;
        with_strip_.append(view);
        if (view->isVisible() && strip_)
            set_transient_for(view, strip_);
    }
}

void ArrangementWatch::set_strip_moves_count(std::function<bool()> counts)
{
    strip_moves_count_ = std::move(counts);
}

void ArrangementWatch::settle()
{
    settling_.start();
    guard_->start();
}

QWidget *ArrangementWatch::watched_window(quint32 id) const
{
    for (const QPointer<QWidget> &window : watched_)
        if (window && window->testAttribute(Qt::WA_WState_Created) && quint32(window->winId()) == id)
            return window;
    return nullptr;
}

bool ArrangementWatch::is_dialog(const QWidget *window) const
{
    return window->windowType() == Qt::Tool && window != strip_ && !watched_.contains(window) &&
           window->testAttribute(Qt::WA_WState_Created);
}

QWidget *ArrangementWatch::dialog_window(quint32 id) const
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows)
        if (is_dialog(window) && quint32(window->winId()) == id)
            return window;
    return nullptr;
}

void ArrangementWatch::keep_dialogs_over(QWidget *view)
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows)
        if (window->isVisible() && is_dialog(window))
            set_transient_for(window, view);
}

bool ArrangementWatch::nativeEventFilter(const QByteArray &event_type, void *message, qintptr * /*result*/)
{
    if (event_type != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    switch (event->response_type & 0x7f) {
    case XCB_PROPERTY_NOTIFY: {
        const auto *change = static_cast<const xcb_property_notify_event_t *>(message);
        if (change->atom != frame_extents_atom_ || !watched_window(change->window))
            break;
        // A frame that changes after the settling (a window manager that draws its decorations anew once it
        // has read its settings) would leave its window over the strip: the arrangement settles again. The
        // same frame told again, as at every map, changes nothing, so windows the user moved stay put.
        if (xcb_connection_t *connection = x11_connection()) {
            const QByteArray extents =
                window_property(connection, change->window, frame_extents_atom_, XCB_ATOM_CARDINAL);
            const auto known = frame_extents_.constFind(change->window);
            const bool changed = known != frame_extents_.constEnd() && *known != extents;
            frame_extents_.insert(change->window, extents);
            if (changed && !guard_->isActive())
                settle();
        }
        arrange_soon();
        break;
    }
    case XCB_REPARENT_NOTIFY:
        if (watched_window(static_cast<const xcb_reparent_notify_event_t *>(message)->window))
            arrange_soon();
        break;
    case XCB_MAP_NOTIFY: {
        const xcb_window_t id = static_cast<const xcb_map_notify_event_t *>(message)->window;
        // KWin gives a transient mapped before its main window minimise and maximise boxes, which leave a
        // palette's caption no room, and never counts them again: the palettes shown before the strip are
        // shown again once it is there.
        if (!with_strip_.isEmpty() && !palettes_shown_again_ && strip_ &&
            strip_->testAttribute(Qt::WA_WState_Created) && xcb_window_t(strip_->winId()) == id) {
            palettes_shown_again_ = true;
            QTimer::singleShot(0, this, [this] {
                for (const QPointer<QWidget> &window : std::as_const(watched_))
                    if (window && window != strip_ && !with_strip_.contains(window) && window->isVisible()) {
                        window->hide();
                        window->show();
                    }
            });
        }
        // Qt has just mapped the window and dropped its WM_TRANSIENT_FOR, as it does for a normal window.
        for (const QPointer<QWidget> &window : with_strip_)
            if (window && strip_ && window->testAttribute(Qt::WA_WState_Created) &&
                xcb_window_t(window->winId()) == id)
                set_transient_for(window, strip_);
        // Where a tool window stays above its own main window only, a click in the editor hid an open wizard:
        // the wizards and the other tool windows are made the shown view's.
        for (const QPointer<QWidget> &view : under_dialogs_)
            if (view && view->testAttribute(Qt::WA_WState_Created) && xcb_window_t(view->winId()) == id)
                keep_dialogs_over(view);
        if (!under_dialogs_.isEmpty())
            if (QWidget *dialog = dialog_window(id))
                for (const QPointer<QWidget> &view : under_dialogs_)
                    if (view && view->isVisible())
                        set_transient_for(dialog, view);
        if (watched_window(id))
            arrange_soon();
        break;
    }
    default:
        break;
    }
    return false; // Qt handles every event as before
}

bool ArrangementWatch::eventFilter(QObject *watched, QEvent *event)
{
    // Where the window manager keeps the strip out of its own band, it moves it below the band.
    if (watched == strip_ && event->type() == QEvent::Move && strip_moves_count_ && strip_moves_count_())
        arrange_soon();
    // The strip is shown last, after a recovery question that may have held the start for long.
    if (watched == strip_ && event->type() == QEvent::Show && !event->spontaneous())
        settle();
    // A view back from maximised gets its normal frame again: placed anew once the window manager has drawn
    // it.
    if (watched != strip_ && event->type() == QEvent::WindowStateChange) {
        const auto *change = static_cast<QWindowStateChangeEvent *>(event);
        const auto *view = static_cast<QWidget *>(watched);
        if ((change->oldState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) &&
            view->windowState() == Qt::WindowNoState)
            settle();
    }
    return QObject::eventFilter(watched, event);
}

void ArrangementWatch::arrange_soon()
{
    // Once settled, the windows stay where the user puts them.
    if (!guard_->isActive())
        return;
    // The guard counts from the window manager's last word: frames it draws late are still placed.
    if (settling_.elapsed() < longest_settling_ms)
        guard_->start();
    if (pending_)
        return;
    pending_ = true;
    // After the events at hand, which Qt reads first: its frame sizes and places are then up to date.
    QTimer::singleShot(0, this, [this] {
        pending_ = false;
        if (arrange_)
            arrange_();
    });
}
