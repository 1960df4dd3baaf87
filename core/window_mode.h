// How the program's windows stand: apart, as designed, or gathered into one window where a display cannot
// place windows (native Wayland) or the user prefers it; and how that choice is kept between runs.
#pragma once

#include <QString>
#include <QStringView>
#include <optional>

namespace zarvik {

enum class WindowMode { Separate, OneWindow };

// The mode for a start on the platform `platform_name` (Qt's name: "xcb", "wayland", "offscreen"...): the
// user's choice when there is one, else one window under Wayland, whose compositors place every window
// themselves, and separate windows everywhere else.
WindowMode window_mode_for(QStringView platform_name, std::optional<WindowMode> chosen);

// The stored form of a choice ("separate", "one-window") and back; anything else is no choice.
QString window_mode_name(WindowMode mode);
std::optional<WindowMode> window_mode_from_name(QStringView name);

// The settings file: zarvik/zarvik.conf under the user's configuration folder ($XDG_CONFIG_HOME, else
// ~/.config).
QString settings_path();

// The choice kept in the settings file; none when the file is missing, unreadable, broken, or names no mode.
std::optional<WindowMode> read_window_mode();

// Keeps `mode` for the next start, replacing a broken file. False when it could not be written.
bool write_window_mode(WindowMode mode);

} // namespace zarvik
