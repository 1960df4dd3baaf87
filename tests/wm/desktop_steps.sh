#!/usr/bin/env bash
# The checks of run_wm.sh under GNOME's (mutter) or KDE's (kwin) window manager, inside one private X server,
# with a panel of that desktop's kind: a top bar under GNOME, a panel along the bottom under KDE. The windows
# lie inside the work area the panel leaves, the strip overlaps neither the editor nor a palette, every
# palette has a title bar with a close box and stays on the screen while the user types in the editor, the
# keys typed at the start and after the find window closes reach the page, and minimising the strip and
# restoring it brings every window back.
# Usage: desktop_steps.sh BINARY BUILD_DIR WORK_DIR mutter|kwin PANEL
set -uo pipefail
program=$1
build_dir=$2
work=$3
wm=$4
panel=$5
# shellcheck source=tests/wm/wm_common.sh
source "$(dirname "$0")/wm_common.sh"
private_home "$work"
state=$XDG_STATE_HOME/zarvik

pid=
panel_pid=
wm_pid=
# shellcheck disable=SC2317 # called by the trap
finish() {
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
  [ -n "$panel_pid" ] && kill "$panel_pid" 2>/dev/null
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
  wait 2>/dev/null
}
trap finish EXIT

check=start
fail() {
  echo "FAIL ($wm, $check): $*" >&2
  local shot=$build_dir/wm_${wm}_$check.png
  timeout 10 import -window root "$shot" 2>/dev/null && echo "screenshot: $shot" >&2
  for id in "${ours[@]}"; do
    echo "$(xprop -id "$id" WM_NAME 2>/dev/null) frame $(frame_of "$id" 2>/dev/null)" \
      "$(xprop -id "$id" _NET_WM_STATE 2>/dev/null)" >&2
  done
  tail -n 20 "$work/program.log" >&2 2>/dev/null
  exit 1
}
ours=()

start_window_manager "$wm" "$work/wm.log"
case "$wm" in
  mutter) "$panel" top 27 & ;;
  kwin) "$panel" bottom 44 & ;;
esac
panel_pid=$!
work_area() { # "x y width height" of the first desktop's work area, nothing while the property is not there
  xprop -root _NET_WORKAREA 2>/dev/null | awk -F' = ' 'NF == 2 { split($2, v, ", *"); print v[1], v[2], v[3], v[4] }'
}
panel_reserved() { local area; area=$(work_area); [ -n "$area" ] && [ "$area" != "0 0 1024 768" ]; }
wait_until 10 panel_reserved || fail "the panel reserves no band: work area $(work_area)"
read -r area_x area_y area_w area_h <<<"$(work_area)"

(cd "$work" && exec "$program") >"$work/program.log" 2>&1 &
pid=$!
strip=$(window_titled "$pid" Zarvik) || fail "no strip"
editor=$(window_titled "$pid" "[Безымянный]") || fail "no editor"
common=$(window_titled "$pid" "Общие") || fail "no palette Общие"
tables=$(window_titled "$pid" "Таблицы") || fail "no palette Таблицы"
fonts=$(window_titled "$pid" "Шрифты") || fail "no palette Шрифты"
palettes=("$common" "$tables" "$fonts")
arranged_windows=("$strip" "$editor" "${palettes[@]}")
ours=("${arranged_windows[@]}")

