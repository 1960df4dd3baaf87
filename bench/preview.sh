#!/usr/bin/env bash
# The preview of large pages until loaded: ours (the page opened in the real windows, then "Браузер") against a
# bare QWebEngineView loading the same file, each run a fresh process, the two interleaved.
# Usage: bench/preview.sh PREVIEW_BENCH PAGE_20MB PAGE_2MB [RUNS]. Prints "RESULT case ours reference samples"
# lines for bench/run.sh (times in ns, memory in kB: the peak resident memory of the process and the engine's
# processes under it), and each run on stderr.
set -euo pipefail
bench=$1
large=$2
medium=$3
runs=${4:-3}
work=$(mktemp -d "${TMPDIR:-/tmp}/zarvik-preview-XXXXXX")
trap 'rm -rf "$work"' EXIT

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

for page in "$large" "$medium"; do
  name=$([ "$page" = "$large" ] && echo 20mb || echo 2mb)
  # One unmeasured run of each first: the libraries and the page in the page cache.
  for who in ours bare; do QT_QPA_PLATFORM=offscreen "$bench" "$who" "$page" >/dev/null 2>&1 || true; done
  for run in $(seq "$runs"); do
    if ((run % 2)); then order=(ours bare); else order=(bare ours); fi
    for who in "${order[@]}"; do
      line=$(QT_QPA_PLATFORM=offscreen "$bench" "$who" "$page" 2>"$work/log" | grep '^LOADED' || true)
      if [ -z "$line" ]; then
        echo "The preview of $page ($who) failed:" >&2
        cat "$work/log" >&2
        exit 2
      fi
      echo "$who $line" >>"$work/$name"
      echo "preview $name $who: $line" >&2
    done
  done
  for column in 3 4; do
    ours=$(awk -v c=$column '$1 == "ours" { print $c }' "$work/$name" | median)
    bare=$(awk -v c=$column '$1 == "bare" { print $c }' "$work/$name" | median)
    if ((column == 3)); then
      echo "RESULT preview_$name $(awk -v v="$ours" 'BEGIN { printf "%.0f", v * 1e6 }') $(awk -v v="$bare" 'BEGIN { printf "%.0f", v * 1e6 }') $runs"
    else
      echo "RESULT preview_memory_$name $ours $bare $runs"
    fi
  done
done
