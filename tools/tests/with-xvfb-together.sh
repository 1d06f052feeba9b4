#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Several tools/with-xvfb.sh runs started at the same moment: each must get an X server of its
# own, there for the whole of its command. Each command asks its server twice, the second time
# after runs that end sooner have stopped theirs, so two runs sharing one server fail.
set -uo pipefail
tools=$(cd "$(dirname "$0")/.." && pwd)
readonly runs=6
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One run's command: the display it got, if its server answers before and after the wait. Its
# variables are the inner shell's.
# shellcheck disable=SC2016
probe='xdpyinfo >/dev/null 2>&1 || { echo "no server on $DISPLAY at the start" >&2; exit 1; }
sleep "$1"
xdpyinfo >/dev/null 2>&1 || { echo "the server of $DISPLAY went away during the run" >&2; exit 1; }
echo "$DISPLAY"'

pids=()
for i in $(seq 1 "$runs"); do
    "$tools/with-xvfb.sh" bash -c "$probe" probe "0.$((i * 3))" >"$work/$i.out" 2>"$work/$i.err" &
    pids+=($!)
done
failed=0
for i in $(seq 1 "$runs"); do
    if ! wait "${pids[$((i - 1))]}"; then
        echo "run $i failed: $(cat "$work/$i.err")" >&2
        failed=1
    fi
done
displays=$(cat "$work"/*.out | sort | tr '\n' ' ')
distinct=$(cat "$work"/*.out | sort -u | grep -c .)
if [ "$distinct" -ne "$runs" ]; then
    echo "$runs runs got $distinct distinct displays: $displays" >&2
    failed=1
fi
[ "$failed" -eq 0 ] && echo "$runs runs started together got displays $displays"
exit "$failed"
