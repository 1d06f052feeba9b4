#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a program's dialog for a number of frames under valgrind's memcheck and fails when memcheck
# reports a definitely lost block, or a memory error, with our code on its stack. Leaks and errors
# wholly inside the system's libraries (Qt, fontconfig, glib, libc) count in the summary it prints
# but do not fail.
#
#   soak/memcheck.sh DRIVER SOURCE_ROOT boxview|wavegrid FRAMES
set -uo pipefail

if [ $# -ne 4 ]; then
    echo "usage: $0 DRIVER SOURCE_ROOT boxview|wavegrid FRAMES" >&2
    exit 2
fi
driver=$(realpath "$1")
root=$(realpath "$2")
program=$3
frames=$4
here=$(dirname "$(realpath "$0")")
command -v valgrind >/dev/null || { echo "memcheck: valgrind is not installed" >&2; exit 1; }

log=$(mktemp "${TMPDIR:-/tmp}/memcheck-$program-XXXXXX.log")
trap 'rm -f "$log"' EXIT

suppressions=()
[ -f "$here/memcheck.supp" ] && suppressions=(--suppressions="$here/memcheck.supp")

start=$(date +%s.%N)
# Only definite leaks are listed; full paths, so frames in our sources can be told apart.
valgrind --tool=memcheck --leak-check=full --show-leak-kinds=definite \
    --errors-for-leak-kinds=definite --num-callers=40 --fullpath-after= \
    "${suppressions[@]}" --log-file="$log" "$driver" "$program" "$frames"
status=$?
end=$(date +%s.%N)

# Every record with a stack is a definite leak or an error. It is ours when a frame lies in our
# binary or in our sources.
ours=$(awk -v driver="$driver" -v root="$root/" '
    function flush() {
        if (record != "" && mine) { print record; count++ }
        record = ""; mine = 0
    }
    {
        line = $0
        sub(/^==[0-9]+== ?/, "", line)
        if (line == "") { flush(); next }
        record = record line "\n"
        if (index(line, "(in " driver ")") || index(line, "(" root) || index(line, "(in " root)) mine = 1
    }
    END { flush(); if (count == 0) exit 1 }
' "$log")
found=$?

summary=$(grep -E "definitely lost:|ERROR SUMMARY:" "$log" | sed -E 's/^==[0-9]+== *//')
awk -v p="$program" -v f="$frames" -v s="$start" -v e="$end" \
    'BEGIN { printf "memcheck %s, %s frames: %.1f s under valgrind\n", p, f, e - s }'
echo "$summary"

if [ "$found" -eq 0 ]; then
    echo "memcheck: definite leaks or errors with our code on the stack:" >&2
    echo "$ours" >&2
    exit 1
fi
if [ "$status" -ne 0 ]; then
    echo "memcheck: the driver ended with status $status" >&2
    tail -n 30 "$log" >&2
    exit 1
fi
exit 0
