#!/usr/bin/env bash
# The eight user steps of the end-to-end run, inside the private X server that run_e2e.sh starts.
# Usage: steps.sh BINARY BUILD_DIR WORK_DIR
set -uo pipefail

program=$1
script_dir=$(cd "$(dirname "$0")" && pwd)
build_dir=$2
work=$3
documents=$work/documents
recovery=$XDG_STATE_HOME/zarvik/tmp.tmp
expected=$work/expected
mkdir -p "$expected"
# shellcheck source=tests/wm/wm_common.sh
source "$script_dir/../wm/wm_common.sh"

step=0
pid=
# Only the program this script started is ever ended, and only by its process id.
stop_program() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  fi
  pid=
}
trap stop_program EXIT

fail() {
  echo "FAIL (step $step): $*" >&2
  local shot=$build_dir/e2e_step$step.png
  if timeout 10 import -window root "$shot" 2>/dev/null; then
    echo "screenshot of the screen at the failure: $shot" >&2
  fi
  if [ -s "$work/program.log" ]; then
    echo "--- program output ---" >&2
    tail -n 20 "$work/program.log" >&2
  fi
  exit 1
}

# Started in the documents folder, so the save dialog opens there.
start_program() {
  (cd "$documents" && exec "$program") >>"$work/program.log" 2>&1 &
  pid=$!
}

# Prints the id of the first visible window whose title matches the pattern, waiting up to 20 s for it.
# It searches again and again rather than once with --sync: a search that meets a window closing (a menu) as it
# walks the window tree ends with an X error and no answer.
find_window() {
  find_other_window "$1" ""
}

# Outer geometry as "left top width height"; without a window manager there is no frame.
geometry() {
  xwininfo -id "$1" 2>/dev/null | awk '/Absolute upper-left X:/ { x = $NF } /Absolute upper-left Y:/ { y = $NF }
    /^ +Width:/ { w = $NF } /^ +Height:/ { h = $NF } END { print x, y, w, h }'
}

# Waits up to 5 s for a window to stand at "left top width height"; the program places its windows
# again once they are on the screen, so the first reading may be early.
expect_geometry() {
  local id=$1 want=$2 what=$3 got
  for _ in $(seq 50); do
    got=$(geometry "$id")
    [ "$got" = "$want" ] && return 0
    sleep 0.1
  done
  fail "$what stands at $got (left top width height), expected $want"
}


# Like find_window, but ignores one window (a menu popup that carries the program's name too).
find_other_window() {
  local pattern=$1 ignored=$2 id
  for _ in $(seq 200); do
    for id in $(xdotool search --onlyvisible --name "$pattern" 2>/dev/null); do
      [ "$id" != "$ignored" ] && echo "$id" && return 0
    done
    sleep 0.1
  done
}

# Prints where two texts differ, with tabs, line ends and carriage returns made visible.
show_difference() {
  diff -u --label expected --label actual <(cat -A "$1") <(cat -A "$2") >&2
}

# Compares a file on disk with the expected bytes.
expect_file() {
  local want=$1 got=$2 what=$3
  cmp -s "$want" "$got" && return 0
  show_difference "$want" "$got"
  fail "$what"
}

# Selects the editor's whole text and copies it with the program's own keys, then compares the
# clipboard with the expected file byte for byte (the clipboard may take a moment to change hands).
expect_editor_text() {
  local want=$1 what=$2 got=$work/clipboard
  xdotool key ctrl+a ctrl+c
  for _ in $(seq 30); do
    if timeout 2 xclip -o -selection clipboard >"$got" 2>/dev/null && cmp -s "$want" "$got"; then
      return 0
    fi
    sleep 0.1
  done
  show_difference "$want" "$got"
  fail "the editor does not hold $what"
}

# Waits for a save dialog's write of "$documents/$1.html", compares the file with the expected one (message
# $2) and checks that the editor's caption names it.
expect_saved() {
  local saved=$documents/$1.html
  for _ in $(seq 50); do
    [ -s "$saved" ] && break
    sleep 0.1
  done
  [ -s "$saved" ] || fail "no file $saved after the save dialog (documents: $(ls -A "$documents"))"
  expect_file "$expected/$1.html" "$saved" "$2"
  [ -n "$(find_window "^\\[$saved\\]\$")" ] || fail "the editor's caption does not name $saved"
}

# Waits up to 10 s for the program to end and sets exit_status; false when it is still running.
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
  return 1
}

crlf() {
  printf '%s' "${1//$'\n'/$'\r\n'}"
}

