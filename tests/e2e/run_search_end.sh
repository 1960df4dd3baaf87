#!/usr/bin/env bash
# A runaway expression search in the real program, ended from outside: on a 20 MB page whose every line makes
# (a+)+$ backtrack for millions of steps, "Найти далее" of the replace window runs for hours; SIGTERM meanwhile
# must still write the recovery copy and end the program within two seconds, and the next start offers the
# text typed before. Under openbox on a private X server of its own.
# Usage: run_search_end.sh BINARY BUILD_DIR   (a failing step leaves its screenshot in BUILD_DIR)
set -uo pipefail

if [ $# -ne 2 ] || [ ! -x "$1" ] || [ ! -d "$2" ]; then
  echo "usage: $0 BINARY BUILD_DIR" >&2
  exit 2
fi
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
build_dir=$(cd "$2" && pwd)
script_dir=$(cd "$(dirname "$0")" && pwd)

# Outside the X server: a fresh home, then this script again inside xvfb-run.
if [ -z "${ZARVIK_SEARCH_END_INSIDE:-}" ]; then
  for tool in xvfb-run openbox wmctrl xdotool import timeout perl; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed" >&2; exit 1; }
  done
  work=$(mktemp -d "${TMPDIR:-/tmp}/zarvik-search-end-XXXXXX")
  trap 'rm -rf "$work"' EXIT
  unset QT_QPA_PLATFORM WAYLAND_DISPLAY DISPLAY XAUTHORITY SESSION_MANAGER DBUS_SESSION_BUS_ADDRESS
  unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_CURRENT_DESKTOP XDG_SESSION_TYPE
  export LANG=C.UTF-8 LC_ALL=C.UTF-8 ZARVIK_SEARCH_END_INSIDE=$work
  rm -f "$build_dir"/search_end_*.png
  timeout --kill-after=5 150 xvfb-run -a -n 180 -s "-screen 0 1024x768x24 -noreset" \
    bash "$0" "$program" "$build_dir"
  exit $?
fi

work=$ZARVIK_SEARCH_END_INSIDE
# shellcheck source=tests/wm/wm_common.sh
source "$script_dir/../wm/wm_common.sh"
private_home "$work"
recovery=$XDG_STATE_HOME/zarvik/tmp.tmp
mkdir -p "$work/documents"
page=$work/documents/runaway.html

pid=
wm_pid=
step=start
# Only what this script started is ended, and only by its process id.
cleanup() {
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
  [ -n "$wm_pid" ] && kill -TERM "$wm_pid" 2>/dev/null
  wait 2>/dev/null
}
trap cleanup EXIT

fail() {
  echo "FAIL ($step): $*" >&2
  timeout 10 import -window root "$build_dir/search_end_failure.png" 2>/dev/null &&
    echo "screenshot of the screen at the failure: $build_dir/search_end_failure.png" >&2
  [ -s "$work/program.log" ] && { echo "--- program output ---" >&2; tail -n 20 "$work/program.log" >&2; }
  exit 1
}

# 20 MB of short paragraphs, each with a run of 22 letters "a" before "!": (a+)+$ tries 2^22 ways at the
# run's first letter (below the engine's match limit, so it never gives up), and as many again at each later
# start: hours for the page.
perl -e 'my $line = "<p>Раздел " . ("a" x 22) . "!</p>\r\n"; my $n = int(20 * 1024 * 1024 / length $line);
  print "<html>\r\n<body>\r\n", $line x $n, "</body>\r\n</html>\r\n"' >"$page"

start_window_manager openbox "$work/openbox.log"

step="open the page"
(cd "$work/documents" && exec "$program" "$page") >>"$work/program.log" 2>&1 &
pid=$!
editor=$(find_window 'runaway\.html\]$' 30)
[ -n "$editor" ] || fail "the editor did not show the page"
xdotool windowactivate --sync "$editor" 2>/dev/null
wait_for_focus "$editor" "the editor"

step="type, then search"
typed=zqx
xdotool key ctrl+Home
xdotool type --delay 30 "$typed"
sleep 0.3
xdotool key ctrl+h
replace=$(find_window '^Замена$' 10)
[ -n "$replace" ] || fail "Ctrl+H did not open the replace window"
wait_for_focus "$replace" "the replace window"
# The find field has the keys; four Tabs reach "Регулярное выражение", Space ticks it, Enter finds.
xdotool type --delay 30 '(a+)+$'
xdotool key Tab Tab Tab Tab space
sleep 0.2
xdotool key Return

step="the search runs"
# The box with Прервать comes after half a second: the interface goes on meanwhile.
boxes=0
for _ in $(seq 50); do
  boxes=$(xdotool search --onlyvisible --name '^Zarvik$' 2>/dev/null | wc -l)
  [ "$boxes" -ge 2 ] && break
  sleep 0.1
done
[ "$boxes" -ge 2 ] || fail "no box offering Прервать while the search runs"
kill -0 "$pid" 2>/dev/null || fail "the program ended during the search"

step="SIGTERM during the search"
kill -TERM "$pid"
ended=
for tenth in $(seq 20); do
  if ! kill -0 "$pid" 2>/dev/null; then
    ended=$tenth
    break
  fi
  sleep 0.1
done
[ -n "$ended" ] || fail "the program still runs 2 s after SIGTERM"
wait "$pid"
status=$?
pid=
[ "$status" = $((128 + 15)) ] || fail "ended with status $status"
[ -f "$recovery" ] || fail "no recovery copy"
[ "$(head -c ${#typed} "$recovery")" = "$typed" ] || fail "the recovery copy does not start with the typed text"
[ "$(stat -c %s "$recovery")" -gt $((20 * 1024 * 1024 - 100)) ] || fail "the recovery copy is not the whole page"

step="the next start"
(cd "$work/documents" && exec "$program") >>"$work/program.log" 2>&1 &
pid=$!
question=$(find_window '^zarvik$' 20)
[ -n "$question" ] || fail "no recovery question at the next start"
xdotool windowactivate --sync "$question" 2>/dev/null
wait_for_focus "$question" "the recovery question"
xdotool key Escape
for _ in $(seq 50); do
  [ -e "$recovery" ] || break
  sleep 0.1
done
[ ! -e "$recovery" ] || fail "declining the restore left the recovery file"
echo "search end passed: SIGTERM during a runaway search ended the program in $ended tenths of a second, text kept"
