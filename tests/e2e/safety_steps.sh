#!/usr/bin/env bash
# The steps of run_safety.sh, inside its X server, under openbox.
# Usage: safety_steps.sh BINARY BUILD_DIR WORK_DIR
set -uo pipefail

program=$1
build_dir=$2
work=$3
script_dir=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../wm/wm_common.sh
source "$script_dir/../wm/wm_common.sh"
documents=$work/documents
mkdir -p "$documents" "$work/expected"
private_home "$work"
recovery=$XDG_STATE_HOME/zarvik/tmp.tmp

step=start
pid=
wm_pid=
# Only what this script started is ever ended, and only by its process id.
stop_program() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  fi
  pid=
}
trap 'stop_program; [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null' EXIT

fail() {
  echo "FAIL (step $step): $*" >&2
  timeout 10 import -window root "$build_dir/safety_step_$step.png" 2>/dev/null &&
    echo "screenshot of the screen at the failure: $build_dir/safety_step_$step.png" >&2
  [ -s "$work/program.log" ] && { echo "--- program output ---" >&2; tail -n 20 "$work/program.log" >&2; }
  exit 1
}

start_program() {
  (cd "$documents" && exec "$program") >>"$work/program.log" 2>&1 &
  pid=$!
}

visible_windows() {
  xdotool search --onlyvisible --name '.' 2>/dev/null | sort
}

# The id of a visible window that was not among $1 (a list from visible_windows), waiting up to 10 s. Titles
# are not used: a question may carry the program's name, as the strip does.
new_window() {
  local id
  for _ in $(seq 100); do
    id=$(comm -13 <(printf '%s\n' "$1") <(visible_windows) | head -n1)
    [ -n "$id" ] && echo "$id" && return 0
    sleep 0.1
  done
}

# Clicks into the editor (its caption is $1) and waits for its keyboard focus; sets editor.
focus_editor() {
  editor=$(find_window "$1")
  [ -n "$editor" ] || fail "no editor captioned $1"
  xdotool mousemove --window "$editor" 300 300 click 1
  wait_for_focus "$editor" "the editor"
}

# The editor's whole text (Ctrl+A, Ctrl+C through the clipboard) is the file $1.
expect_editor_text() {
  local got=$work/clipboard
  xdotool key ctrl+a ctrl+c
  for _ in $(seq 30); do
    timeout 2 xclip -o -selection clipboard >"$got" 2>/dev/null && cmp -s "$1" "$got" && return 0
    sleep 0.1
  done
  diff -u <(cat -A "$1") <(cat -A "$got") >&2
  fail "the editor does not hold $2"
}

window_gone() {
  ! visible_windows | grep -qx "$1"
}

# Answers the question the next start asks about the recovery copy with key $1.
answer_recovery_question() {
  local question
  start_program
  # Asked before the strip, which carries the same title, is shown.
  question=$(find_window '^Zarvik$')
  [ -n "$question" ] || fail "no recovery question at the start"
  wait_for_focus "$question" "the recovery question"
  xdotool key "$1"
}

# Runs the keys $1 (a command that asks before it replaces the text), expects a question, answers it $2.
expect_question() {
  local before question
  before=$(visible_windows)
  # shellcheck disable=SC2086 # the keys are words of their own
  xdotool key $1
  question=$(new_window "$before")
  [ -n "$question" ] || fail "$1 asked nothing"
  wait_for_focus "$question" "the question after $1"
  xdotool key "$2"
  wait_until 5 window_gone "$question" || fail "the question after $1 did not close"
}

# Opens the dialog with keys $1, waits for it, types the name $2 and Enter; sets dialog.
use_file_dialog() {
  local before
  before=$(visible_windows)
  # shellcheck disable=SC2086
  xdotool key $1
  dialog=$(new_window "$before")
  [ -n "$dialog" ] || fail "$1 opened no dialog"
  wait_for_focus "$dialog" "the dialog of $1"
  xdotool key ctrl+a
  xdotool type --delay 10 "$2"
  xdotool key Return
}

template=$'<html>\n<head>\n\t<title>Untitled</title>\n</head>\n\n<body>\n\n\n\n</body>\n</html>\n'
pasted=
for paragraph in $(seq 60); do pasted+="<p>Абзац $paragraph: текст страницы</p>"$'\n'; done
letters=abcdefghijklmnopqrstuvwx # 24: one short of the 25th change
printf '%s%s' "$template" "$pasted" >"$work/expected/pasted.txt"
printf '%s%s' "$template" "$letters" >"$work/expected/letters.txt"
printf '%s' "${template//$'\n'/$'\r\n'}$letters" >"$work/expected/letters.crlf"
printf '<p>LF page</p>\n<p>second</p>\n' >"$documents/lf.html"
cp "$documents/lf.html" "$work/expected/lf.html"
printf '<p>LF page</p>\n<p>second</p>\nx' >"$work/expected/lf-saved.html"
printf "<p>someone's page</p>\n" >"$documents/taken.html"
cp "$documents/taken.html" "$work/expected/taken.html"
printf '<!DOCTYPE html>\n<html lang="ru">\n<head><meta charset="utf-8"><title>Страница</title></head>\n<body><p>Привет</p></body>\n</html>\n' \
  >"$documents/ru.html"

start_window_manager openbox "$work/openbox.log"

# 1. A paste of 60 paragraphs, then a kill 3 s later: the next start offers the text.
step=paste
start_program
focus_editor '^\[Безымянный\]$'
printf '%s' "$pasted" | xclip -selection clipboard
xdotool key ctrl+End ctrl+v
wait_until 3 grep -q 'Абзац 60' "$recovery" || fail "no recovery copy 3 s after the paste"
stop_program
answer_recovery_question Return
focus_editor '^\[Безымянный\]$'
expect_editor_text "$work/expected/pasted.txt" "the pasted text, restored"
stop_program

