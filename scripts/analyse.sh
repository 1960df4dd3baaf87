#!/usr/bin/env bash
# Static analysis of our own sources; non-zero on any finding. Run it after building the given builds.
#   scripts/analyse.sh [--all] BUILD_DIR...
# clang-tidy (checks in .clang-tidy) analyses core/, editor/, check/ and ui/, or with --all tests/, bench/ and
# fuzz/ too, each file with the first build whose compile database lists it.
# clazy (checks in .clazy-checks) ran inside the builds configured with -DZARVIK_CLAZY=ON as they compiled
# (scripts/clazy.sh): their recorded findings are reported here. A file of ours that none of them compiled
# (the browser engine's parts, which the sanitized build leaves out) is analysed with clazy-standalone.
# A file that passed is not analysed again until it, a project header it includes (as its build's dependency
# records list them), its compile command, the tool's check list or the tool changes.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# clazy reports from the same headers as clang-tidy.
header_filter=$(sed -n "s/^HeaderFilterRegex: '\(.*\)'$/\1/p" "$root/.clang-tidy")
clazy_checks=$(grep -vE '^\s*(#|$)' "$root/.clazy-checks" | paste -sd, -)

if [ "${1:-}" = "--one" ]; then
  # Worker: one tool on one file with one compile database; the stamp is written only when it passes.
  tool=$2 database=$3 file=$4 stamp=$5
  log=$(mktemp)
  status=0
  if [ "$tool" = clang-tidy ]; then
    clang-tidy -p "$database" --quiet "$file" >"$log" 2>&1 || status=1
  else
    clazy-standalone -p "$database" --checks="$clazy_checks" --header-filter="$header_filter" \
      --ignore-dirs='^/usr/' --extra-arg=-Werror "$file" >"$log" 2>&1 || status=1
  fi
  if ((status)); then
    echo "--- $tool: ${file#"$root"/}"
    # The tools' counts of the findings they filtered out are noise here.
    grep -vE '^[0-9]+ (warnings?|errors?) generated\.$|^Suppressed [0-9]+ warnings|^Use -header-filter' "$log" || true
  else
    touch "$stamp"
  fi
  rm -f "$log"
  exit "$status"
fi

tidy_folders='core|editor|check|ui'
if [ "${1:-}" = "--all" ]; then
  tidy_folders='core|editor|check|ui|tests|bench|fuzz'
  shift
