#!/usr/bin/env bash
# The real program under openbox as a user loses text: a paste or a few letters before a crash, Open or New
# over modified text, Undo after Open, Save As onto a file, an LF file saved, a Russian page previewed, and a
# failing recovery copy's notice while the page is shown. A fresh home and a private X server.
# Usage: run_safety.sh BINARY BUILD_DIR   (a failing step leaves its screenshot in BUILD_DIR)
set -uo pipefail

if [ $# -ne 2 ] || [ ! -x "$1" ] || [ ! -d "$2" ]; then
  echo "usage: $0 BINARY BUILD_DIR" >&2
  exit 2
fi
for tool in xvfb-run openbox wmctrl xdotool xclip xprop import timeout; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed" >&2; exit 1; }
done

program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
build_dir=$(cd "$2" && pwd)
script_dir=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/zarvik-safety-XXXXXX")
trap 'rm -rf "$work"' EXIT
unset QT_QPA_PLATFORM WAYLAND_DISPLAY DISPLAY XAUTHORITY SESSION_MANAGER DBUS_SESSION_BUS_ADDRESS
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_CURRENT_DESKTOP XDG_SESSION_TYPE
export LANG=C.UTF-8 LC_ALL=C.UTF-8
rm -f "$build_dir"/safety_step*.png

# A display number of its own, so that it never meets the other runs' servers. -noreset: the server would
# reset when the killed program was its last client, and drop the next one.
timeout --kill-after=5 170 xvfb-run -a -n 160 -s "-screen 0 1024x768x24 -noreset" \
  bash "$script_dir/safety_steps.sh" "$program" "$build_dir" "$work"
