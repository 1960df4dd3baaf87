// The one-window arrangement: the strip becomes a main window holding its menus and tool bar at the top, the
// editor and the browser view in the middle and the three palettes as panes docked at the right; the
// wizards, the find, replace and check windows stay its own windows, opening over it. For displays where
// the program cannot place separate windows (native Wayland) and for users who prefer one window.
#pragma once

#include "core/window_mode.h"

#include <QList>
#include <QObject>

class QAction;
class QDockWidget;
class QGridLayout;
class PaletteWindow;
class Tbrowser_form;
class Tmain_form;
class Twindow_form;

class OneWindow : public QObject
{
    Q_OBJECT
public:
    // Turns the strip, not yet shown, into the one window and docks the palettes (created, not yet shown)
    // at its right edge; each palette's toggle and check item show and hide its pane, and a pane's close
    // box releases them as the palette's own did.
    OneWindow(Tmain_form *strip, PaletteWindow *common, PaletteWindow *tables, PaletteWindow *fonts);

    // Puts the editor and the browser view (created, not yet shown) in the middle, in one place: the view
    // toggles show one and hide the other, as they did with the windows.
    void take_views(Twindow_form *editor, Tbrowser_form *browser);

    // The docked panes, in the palettes' order.
    const QList<QDockWidget *> &panes() const { return panes_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void dock_palette(PaletteWindow *palette, QAction *toggle);
    // F6 and Shift+F6: the next (step 1) or previous pane or window of ours that is shown, wrapping.
    void cycle_panes(int step);
    QList<QWidget *> shown_panes() const;
    void focus_pane(QWidget *pane);
    void follow_caption(const QString &caption);

    Tmain_form *strip_;
    QGridLayout *views_ = nullptr;
    Twindow_form *editor_ = nullptr;
    Tbrowser_form *browser_ = nullptr;
    QList<QDockWidget *> panes_;
};

// The arrangement this start uses: the user's kept choice, else one window under native Wayland and separate
// windows elsewhere.
zarvik::WindowMode start_window_mode();

// Adds "Окна" to the end of "Инструменты": "Раздельные" and "В одном окне", `running` checked. The choice is
// kept for the next start, which it takes effect at; a notice says so.
void add_window_mode_menu(Tmain_form *strip, zarvik::WindowMode running);
