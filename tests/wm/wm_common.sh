#!/usr/bin/env bash
# What the window-manager runs share, sourced by their step scripts: a private home for the program, a
# window manager started and waited for, and the program's windows found and read through X requests. The
# sourcing script defines fail().

# Gives the program a home, state and runtime folder of its own under $1.
private_home() {
  mkdir -p "$1/home" "$1/state" "$1/runtime"
  chmod 700 "$1/runtime"
  export HOME=$1/home XDG_STATE_HOME=$1/state XDG_RUNTIME_DIR=$1/runtime
}

# Starts window manager $1 (openbox, xfwm4, mutter or kwin), its log in $2; sets wm_pid and returns once it
# manages the screen. xfwm4 keeps its settings behind D-Bus, and GNOME's and KDE's window managers talk to their
# desktops over a session bus of their own; openbox needs nothing. Plain mutter is what GNOME Shell manages
# windows with; KWin runs without compositing, which changes nothing of how it places and hides windows.
start_window_manager() {
  case "$1" in
    xfwm4) dbus-run-session -- xfwm4 --compositor=off >"$2" 2>&1 & ;;
    mutter) dbus-run-session -- mutter --x11 --replace >"$2" 2>&1 & ;;
    kwin) KWIN_COMPOSE=N dbus-run-session -- kwin_x11 --replace >"$2" 2>&1 & ;;
    *) openbox >"$2" 2>&1 & ;;
  esac
  # shellcheck disable=SC2034 # read by the sourcing script
  wm_pid=$!
  for _ in $(seq 100); do
    wmctrl -m >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  fail "the window manager did not start"
}

# Managed windows of one process, "id title" per line (the title may hold spaces).
windows_of() {
  local pid=$1 id rest
  wmctrl -l -p 2>/dev/null | while read -r id _ wpid _ rest; do
    [ "$wpid" = "$pid" ] && echo "$id $rest"
  done
}
window_titled() { # pid title: the id, waiting up to 10 s
  local id
  for _ in $(seq 100); do
    id=$(windows_of "$1" | awk -v t="$2" '{ id = $1; $1 = ""; sub(/^ /, ""); if ($0 == t) { print id; exit } }')
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q "Map State: IsViewable"; }
rectangle() { xwininfo -id "$1" | awk '/Absolute upper-left X:/ { x = $NF } /Absolute upper-left Y:/ { y = $NF }
  /^ +Width:/ { w = $NF } /^ +Height:/ { h = $NF } END { print x, y, w, h }'; }
# Waits on a condition return as soon as it holds, in place of fixed pauses.
# Waits up to $1 seconds (a whole number) for the command in the other arguments to succeed, trying it every
# tenth of a second; true once it has.
wait_until() {
  local tries=$(($1 * 10))
  shift
  for _ in $(seq "$tries"); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}
all_viewable() { local id; for id in "$@"; do viewable "$id" || return 1; done; }
none_viewable() { local id; for id in "$@"; do viewable "$id" && return 1; done; return 0; }
# A synced move waits until the pointer has moved, and when it stands there already that wait runs for seconds:
# the pointer steps one pixel aside first, so that the synced move always moves.
click_in() { # window x y, in the window's own coordinates
  xdotool mousemove --window "$1" "$(($2 + 1))" "$3" mousemove --sync --window "$1" "$2" "$3" click 1
}

# The first visible window whose name matches the extended expression $1, once there is one; waits up to $2
# seconds (20 unless given). Prints its id; false when none came.
find_window() {
  local id
  for _ in $(seq $((${2:-20} * 10))); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1)
    [ -n "$id" ] && echo "$id" && return 0
    sleep 0.1
  done
  return 1
}

# Waits up to five seconds for window $1 to have the keyboard focus; fails naming it as $2 otherwise.
wait_for_focus() {
  for _ in $(seq 50); do
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ] && return 0
    sleep 0.1
  done
  fail "$2 does not have the keyboard focus"
}

# Clicks at $1 $2 on the screen. A synced move waits until the pointer has moved, and when it stands there
# already that wait runs for many seconds: the pointer steps one pixel aside first, so that the move always moves.
click_at() {
  xdotool mousemove "$(($1 + 1))" "$2" mousemove --sync "$1" "$2" click 1
}
