#!/usr/bin/env bash
# Starts the real program under Xvfb, checks that its windows appear, closes the main window and expects a
# clean exit; then starts it with a page's name, as a file manager does, and expects that page opened.
set -euo pipefail
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1") # the second run starts elsewhere
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_STATE_HOME=$work/state XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$HOME" "$XDG_STATE_HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM

# Both runs end as a user would: "Файл", then its last item "Выход", with an unmodified page; the program
# must exit (a failing exit status ends the run through set -e at the wait).
exit_through_menu='
exit_through_menu() {
  xdotool mousemove 24 8 click 1
  # The keys go to the menu once it is on the screen (its window carries the name of the program).
  for _ in $(seq 100); do
    if xdotool search --onlyvisible --name "^zarvik$" >/dev/null 2>&1; then break; fi
    sleep 0.1
  done
  xdotool key Up Up Return # from the bottom: "Кодировка", then "Выход"
  for _ in $(seq 100); do
    if ! kill -0 "$1" 2>/dev/null; then wait "$1"; echo "exited with $?"; exit $?; fi
    sleep 0.1
  done
  echo "still running after close"; kill "$1"; exit 1
}'

# -noreset: Xvfb otherwise resets when its last client leaves and drops one that connects meanwhile.
xvfb-run -a -s "-screen 0 1024x768x24 -noreset" bash -c "$exit_through_menu"'
  set -euo pipefail
  "$0" & pid=$!
  for _ in $(seq 100); do
    if xdotool search --onlyvisible --name "^Zarvik$" >/dev/null 2>&1; then break; fi
    sleep 0.1
  done
  for title in Zarvik Общие Таблицы Шрифты "\[Безымянный\]"; do
    if ! xdotool search --onlyvisible --name "^$title$" >/dev/null; then
      echo "window not shown: $title"; kill $pid; exit 1
    fi
  done
  # Start-up does not pay for the browser engine; the first preview loads it and shows the page.
  if grep -q libQt6WebEngineCore "/proc/$pid/maps"; then
    echo "browser engine loaded at start-up"; kill $pid; exit 1
  fi
  xdotool mousemove 180 74 click 1
  for _ in $(seq 100); do
    if grep -q libzarvik_web "/proc/$pid/maps" && grep -q libQt6WebEngineCore "/proc/$pid/maps"; then break; fi
    sleep 0.1
  done
  if ! grep -q libQt6WebEngineCore "/proc/$pid/maps"; then
    echo "browser engine not loaded by the preview"; kill $pid; exit 1
  fi
  xdotool mousemove 68 74 click 1
  for _ in $(seq 100); do
    if xdotool search --onlyvisible --name "^\[Безымянный\]$" >/dev/null 2>&1; then break; fi
    sleep 0.1
  done
  exit_through_menu $pid # the template is unmodified
' "$program"

# A relative name with a space, as "Open with" or a terminal passes it: the editor's caption names the page.
mkdir -p "$work/site"
printf '<html>\n<body>Hello</body>\n</html>\n' >"$work/site/first page.html"
cd "$work/site"
site=$(pwd -P) # as the program sees its current folder
xvfb-run -a -s "-screen 0 1024x768x24 -noreset" bash -c "$exit_through_menu"'
  set -euo pipefail
  "$0" "first page.html" & pid=$!
  caption="^\[$1/first page\.html\]$"
  for _ in $(seq 100); do
    if xdotool search --onlyvisible --name "$caption" >/dev/null 2>&1; then break; fi
    sleep 0.1
  done
  if ! xdotool search --onlyvisible --name "$caption" >/dev/null; then
    echo "the page named on the command line was not opened"; kill $pid; exit 1
  fi
  exit_through_menu $pid
' "$program" "$site"
