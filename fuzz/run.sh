#!/usr/bin/env bash
# Builds the fuzz target with clang in its own folder (the fuzz preset) and runs it for N seconds (default 20);
# non-zero on a crash. The lint preset analyses its sources.
#   fuzz/run.sh [--build-only | --run-only] [N]
# --run-only leaves the build folder as it is, for a run while other tools read it.
set -euo pipefail
steps=both
case "${1:-}" in
  --build-only | --run-only) steps=$1; shift ;;
esac
seconds=${1:-20}
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${ZARVIK_FUZZ_BUILD_DIR:-$root/build-fuzz}

if [ "$steps" != --run-only ]; then
  (cd "$root" && cmake --preset fuzz -B "$build_dir" >/dev/null)
  cmake --build "$build_dir" --target open_save_roundtrip
fi
[ "$steps" != --build-only ] || exit 0

# Seeds that reach the marks, the declarations and both single-byte code pages at once.
corpus="$build_dir/fuzz-corpus"
artifacts="$build_dir/fuzz-artifacts"
mkdir -p "$corpus" "$artifacts"
printf '<html>\n<head>\r<title>x</title>\r\n</head></html>' >"$corpus/seed-plain"
printf '\xef\xbb\xbf<p>\xd0\x96\xd0\xb6</p>\n' >"$corpus/seed-utf8-mark"
printf '\xff\xfe<\0p\0>\0\n\0\x16\x04' >"$corpus/seed-utf16le"
printf '\xfe\xff\0<\0p\0>\0\r\x04\x16' >"$corpus/seed-utf16be"
printf '<meta charset="windows-1251">\n\xcf\xf0\xe8\xe2\xe5\xf2\r' >"$corpus/seed-1251-declared"
printf '<p>\xcf\xf0\xe8\xe2\xe5\xf2\0\x98</p>' >"$corpus/seed-1251"
printf '<META HTTP-EQUIV=Content-Type CONTENT="text/html; charset=iso-8859-1">\xe9\n' >"$corpus/seed-latin1"

"$build_dir/fuzz/open_save_roundtrip" -max_total_time="$seconds" -max_len=8192 -timeout=10 \
  -artifact_prefix="$artifacts/" -print_final_stats=1 "$corpus"