# The texts a user expects to see. The clipboard carries the editor's lines with LF; files use CR LF.
page_template=$'<html>\n<head>\n\t<title>Untitled</title>\n</head>\n\n<body>\n\n\n\n</body>\n</html>\n'
table=$'<table bgcolor="" border="0" bordercolor="" >\n <tr>\n   <td></td>\n   <td></td>\n   <td></td>\n </tr>'
table+=$'\n <tr>\n   <td></td>\n   <td></td>\n   <td></td>\n </tr>\n</table>'
small_table=$'<table bgcolor="" border="0" bordercolor="" >\n <tr>\n   <td></td>\n   <td></td>\n </tr>\n</table>'
typed=abcdefghijklmnopqrstuvwxy

with_paragraph="<p></p>$page_template"
with_table="$with_paragraph$table"
with_tables="$with_table$small_table"
printf '%s' "$with_paragraph" >"$expected/paragraph.txt"
printf '%s' "$with_table" >"$expected/table.txt"
crlf "$with_table" >"$expected/page.html"
printf '%s' "$with_tables" >"$expected/tables.txt"
crlf "$with_tables" >"$expected/walk.html"
printf '%s' "$with_tables$typed" >"$expected/typed.txt"
printf '%s' "$with_tables$typed" >"$expected/restored.txt"
crlf "$with_tables$typed" >"$expected/recovery.tmp"

# 1. The windows stand where the layout puts them on a 1024 x 768 screen.
step=1
start_program
main=$(find_window '^Zarvik$')
[ -n "$main" ] || fail "the main window did not appear"
common=$(find_window '^Общие$')
tables=$(find_window '^Таблицы$')
fonts=$(find_window '^Шрифты$')
editor=$(find_window '^\[Безымянный\]$')
if [ -z "$common" ] || [ -z "$tables" ] || [ -z "$fonts" ] || [ -z "$editor" ]; then
  fail "not every window is shown (palettes: '$common' '$tables' '$fonts', editor: '$editor')"
fi
expect_geometry "$main" "0 0 1024 132" "the main window"
# The palettes are 1024 div 7 wide at the right edge, stacked below the strip at their design heights.
expect_geometry "$common" "878 132 146 111" "the general palette"
expect_geometry "$tables" "878 243 146 80" "the tables palette"
expect_geometry "$fonts" "878 323 146 112" "the fonts palette"
expect_geometry "$editor" "0 132 878 606" "the editor window"
# The task bar and the window switcher show the program's own picture for the strip and every palette.
for window in "$main" "$common" "$tables" "$fonts"; do
  [[ $(xprop -id "$window" _NET_WM_ICON 2>/dev/null) == *'Icon ('* ]] ||
    fail "window $(xdotool getwindowname "$window") carries no icon"
done

# 2. "Абзац" (general palette, client 8,40) puts <p></p> at the caret, which starts at the top.
step=2
click_at $((878 + 8 + 16)) $((132 + 40 + 16))
wait_for_focus "$editor" "after the insertion, the editor"
expect_editor_text "$expected/paragraph.txt" "the template with <p></p> at the caret"

# 3. The table wizard from the tables palette's first button: 2 rows, 3 columns, "Принять".
step=3
xdotool key ctrl+End # the table goes after the page, not over the whole selected text
click_at $((878 + 8 + 16)) $((243 + 8 + 16))
wizard=$(find_window '^Разметчик таблиц$')
[ -n "$wizard" ] || fail "the table wizard did not open"
expect_geometry "$wizard" "427 101 265 217" "the table wizard"
wait_for_focus "$wizard" "the table wizard"
# With the mouse: a click in a field, its text selected with End and Shift+Home, a number typed.
click_at $((427 + 136 + 48)) $((101 + 8 + 10))
xdotool key End shift+Home
xdotool type 2
click_at $((427 + 136 + 48)) $((101 + 40 + 10))
xdotool key End shift+Home
xdotool type 3
click_at $((427 + 8 + 56)) $((101 + 184 + 12))
wait_for_focus "$editor" "after the wizard, the editor"
expect_editor_text "$expected/table.txt" "the page followed by a 2 x 3 table"
[ -z "$(xdotool search --onlyvisible --name '^Разметчик таблиц$' 2>/dev/null)" ] ||
  fail "the table wizard is still open after Принять"

