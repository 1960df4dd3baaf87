#!/usr/bin/env bash
# Builds in release mode, generates the test pages, times every case and prints one table; exits non-zero when
# a target is missed. Not part of ./test.sh: timings on a shared machine are noisy, ratios in one run count.
#
#   bench/run.sh                       # everything (two to three minutes after the build)
#   ZARVIK_BENCH_RUNS=9 bench/run.sh   # more whole-process runs of each program (default 5)
#   ZARVIK_BENCH_BUILD_DIR=... ZARVIK_BENCH_JOBS=1 bench/run.sh   # another build folder, fewer build jobs
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=$(realpath -m "${ZARVIK_BENCH_BUILD_DIR:-build-bench}")
runs=${ZARVIK_BENCH_RUNS:-5}
jobs=${ZARVIK_BENCH_JOBS:-}

# --- Tools: the build's own, then the reference editor and what drives the windows.
bash scripts/deps.sh featherpad kwrite xdotool time xvfb procps perl

# --- Build: release mode, the program and the benchmark only.
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZARVIK_BUILD_BENCH=ON \
  -DZARVIK_BUILD_TESTS=OFF >/dev/null
cmake --build "$build_dir" --target zarvik zarvik_bench zarvik_preview_bench ${jobs:+-j "$jobs"}
program=$build_dir/ui/zarvik
bench=$build_dir/bench/zarvik_bench
preview_bench=$build_dir/bench/zarvik_preview_bench

