#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The snapshot tool's options: a bad value or output name gives one line that names it and a
# non-zero exit, and writes nothing; the values it takes give a picture, and --view one that
# differs from the starting view. No display needed.
set -euo pipefail
build=$1
tools=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=../runtime-dir.sh
. "$tools/runtime-dir.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"; remove_private_runtime_dir' EXIT
ensure_runtime_dir
snapshot=$(cd "$build" && pwd)/bin/snapshot

# Each bad case: the arguments after the program's name, and a word its one line must hold.
bad=(
    "out.png --view 30,-20|--view"
    "out.png --view 30,-20,0,5|--view"
    "out.png --view a,b,c|--view"
    "out.png --view 1,nan,0|--view"
    "out.png --view 1,,0|--view"
    "out.png --view|--view"
    "out.png --depth-cue=1.5|--depth-cue"
    "out.png --depth-cue=-0.1|--depth-cue"
    "out.png --depth-cue=|--depth-cue"
    "out.png --depth-cue=0,4|--depth-cue"
    "out.jpg|out.jpg"
    "out|.svg"
    "boxview:out.png --hidden-lines|Boxview"
    "boxview:out.svg --depth-cue|Boxview"
)
for c in "${bad[@]}"; do
    args=${c%|*} word=${c#*|} program=wavegrid
    case "$args" in boxview:*) program=boxview args=${args#boxview:} ;; esac
    status=0
    # shellcheck disable=SC2086  # the arguments are words
    (cd "$work" && "$snapshot" "$program" $args) >"$work/stdout" 2>"$work/stderr" || status=$?
    lines=$(wc -l <"$work/stderr")
    [ "$status" -ne 0 ] || { echo "'$args' was taken" >&2; exit 1; }
    [ "$lines" -eq 1 ] || { echo "'$args' gave $lines lines: $(cat "$work/stderr")" >&2; exit 1; }
    grep -qF -- "$word" "$work/stderr" || { echo "'$args': $(cat "$work/stderr")" >&2; exit 1; }
    for written in "$work"/*; do
        case "${written##*/}" in
            stdout | stderr) ;;
            *) echo "'$args' wrote ${written##*/}" >&2; exit 1 ;;
        esac
    done
    echo "'$args': $(cat "$work/stderr")"
done

# A file that cannot be written: one line that names it.
for out in "$work/no-such-folder/a.png" "$work/no-such-folder/a.svg" "$work/no-such-folder/a.pdf"; do
    status=0
    "$snapshot" wavegrid "$out" >/dev/null 2>"$work/stderr" || status=$?
    [ "$status" -ne 0 ] || { echo "$out: no failure" >&2; exit 1; }
    if [ "$(wc -l <"$work/stderr")" -ne 1 ] || ! grep -qF "cannot write $out: " "$work/stderr"; then
        echo "$out: $(cat "$work/stderr")" >&2
        exit 1
    fi
done

# The values it takes.
"$snapshot" wavegrid "$work/start.png"
"$snapshot" wavegrid "$work/view.png" --view 30,-20,0
"$snapshot" wavegrid "$work/same.png" --view 45,10,0  # the starting view, given
"$snapshot" wavegrid "$work/hidden.png" --hidden-lines
"$snapshot" wavegrid "$work/cue.png" --depth-cue
"$snapshot" wavegrid "$work/cue40.png" --depth-cue=0.4
"$snapshot" wavegrid "$work/cue25.png" --depth-cue=0.25
"$snapshot" wavegrid "$work/cue1.png" --depth-cue=1
for f in start view same hidden cue cue40 cue25 cue1; do
    [ -s "$work/$f.png" ] || { echo "no $f.png" >&2; exit 1; }
done
for changed in view hidden cue cue25; do
    cmp -s "$work/start.png" "$work/$changed.png" && { echo "$changed.png is the starting picture" >&2; exit 1; }
done
cmp -s "$work/cue.png" "$work/cue25.png" && { echo "--depth-cue=0.25 is the default's picture" >&2; exit 1; }
cmp "$work/cue.png" "$work/cue40.png" || { echo "--depth-cue is not --depth-cue=0.4" >&2; exit 1; }
cmp "$work/start.png" "$work/cue1.png" || { echo "--depth-cue=1 fades something" >&2; exit 1; }
cmp "$work/start.png" "$work/same.png" || { echo "--view 45,10,0 is not the starting view" >&2; exit 1; }
echo "the options are taken, and bad ones refused in one line"
