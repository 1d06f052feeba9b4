#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs clang-tidy (the checks of the root .clang-tidy) over every source file of the library, the
# shell, the programs, the tools, the examples and their tests that the build compiles, side by
# side, and fails printing every finding. Headers are checked through the files that include them.
# Usage: tools/check-tidy.sh [source-dir] [build-dir]   (defaults: the tree, its build/)
set -euo pipefail

root=$(cd "${1:-$(dirname "${BASH_SOURCE[0]}")/..}" && pwd)
build=$(cd "${2:-$root/build}" && pwd)
jobs=${JOBS:-$(nproc)}

if ! command -v clang-tidy >/dev/null; then
    echo "check-tidy: clang-tidy is missing (tools/install-deps.sh installs it)" >&2
    exit 1
fi
if [ ! -f "$build/compile_commands.json" ]; then
    echo "check-tidy: no compile_commands.json in $build" >&2
    exit 1
fi

# Our folders only: what Qt's moc or CMake generate (under the build folder or *_autogen) is not
# ours to lint, even where a build folder inside the tree repeats a folder's name.
folders=(sceneview shell wavegrid boxview tools e2e soak bench packaging examples)
mapfile -t files < <(python3 - "$build/compile_commands.json" "$root" "${folders[@]}" <<'EOF'
import json, sys
root = sys.argv[2]
folders = sys.argv[3:]
files = set()
for entry in json.load(open(sys.argv[1])):
    path = entry["file"]
    if not path.startswith("/"):
        path = entry["directory"] + "/" + path
    if any(path.startswith(f"{root}/{folder}/") for folder in folders) and \
            "_autogen/" not in path and "/moc_" not in path:
        files.add(path)
print("\n".join(sorted(files)))
EOF
)
if [ ${#files[@]} -eq 0 ]; then
    echo "check-tidy: no source files of the tree in $build/compile_commands.json" >&2
    exit 1
fi

root_pattern=$(printf '%s' "$root" | sed 's/[][\\.*^$+?(){}|]/\\&/g')
header_filter="^$root_pattern/($(IFS='|'; echo "${folders[*]}"))/"

out=$(mktemp -d "${TMPDIR:-/tmp}/check-tidy.XXXXXX")
trap 'rm -rf "$out"' EXIT
export build out header_filter

# One log a file, so that findings of files checked side by side do not interleave. The build's
# own compiler is g++: clang must not stop at a warning option only g++ knows.
tidy_one() {
    local log
    log="$out/$(printf '%s' "$1" | tr '/' '_').log"
    if ! clang-tidy -p "$build" --quiet --header-filter="$header_filter" \
        --extra-arg=-Wno-unknown-warning-option "$1" >"$log" 2>&1; then
        printf '%s\n' "$log" >>"$out/failed"
    fi
}
export -f tidy_one

start=$SECONDS
# shellcheck disable=SC2016 # the quoted $1 is the inner shell's
printf '%s\0' "${files[@]}" | xargs -0 -n 1 -P "$jobs" bash -c 'tidy_one "$1"' _
logs=$(find "$out" -name '*.log' | wc -l)
if [ "$logs" -ne ${#files[@]} ]; then
    echo "check-tidy: clang-tidy ran on $logs of ${#files[@]} files" >&2
    exit 1
fi

if [ -s "$out/failed" ]; then
    mapfile -t failed < <(sort "$out/failed")
    # Each finding once (one in a header comes with every file that includes it), without the
    # count lines clang prints for every file.
    grep -hvE '^[0-9]+ (warning|error)s? generated\.$|^Suppressed [0-9]+ warnings' "${failed[@]}" |
        awk '/^[^ ]+:[0-9]+:[0-9]+: (error|warning|note): / && !/: note: / {
                 if (block != "" && !(block in seen)) { seen[block] = 1; printf "%s", block }
                 block = ""
             }
             { block = block $0 "\n" }
             END { if (block != "" && !(block in seen)) printf "%s", block }'
    echo "check-tidy: findings in ${#failed[@]} of ${#files[@]} files" >&2
    exit 1
fi
echo "check-tidy: ${#files[@]} files, no findings ($((SECONDS - start)) s, $jobs jobs)"
