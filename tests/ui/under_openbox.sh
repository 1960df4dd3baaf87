#!/usr/bin/env bash
# Runs a window test program under xcb on a private X server with openbox, for what the offscreen platform
# hides: the keys X11 binds, and windows a window manager activates.
# Usage: under_openbox.sh PROGRAM [TEST FUNCTIONS...]
set -uo pipefail
if [ $# -lt 1 ] || [ ! -x "$1" ]; then
  echo "usage: $0 PROGRAM [TEST FUNCTIONS...]" >&2
  exit 2
fi
script_dir=$(cd "$(dirname "$0")" && pwd)
if [ -z "${ZARVIK_UNDER_OPENBOX:-}" ]; then
  for tool in xvfb-run openbox wmctrl timeout; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed" >&2; exit 1; }
  done
  work=$(mktemp -d "${TMPDIR:-/tmp}/zarvik-xcb-XXXXXX")
  trap 'rm -rf "$work"' EXIT
  unset WAYLAND_DISPLAY DISPLAY XAUTHORITY SESSION_MANAGER DBUS_SESSION_BUS_ADDRESS
  export ZARVIK_UNDER_OPENBOX=$work QT_QPA_PLATFORM=xcb
  timeout --kill-after=5 240 xvfb-run -a -n 180 -s "-screen 0 1024x768x24 -noreset" bash "$0" "$@"
  exit $?
fi
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
# shellcheck source=tests/wm/wm_common.sh
source "$script_dir/../wm/wm_common.sh"
private_home "$ZARVIK_UNDER_OPENBOX"
start_window_manager openbox "$ZARVIK_UNDER_OPENBOX/openbox.log"
"$@"
status=$?
kill -TERM "$wm_pid" 2>/dev/null
wait "$wm_pid" 2>/dev/null
exit "$status"
