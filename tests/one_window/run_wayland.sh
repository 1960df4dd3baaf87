#!/usr/bin/env bash
# The one-window arrangement under native Wayland: the program, started with QT_QPA_PLATFORM=wayland on a
# nested compositor (mutter on a private X server, whose window takes the X server's keys and hands them to
# its clients), gathers its windows into one and is used with the keyboard: typing, a palette button
# reached by F6, the find window and saving.
# Usage: run_wayland.sh BINARY BUILD_DIR   (the screenshots, one_window_wayland_*.png, go to BUILD_DIR: the
# window, the find window over it, and the screen at each failing check)
set -uo pipefail

if [ $# -ne 2 ] || [ ! -x "$1" ] || [ ! -d "$2" ]; then
  echo "usage: $0 BINARY BUILD_DIR" >&2
  exit 2
fi
for tool in xvfb-run mutter xdotool xwininfo import dbus-run-session timeout; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed" >&2; exit 1; }
done
if ! ls /usr/lib/*/qt6/plugins/platforms/libqwayland-*.so >/dev/null 2>&1; then
  echo "FAIL: Qt's Wayland platform (qt6-wayland) is not installed" >&2
  exit 1
fi
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
build_dir=$(cd "$2" && pwd)
script_dir=$(cd "$(dirname "$0")" && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/zarvik-wayland-XXXXXX")
trap 'rm -rf "$work"' EXIT
unset QT_QPA_PLATFORM WAYLAND_DISPLAY DISPLAY XAUTHORITY SESSION_MANAGER DBUS_SESSION_BUS_ADDRESS
export LANG=C.UTF-8 LC_ALL=C.UTF-8
rm -f "$build_dir"/one_window_wayland_*.png

# A display number of its own, so that this run and the window managers' may go at once.
timeout --kill-after=5 100 xvfb-run -a -n 300 -s "-screen 0 1024x768x24 -noreset" \
  dbus-run-session -- bash "$script_dir/wayland_steps.sh" "$program" "$build_dir" "$work"
