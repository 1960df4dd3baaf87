#!/usr/bin/env bash
# Inside the X server of run_xcb.sh: starts openbox in a private home, runs the test program, and ends the
# window manager.
set -uo pipefail
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
# shellcheck source=../wm/wm_common.sh
source "$(dirname "$0")/../wm/wm_common.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/zarvik-xcb-XXXXXX")
trap 'rm -rf "$work"' EXIT
private_home "$work"
start_window_manager openbox "$work/openbox.log"
"$@"
status=$?
kill "$wm_pid" 2>/dev/null
wait "$wm_pid" 2>/dev/null
exit "$status"