work=$(mktemp -d "${TMPDIR:-/tmp}/zarvik-bench.XXXXXX")
xvfb_pid=
measured_pid=
cleanup() {
  if [ -n "$measured_pid" ]; then pkill -P "$measured_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# --- Inputs: a 20 MB page of mixed Cyrillic and Latin markup with many short lines, a 10 KB one, and a
# string found once, near the end of the large page. UTF-8, CR LF line breaks, the same bytes on every run.
large=$work/large.html
small=$work/small.html
needle_file=$work/needle.txt
needle='Искомая-метка-zq7731'
printf '%s' "$needle" >"$needle_file"
cat >"$work/page.pl" <<'PERL'
use strict; use warnings; use utf8;
my ($path, $size, $needle) = @ARGV;
utf8::decode($needle) if defined $needle;
my @ru = qw(страница текст раздел новости архив сайт ссылка главная
            статья автор дата комментарий поиск меню таблица список);
my @en = qw(lorem ipsum dolor sit amet page content item index archive export section header footer);
my $seed = 12345;
sub roll { $seed = ($seed * 1103515245 + 12345) % 2147483648; return ($seed >> 16) % $_[0]; }
sub words { return join ' ', map { roll(2) ? $ru[roll(scalar @ru)] : $en[roll(scalar @en)] } 1 .. $_[0]; }
open my $out, '>:raw', $path or die "$path: $!";
my $written = 0;
sub line { my $text = shift() . "\r\n"; utf8::encode($text); print $out $text; $written += length $text; }
line($_) for ('<html>', '<head>', '<meta charset="utf-8">', "\t<title>Архив сайта</title>", '</head>', '<body>');
my $placed = !defined $needle;
for (my $n = 1; $written < $size - 40; ++$n) {
    if (!$placed && $written >= $size * 0.97) { line("<p class=\"mark\">$needle</p>"); $placed = 1; }
    line("<div class=\"section\" id=\"раздел-$n\">");
    line("<h2>Раздел $n: " . words(2 + roll(4)) . '</h2>');
    line('<p>' . words(3 + roll(12)) . " <a href=\"page-$n.html\">" . words(1 + roll(2)) . '</a> '
         . words(roll(10)) . '.</p>');
    my $items = roll(5);
    if ($items) { line('<ul>'); line('<li>' . words(1 + roll(6)) . '</li>') for 1 .. $items; line('</ul>'); }
    line('</div>');
}
line($_) for ('</body>', '</html>');
close $out or die "$path: $!";
PERL
perl "$work/page.pl" "$large" $((20 * 1024 * 1024)) "$needle"
perl "$work/page.pl" "$small" $((10 * 1024))
medium=$work/medium.html
perl "$work/page.pl" "$medium" $((2 * 1024 * 1024))
# Minified pages: the same markup of 3 MB and 10 MB with every line break taken out, one line each.
for size in 3 10; do
  perl "$work/page.pl" "$work/lines-$size.html" $((size * 1024 * 1024))
  tr -d '\r\n' <"$work/lines-$size.html" >"$work/one-line-$size.html"
  rm "$work/lines-$size.html"
done
echo "Pages: $(stat -c %s "$large") bytes in $(wc -l <"$large") lines; $(stat -c %s "$small") bytes."
echo "Run of $(date -u '+%Y-%m-%d %H:%M UTC'); load before measuring: $(uptime | sed 's/.*load average: //')"

# --- In-process cases (offscreen, no window system): prints "RESULT case ours_ns reference_ns samples".
echo "In-process cases..."
if ! QT_QPA_PLATFORM=offscreen "$bench" "$large" "$small" "$needle_file" \
  --one-line "$work/one-line-3.html,$work/one-line-10.html" >"$work/inprocess.txt" \
  2>"$work/inprocess.log"; then
  grep -v 'This plugin does not support' "$work/inprocess.log" >&2 || true
  echo "The in-process benchmark failed." >&2
  exit 2
fi

# --- Whole-process cases: both programs under one X server, alternating, each in fresh HOME and XDG folders.
echo "Whole-process cases ($runs runs of each)..."
# Starts Xvfb on a display number far above where "xvfb-run -a" starts (99), free of sockets and locks, and
# waits until it answers.
start_xvfb() {
  display=
  local number
  for number in $(shuf -i 300-899 -n 50); do
    if [ ! -e "/tmp/.X11-unix/X$number" ] && [ ! -e "/tmp/.X$number-lock" ]; then
      display=:$number
      break
    fi
  done
  [ -n "$display" ] || { echo "No free X display number" >&2; exit 2; }
  # -noreset: a program starting while the server resets after the last one left would be dropped.
  Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp -noreset >>"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    if DISPLAY=$display xdotool getmouselocation >/dev/null 2>&1; then return 0; fi
    sleep 0.1
  done
  echo "Xvfb did not start" >&2
  exit 2
}
start_xvfb

# Waits until a visible window matches the xdotool search arguments (names are regular expressions and match
# case-insensitively); polls every 10 ms, as `--sync` would only every half second. Gives up when the measured
# process has ended.
wait_window() {
  local deadline=$((SECONDS + 120))
  until DISPLAY=$display xdotool search --onlyvisible "$@" >/dev/null 2>&1; do
    if ((SECONDS > deadline)) || ! kill -0 "$measured_pid" 2>/dev/null; then return 1; fi
    sleep 0.01
  done
}

# One run: writes "microseconds-to-window peak-rss-kB cpu-seconds" to $work/result. Time runs from just before
# the process starts until its window is visible; peak memory covers the process's whole life, which ends one
# second later.
run_once() {
  local who=$1 kind=$2 dir
  dir=$(mktemp -d "$work/run.XXXXXX")
  mkdir -p "$dir/home" "$dir/config" "$dir/state" "$dir/cache" "$dir/data" "$dir/runtime"
  chmod 700 "$dir/runtime"
  local -a command
  if [ "$who" = ours ]; then
    command=("$program")
    if [ "$kind" = open ]; then command+=("$large"); fi
  else
    command=(featherpad)
    if [ "$kind" = open ]; then command+=("$large"); fi
  fi
  local start end
  start=$(date +%s%N)
  (
    cd "$dir"
    exec env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS -u SESSION_MANAGER \
      DISPLAY="$display" HOME="$dir/home" XDG_CONFIG_HOME="$dir/config" XDG_STATE_HOME="$dir/state" \
      XDG_CACHE_HOME="$dir/cache" XDG_DATA_HOME="$dir/data" XDG_RUNTIME_DIR="$dir/runtime" \
      /usr/bin/time -v -o "$dir/time.txt" "${command[@]}" >"$dir/output.log" 2>&1
  ) &
  measured_pid=$!
  local shown=0
  case "$who/$kind" in
  ours/open) wait_window --name "$(basename "$large")\\]\$" && shown=1 ;; # the editor's title becomes "[path]"
  ours/start) wait_window --name '^zarvik$' && shown=1 ;;
  featherpad/open) wait_window --name "$(basename "$large")\$" && shown=1 ;; # its title becomes the path
  featherpad/start) wait_window --class '^featherpad$' && shown=1 ;;
  esac
  end=$(date +%s%N)
  sleep 1
  local child
  child=$(pgrep -P "$measured_pid" || true)
  if [ -n "$child" ]; then kill -TERM "$child" 2>/dev/null || true; fi
  for _ in $(seq 50); do
    if ! kill -0 "$measured_pid" 2>/dev/null; then break; fi
    sleep 0.1
  done
  if [ -n "$child" ] && kill -0 "$measured_pid" 2>/dev/null; then kill -KILL "$child" 2>/dev/null || true; fi
  wait "$measured_pid" 2>/dev/null || true
  measured_pid=
  cp "$dir/output.log" "$work/last-output.log"
  if ((shown == 0)); then
    if ! grep -q "could not connect to display" "$dir/output.log"; then
      echo "$who did not show its window ($kind); its output:" >&2
      cat "$dir/output.log" >&2
    fi
    return 1
  fi
  awk -v us=$(((end - start) / 1000)) -F': ' '
    /Maximum resident set size/ { rss = $2 }
    /User time/ { cpu += $2 }
    /System time/ { cpu += $2 }
    END { print us, rss, cpu }' "$dir/time.txt" >"$work/result"
  rm -rf "$dir"
}

