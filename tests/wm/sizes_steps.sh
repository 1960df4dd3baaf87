#!/usr/bin/env bash
# One screen size of run_wm.sh, inside its own private X server under openbox: the real program with its
# palettes, the body wizard and the find window shown, every frame inside the screen and no two palettes overlapping, as the
# window manager reports them (frame extents around each window, in the screen's device pixels).
# Usage: sizes_steps.sh BINARY BUILD_DIR WORK_DIR NAME SCALE [VARIABLE=VALUE...]   (SCALE: the percentage of
# logical pixels to device pixels, 100 for none; the variables go to the program's environment)
set -uo pipefail
program=$1
build_dir=$2
work=$3
name=$4
scale=$5
shift 5
# shellcheck source=tests/wm/wm_common.sh
source "$(dirname "$0")/wm_common.sh"
private_home "$work"

pid=
wm_pid=
# shellcheck disable=SC2317 # called by the trap
finish() {
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
  wait 2>/dev/null
}
trap finish EXIT

fail() {
  echo "FAIL (openbox, $name): $*" >&2
  local shot=$build_dir/wm_sizes_$name.png
  timeout 10 import -window root "$shot" 2>/dev/null && echo "screenshot: $shot" >&2
  tail -n 20 "$work/program.log" >&2 2>/dev/null
  exit 1
}

start_window_manager openbox "$work/wm.log"
read -r screen_width screen_height < <(xwininfo -root | awk '/^ +Width:/ { w = $NF } /^ +Height:/ { h = $NF }
  END { print w, h }')

(cd "$work" && exec env "$@" "$program") >"$work/program.log" 2>&1 &
pid=$!

window_titled() { # title: the id of the program's managed window with that title, waiting up to 10 s
  local id
  for _ in $(seq 100); do
    id=$(wmctrl -l -p 2>/dev/null | awk -v p="$pid" -v t="$1" \
      '$3 == p { id = $1; $1 = $2 = $3 = $4 = ""; sub(/^ +/, ""); if ($0 == t) { print id; exit } }')
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}
# The frame's rectangle, "left top width height": the window's own rectangle grown by the frame extents.
frame_of() {
  local x y w h left right top bottom
  read -r x y w h < <(xwininfo -id "$1" | awk '/Absolute upper-left X:/ { x = $NF }
    /Absolute upper-left Y:/ { y = $NF } /^ +Width:/ { w = $NF } /^ +Height:/ { h = $NF } END { print x, y, w, h }')
  IFS=', ' read -r left right top bottom < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= *//')
  [[ "$left$right$top$bottom" =~ ^[0-9]+$ ]] || return 1
  echo "$((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom))"
}

declare -A frames
titles=(Zarvik "[Безымянный]" "Общие" "Таблицы" "Шрифты")
for title in "${titles[@]}"; do
  window_titled "$title" >/dev/null || fail "no window \"$title\""
done
strip=$(window_titled Zarvik)
# The program places its windows again once the window manager has framed them (up to a second).
sleep 1.5
# The largest wizard too, from the general palette's first button: at 150 % it is taller than the work area.
xdotool mousemove --window "$(window_titled "Общие")" $((24 * scale / 100)) $((24 * scale / 100)) click 1
window_titled "Тело" >/dev/null || fail "the body wizard did not open"
xdotool windowactivate --sync "$strip" 2>/dev/null
xdotool key ctrl+f
window_titled "Поиск" >/dev/null || fail "Ctrl+F did not open the find window"
titles+=("Тело" "Поиск")
sleep 0.5
for title in "${titles[@]}"; do
  frames[$title]=$(frame_of "$(window_titled "$title")") || fail "\"$title\" has no frame extents"
done

for title in "${titles[@]}"; do
  read -r x y w h <<<"${frames[$title]}"
  if [ "$x" -lt 0 ] || [ "$y" -lt 0 ] || [ $((x + w)) -gt "$screen_width" ] || [ $((y + h)) -gt "$screen_height" ]; then
    fail "the frame of \"$title\" ($x $y ${w}x$h) runs off the ${screen_width}x$screen_height screen"
  fi
done
overlap() { # two frames "x y w h": true when they share a pixel
  local ax ay aw ah bx by bw bh
  read -r ax ay aw ah <<<"$1"
  read -r bx by bw bh <<<"$2"
  [ "$ax" -lt $((bx + bw)) ] && [ "$bx" -lt $((ax + aw)) ] && [ "$ay" -lt $((by + bh)) ] && [ "$by" -lt $((ay + ah)) ]
}
for pair in "Общие/Таблицы" "Общие/Шрифты" "Таблицы/Шрифты" "Общие/[Безымянный]" "Таблицы/[Безымянный]" \
  "Шрифты/[Безымянный]"; do
  first=${pair%%/*}
  second=${pair#*/}
  overlap "${frames[$first]}" "${frames[$second]}" &&
    fail "\"$first\" (${frames[$first]}) and \"$second\" (${frames[$second]}) overlap"
done
# The palettes are tool bars torn off the strip: openbox gives them a close box alone, so that their captions
# have room ("О…ие" in a utility window's title bar with minimise and maximise boxes).
for title in "Общие" "Таблицы" "Шрифты"; do
  xprop -id "$(window_titled "$title")" _NET_WM_WINDOW_TYPE | grep -q '= _NET_WM_WINDOW_TYPE_TOOLBAR' ||
    fail "\"$title\" is not a tool bar window: $(xprop -id "$(window_titled "$title")" _NET_WM_WINDOW_TYPE)"
done
# The find window keeps its designed place where it fits, 526,305, and its height wherever it is moved (Qt rounds
# a scaled place to a whole pixel).
near() { [ $(($1 - $2)) -le 1 ] && [ $(($2 - $1)) -le 1 ]; }
read -r x y w _ <<<"${frames[Поиск]}"
near "$y" $((305 * scale / 100)) || fail "the find window's frame stands at y $y, not at $((305 * scale / 100))"
if [ $((526 * scale / 100 + w)) -le "$screen_width" ]; then
  near "$x" $((526 * scale / 100)) || fail "the find window's frame stands at x $x, not at $((526 * scale / 100))"
fi
echo "passed: openbox at $name"
