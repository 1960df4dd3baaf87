// Which arrangement of windows a start uses.
#include "core/window_mode.h"

#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QVariant>

using namespace Qt::StringLiterals;

namespace zarvik {

WindowMode window_mode_for(QStringView platform_name, std::optional<WindowMode> chosen)
{
    if (chosen)
        return *chosen;
    // "wayland" and its variants ("wayland-egl", "wayland-brcm") are all native Wayland.
    return platform_name.startsWith(u"wayland") ? WindowMode::OneWindow : WindowMode::Separate;
}

QString window_mode_name(WindowMode mode)
{
    return mode == WindowMode::OneWindow ? u"one-window"_s : u"separate"_s;
}

std::optional<WindowMode> window_mode_from_name(QStringView name)
{
    if (name == u"one-window")
        return WindowMode::OneWindow;
    if (name == u"separate")
        return WindowMode::Separate;
    return std::nullopt;
}

namespace {

constexpr auto windows_key = "windows"_L1;

} // namespace

QString settings_path()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u"/zarvik/zarvik.conf"_s;
}

std::optional<WindowMode> read_window_mode()
{
    const QSettings settings(settings_path(), QSettings::IniFormat);
    if (settings.status() != QSettings::NoError)
        return std::nullopt;
    const QVariant value = settings.value(windows_key);
    return value.typeId() == QMetaType::QString ? window_mode_from_name(value.toString()) : std::nullopt;
}

bool write_window_mode(WindowMode mode)
{
    const QString path = settings_path();
    // A file Qt cannot read is not kept half-parsed: the choice starts a new one.
    if (QSettings(path, QSettings::IniFormat).status() == QSettings::FormatError)
        QFile::remove(path);
    QSettings settings(path, QSettings::IniFormat);
    settings.setValue(windows_key, window_mode_name(mode));
    settings.sync();
    return settings.status() == QSettings::NoError;
}

} // namespace zarvik