# 4. Ctrl+S on the untitled page asks for a name; the file holds the text with CR LF line breaks.
step=4
xdotool key ctrl+s
dialog=$(find_window '^Сохранить')
[ -n "$dialog" ] || fail "Ctrl+S did not open the save dialog"
wait_for_focus "$dialog" "the save dialog"
xdotool type page
xdotool key Return
expect_saved page "the saved file is not the editor's text with CR LF"

# 5. Keyboard only, on the Latin layout (the Cyrillic access keys answer on the same keys): Alt+И opens
# "Инструменты", Т hides the tables palette and shows it again as the active window, Space presses its
# first button "Разметчик"; Tab fills the wizard, Enter accepts; Alt+Ф opens "Файл", К is "Сохранить как...",
# and the save dialog takes a typed name and Enter.
step=5
wait_for_focus "$editor" "after the save, the editor"
xdotool key ctrl+End # the last check selected the whole text
xdotool key alt+b n
for _ in $(seq 50); do
  [ -z "$(xdotool search --onlyvisible --name '^Таблицы$' 2>/dev/null)" ] && break
  sleep 0.1
done
[ -z "$(xdotool search --onlyvisible --name '^Таблицы$' 2>/dev/null)" ] ||
  fail "Alt+B and N (Инструменты, Таблицы) did not hide the tables palette"
xdotool key alt+b n
tables=$(find_window '^Таблицы$')
[ -n "$tables" ] || fail "Alt+B and N did not show the tables palette again"
wait_for_focus "$tables" "the tables palette shown from the menu"
xdotool key space
wizard=$(find_window '^Разметчик таблиц$')
[ -n "$wizard" ] || fail "Space on the tables palette did not open the table wizard"
wait_for_focus "$wizard" "the table wizard opened by the keyboard"
# Every opening starts in the first field, the rows, whatever step 3's click left; the tab order then runs
# down the form: the columns, the border, the two colours, "Принять". Tab selects a field's text.
xdotool key End shift+Home 1 Tab 2 Tab Tab Tab Tab Return
wait_for_focus "$editor" "after the wizard accepted with Enter, the editor"
expect_editor_text "$expected/tables.txt" "the page followed by the 2 x 3 and the 1 x 2 tables"
xdotool key alt+a r
dialog=$(find_window '^Сохранить')
[ -n "$dialog" ] || fail "Alt+A and R (Файл, Сохранить как...) did not open the save dialog"
wait_for_focus "$dialog" "the save dialog opened by the keyboard"
xdotool key ctrl+a
xdotool type walk
xdotool key Return
expect_saved walk "the file saved by the keyboard is not the editor's text"

# 6. 25 typed characters, a forced end, and the recovery question at the next start. The 25th change writes
# the copy, and the pause after the last key writes it again with every character.
step=6
click_at 600 600
wait_for_focus "$editor" "the editor, clicked"
xdotool key ctrl+End
xdotool type --delay 20 "$typed"
expect_editor_text "$expected/typed.txt" "the page with the 25 typed characters"
for _ in $(seq 50); do
  cmp -s "$expected/recovery.tmp" "$recovery" && break
  sleep 0.1
done
expect_file "$expected/recovery.tmp" "$recovery" "the recovery file does not hold the typed text after the pause"
kill -KILL "$pid"
wait "$pid" 2>/dev/null
pid=
start_program
question=$(find_window '^zarvik$')
[ -n "$question" ] || fail "no recovery question after the forced end"
wait_for_focus "$question" "the recovery question"
xdotool key Return
editor=$(find_window '^\[Безымянный\]$')
[ -n "$editor" ] || fail "the restored document is not untitled"
expect_editor_text "$expected/restored.txt" "the text of the recovery file"

# 7. Exit from the "Файл" menu with the restored (modified) page asks first; Enter ends the program.
step=7
click_at 24 8
menu=$(find_window '^zarvik$')
[ -n "$menu" ] || fail "the Файл menu did not open"
xdotool key Up Up Return # from the bottom: "Кодировка", then "Выход"
question=$(find_other_window '^zarvik$' "$menu")
[ -n "$question" ] || fail "no exit question for a modified document"
wait_for_focus "$question" "the exit question"
xdotool key Return
wait_for_end || fail "the program is still running after the exit question was answered"
[ "$exit_status" = 0 ] || fail "the program ended with status $exit_status"
[ ! -e "$recovery" ] || fail "the recovery file is still there after the exit"