# Now and then either program fails to connect to Xvfb at start ("could not connect to display"): such a run
# is thrown away and made again, at most twice, on a new server if ours has gone. Any other failure stops all.
measure() {
  local attempt
  for attempt in 1 2 3; do
    if run_once "$1" "$2"; then return 0; fi
    if ! grep -q "could not connect to display" "$work/last-output.log"; then exit 2; fi
    echo "($1 could not reach the X server; run made again)" >&2
    if ! kill -0 "$xvfb_pid" 2>/dev/null; then start_xvfb; fi
  done
  exit 2
}

# One unmeasured run of each first, so both find their libraries and the page in the page cache.
for who in ours featherpad; do
  measure "$who" open
  measure "$who" start
done
for run in $(seq "$runs"); do
  if ((run % 2)); then order=(ours featherpad); else order=(featherpad ours); fi
  for kind in open start; do
    for who in "${order[@]}"; do
      measure "$who" "$kind"
      echo "$who $kind $(cat "$work/result")" >>"$work/process.txt"
    done
  done
done

# --- The table.
{
  cat "$work/inprocess.txt"
  # Medians of the runs: time (µs), peak memory (kB) and CPU (s) per program and case.
  for kind in open start; do
    for who in ours featherpad; do
      for column in 3 4 5; do
        median=$(awk -v w="$who" -v k="$kind" -v c="$column" '$1 == w && $2 == k { print $c }' \
          "$work/process.txt" | sort -g |
          awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }')
        echo "PROCESS $who $kind $column $median"
      done
    done
  done
  # Keys and Open through the real program, against one frame and kwrite.
  bash "$(dirname "$0")/keys.sh" "$program" "$large" "$runs"
  # The preview until loaded, against a bare web view loading the file (fresh processes, interleaved).
  bash "$(dirname "$0")/preview.sh" "$preview_bench" "$large" "$medium" "${ZARVIK_BENCH_PREVIEW_RUNS:-3}"
} >"$work/all.txt"

