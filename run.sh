#!/usr/bin/env bash
# Installs what is missing, builds, and starts the editor (under Xvfb when there is no display).
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/deps.sh
build_dir=${ZARVIK_BUILD_DIR:-build}
if [ ! -f "$build_dir/build.ninja" ]; then
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build_dir"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting Zarvik under Xvfb (1024x768)."
  exec xvfb-run -a -s "-screen 0 1024x768x24 -noreset" "$build_dir/ui/zarvik"
fi
exec "$build_dir/ui/zarvik"
