#!/usr/bin/env bash
# Installs what is missing, builds, and checks everything headless; non-zero on any failure:
#   - every test in the ordinary build (build/);
#   - the core and window tests again under AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/);
#   - a short fuzz run of the open/save round trip under the same sanitizers (build-fuzz/);
#   - static analysis of our sources with clang-tidy and clazy.
# Each build folder is built incrementally.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/deps.sh
build_dir=${ZARVIK_BUILD_DIR:-build}
sanitize_dir=${ZARVIK_SANITIZE_BUILD_DIR:-build-asan}
started=$SECONDS

configure() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
}

# The benchmark program is built too, so that it keeps compiling and is analysed with the rest.
configure "$build_dir" -DZARVIK_BUILD_BENCH=ON
cmake --build "$build_dir"
# clang, like the fuzz build, so that both sanitized builds use one runtime.
configure "$sanitize_dir" -DCMAKE_CXX_COMPILER=clang++ -DZARVIK_SANITIZE=ON
cmake --build "$sanitize_dir"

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
  bash fuzz/run.sh 20 >"$build_dir/fuzz.log" 2>&1 || { tail -50 "$build_dir/fuzz.log"; return 1; }
  echo "No failure (log in $build_dir/fuzz.log)."
}

check "fuzz run of the open/save round trip, sanitized" fuzz_run
check "static analysis (clang-tidy, clazy)" scripts/analyse.sh "$build_dir" "${ZARVIK_FUZZ_BUILD_DIR:-build-fuzz}"
check "core and window tests, sanitized" ctest --test-dir "$sanitize_dir" --output-on-failure --timeout 600
check "all tests" ctest --test-dir "$build_dir" --output-on-failure --timeout 600

echo
printf '%s\n' "${results[@]}"
echo "./test.sh took $((SECONDS - started)) s after installing."
exit "$failed"
