#!/usr/bin/env bash
# The checks of run_wm.sh inside one private X server with one window manager.
# Usage: wm_steps.sh BINARY BUILD_DIR WORK_DIR WINDOW_MANAGER
set -uo pipefail
program=$1
build_dir=$2
work=$3
wm=$4
# shellcheck source=tests/wm/wm_common.sh
source "$(dirname "$0")/wm_common.sh"
private_home "$work"
state=$XDG_STATE_HOME/zarvik

pids=()
wm_pid=
# shellcheck disable=SC2317 # called by the trap
finish() {
  for p in "${pids[@]}"; do kill -KILL "$p" 2>/dev/null; done
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
  wait 2>/dev/null
}
trap finish EXIT

check=start
fail() {
  echo "FAIL ($wm, $check): $*" >&2
  local shot=$build_dir/wm_${wm}_$check.png
  timeout 10 import -window root "$shot" 2>/dev/null && echo "screenshot: $shot" >&2
  tail -n 20 "$work"/program*.log >&2 2>/dev/null
  exit 1
}

start_window_manager "$wm" "$work/wm.log"

start_copy() { # starts one more copy; its process id goes to $started
  (cd "$work" && exec "$program") >>"$work/program$1.log" 2>&1 &
  started=$!
  pids+=("$started")
}

below_strip() {
  local top strip_top strip_height
  read -r _ top _ _ <<<"$(rectangle "$1")"
  read -r _ strip_top _ strip_height <<<"$(rectangle "$strip")"
  [ "$top" -ge $((strip_top + strip_height)) ]
}
# The question box of a copy that has no strip yet: a dialog window of that process.
question_of() {
  local id
  for id in $(windows_of "$1" | awk '{ print $1 }'); do
    xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q DIALOG && { echo "$id"; return 0; }
  done
  return 1
}

# --- Minimise and restore with the find window and a wizard open.
check=minimise
start_copy a
a=$started
strip=$(window_titled "$a" Zarvik) || fail "no strip"
editor=$(window_titled "$a" "[Безымянный]") || fail "no editor"
common=$(window_titled "$a" "Общие") || fail "no palette"
tables=$(window_titled "$a" "Таблицы") || fail "no palette"
fonts=$(window_titled "$a" "Шрифты") || fail "no palette"
sleep 1 # the program places its windows again once their frames are known
editor_rectangle=$(rectangle "$editor")
click_in "$strip" 130 34 # the tool bar's find button
find_window=$(window_titled "$a" "Поиск") || fail "the find window did not open"
click_in "$tables" 22 22 # the table wizard's button
wizard=$(window_titled "$a" "Разметчик таблиц") || fail "the table wizard did not open"
ours=("$strip" "$editor" "$common" "$tables" "$fonts" "$find_window" "$wizard")
xdotool windowminimize "$strip"
wait_until 5 none_viewable "${ours[@]}" || fail "minimising the strip left windows on the screen"
wmctrl -i -a "$strip" # what a task list does
wait_until 5 all_viewable "${ours[@]}" || fail "restoring the strip did not bring every window back"
sleep 2
all_viewable "${ours[@]}" || fail "windows left the screen again after the restore"

check=palette_minimise
xdotool windowminimize "$common"
sleep 1
wmctrl -i -a "$strip"
wait_until 5 all_viewable "${ours[@]}" || fail "after a palette's own minimise the windows did not come back"
sleep 1
all_viewable "${ours[@]}" || fail "windows left the screen again after the restore"
wmctrl -i -c "$find_window"
wmctrl -i -c "$wizard"

# --- The browser view stands exactly where the editor stands.
check=browser
click_in "$strip" 180 74 # Браузер
wait_until 20 bash -c "! xwininfo -id $editor | grep -q IsViewable" || fail "the editor stayed on the screen"
browser_view() { # the window with the editor's caption that is not the editor, once on the screen
  local id
  for id in $(windows_of "$a" | awk '{ id = $1; $1 = ""; sub(/^ /, ""); if ($0 == "[Безымянный]") print id }'); do
    [ "$id" != "$editor" ] && viewable "$id" && { echo "$id"; return 0; }
  done
  return 1
}
wait_until 20 browser_view >/dev/null
# The engine's first page gives the view a new native window (a GL surface), which may stand elsewhere for a
# moment: the view is looked for again until one stands where the editor stood.
browser_in_place() { local id; id=$(browser_view) && [ "$(rectangle "$id")" = "$editor_rectangle" ]; }
if ! wait_until 5 browser_in_place; then
  browser=$(browser_view) || fail "the browser view did not appear"
  fail "the browser view stands at $(rectangle "$browser"), the editor at $editor_rectangle"
fi
click_in "$strip" 68 74 # Редактор
wait_until 5 viewable "$editor" || fail "Редактор did not bring the editor back"

