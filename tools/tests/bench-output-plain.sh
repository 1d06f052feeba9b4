#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# `make bench` into a file: tools/run-benchmarks.sh with one short benchmark of each program
# must write their tables, and no colour code, whatever TERM says.
set -euo pipefail
build=$1
tools=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# One quick benchmark from each of them.
filter='^(FrameMemcpy|BM_PlainFloatReference|PlainReferenceStill)$'
TERM=xterm-256color "$tools/run-benchmarks.sh" "$build" --benchmark_filter="$filter" \
    --benchmark_min_time=0.01 >"$work/bench.log" 2>"$work/bench.err"
escapes=$(grep -c $'\e' "$work/bench.log" || true)
if [ "$escapes" -ne 0 ]; then
    echo "$escapes lines with colour codes in the redirected output:" >&2
    grep $'\e' "$work/bench.log" | cat -v >&2
    exit 1
fi
for b in "$build"/bin/*_bench; do
    grep -qx "== $(basename "$b")" "$work/bench.log" || { echo "no output of $(basename "$b")" >&2; exit 1; }
done
rows=$(grep -cE '^(FrameMemcpy|BM_PlainFloatReference|PlainReferenceStill) ' "$work/bench.log" || true)
[ "$rows" -ge 3 ] || { echo "only $rows benchmark rows:" >&2; cat "$work/bench.log" >&2; exit 1; }
echo "run-benchmarks.sh wrote $rows benchmark rows and no colour code"
