#!/usr/bin/env bash
# Installs what is missing, builds, and checks everything headless; non-zero on any failure. The builds are the
# presets of CMakePresets.json, each in its own folder and built incrementally:
#   - default (build/): every test;
#   - asan (build-asan/): the core and window tests again under AddressSanitizer and UndefinedBehaviorSanitizer;
#   - fuzz (build-fuzz/): a short fuzz run of the open/save round trip under the same sanitizers;
#   - lint (build-lint/, its workflow): clang-tidy and clazy on every file as it compiles; only what changed since
#     it passed is analysed again;
# and the sources' layout is checked against .clang-format.
# The analysis runs at the lowest priority beside the fuzz run and the tests, which mostly wait on windows, timers
# and the browser engine: it takes the processor time they leave.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/deps.sh
started=$SECONDS

for preset in default asan fuzz; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
done

kill_tree() { # a process and all of its descendants
  local child
  for child in $(pgrep -P "$1"); do kill_tree "$child"; done
  kill "$1" 2>/dev/null || true
}
nice -n 19 cmake --workflow --preset lint >build/lint.log 2>&1 &
analysis=$!
trap 'kill_tree "$analysis"' EXIT
# The analysis' findings, or its last lines when it fails otherwise; a clean run says only that.
analysis_result() {
  local status=0
  wait "$analysis" || status=$?
  if ((status)); then
    grep -E ': (error|warning): |^clazy: |^FAILED: ' build/lint.log || tail -30 build/lint.log
    echo "Static analysis: findings above (the whole log in build/lint.log)."
  else
    echo "Static analysis: no finding."
  fi
  return "$status"
}

# Every check runs even after one fails, so one run reports them all; the summary closes the output.
results=()
failed=0
check() {
  local name=$1 began=$SECONDS
  shift
  echo
  echo "=== $name"
  if "$@"; then
    results+=("passed  $name ($((SECONDS - began)) s)")
  else
    results+=("FAILED  $name ($((SECONDS - began)) s)")
    failed=1
  fi
}

fuzz_run() {
  bash fuzz/run.sh --run-only 20 >build/fuzz.log 2>&1 || { tail -50 build/fuzz.log; return 1; }
  echo "No failure (log in build/fuzz.log)."
}
layout() {
  git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror && echo "Every source as .clang-format lays it out."
}

check "layout of the sources (clang-format)" layout
check "fuzz run of the open/save round trip, sanitized" fuzz_run
check "core and window tests, sanitized" ctest --preset asan
check "all tests" ctest --preset default
check "static analysis (clang-tidy, clazy), the part left after the tests" analysis_result

echo
printf '%s\n' "${results[@]}"
echo "./test.sh took $((SECONDS - started)) s after installing."
exit "$failed"
