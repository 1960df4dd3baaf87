#!/usr/bin/env bash
# Whole-process timings of keys and of Open on a large page, through the real program under Xvfb:
#   - the interface thread's time for the first key after Open and for the 25th key (the recovery copy), against
#     one frame (16 ms);
#   - Open of the page until the process is idle, against kwrite's when it is installed, runs interleaved.
# Usage: bench/keys.sh PROGRAM PAGE [RUNS]. Prints "RESULT case ours_ns reference_ns samples" lines for
# bench/run.sh, and a readable summary on stderr. Times are read from /proc (schedstat: nanoseconds on the processor), so other load
# on the machine stretches the wall times but not the thread times.
set -euo pipefail
[ -n "${ZARVIK_KEYS_TRACE:-}" ] && set -x
program=$1
page=$2
runs=${3:-3}
work=$(mktemp -d "${TMPDIR:-/tmp}/zarvik-keys-XXXXXX")
server=
pid=
cleanup() {
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null || true
  [ -n "$server" ] && kill -TERM "$server" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -noreset -nolisten tcp 3>"$work/display" 2>/dev/null &
server=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=:$(head -n1 "$work/display")

# Nanoseconds all of the process's threads, or its main thread, have spent on the processor.
process_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ sum += $1 } END { printf "%.0f\n", sum }'; }
thread_ns() { awk '{ print $1 }' /proc/"$1"/task/"$1"/schedstat; }
now_ns() { date +%s%N; }

# Waits until the process has been idle for 300 ms: under a millisecond of processor time in every 50 ms (a
# blinking caret costs a fraction of that). Prints when it was last busy, in ns since the epoch.
wait_idle() {
  local last current busy_until quiet=0
  last=$(process_ns "$1")
  busy_until=$(now_ns)
  while ((quiet < 6)); do
    sleep 0.05
    current=$(process_ns "$1")
    if ((current - last > 1000000)); then
      busy_until=$(now_ns)
      quiet=0
    else
      quiet=$((quiet + 1))
    fi
    last=$current
  done
  echo "$busy_until"
}

start() { # who: ours or kwrite; sets pid and started (ns)
  rm -rf "$work/home" && mkdir -p "$work/home/state" "$work/home/runtime" && chmod 700 "$work/home/runtime"
  started=$(now_ns)
  if [ "$1" = ours ]; then
    HOME=$work/home XDG_STATE_HOME=$work/home/state XDG_RUNTIME_DIR=$work/home/runtime "$program" "$page" \
      >/dev/null 2>&1 &
  else
    HOME=$work/home XDG_RUNTIME_DIR=$work/home/runtime kwrite "$page" >/dev/null 2>&1 &
  fi
  pid=$!
}

stop() {
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

open_ours=() open_kwrite=() first_key=() autosave_key=()
for run in $(seq "$runs"); do
  for who in ours kwrite; do
    if [ "$who" = kwrite ] && ! command -v kwrite >/dev/null; then continue; fi
    start "$who"
    sleep 0.5
    idle=$(wait_idle "$pid")
    if [ "$who" = kwrite ]; then
      open_kwrite+=($(((idle - started) / 1000000)))
      stop
      continue
    fi
    open_ours+=($(((idle - started) / 1000000)))
    # The first key after Open: into the text where a click in the editor put the caret.
    xdotool mousemove 640 600 click 1
    wait_idle "$pid" >/dev/null
    before=$(thread_ns "$pid")
    xdotool key x
    wait_idle "$pid" >/dev/null
    first_key+=($((($(thread_ns "$pid") - before) / 1000)))
    # 23 more keys, then the 25th change, which takes the recovery copy.
    xdotool type --delay 20 abcdefghijklmnopqrstuvw
    wait_idle "$pid" >/dev/null
    before=$(thread_ns "$pid")
    xdotool key y
    wait_idle "$pid" >/dev/null
    autosave_key+=($((($(thread_ns "$pid") - before) / 1000)))
    [ -s "$work/home/state/zarvik/tmp.tmp" ] || { echo "no recovery copy after the 25th key" >&2; exit 2; }
    stop
  done
done

first=$(printf '%s\n' "${first_key[@]}" | median)
autosave=$(printf '%s\n' "${autosave_key[@]}" | median)
ours=$(printf '%s\n' "${open_ours[@]}" | median)
kwrite_ms=0
if ((${#open_kwrite[@]})); then kwrite_ms=$(printf '%s\n' "${open_kwrite[@]}" | median); fi
# In bench/run.sh's form: "RESULT case ours_ns reference_ns samples".
awk -v first="$first" -v autosave="$autosave" -v ours="$ours" -v kwrite="$kwrite_ms" -v runs="$runs" 'BEGIN {
  printf "RESULT key_first_after_open_real %.0f 16000000 %d\n", first * 1000, runs
  printf "RESULT key_autosave_real %.0f 16000000 %d\n", autosave * 1000, runs
  printf "RESULT open_until_idle_20mb %.0f %.0f %d\n", ours * 1e6, kwrite * 1e6, runs
}'
printf 'First key after Open, interface thread: %s µs; the 25th key: %s µs (frame 16000 µs)\n' "$first" \
  "$autosave" >&2
printf 'Open until idle: ours %s ms, kwrite %s ms (0: not installed)\n' "$ours" "$kwrite_ms" >&2