awk -v runs="$runs" '
function show_time(ns) {
  if (ns < 1e3) return sprintf("%.0f ns", ns)
  if (ns < 1e6) return sprintf("%.0f µs", ns / 1e3)
  if (ns < 1e8) return sprintf("%.1f ms", ns / 1e6)
  if (ns < 1e9) return sprintf("%.0f ms", ns / 1e6)
  return sprintf("%.2f s", ns / 1e9)
}
function show_memory(kb) { return sprintf("%.0f MB", kb / 1024) }
function row(name, ours, reference_name, reference, target, shown_ours, shown_reference,   ratio, holds) {
  ratio = reference > 0 ? ours / reference : 1e9
  holds = ratio <= target ? "yes" : "NO"
  if (holds == "NO") failed++
  printf "| %s | %s | %s: %s | %.2f× | ≤ %s× | %s |\n", name, shown_ours, reference_name, shown_reference,
    ratio, target, holds
}
# An in-process case: medians in nanoseconds.
function timed(name, key, reference_name, target) {
  row(name, ours[key], reference_name, reference[key], target, show_time(ours[key]), show_time(reference[key]))
}
# A whole-process case: column 3 is the time in microseconds, column 4 the peak memory in kB.
function process_row(name, kind, column, target,   t, r) {
  t = process["ours", kind, column]
  r = process["featherpad", kind, column]
  if (column == 3)
    row(name, t, "featherpad", r, target, show_time(1000 * t), show_time(1000 * r))
  else
    row(name, t, "featherpad", r, target, show_memory(t), show_memory(r))
}
$1 == "RESULT" { ours[$2] = $3; reference[$2] = $4; samples[$2] = $5 }
$1 == "INFO" { info = info "\n" substr($0, 6) }
$1 == "PROCESS" { process[$2, $3, $4] = $5 }
END {
  print "| Case | Ours (median) | Reference (median, same run) | Ratio | Target | Holds |"
  print "|---|---|---|---|---|---|"
  timed("One keystroke in the middle of a 20 MB page (" samples["keystroke_20mb"] " keystrokes)",
    "keystroke_20mb", "bare QPlainTextEdit", 1.5)
  timed("The same keystroke, 20 MB vs 10 KB page", "keystroke_20mb_vs_10kb", "ours on 10 KB", 2)
  timed("The 25th keystroke (autosave) in a 20 MB page (" samples["autosave_20mb"] " autosaves)",
    "autosave_20mb", "one QFile::write of the same bytes", 1.5)
  timed("Open of a 20 MB page until shown (" samples["open_20mb"] " opens)", "open_20mb",
    "readAll + setPlainText", 1.3)
  process_row("Open of a 20 MB page, whole process under Xvfb: time to window (" runs " runs)", "open", 3, 0.5)
  process_row("The same Open: peak memory", "open", 4, 0.6)
  process_row("Start-up to the main window, whole process under Xvfb (" runs " runs)", "start", 3, 1)
  process_row("The same start-up: peak memory", "start", 4, 1)
  timed("Find of a string near the end of a 20 MB page (" samples["find_20mb"] " searches)", "find_20mb",
    "QByteArrayMatcher", 2)
  timed("Find next (F3) from nine tenths of a 20 MB page (" samples["find_next_20mb"] " searches)",
    "find_next_20mb", "QByteArrayMatcher from the same byte", 2)
  timed("Find of \\b (an expression matching only empty) in a 20 MB page (" samples["find_word_boundary_20mb"] \
    " searches)", "find_word_boundary_20mb", "QRegularExpression::globalMatch of the same", 2)
  timed("Replace all of a closing tag in a 20 MB page (" samples["replace_all_20mb"] " rounds)",
    "replace_all_20mb", "QString::replace + one Open of the result", 1.5)
  timed("Table wizard 100 × 100 into a 20 MB page (" samples["table_100x100_20mb"] " insertions)",
    "table_100x100_20mb", "insertText on a bare control", 1.5)
  timed("Open of a 20 MB page until shown, markup coloured (" samples["colouring_open_20mb"] " opens each)",
    "colouring_open_20mb", "the same Open without colouring", 1.1)
  timed("A keystroke in the middle of a 20 MB page, painted, markup coloured (" \
    samples["colouring_keystroke_20mb"] " keystrokes each)", "colouring_keystroke_20mb",
    "the same keystroke without colouring", 1.2)
  timed("A caret move onto a tag in the middle of a 20 MB page, painted, partner highlighted (" \
    samples["partner_tag_move_20mb"] " moves each)", "partner_tag_move_20mb",
    "the same move, colouring alone", 1.2)
  timed("Open of a 20 MB page until shown, spelling checked (" samples["spelling_open_20mb"] " opens each)",
    "spelling_open_20mb", "the same Open without checking", 1.1)
  timed("A keystroke in the middle of a 20 MB page, painted, spelling checked (" \
    samples["spelling_keystroke_20mb"] " keystrokes each)", "spelling_keystroke_20mb",
    "the same keystroke without checking", 1.2)
  timed("PageDown in a 20 MB page, painted, spelling checked (" samples["spelling_page_down_20mb"] " pages)",
    "spelling_page_down_20mb", "one frame", 1)
  timed("A screen reader line request (textAtOffset) at the middle, 20 MB vs 10 KB page (" \
    samples["accessible_line_20mb_vs_10kb"] " requests)", "accessible_line_20mb_vs_10kb", "the same on 10 KB", 2)
  timed("A keystroke in a 20 MB page with a screen reader listening (" samples["accessible_keystroke_20mb"] \
    " keystrokes each)", "accessible_keystroke_20mb", "the same keystroke without one", 1.2)
  for (i = 1; i <= 2; ++i) {
    size = i == 1 ? "3mb" : "10mb"
    shown = i == 1 ? "3 MB" : "10 MB"
    timed("Open of a one-line " shown " page until shown (" samples["open_one_line_" size] " opens)",
      "open_one_line_" size, "its read and decode + 2 × Open of 10 KB", 1)
    timed("A keystroke at the end of the one-line " shown " page, painted (" \
      samples["keystroke_end_one_line_" size] " keystrokes)", "keystroke_end_one_line_" size,
      "the same in the 10 KB page", 2)
    timed("Home or End in the one-line " shown " page, painted", "home_end_one_line_" size, "one frame", 1)
    timed("One page right in the one-line " shown " page, painted", "page_right_one_line_" size, "one frame", 1)
    timed("Idle 3 s with the caret blinking in the one-line " shown " page: processor time",
      "idle_one_line_" size, "wall time, at 2 % of one core", 0.02)
  }
  timed("The first key after Open of a 20 MB page, real program: time on the interface thread (" \
    samples["key_first_after_open_real"] " runs)", "key_first_after_open_real", "one frame", 1)
  timed("The 25th key (recovery copy) in a 20 MB page, real program: time on the interface thread (" \
    samples["key_autosave_real"] " runs)", "key_autosave_real", "one frame", 1)
  timed("Open of a 20 MB page until the process is idle, whole process under Xvfb (" \
    samples["open_until_idle_20mb"] " runs)", "open_until_idle_20mb", "kwrite", 0.8)
  for (i = 1; i <= 2; ++i) {
    size = i == 1 ? "20mb" : "2mb"
    shown = i == 1 ? "20 MB" : "2 MB"
    timed("Preview of the " shown " page until loaded (" samples["preview_" size] " runs each)", "preview_" size,
      "bare QWebEngineView loading the file", 1.2)
    key = "preview_memory_" size
    row("The same preview: peak memory of the process and its engine processes", ours[key], "the bare view",
      reference[key], 1.1, show_memory(ours[key]), show_memory(reference[key]))
  }
  timed("PageDown in a 20 MB page, painted (" samples["page_down_20mb"] " pages)", "page_down_20mb",
    "one frame", 1)
  timed("Select All + Delete in a 20 MB page", "select_all_delete_20mb", "limit", 1)
  timed("The one-step Undo back to the 20 MB page", "undo_back_20mb", "limit", 1)
  timed("Paste of 5 MB into a 20 MB page", "paste_5mb_20mb", "limit", 1)
  printf "\nWhole-process CPU (user + system, median): Open ours %.2f s, featherpad %.2f s;",
    process["ours", "open", 5], process["featherpad", "open", 5]
  printf " start-up ours %.2f s, featherpad %.2f s.", process["ours", "start", 5],
    process["featherpad", "start", 5]
  print info
  exit (failed > 0 ? 1 : 0)
}' "$work/all.txt" && status=0 || status=$?

echo "Load after measuring: $(uptime | sed 's/.*load average: //')"
if ((status)); then
  echo "At least one target was missed."
  exit 1
fi
echo "Every target holds."
