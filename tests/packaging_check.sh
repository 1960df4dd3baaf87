#!/usr/bin/env bash
# Checks the desktop integration files, that an install into a fresh prefix holds every file, and that the
# Debian package built from it passes lintian without an error or a warning.
# Usage: packaging_check.sh BUILD_DIR   (a configured, built build folder)
set -uo pipefail

if [ $# -ne 1 ] || [ ! -f "$1/CMakeCache.txt" ]; then
  echo "usage: $0 BUILD_DIR (a configured build folder)" >&2
  exit 2
fi
build_dir=$1
source_dir=$(cd "$(dirname "$0")/.." && pwd)
app_id=org.zarvik.Zarvik

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
# Runs a command, printing its output only when it fails.
check() {
  local description=$1
  shift
  local output
  if ! output=$("$@" 2>&1); then
    printf '%s\n' "$output" >&2
    fail "$description"
  fi
}

for tool in desktop-file-validate appstreamcli lintian cpack; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed" >&2; exit 1; }
done

check "desktop entry does not validate" desktop-file-validate "$source_dir/packaging/$app_id.desktop"
check "AppStream metadata has errors" appstreamcli validate --no-net "$source_dir/packaging/$app_id.metainfo.xml"

prefix=$(mktemp -d "${TMPDIR:-/tmp}/zarvik-install-XXXXXX")
trap 'rm -rf "$prefix"' EXIT
if ! cmake --install "$build_dir" --prefix "$prefix" >"$prefix.log" 2>&1; then
  cat "$prefix.log" >&2
  rm -f "$prefix.log"
  fail "cmake --install failed"
  exit 1
fi
rm -f "$prefix.log"

expected=(
  "share/zarvik/help/hs.html"
  "share/applications/$app_id.desktop"
  "share/icons/hicolor/scalable/apps/$app_id.svg"
  "share/metainfo/$app_id.metainfo.xml"
  "share/man/man1/zarvik-check.1.gz"
  "share/doc/zarvik/changelog.gz"
  "share/doc/zarvik/copyright"
)
# The program itself is only built with the windows; it runs the page check in the program beside it.
if grep -q '^ZARVIK_BUILD_UI:BOOL=ON$' "$build_dir/CMakeCache.txt"; then
  expected+=("bin/zarvik" "bin/zarvik-check")
fi
for file in "${expected[@]}"; do
  [ -s "$prefix/$file" ] || fail "not installed: $file"
done
# The browser engine's module is the program's own: outside the folders the dynamic linker searches.
if [ -e "$prefix/bin/zarvik" ]; then
  module=$(find "$prefix/lib" -name libzarvik_web.so 2>/dev/null | head -n 1)
  case ${module#"$prefix/"} in
    lib/*/zarvik/libzarvik_web.so) ;;
    "") fail "not installed: libzarvik_web.so" ;;
    *) fail "libzarvik_web.so is not in a folder of its own below lib/<architecture>: ${module#"$prefix/"}" ;;
  esac
fi
for program in zarvik zarvik-check; do
  if [ -e "$prefix/bin/$program" ] && [ ! -x "$prefix/bin/$program" ]; then
    fail "bin/$program is not executable"
  fi
done

man_page=$(find "$prefix/share/man/man1" -name 'zarvik.1*' 2>/dev/null | head -n 1)
if [ -z "$man_page" ]; then
  fail "not installed: share/man/man1/zarvik.1.gz"
elif [[ $man_page == *.gz ]]; then
  check "manual page is not a valid gzip file" gzip -t "$man_page"
fi

# The installed copies are what desktops read: they must be the checked files, unchanged.
cmp -s "$source_dir/help/hs.html" "$prefix/share/zarvik/help/hs.html" || fail "installed help page differs"
cmp -s "$source_dir/resources/icons/zarvik.svg" "$prefix/share/icons/hicolor/scalable/apps/$app_id.svg" ||
  fail "installed icon differs from resources/icons/zarvik.svg"
check "installed desktop entry does not validate" desktop-file-validate "$prefix/share/applications/$app_id.desktop"
check "installed tree does not validate" appstreamcli validate-tree --no-net "$prefix"

# The package, as cpack builds it from this build folder, into a folder of its own.
if [ -e "$prefix/bin/zarvik" ]; then
  package_dir="$prefix/package"
  if ! (cd "$build_dir" && cpack -G DEB -B "$package_dir") >"$prefix/cpack.log" 2>&1; then
    cat "$prefix/cpack.log" >&2
    fail "cpack could not build the package"
  else
    package=$(find "$package_dir" -maxdepth 1 -name '*.deb' | head -n 1)
    # Every tag shown, none left out for its number; info tags are reported but pass.
    lintian_output=$(lintian --tag-display-limit 0 --info "$package" 2>&1)
    if grep -qE '^[EW]: ' <<<"$lintian_output"; then
      grep -E '^[EWN]: ' <<<"$lintian_output" >&2
      fail "lintian reports errors or warnings for $(basename "$package")"
    elif grep -qE '^(internal error|error)' <<<"$lintian_output"; then
      printf '%s\n' "$lintian_output" >&2
      fail "lintian did not run"
    fi
  fi
fi

if ((failures)); then
  echo "$failures packaging check(s) failed" >&2
  exit 1
fi
echo "packaging checks passed: ${expected[*]} ${man_page#"$prefix/"}"
