#!/usr/bin/env bash
# Installs what is missing, builds, and checks everything headless; non-zero on any failure:
#   - every test in the ordinary build (build/);
#   - the core and window tests again under AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/);
#   - a short fuzz run of the open/save round trip under the same sanitizers (build-fuzz/);
#   - static analysis of our sources: clang-tidy over core/, check/ and ui/ (scripts/analyse.sh --all adds the
#     rest), and clazy, which runs inside the clang builds (build-asan/, build-fuzz/) as they compile.
# Each build folder is built incrementally. The analysis runs at the lowest priority beside the fuzz run and the
# tests, which mostly wait on windows, timers and the browser engine: it takes the processor time they leave.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/deps.sh
build_dir=${ZARVIK_BUILD_DIR:-build}
sanitize_dir=${ZARVIK_SANITIZE_BUILD_DIR:-build-asan}
fuzz_dir=${ZARVIK_FUZZ_BUILD_DIR:-build-fuzz}
started=$SECONDS

configure() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
}

configure "$build_dir" -DZARVIK_BUILD_BENCH=OFF
cmake --build "$build_dir"
# clang, like the fuzz build, so that both sanitized builds use one runtime; clazy checks each file as it is
# compiled. The benchmark program is built here, so that it keeps compiling and clazy sees it too.
configure "$sanitize_dir" -DCMAKE_CXX_COMPILER=clang++ -DZARVIK_SANITIZE=ON -DZARVIK_CLAZY=ON \
  -DZARVIK_BUILD_BENCH=ON
cmake --build "$sanitize_dir"
ZARVIK_FUZZ_BUILD_DIR=$fuzz_dir bash fuzz/run.sh --build-only

# The analysis reads all three builds' compile commands and clazy's findings; it ends with the last check.
kill_tree() { # a process and all of its descendants
  local child
  for child in $(pgrep -P "$1"); do kill_tree "$child"; done
  kill "$1" 2>/dev/null || true
}
nice -n 19 scripts/analyse.sh "$build_dir" "$sanitize_dir" "$fuzz_dir" >"$build_dir/analysis.log" 2>&1 &
analysis=$!
trap 'kill_tree "$analysis"' EXIT
analysis_result() {
  local status=0
  wait "$analysis" || status=$?
  cat "$build_dir/analysis.log"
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
  ZARVIK_FUZZ_BUILD_DIR=$fuzz_dir bash fuzz/run.sh --run-only 20 >"$build_dir/fuzz.log" 2>&1 ||
    { tail -50 "$build_dir/fuzz.log"; return 1; }
  echo "No failure (log in $build_dir/fuzz.log)."
}

check "fuzz run of the open/save round trip, sanitized" fuzz_run
# Two tests at a time: most of them wait on windows, timers and the browser engine rather than compute.
check "core and window tests, sanitized" ctest --test-dir "$sanitize_dir" --output-on-failure --timeout 600 -j2
check "all tests" ctest --test-dir "$build_dir" --output-on-failure --timeout 600 -j2
check "static analysis (clang-tidy, clazy), the part left after the tests" analysis_result

echo
printf '%s\n' "${results[@]}"
echo "./test.sh took $((SECONDS - started)) s after installing."
exit "$failed"