fi
(($#)) || { echo "usage: $0 [--all] BUILD_DIR..." >&2; exit 2; }
stamps="$1/analysis-passed"
mkdir -p "$stamps"

# What every file's result depends on besides its own inputs.
tidy_version=$({ cat "$root/.clang-tidy"; clang-tidy --version; } | sha256sum | cut -d' ' -f1)
clazy_version=$({ cat "$root/.clang-tidy" "$root/.clazy-checks"; clazy-standalone --version; } | sha256sum | cut -d' ' -f1)
every_header=$(find "$root/core" "$root/editor" "$root/check" "$root/ui" "$root/tests" "$root/bench" "$root/fuzz" -name '*.h' -type f | sort)

# Per build: FILE <tab> OBJECT <tab> COMMAND for each of our files in its compile database (CMake writes one
# entry as lines of "directory", "command" and "file"), and OBJECT <tab> the project files it was compiled from,
# as the compiler reported them to ninja.
entries() {
  awk -v ours="^$root/(core|editor|check|ui|tests|bench|fuzz)/" '
    /^ *"command": "/ { command = $0; sub(/^ *"command": "/, "", command); sub(/",$/, "", command) }
    /^ *"file": "/ {
      file = $0; sub(/^ *"file": "/, "", file); sub(/",?$/, "", file)
      object = command; sub(/.* -o /, "", object); sub(/ .*/, "", object)
      if (file ~ ours) print file "\t" object "\t" command
    }' "$1/compile_commands.json"
}
project_includes() {
  ninja -C "$1" -t deps | awk -v ours="^$root/(core|editor|check|ui|tests|bench|fuzz)/" -v root="$root" -v dir="$(cd "$1" && pwd)" '
    /^[^ ].*: #deps / { object = $1; sub(/:$/, "", object); files[object] = ""; next }
    /^    / {
      path = $1; if (path !~ /^\//) path = dir "/" path
      # A header reached through an include root (a link into the sources) is named by its own path.
      if (match(path, /\/include_roots\/[^\/]+\//)) path = root "/" substr(path, RSTART + RLENGTH)
      if (path ~ ours) files[object] = files[object] " " path
    }
    END { for (object in files) print object "\t" files[object] }'
}

# The stamp of TOOL's pass over FILE with exactly these inputs: the files it was compiled from as its build
# recorded them (every project header when the build has not compiled it yet).
stamp_for() {
  local tool=$1 version=$2 file=$3 command=$4 includes=$5 inputs
  if [ -n "$includes" ]; then
    read -r -a inputs <<<"$includes"
  else
    mapfile -t inputs < <(printf '%s\n' "$file" "$every_header")
  fi
  {
    printf '%s\n' "$tool" "$version" "$command" "$file" "${inputs[@]}"
    cat "${inputs[@]}"
  } | sha256sum | sed "s|^\([0-9a-f]*\).*|$stamps/\1|"
}

# The tools read each build's commands from a copy without the precompiled header: clang cannot read gcc's, and
# a file parsed on its own shows that it includes what it uses, which the precompiled header would hide.
declare -A database=()
for build_dir in "$@"; do
  [ -f "$build_dir/compile_commands.json" ] || { echo "No compile database in $build_dir" >&2; exit 2; }
  database[$build_dir]="$stamps/database-$(realpath "$build_dir" | sha256sum | cut -c1-16)"
  mkdir -p "${database[$build_dir]}"
  sed -e 's| -Winvalid-pch -include [^ ]*/cmake_pch\.hxx||' \
    -e 's| -Winvalid-pch -Xclang -include-pch -Xclang [^ ]*/cmake_pch\.hxx\.pch -Xclang -include -Xclang [^ ]*/cmake_pch\.hxx||' \
    "$build_dir/compile_commands.json" >"${database[$build_dir]}/compile_commands.json"
done

declare -A tidy_seen=() clazy_built=() clazy_candidate=()
jobs=()
clazy_builds=()
for build_dir in "$@"; do
  with_clazy=0
  if grep -q '^ZARVIK_CLAZY:BOOL=ON$' "$build_dir/CMakeCache.txt"; then
    with_clazy=1
    clazy_builds+=("$build_dir")
  fi
  declare -A includes=()
  while IFS=$'\t' read -r object files; do
    includes[$object]=$files
  done < <(project_includes "$build_dir")
  while IFS=$'\t' read -r file object command; do
    if [[ "${file#"$root"/}" =~ ^($tidy_folders)/ ]] && [ -z "${tidy_seen[$file]:-}" ]; then
      tidy_seen[$file]=1
      stamp=$(stamp_for clang-tidy "$tidy_version" "$file" "$command" "${includes[$object]:-}")
      [ -f "$stamp" ] || jobs+=(clang-tidy "${database[$build_dir]}" "$file" "$stamp")
    fi
    if ((with_clazy)) && [ -f "$build_dir/$object" ]; then
      clazy_built[$file]=1
    elif [ -z "${clazy_candidate[$file]:-}" ]; then
      clazy_candidate[$file]="${database[$build_dir]}"$'\t'"$command"$'\t'"${includes[$object]:-}"
    fi
  done < <(entries "${database[$build_dir]}")
  unset includes
done
# clazy-standalone only for the files that no build compiled with the plugin.
clazy_files=0
for file in "${!clazy_candidate[@]}"; do
  [ -z "${clazy_built[$file]:-}" ] || continue
  ((++clazy_files))
  IFS=$'\t' read -r database_dir command file_includes <<<"${clazy_candidate[$file]}"
  stamp=$(stamp_for clazy "$clazy_version" "$file" "$command" "$file_includes")
  [ -f "$stamp" ] || jobs+=(clazy "$database_dir" "$file" "$stamp")
done

tidy_jobs=0 clazy_jobs=0
for ((i = 0; i < ${#jobs[@]}; i += 4)); do
  if [ "${jobs[i]}" = clang-tidy ]; then ((++tidy_jobs)); else ((++clazy_jobs)); fi
done
echo "clang-tidy: $tidy_jobs of ${#tidy_seen[@]} files to analyse."
echo "clazy-standalone: $clazy_jobs of the $clazy_files files no build compiled with clazy to analyse."
failed=0

# The plugin's findings, recorded beside the objects the builds have now (a removed source's object may still
# lie about). A header's finding is recorded by every file that includes it, and reported once.
if ((${#clazy_builds[@]})); then
  findings=$(
    for build_dir in "${clazy_builds[@]}"; do
      entries "$build_dir" | while IFS=$'\t' read -r _ object _; do
        if [ -f "$build_dir/$object.clazy" ]; then cat "$build_dir/$object.clazy"; fi
      done
    done | sed "s|^$root/||" | sort -u
  )
  if [ -n "$findings" ]; then
    echo "--- clazy, as the builds compiled (${clazy_builds[*]}):"
    printf '%s\n' "$findings"
    failed=1
  fi
fi

# The largest files first: the analyser's time grows with a file's functions, and a long job started last would
# leave the other workers idle while it ends.
by_size() {
  local i
  for ((i = 0; i < ${#jobs[@]}; i += 4)); do
    printf '%s\t%s\n' "$(stat -c %s "${jobs[i + 2]}")" "$i"
  done | sort -rn | while IFS=$'\t' read -r _ i; do
    printf '%s\0' "${jobs[@]:i:4}"
  done
}
if ((${#jobs[@]})) &&
  ! by_size | xargs -0 -n4 -P "${ZARVIK_ANALYSIS_JOBS:-$(nproc)}" bash "$0" --one; then
  failed=1
fi
if ((failed)); then
  echo "Static analysis: findings above." >&2
  exit 1
fi
echo "Static analysis: no finding."
