#!/usr/bin/env bash
# Static analysis of our own sources; non-zero on any finding. Configures and builds the lint preset
# (build-lint/), where clang-tidy (.clang-tidy) and clazy (.clazy-checks, through scripts/clazy.sh) run on every
# file as it compiles: a file is analysed again only when ninja would compile it again (it, a header it includes
# or its command changed; .clang-tidy, .clazy-checks and the tools' versions are on the command).
#   scripts/analyse.sh [--all]
# clang-tidy covers the program's own parts; --all adds tests/, bench/ and fuzz/ (clazy covers them always).
# Build folders named after the options, as older callers passed them, are ignored: the lint build has its own.
set -euo pipefail
cd "$(dirname "$0")/.."
tidy_tests=OFF
if [ "${1:-}" = --all ]; then tidy_tests=ON; fi
cmake --preset lint -DZARVIK_TIDY_TESTS=$tidy_tests >/dev/null
if cmake --build --preset lint; then
  echo "Static analysis: no finding."
else
  echo "Static analysis: findings above." >&2
  exit 1
fi
