// What the running window manager is, and what the arrangement learns from it: the frames it puts round
// our windows and where it puts them, so that the windows are placed again as soon as it has told.
#pragma once

#include "core/window_manager_traits.h"

#include <QAbstractNativeEventFilter>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

// The traits of the window manager that manages the screen now (the defaults outside X11, or while none
// runs).
zarvik::WindowManagerTraits running_window_manager();

// Makes the window manager take `window` for a window of `main`'s (WM_TRANSIENT_FOR), as Qt does for tool
// windows and dialogs only. Qt rewrites the property whenever it maps a window: set it again after each map.
// Does nothing outside X11.
void set_transient_for(QWidget *window, const QWidget *main);

// Watches what the window manager does with our windows while the arrangement settles, and lays them out
// again whenever it has told: a frame drawn or changed (_NET_FRAME_EXTENTS, or a new parent window), a
// watched window mapped, the work area changed, or the strip moved while it keeps a band. The arrangements
// asked for meanwhile are done once, after the events at hand. The arrangement settles at the start (from the
// strip's showing, which a recovery question may hold up), and again when the editor or the browser view
// comes back from maximised (its normal frame returns); a guard then arranges once more, for window managers
// that tell nothing, 1.5 s after the last event (10 s after the start at most), and the settling ends: later,
// the windows stay where the user put them. Under a window manager that hides utility windows while an
// unrelated window is active, the watch also keeps the editor and the browser view transient for the strip;
// where a tool window stays above its own main window only, the wizards and dialogs are made transient for
// the view shown, at every map.
class ArrangementWatch : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT
public:
    // `arrange` lays the windows out; `strip` is the main window. The start's settling begins.
    ArrangementWatch(QWidget *strip, std::function<void()> arrange);
    ~ArrangementWatch() override;
    ArrangementWatch(const ArrangementWatch &) = delete;
    ArrangementWatch &operator=(const ArrangementWatch &) = delete;

    // Windows whose frames and maps are watched (the strip, the palettes, the editor, the browser view).
    void watch(const QList<QWidget *> &windows);
    // The editor and the browser view: kept transient for the strip where the window manager needs it, and
    // watched for their return from maximised.
    void watch_views(const QList<QWidget *> &views);
    // True while the strip's moves count (it keeps a band that the window manager might push it out of).
    void set_strip_moves_count(std::function<bool()> counts);

    bool nativeEventFilter(const QByteArray &event_type, void *message, qintptr *result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void settle();
    void arrange_soon();
    QWidget *watched_window(quint32 id) const;
    // Whether `window` is a wizard or dialog of ours: a tool window that is not watched (not a palette).
    bool is_dialog(const QWidget *window) const;
    // The wizard or dialog of ours with that X11 window, or null.
    QWidget *dialog_window(quint32 id) const;
    // Makes every shown wizard and dialog transient for `view`, just mapped.
    void keep_dialogs_over(QWidget *view);
    QList<QPointer<QWidget>> under_dialogs_; // the views, where the wizards and dialogs are made theirs
    QPointer<QWidget> strip_;
    std::function<void()> arrange_;
    std::function<bool()> strip_moves_count_;
    QList<QPointer<QWidget>> watched_;
    QList<QPointer<QWidget>> with_strip_;
    QTimer *guard_ = nullptr;
    QElapsedTimer settling_;                   // since the settling began
    QHash<quint32, QByteArray> frame_extents_; // each watched window's frame as last told
    bool palettes_shown_again_ = false;        // once the strip is mapped, where the window manager needs it
    quint32 frame_extents_atom_ = 0;
    bool pending_ = false;
};