# 8. With a screen reader listening on the accessibility bus (a session bus of this run's own, the listener
# registered as a screen reader registers): typing, selecting, New and Open are heard, each change with its
# text, the caret's line is read back, and the program lives on.
step=8
heard=$work/heard.log
read -r bus_address bus_pid < <(dbus-daemon --session --fork --print-address=1 --print-pid=1 | paste -sd' ')
[ -n "${bus_pid:-}" ] || fail "no session bus for the accessibility bus"
listener=
# Only what this step started is ended, each by its process id: the program, the listener, the services
# the bus started (the accessibility bus among them) and the bus.
end_listening() {
  stop_program
  if [ -n "$listener" ]; then kill "$listener" 2>/dev/null; wait "$listener" 2>/dev/null; fi
  for service in $(pgrep -P "$bus_pid"); do kill "$service" 2>/dev/null; done
  kill "$bus_pid" 2>/dev/null
}
trap 'end_listening' EXIT
export DBUS_SESSION_BUS_ADDRESS=$bus_address
/usr/bin/python3 "$script_dir/atspi_listener.py" "$heard" 2>>"$work/program.log" &
listener=$!
# Waits up to 10 s for the listener to have heard a line matching the pattern (grep -P).
expect_heard() {
  for _ in $(seq 100); do
    grep -qP "$1" "$heard" 2>/dev/null && return 0
    sleep 0.1
  done
  echo "--- heard ---" >&2
  tail -n 20 "$heard" >&2
  fail "the screen reader did not hear $2"
}
expect_heard '^listening$' "its own start"
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program
editor=$(find_window '^\[Безымянный\]$')
[ -n "$editor" ] || fail "the editor did not appear with a screen reader listening"
click_at 600 600
wait_for_focus "$editor" "the editor, clicked"
xdotool type --delay 20 xyz
expect_heard "^object:text-changed:insert\t\d+\t1\t'z'" "the typed letters"
expect_heard "^object:text-caret-moved\t\d+\t0\t''\t'xy" "the caret moving as it typed, with its line"
xdotool key shift+Left
expect_heard "^object:text-selection-changed" "the selection"
xdotool key ctrl+n
# New asks about the typed letters first; Н (Не сохранять) lets it go on.
question=$(find_window '^zarvik$')
[ -n "$question" ] || fail "New did not ask about the modified text"
xdotool key Cyrillic_en
expect_heard "^object:text-changed:delete\t0\t\d+\t'<html>.*xyz'" "New taking the whole text away"
kill -0 "$pid" 2>/dev/null || fail "the program ended at New with a screen reader listening"
xdotool key ctrl+o
dialog=$(find_window '^Открыть')
[ -n "$dialog" ] || fail "Ctrl+O did not open the open dialog"
wait_for_focus "$dialog" "the open dialog"
xdotool type "$documents/walk.html"
xdotool key Return
expect_heard "^object:text-changed:insert\t0\t\d+\t'<p></p><html>" "Open putting the page in"
kill -0 "$pid" 2>/dev/null || fail "the program ended at Open with a screen reader listening"
# A misspelt word typed at the page's start: the walk below reads it as a spelling mistake.
xdotool type --delay 20 'recieve '
expect_heard "^object:text-changed:insert\t7\t1\t' '" "the misspelt word typed"
# The reader walks every window, the body, table and image wizards and the find window open: each list is
# named by its label (not by its current colour), no two lists of a window sound alike, no field reads as a
# password, every button has a name, no window is a mere filler, and the editor's misspelt word is marked.
click_at $((878 + 8 + 16)) $((132 + 8 + 16))
find_window '^Тело$' >/dev/null
click_at $((878 + 72 + 16)) $((132 + 8 + 16))
find_window '^Рисунок$' >/dev/null
click_at $((878 + 8 + 16)) $((243 + 8 + 16))
find_window '^Разметчик таблиц$' >/dev/null
xdotool key ctrl+f
[ -n "$(find_window '^Поиск$')" ] || fail "the wizards and the find window did not all open for the walk"
walked=$work/walked.log
faults=$(timeout 60 /usr/bin/python3 "$script_dir/atspi_walk.py" "$pid" "$walked" recieve 2>&1) ||
  fail "the screen reader's walk over the windows found: $faults"
grep -qxP 'combo box\tЦвет рамки\tРазметчик таблиц' "$walked" ||
  fail "the table wizard's border colour list is not read as \"Цвет рамки\""
end_listening
trap stop_program EXIT
unset DBUS_SESSION_BUS_ADDRESS

echo "end-to-end run passed: layout, paragraph, table wizard, save, keyboard walk, recovery, exit, screen reader and its walk"