# The frame's rectangle, "left top width height": the window's own rectangle grown by the frame extents.
frame_of() {
  local x y w h left right top bottom
  read -r x y w h <<<"$(rectangle "$1")"
  IFS=', ' read -r left right top bottom < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= *//')
  [[ "$left$right$top$bottom" =~ ^[0-9]+$ ]] || return 1
  echo "$((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom))"
}
overlap() { # two frames "x y w h": true when they share a pixel
  local ax ay aw ah bx by bw bh
  read -r ax ay aw ah <<<"$1"
  read -r bx by bw bh <<<"$2"
  [ "$ax" -lt $((bx + bw)) ] && [ "$bx" -lt $((ax + aw)) ] && [ "$ay" -lt $((by + bh)) ] && [ "$by" -lt $((ay + ah)) ]
}
inside_area() {
  local x y w h
  read -r x y w h <<<"$1"
  [ "$x" -ge "$area_x" ] && [ "$y" -ge "$area_y" ] && [ $((x + w)) -le $((area_x + area_w)) ] &&
    [ $((y + h)) -le $((area_y + area_h)) ]
}
# The arrangement as laid out: every frame inside the work area, the strip at its top, the editor right below
# the strip, and no two of the strip, the editor and the palettes overlapping.
arrangement_problem() {
  local -A frames
  local id first second
  for id in "${arranged_windows[@]}"; do
    frames[$id]=$(frame_of "$id") || { echo "$id has no frame extents"; return; }
    inside_area "${frames[$id]}" || { echo "$id (${frames[$id]}) runs off the work area"; return; }
  done
  read -r _ y _ h <<<"${frames[$strip]}"
  [ "$y" -eq "$area_y" ] || { echo "the strip's frame stands at y $y, not at the work area's top $area_y"; return; }
  read -r _ editor_y _ _ <<<"${frames[$editor]}"
  [ "$editor_y" -eq $((y + h)) ] || { echo "the editor's frame stands at y $editor_y, not below the strip"; return; }
  for first in "${arranged_windows[@]}"; do
    for second in "${arranged_windows[@]}"; do
      [ "$first" \< "$second" ] || continue
      overlap "${frames[$first]}" "${frames[$second]}" &&
        { echo "$first (${frames[$first]}) and $second (${frames[$second]}) overlap"; return; }
    done
  done
}
arranged() { [ -z "$(arrangement_problem)" ]; }
shown() { viewable "$1" && ! xprop -id "$1" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_HIDDEN; }
# (mutter keeps a minimised window mapped, marked hidden.)
all_shown() { local id; for id in "$@"; do shown "$id" || return 1; done; }
none_shown() { local id; for id in "$@"; do shown "$id" && return 1; done; return 0; }
# Keys the page got: 25 of one letter make the editor write its recovery file, which then holds them.
page_got() { # letter
  local keys
  printf -v keys '%025d' 0
  keys=${keys//0/$1}
  xdotool type --delay 5 "$keys"
  wait_until 5 grep -q "$keys" "$state/tmp.tmp" 2>/dev/null
}

check=arrangement
wait_until 10 arranged || fail "$(arrangement_problem)"

check=palettes
for id in "${palettes[@]}"; do
  IFS=', ' read -r _ _ top _ < <(xprop -id "$id" _NET_FRAME_EXTENTS | sed 's/.*= *//')
  [ "${top:-0}" -gt 0 ] || fail "palette $id has no title bar: $(xprop -id "$id" _NET_FRAME_EXTENTS)"
  xprop -id "$id" _NET_WM_ALLOWED_ACTIONS | grep -q _NET_WM_ACTION_CLOSE || fail "palette $id has no close box"
  # KWin gave the palette shown first minimise and maximise boxes too, which cut its caption to "…".
  if [ "$wm" = kwin ]; then
    wait_until 5 bash -c "! xprop -id $id _NET_WM_ALLOWED_ACTIONS | grep -q _NET_WM_ACTION_MINIMIZE" ||
      fail "palette $id has a minimise box, which leaves its caption no room"
  fi
done

check=keys_at_start
page_got a || fail "the keys typed at the start did not reach the page"
all_shown "${palettes[@]}" || fail "the palettes left the screen while the editor had the keys"

check=wizard
click_in "$tables" 22 22 # the table wizard's button
wizard=$(window_titled "$pid" "Разметчик таблиц") || fail "the table wizard did not open"
ours+=("$wizard")
click_in "$editor" 300 300
page_got b || fail "the keys typed into the editor did not reach the page"
all_shown "${palettes[@]}" "$wizard" || fail "palettes or the wizard left the screen while typing in the editor"
above() { # window $1 stands above window $2 in the window manager's stacking order
  local order
  order=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# *//; s/, */ /g')
  order=${order#*"$(printf '0x%x' "$2")"}
  [[ " $order " == *" $(printf '0x%x' "$1") "* ]]
}
above "$wizard" "$editor" || fail "a click in the editor put it over the wizard"

check=find_window
click_in "$strip" 130 34 # the tool bar's find button
find_window=$(window_titled "$pid" "Поиск") || fail "the find window did not open"
wait_until 5 shown "$find_window" || fail "the find window is not on the screen"
wmctrl -i -c "$find_window" # its close box
wait_until 5 bash -c "! xwininfo -id $find_window 2>/dev/null | grep -q IsViewable" || fail "the find window did not close"
page_got c || fail "after the find window closed, the keys did not reach the page"
all_shown "${palettes[@]}" "$wizard" || fail "palettes or the wizard left the screen after the find window closed"

check=minimise
xdotool windowminimize "$strip"
wait_until 5 none_shown "${ours[@]}" || fail "minimising the strip left windows on the screen"
wmctrl -i -a "$strip" # what a task list does
wait_until 5 all_shown "${ours[@]}" || fail "restoring the strip did not bring every window back"
click_in "$editor" 300 300
page_got d || fail "after the restore the keys typed into the editor did not reach the page"
all_shown "${ours[@]}" || fail "windows left the screen while typing after the restore"
wait_until 5 arranged || fail "after the restore: $(arrangement_problem)"
timeout 10 import -window root "$build_dir/wm_${wm}_desktop.png" 2>/dev/null
echo "passed: $wm"
