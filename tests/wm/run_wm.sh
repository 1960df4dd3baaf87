#!/usr/bin/env bash
# The program on the desktops our users have: each window manager below runs on a private X server, and the
# real program is minimised, restored, maximised and previewed there as a user would, with X requests only.
# A second part runs several copies at once against one state folder.
# GNOME's and KDE's window managers (mutter, kwin) get a panel of their desktop's kind and the checks of
# desktop_steps.sh instead.
# Usage: run_wm.sh BINARY BUILD_DIR WM [PANEL]   (WM is openbox, xfwm4, mutter or kwin; PANEL, for mutter and
# kwin, is the desktop_panel program; a failing check leaves its screenshot in BUILD_DIR)
set -uo pipefail

if [ $# -lt 3 ] || [ ! -x "$1" ] || [ ! -d "$2" ]; then
  echo "usage: $0 BINARY BUILD_DIR openbox|xfwm4|mutter|kwin [PANEL]" >&2
  exit 2
fi
case "$3" in
  mutter) window_manager=mutter ;;
  kwin) window_manager=kwin_x11 ;;
  *) window_manager=$3 ;;
esac
for tool in xvfb-run "$window_manager" wmctrl xdotool xwininfo xprop xclip import dbus-run-session timeout; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed" >&2; exit 1; }
done
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
build_dir=$(cd "$2" && pwd)
script_dir=$(cd "$(dirname "$0")" && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/zarvik-wm-XXXXXX")
# The accessibility bus that the program's session starts outlives that session: end whatever still runs from here.
trap 'pkill -f -- "$work/" 2>/dev/null; rm -rf "$work"' EXIT
unset QT_QPA_PLATFORM WAYLAND_DISPLAY DISPLAY XAUTHORITY SESSION_MANAGER DBUS_SESSION_BUS_ADDRESS
export LANG=C.UTF-8 LC_ALL=C.UTF-8
wm=$3
rm -f "$build_dir/wm_${wm}"_*.png

# The window managers' runs may go at once: each looks for a free X display from a number of its own, so that
# two servers starting together do not take the same one. -noreset: the server would otherwise reset whenever
# its last client left, and drop a client that connects meanwhile.
case "$wm" in
  openbox) first_display=120 ;;
  xfwm4) first_display=140 ;;
  mutter) first_display=260 ;;
  kwin) first_display=280 ;;
  *) echo "unknown window manager: $wm" >&2; exit 2 ;;
esac
mkdir -p "$work/$wm"
if [ "$wm" = mutter ] || [ "$wm" = kwin ]; then
  if [ $# -ne 4 ] || [ ! -x "$4" ]; then echo "usage: $0 BINARY BUILD_DIR $wm PANEL" >&2; exit 2; fi
  panel=$(cd "$(dirname "$4")" && pwd)/$(basename "$4")
  timeout --kill-after=5 100 xvfb-run -a -n "$first_display" -s "-screen 0 1024x768x24 -noreset" \
    bash "$script_dir/desktop_steps.sh" "$program" "$build_dir" "$work/$wm" "$wm" "$panel"
  exit
fi
timeout --kill-after=5 150 xvfb-run -a -n "$first_display" -s "-screen 0 1024x768x24 -noreset" \
  bash "$script_dir/wm_steps.sh" "$program" "$build_dir" "$work/$wm" "$wm" || exit 1

# Screens from small to large and large text, under openbox: every frame inside the screen, no palettes
# overlapping. Each size has an X server of its own: its screen's size is fixed when it starts.
[ "$wm" = openbox ] || exit 0
rm -f "$build_dir"/wm_sizes_*.png
status=0
while read -r name size scale variables; do
  mkdir -p "$work/$name"
  # shellcheck disable=SC2086 # the variables are words of their own
  timeout --kill-after=5 40 xvfb-run -a -n "$first_display" -s "-screen 0 ${size}x24 -noreset" \
    bash "$script_dir/sizes_steps.sh" "$program" "$build_dir" "$work/$name" "$name" "$scale" $variables ||
    status=1
done <<'SIZES'
800x600 800x600 100 QT_SCALE_FACTOR=1
1024x768 1024x768 100 QT_SCALE_FACTOR=1
1024x768_text150 1024x768 150 QT_FONT_DPI=144
1366x768 1366x768 100 QT_SCALE_FACTOR=1
1920x1080 1920x1080 100 QT_SCALE_FACTOR=1
3840x2160_scale200 3840x2160 200 QT_SCALE_FACTOR=2
SIZES
exit "$status"
