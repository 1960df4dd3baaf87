#!/usr/bin/env bash
# End-to-end run of the real program as a user would: a fresh home, a private X server, X input only.
# Usage: run_e2e.sh BINARY BUILD_DIR   (a failing step leaves its screenshot in BUILD_DIR)
set -uo pipefail

if [ $# -ne 2 ] || [ ! -x "$1" ] || [ ! -d "$2" ]; then
  echo "usage: $0 BINARY BUILD_DIR (the built or installed zarvik and a folder for screenshots)" >&2
  exit 2
fi
for tool in xvfb-run xdotool xclip xwininfo import timeout dbus-daemon; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed" >&2; exit 1; }
done

program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
build_dir=$(cd "$2" && pwd)
script_dir=$(cd "$(dirname "$0")" && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/zarvik-e2e-XXXXXX")
runner=
# shellcheck disable=SC2317 # called by the trap
cleanup() {
  # timeout runs in a process group of its own: ending it ends the X server, the program and the tools.
  if [ -n "$runner" ] && kill -0 "$runner" 2>/dev/null; then
    kill -TERM "$runner" 2>/dev/null
    wait "$runner" 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

# A first run on this machine: nothing inherited from the caller's desktop session or settings.
mkdir -p "$work/home" "$work/state" "$work/runtime" "$work/documents"
chmod 700 "$work/runtime"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY DISPLAY XAUTHORITY SESSION_MANAGER DBUS_SESSION_BUS_ADDRESS
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_CURRENT_DESKTOP XDG_SESSION_TYPE
export HOME=$work/home XDG_STATE_HOME=$work/state XDG_RUNTIME_DIR=$work/runtime
export LANG=C.UTF-8 LC_ALL=C.UTF-8
rm -f "$build_dir"/e2e_step*.png

# The whole run stays well inside the two minutes; every wait inside has its own shorter limit.
# -noreset: by default Xvfb resets when its last client leaves (the forced end in step 6) and drops a client
# that connects during the reset, so the program started next could not reach the display.
timeout --kill-after=5 110 xvfb-run -a -s "-screen 0 1024x768x24 -noreset" \
  bash "$script_dir/steps.sh" "$program" "$build_dir" "$work" &
runner=$!
wait "$runner"
status=$?
runner=
if [ "$status" -eq 124 ]; then
  echo "FAIL: the end-to-end run took longer than its time limit" >&2
fi
exit "$status"
