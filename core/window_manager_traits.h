// What the window managers our users run do with our windows, told apart by the name they give themselves.
#pragma once

#include <QStringView>

namespace zarvik {

struct WindowManagerTraits
{
    // The window manager leaves the owner of a strut inside its band (openbox, xfwm4); others keep every
    // normal window out of every strut, its owner's too, which pushed the strip below its own band.
    bool exempts_strut_owner = true;
    // A tool bar window gets a title bar with its caption and a close box. GNOME's window manager gives it
    // no frame at all, KWin no close box (it takes tool bars for parts of the desktop, which are not closed).
    bool tool_bars_have_close_box = true;
    // Utility windows are hidden while a window the window manager takes for another application is active
    // (KWin's default), unless that window is transient for the utilities' main window.
    bool hides_utilities_of_inactive_applications = false;
    // A tool window is kept above its own main window only: the editor, a window of its own, rose over an
    // open wizard when clicked (mutter, KWin). Openbox and xfwm4 keep a program's tool windows above all of
    // it.
    bool views_rise_over_tool_windows = false;
};

// The traits of the window manager named `name` (the _NET_WM_NAME of its supporting window); an unknown or
// empty name has the defaults, which keep what the program did before it knew window managers apart.
WindowManagerTraits window_manager_traits(QStringView name);

} // namespace zarvik
