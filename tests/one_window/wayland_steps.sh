#!/usr/bin/env bash
# The steps of run_wayland.sh, on its X server and session bus.
# Usage: wayland_steps.sh BINARY BUILD_DIR WORK_DIR
set -uo pipefail
program=$1
build_dir=$2
work=$3

failures=0
shot() { import -window root "$build_dir/one_window_wayland_$1.png" 2>/dev/null; }
# fail NAME MESSAGE: the screenshot at the failure is one_window_wayland_NAME.png.
fail() {
  echo "FAIL: $2" >&2
  shot "$1"
  failures=$((failures + 1))
}

mkdir -p "$work/home" "$work/state" "$work/config" "$work/runtime"
chmod 700 "$work/runtime"
export HOME=$work/home XDG_STATE_HOME=$work/state XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime

# The compositor in a window of the X server, its output as large as the X server's screen; no X11
# clients.
display_name=zarvik-wayland
MUTTER_DEBUG_DUMMY_MODE_SPECS=1024x768 mutter --nested --wayland --no-x11 --wayland-display="$display_name" >"$work/mutter.log" 2>&1 &
mutter_pid=$!
for _ in $(seq 100); do
  [ -S "$XDG_RUNTIME_DIR/$display_name" ] && break
  sleep 0.1
done
if [ ! -S "$XDG_RUNTIME_DIR/$display_name" ]; then
  cat "$work/mutter.log" >&2
  echo "FAIL: the nested compositor did not start" >&2
  exit 1
fi

# Qt's Wayland log says when the compositor has activated a window of the program.
activations() { grep -c 'Applied pending xdg_toplevel configure event: .*WindowActive' "$work/zarvik.log"; }
# wait_for_activation COUNT [TENTHS]: until a window of the program has been activated after the first COUNT
# times, at most TENTHS tenths of a second (10 s).
wait_for_activation() {
  for _ in $(seq "${2:-100}"); do
    (($(activations) > $1)) && return 0
    sleep 0.1
  done
  return 1
}

page=$work/page.html
printf '<html>\n<body>\n</body>\n</html>\n' >"$page"
# No choice kept: under Wayland the program gathers its windows into one by itself.
QT_LOGGING_RULES="qt.qpa.wayland=true" WAYLAND_DISPLAY=$display_name QT_QPA_PLATFORM=wayland "$program" "$page" >"$work/zarvik.log" 2>&1 &
zarvik_pid=$!
compositor_window=
for _ in $(seq 50); do
  compositor_window=$(xwininfo -root -children 2>/dev/null | awk '$2 == "\"mutter\":" { print $1; exit }')
  [ -n "$compositor_window" ] && break
  sleep 0.1
done
# The keys go to the compositor's window, which hands them to the client it has activated.
[ -n "$compositor_window" ] || fail compositor "the nested compositor shows no window"
# Without a window manager the X keyboard focus follows the pointer.
xdotool mousemove 400 400
wait_for_activation 0 300 || fail active "the compositor did not activate the program's window"
sleep 0.5 # its first frame drawn

# Typed text reaches the page; F6 goes to the first palette pane, Tab to its fourth button ("Абзац"),
# Space presses it, and the page has the keys again.
saved_contains() {
  xdotool key --clearmodifiers ctrl+s
  for _ in $(seq 30); do
    grep -qF -- "$1" "$page" && return 0
    sleep 0.1
  done
  return 1
}
xdotool type --delay 30 'abc'
xdotool key --delay 100 F6 Tab Tab Tab space
xdotool type --delay 30 'd'
shot one_window
saved_contains 'abc<p></p>d<html>' || fail typing "typing and the palette pane's button did not reach the page: $(head -c 200 "$page")"

# Find opens as the window's own dialog: "body" found and selected; its "Отмена" closes it, and the page has
# the keys back, so the next letter replaces the selection.
before=$(activations)
xdotool key --clearmodifiers ctrl+f
wait_for_activation "$before" || fail find_shown "the find window did not come up"
shot find
xdotool type --delay 30 'body'
xdotool key --delay 100 Tab space
sleep 0.5
before=$(activations)
xdotool key --delay 100 Tab space
wait_for_activation "$before" || fail find_closed "the one window was not activated again after Find closed"
xdotool type --delay 30 'Z'
saved_contains '<Z>' || fail find "Find under Wayland did not select, or its closing did not give the page the keys: $(head -c 200 "$page")"

kill -0 "$zarvik_pid" 2>/dev/null || fail ended "the program ended under Wayland: $(head -c 400 "$work/zarvik.log")"
grep -q 'Could not load the Qt platform plugin\|Failed to create wl_display' "$work/zarvik.log" &&
  fail platform "the program did not run on the Wayland platform: $(head -c 400 "$work/zarvik.log")"
kill "$zarvik_pid" 2>/dev/null
wait "$zarvik_pid" 2>/dev/null
kill "$mutter_pid" 2>/dev/null
wait "$mutter_pid" 2>/dev/null
if ((failures)); then
  echo "$failures Wayland check(s) failed" >&2
  exit 1
fi
echo "one window under Wayland: typing, a palette pane's button, Find and Save work"
