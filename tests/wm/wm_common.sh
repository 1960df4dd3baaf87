#!/usr/bin/env bash
# What the window-manager runs share, sourced by their step scripts: a private home for the program, and a
# window manager started and waited for. The sourcing script defines fail().

# Gives the program a home, state and runtime folder of its own under $1.
private_home() {
  mkdir -p "$1/home" "$1/state" "$1/runtime"
  chmod 700 "$1/runtime"
  export HOME=$1/home XDG_STATE_HOME=$1/state XDG_RUNTIME_DIR=$1/runtime
}

# Starts window manager $1 (openbox or xfwm4), its log in $2; sets wm_pid and returns once it manages the
# screen. xfwm4 keeps its settings behind D-Bus; openbox needs nothing.
start_window_manager() {
  if [ "$1" = xfwm4 ]; then
    dbus-run-session -- xfwm4 --compositor=off >"$2" 2>&1 &
  else
    openbox >"$2" 2>&1 &
  fi
  # shellcheck disable=SC2034 # read by the sourcing script
  wm_pid=$!
  for _ in $(seq 100); do
    wmctrl -m >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  fail "the window manager did not start"
}
