#!/usr/bin/env bash
# Runs a window test program on the X11 platform as a desktop has it: a private X server with a window
# manager (openbox), where Qt binds more standard keys than offscreen and windows are placed and activated
# by the window manager.
# Usage: run_xcb.sh TEST_PROGRAM [ARGUMENTS...]
set -uo pipefail

if [ $# -lt 1 ] || [ ! -x "$1" ]; then
  echo "usage: $0 TEST_PROGRAM [ARGUMENTS...]" >&2
  exit 2
fi
for tool in xvfb-run openbox wmctrl timeout; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed" >&2; exit 1; }
done
script_dir=$(cd "$(dirname "$0")" && pwd)
unset WAYLAND_DISPLAY DISPLAY XAUTHORITY SESSION_MANAGER DBUS_SESSION_BUS_ADDRESS XDG_CURRENT_DESKTOP
export QT_QPA_PLATFORM=xcb

# Each program has its own server, looked for from a display number no other run of ours starts from, so that
# runs in parallel do not meet. -noreset: the server would otherwise reset when its last client left.
timeout --kill-after=5 280 xvfb-run -a -n 220 -s "-screen 0 1280x1024x24 -noreset" \
  bash "$script_dir/xcb_steps.sh" "$@"
