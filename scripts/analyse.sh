#!/usr/bin/env bash
# Static analysis of our own sources; non-zero on any finding. Configures and builds the lint preset
# (build-lint/), where clang-tidy (.clang-tidy) and clazy (.clazy-checks, through scripts/clazy.sh) run on every
# file as it compiles: a file is analysed again only when ninja would compile it again (it, a header it includes
# or its command changed; the check lists and the tools' versions are on the command).
#   scripts/analyse.sh [--all]
# clang-tidy covers the program's own parts; --all adds tests/, bench/ and fuzz/ (clazy covers them always), in
# a lint build of its own (build-lint-all/), so that the usual one stays as it is.
# Build folders named after the options, as older callers passed them, are ignored: the lint build has its own.
# Every file is analysed even past a finding, so that one run reports them all.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = --all ]; then
  cmake --preset lint -B build-lint-all -DZARVIK_TIDY_TESTS=ON >/dev/null
  build=(build-lint-all -- -k 0)
else
  cmake --preset lint >/dev/null
  build=(--preset lint)
fi
if cmake --build "${build[@]}"; then
  echo "Static analysis: no finding."
else
  echo "Static analysis: findings above." >&2
  exit 1
fi