# 2. 24 letters, 3 s, a kill: offered too. (The restored text is declined first: the template again.)
step=letters
answer_recovery_question Escape
wait_until 5 test ! -e "$recovery" || fail "declining left the recovery file"
focus_editor '^\[Безымянный\]$'
xdotool key ctrl+End
xdotool type --delay 20 "$letters"
wait_until 3 cmp -s "$work/expected/letters.crlf" "$recovery" || fail "no recovery copy 3 s after 24 letters"
stop_program
answer_recovery_question Return
focus_editor '^\[Безымянный\]$'
expect_editor_text "$work/expected/letters.txt" "the 24 letters, restored"

# 3. Open and New over the modified text, each answered Отмена (Esc): the text stays.
step=cancel
before=$(visible_windows)
use_file_dialog ctrl+o "$documents/lf.html"
wait_until 5 window_gone "$dialog" || fail "the open dialog stayed"
question=$(new_window "$before")
[ -n "$question" ] || fail "Open over modified text asked nothing"
xdotool key Escape
focus_editor '^\[Безымянный\]$'
expect_editor_text "$work/expected/letters.txt" "the text after Open's Отмена"
expect_question ctrl+n Escape
focus_editor '^\[Безымянный\]$'
expect_editor_text "$work/expected/letters.txt" "the text after New's Отмена"

# 4. Open once more, answered Сохранить (Enter): the untitled text goes through Save As, then the file opens.
step=save-then-open
before=$(visible_windows)
use_file_dialog ctrl+o "$documents/lf.html"
wait_until 5 window_gone "$dialog" || fail "the open dialog stayed"
question=$(new_window "$before")
[ -n "$question" ] || fail "Open over modified text asked nothing"
wait_for_focus "$question" "the save question"
use_file_dialog Return restored
wait_until 5 cmp -s "$work/expected/letters.crlf" "$documents/restored.html" ||
  fail "Сохранить did not save the text as restored.html"
focus_editor "^\\[$documents/lf.html\\]\$"

# 5. The menu's Отмена (Правка, Отмена) right after Open, then Ctrl+S: the file keeps its own text. A letter
# typed and saved: the file keeps its LF line breaks.
step=undo-after-open
xdotool key alt+g j
xdotool key ctrl+s
sleep 0.3 # a save that should change nothing: nothing to wait for
cmp -s "$work/expected/lf.html" "$documents/lf.html" || fail "Undo after Open brought another text into lf.html"
xdotool key ctrl+End
xdotool type x
xdotool key ctrl+s
wait_until 5 cmp -s "$work/expected/lf-saved.html" "$documents/lf.html" ||
  fail "the saved LF file is $(cat -A "$documents/lf.html")"

# 6. Save As onto an existing file asks; the answer No (Enter) keeps it, and Esc leaves the dialog.
step=save-as-onto-a-file
before=$(visible_windows)
use_file_dialog 'alt+a r' taken.html
save_dialog=$dialog
overwrite=$(new_window "$(printf '%s\n%s\n' "$before" "$save_dialog" | sort)")
[ -n "$overwrite" ] || fail "Save As onto taken.html asked nothing"
xdotool key Return
wait_for_focus "$save_dialog" "the save dialog after the overwrite question"
xdotool key Escape
cmp -s "$work/expected/taken.html" "$documents/taken.html" || fail "taken.html was replaced"

# 7. A Russian page, <html lang="ru">, is previewed (F12, Браузер).
step=preview
focus_editor "^\\[$documents/lf.html\\]\$"
use_file_dialog ctrl+o "$documents/ru.html"
focus_editor "^\\[$documents/ru.html\\]\$"
page_editor=$editor
xdotool key F12
shown() {
  local id
  for id in $(xdotool search --onlyvisible --name "^\\[$documents/ru.html\\]\$" 2>/dev/null); do
    [ "$id" != "$page_editor" ] && browser=$id && return 0
  done
  return 1
}
wait_until 10 shown || fail "<html lang=\"ru\"> was not previewed"
xdotool search --onlyvisible --name '.' 2>/dev/null | grep -qx "$page_editor" && fail "the editor is still shown"

# 8. The recovery copy cannot be written (a folder in its place) while the page is shown: its notice stands
# above the browser view.
step=notice
strip=$(find_window '^Zarvik$')
rm -f "$recovery"
mkdir "$recovery"
xdotool key F12
# The notice carries the program's name, as the strip does; the browser view may have a new window by now
# (the engine's surface), so it is looked for again too.
notice_shown() {
  local id
  notice=
  for id in $(xdotool search --onlyvisible --name '^Zarvik$' 2>/dev/null); do
    [ "$id" != "$strip" ] && notice=$id
  done
  [ -n "$notice" ] && shown
}
wait_until 10 notice_shown || fail "no notice about the recovery copy"
stacking=$(xprop -root _NET_CLIENT_LIST_STACKING | tr -d ',' | cut -d'#' -f2)
# Where a window stands from the bottom of the stacking order.
position() {
  local at=0 id
  for id in $stacking; do
    at=$((at + 1))
    [ $((id)) = "$1" ] && echo "$at" && return 0
  done
  echo 0
}
[ "$(position "$notice")" -gt "$(position "$browser")" ] || fail "the notice opened behind the browser view"
rmdir "$recovery"

stop_program
echo "safety run passed: paste and letters recovered, Отмена keeps the text, Сохранить before Open, Undo after Open, overwrite question, LF kept, Russian page previewed, notice above the browser view"
