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
(cd "$build_dir" && ctest --output-on-failure --timeout 600)
bash fuzz/run.sh 20
