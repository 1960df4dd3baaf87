#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless; non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/deps.sh
build_dir=${ZARVIK_BUILD_DIR:-build}
if [ ! -f "$build_dir/build.ninja" ]; then
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build_dir"
# A short fuzz run of the open/save round trip, then every test; CTest's summary closes the output.
bash fuzz/run.sh 20 > "$build_dir/fuzz.log" 2>&1 || { tail -50 "$build_dir/fuzz.log"; exit 1; }
echo "Fuzz run of the open/save round trip: no failure (log in $build_dir/fuzz.log)."
cd "$build_dir"
ctest --output-on-failure --timeout 600
