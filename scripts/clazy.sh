#!/usr/bin/env bash
# The compiler launcher of a -DZARVIK_CLAZY=ON build (clang; the lint preset): loads clazy into the compiler as a
# plugin, so a file is parsed once for its object and for clazy's checks.
#   scripts/clazy.sh PLUGIN CHECKS HEADER_FILTER VERSION COMPILER ARG...   (as CMake sets it up)
# A finding fails the file's compile and removes its object, so that every build reports it again until the file
# compiles clean.
set -euo pipefail

plugin=$1 checks=$2 header_filter=$3
shift 4 # the version is there only so that a new clazy changes the command line, and ninja compiles again
object=
for ((i = 1; i < $#; i++)); do
  if [ "${!i}" = "-o" ]; then
    next=$((i + 1))
    object=${!next}
  fi
done
compiler=$1
shift

log=$(mktemp)
trap 'rm -f "$log"' EXIT
# Findings in our own files only: neither in the system's headers nor in what the build generates (moc).
build_folder=$(printf '%s/' "$PWD" | sed 's/[][\.*^$+?(){}|]/\\&/g')
status=0
CLAZY_HEADER_FILTER=$header_filter CLAZY_IGNORE_DIRS="^(/usr/|$build_folder)" \
  "$compiler" -Xclang -load -Xclang "$plugin" -Xclang -add-plugin -Xclang clazy \
  -Xclang -plugin-arg-clazy -Xclang "$checks" "$@" 2>"$log" || status=$?
cat "$log" >&2
if ((status == 0)) && grep -qF -- '[-Wclazy-' "$log"; then
  echo "clazy: findings above" >&2
  [ -z "$object" ] || rm -f "$object"
  status=1
fi
exit "$status"