# --- The editor maximised or minimised by the window manager comes back in its place with Редактор.
for how in maximise minimise; do
  check=editor_$how
  if [ "$how" = maximise ]; then
    wmctrl -i -r "$editor" -b add,maximized_vert,maximized_horz
    sleep 1
    # The strip's band stays clear: the maximised editor stands below it.
    below_strip "$editor" || fail "the maximised editor covers the strip"
  else
    xdotool windowminimize "$editor"
    wait_until 5 bash -c "! xwininfo -id $editor | grep -q IsViewable" || fail "the editor did not minimise"
  fi
  click_in "$strip" 68 74
  wait_until 5 bash -c "[ \"\$(xwininfo -id $editor | awk '/Absolute upper-left X:/ { x = \$NF } /Absolute upper-left Y:/ { y = \$NF } /^ +Width:/ { w = \$NF } /^ +Height:/ { h = \$NF } END { print x, y, w, h }')\" = '$editor_rectangle' ]" ||
    fail "after $how the editor stands at $(rectangle "$editor"), not at $editor_rectangle"
  viewable "$editor" || fail "the editor is not on the screen"
done
timeout 10 import -window root "$build_dir/wm_${wm}_desktop.png" 2>/dev/null

# --- Several copies: each keeps its own recovery file.
check=copies
type_into_editor() { # pid editor text
  xdotool windowactivate --sync "$2" 2>/dev/null
  click_in "$2" 300 300
  xdotool type --delay 5 "$3"
}
printf -v a_text '%025d' 0 # 25 keys: one autosave
a_text=${a_text//0/a}
type_into_editor "$a" "$editor" "$a_text"
wait_until 5 grep -q "$a_text" "$state/tmp.tmp" 2>/dev/null || fail "A wrote no recovery file"
a_file=$(cat "$state/tmp.tmp")
start_copy b
b=$started
b_strip=$(window_titled "$b" Zarvik) || fail "B asked about A's file or did not start"
question_of "$b" >/dev/null && fail "B asked a question"
b_editor=$(window_titled "$b" "[Безымянный]") || fail "B has no editor"
printf -v b_text '%025d' 0
b_text=${b_text//0/b}
type_into_editor "$b" "$b_editor" "$b_text"
wait_until 5 grep -q "$b_text" "$state/tmp-2.tmp" 2>/dev/null || fail "B did not write a file of its own"
[ "$(cat "$state/tmp.tmp")" = "$a_file" ] || fail "B changed A's recovery file"
# B's text is modified: its exit asks, and Yes ends it.
wmctrl -i -c "$b_strip"
wait_until 5 question_of "$b" >/dev/null || fail "B did not ask before exiting"
xdotool windowactivate --sync "$(question_of "$b")" 2>/dev/null
xdotool key Return
wait_until 10 bash -c "! kill -0 $b 2>/dev/null" || fail "B did not end"
[ ! -e "$state/tmp-2.tmp" ] || fail "B's exit left its own file"
[ "$(cat "$state/tmp.tmp")" = "$a_file" ] || fail "B's exit touched A's recovery file"

check=killed_copy
kill -KILL "$a"
wait "$a" 2>/dev/null
start_copy c
c=$started
wait_until 10 question_of "$c" >/dev/null || fail "the next start did not offer A's text"
xdotool windowactivate --sync "$(question_of "$c")" 2>/dev/null
xdotool key Return # Yes
c_editor=$(window_titled "$c" "[Безымянный]") || fail "C has no editor"
xdotool windowactivate --sync "$c_editor" 2>/dev/null
click_in "$c_editor" 300 300
xdotool key ctrl+a ctrl+c
wait_until 5 bash -c "timeout 2 xclip -o -selection clipboard 2>/dev/null | tr -d '\r\n' | grep -qx '$(tr -d '\r\n' <<<"$a_file")'" ||
  fail "C does not show A's text"

check=two_orphans
start_copy d
d=$started
d_editor=$(window_titled "$d" "[Безымянный]") || fail "D did not start"
type_into_editor "$d" "$d_editor" "$b_text"
wait_until 5 bash -c "ls $state | grep -q '^tmp-2.tmp$'" || fail "D wrote no file"
kill -KILL "$c" "$d"
wait "$c" "$d" 2>/dev/null
start_copy e
e=$started
questions=0
question_or_strip() { question_of "$e" >/dev/null || window_titled "$e" Zarvik >/dev/null 2>&1; }
for _ in 1 2 3; do
  wait_until 10 question_or_strip || break
  question=$(question_of "$e") || break
  questions=$((questions + 1))
  xdotool windowactivate --sync "$question" 2>/dev/null
  xdotool key Escape # No: that file goes
  wait_until 5 bash -c "! xwininfo -id $question 2>/dev/null | grep -q IsViewable"
done
[ "$questions" -eq 2 ] || fail "two orphaned files gave $questions questions"
[ -z "$(ls "$state" | grep '\.tmp$')" ] || fail "declined files are still there: $(ls "$state")"
echo "passed: $wm"
