#!/usr/bin/env bash
# Static analysis of our own sources: clang-tidy with the checks in .clang-tidy and clazy with those in
# .clazy-checks, over every project file in the given builds' compile databases; non-zero on any finding.
# A file that passed is not analysed again until it, a project header, a check list, a compile database or
# a tool changes.
#   scripts/analyse.sh BUILD_DIR...   (a file listed by several builds is analysed with the first)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# clazy reports from the same headers as clang-tidy.
header_filter=$(sed -n "s/^HeaderFilterRegex: '\(.*\)'$/\1/p" "$root/.clang-tidy")

if [ "${1:-}" = "--one" ]; then
  # Worker: analyse one file with one compile database; its stamp is written only when both tools pass.
  checks=$2 build_dir=$3 file=$4 stamp=$5
  log=$(mktemp)
  failed=0
  clang-tidy -p "$build_dir" --quiet "$file" >"$log" 2>&1 || failed=1
  clazy-standalone -p "$build_dir" --checks="$checks" --header-filter="$header_filter" --ignore-dirs='^/usr/' \
    --extra-arg=-Werror "$file" >>"$log" 2>&1 || failed=1
  if ((failed)); then
    echo "--- ${file#"$root"/}"
    # The tools' counts of the findings they filtered out are noise here.
    grep -vE '^[0-9]+ (warnings?|errors?) generated\.$|^Suppressed [0-9]+ warnings|^Use -header-filter' "$log" || true
  else
    touch "$stamp"
  fi
  rm -f "$log"
  exit "$failed"
fi

(($#)) || { echo "usage: $0 BUILD_DIR..." >&2; exit 2; }
checks=$(grep -vE '^\s*(#|$)' "$root/.clazy-checks" | paste -sd, -)
stamps="$1/analysis-passed"
mkdir -p "$stamps"

# What every file's result depends on besides its own text.
shared_inputs=$(
  {
    cat "$root/.clang-tidy" "$root/.clazy-checks"
    clang-tidy --version
    clazy-standalone --version
    find "$root/core" "$root/check" "$root/ui" "$root/tests" "$root/bench" "$root/fuzz" -name '*.h' -type f -print0 |
      sort -z | xargs -0 cat
    for build_dir in "$@"; do cat "$build_dir/compile_commands.json"; done
  } | sha256sum | cut -d' ' -f1
)

# CMake writes one `"file": "..."` line per entry. Our sources only: no generated code, no other build's.
declare -A seen=()
jobs=()
for build_dir in "$@"; do
  [ -f "$build_dir/compile_commands.json" ] || { echo "No compile database in $build_dir" >&2; exit 2; }
  while IFS= read -r file; do
    case "${file#"$root"/}" in
      core/* | check/* | ui/* | tests/* | bench/* | fuzz/*) ;;
      *) continue ;;
    esac
    [ -z "${seen[$file]:-}" ] || continue
    seen[$file]=1
    stamp="$stamps/$(printf '%s\n%s\n' "$shared_inputs" "$file" | cat - "$file" | sha256sum | cut -d' ' -f1)"
    [ -f "$stamp" ] || jobs+=("$build_dir" "$file" "$stamp")
  done < <(sed -n 's/^ *"file": "\(.*\)",\{0,1\}$/\1/p' "$build_dir/compile_commands.json")
done

total=${#seen[@]}
todo=$((${#jobs[@]} / 3))
echo "Static analysis: $todo of $total files to analyse (clang-tidy and clazy)."
((todo)) || exit 0
if printf '%s\0' "${jobs[@]}" | xargs -0 -n3 -P "${ZARVIK_ANALYSIS_JOBS:-$(nproc)}" bash "$0" --one "$checks"; then
  echo "Static analysis: no finding."
else
  echo "Static analysis: findings above." >&2
  exit 1
fi
