#!/usr/bin/env bash
# The real program ended from outside: each signal a logout, a shutdown or a terminal sends, the display going
# away, and recovery files whose locks are broken. A fresh home and a private X server of its own, which the
# display case ends.
# Usage: run_edges.sh BINARY BUILD_DIR   (a failing case leaves its screenshot in BUILD_DIR)
set -uo pipefail

if [ $# -ne 2 ] || [ ! -x "$1" ] || [ ! -d "$2" ]; then
  echo "usage: $0 BINARY BUILD_DIR" >&2
  exit 2
fi
for tool in Xvfb xdotool xwininfo import timeout; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed" >&2; exit 1; }
done

# shellcheck source=tests/wm/wm_common.sh
source "$(dirname "$0")/../wm/wm_common.sh"
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
build_dir=$(cd "$2" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/zarvik-edges-XXXXXX")
mkdir -p "$work/home" "$work/state" "$work/runtime" "$work/documents"
chmod 700 "$work/runtime"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY DISPLAY XAUTHORITY SESSION_MANAGER DBUS_SESSION_BUS_ADDRESS
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_CURRENT_DESKTOP XDG_SESSION_TYPE
export HOME=$work/home XDG_STATE_HOME=$work/state XDG_RUNTIME_DIR=$work/runtime
export LANG=C.UTF-8 LC_ALL=C.UTF-8
recovery=$XDG_STATE_HOME/zarvik/tmp.tmp

server=
pid=
case_name=
# Only what this script started is ever ended, and only by its process id.
cleanup() {
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
  [ -n "$server" ] && kill -TERM "$server" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

fail() {
  echo "FAIL ($case_name): $*" >&2
  if [ -n "$server" ] && timeout 10 import -window root "$build_dir/edges_failure.png" 2>/dev/null; then
    echo "screenshot of the screen at the failure: $build_dir/edges_failure.png" >&2
  fi
  [ -s "$work/program.log" ] && { echo "--- program output ---" >&2; tail -n 20 "$work/program.log" >&2; }
  exit 1
}

# -noreset: a server that resets when its last client leaves drops the client that connects meanwhile.
start_server() {
  rm -f "$work/display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -noreset -nolisten tcp 3>"$work/display" 2>>"$work/server.log" &
  server=$!
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.05
  done
  [ -s "$work/display" ] || fail "the X server did not start"
  export DISPLAY=:$(head -n1 "$work/display")
}

start_program() {
  (cd "$work/documents" && exec "$program") >>"$work/program.log" 2>&1 &
  pid=$!
}


# Clicks into the editor and waits for its keyboard focus.
focus_editor() {
  local editor
  editor=$(find_window '^\[Безымянный\]$')
  [ -n "$editor" ] || fail "the editor did not appear"
  click_at 600 600
  for _ in $(seq 50); do
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$editor" ] && return 0
    sleep 0.1
  done
  fail "the editor does not take the keyboard focus"
}

# Waits up to 10 s for the program to end; sets exit_status.
wait_for_end() {
  for _ in $(seq 100); do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid"
      exit_status=$?
      pid=
      return 0
    fi
    sleep 0.1
  done
  fail "the program is still running"
}

# The next start asks the recovery question; Esc declines it, which deletes the file, and the program goes on
# with the template.
expect_question_and_decline() {
  start_program
  local question
  question=$(find_window '^zarvik$')
  [ -n "$question" ] || fail "no recovery question at the next start"
  xdotool windowfocus --sync "$question" key Escape
  for _ in $(seq 50); do
    [ -e "$recovery" ] || return 0
    sleep 0.1
  done
  fail "declining the restore left the recovery file"
}

template=$'<html>\r\n<head>\r\n\t<title>Untitled</title>\r\n</head>\r\n\r\n<body>\r\n\r\n\r\n\r\n</body>\r\n</html>\r\n'
# Ten changes: no copy yet by the every-25-changes rule. Keys of the keyboard map only: xdotool types other
# characters by remapping a key, which under load now and then loses one.
typed=abcde12345
printf '%s%s' "$template" "$typed" >"$work/expected"

start_server
start_program

# An unmodified document leaves nothing behind.
case_name="SIGTERM, unmodified"
focus_editor
kill -TERM "$pid"
wait_for_end
[ "$exit_status" = $((128 + 15)) ] || fail "ended with status $exit_status"
[ ! -e "$recovery" ] || fail "a recovery file was left for an unmodified document"

# Each signal after ten typed characters: the next start offers exactly that text.
start_program
for signal in TERM HUP INT QUIT; do
  case_name="SIG$signal after ten characters"
  focus_editor
  xdotool key ctrl+End
  xdotool type --delay 20 "$typed"
  sleep 0.3 # the last key reaches the program
  kill -"$signal" "$pid"
  wait_for_end
  [ -f "$recovery" ] || fail "no recovery file"
  cmp -s "$work/expected" "$recovery" || fail "the recovery file holds '$(cat -A "$recovery" | tail -n1)'"
  expect_question_and_decline
done

# The display going away (the X server ends): the same.
case_name="display lost after ten characters"
focus_editor
xdotool key ctrl+End
xdotool type --delay 20 "$typed"
sleep 0.3
kill -TERM "$server"
wait "$server" 2>/dev/null
server=
wait_for_end
cmp -s "$work/expected" "$recovery" || fail "the recovery file does not hold the typed text"
start_server
expect_question_and_decline

# Orphans whose lock cannot be read as a live copy's are offered like any other.
for lock in empty garbage folder; do
  case_name="orphan with a lock that is $lock"
  kill -KILL "$pid"
  wait "$pid" 2>/dev/null
  pid=
  printf '<html>orphan</html>' >"$recovery"
  rm -rf "$recovery.lock"
  case $lock in
  empty) : >"$recovery.lock" ;;
  garbage) printf '\001\376 not a lock\n' >"$recovery.lock" ;;
  folder) mkdir "$recovery.lock" ;;
  esac
  expect_question_and_decline
done

kill -KILL "$pid"
wait "$pid" 2>/dev/null
pid=
echo "edges passed: four signals, an unmodified end, the display lost, three broken locks"
