#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# tools/mark-goals.sh over goal lines in the forms the benchmarks and tools/program-cost.sh
# print them: each missed goal is marked, each met one and every other line is left as it is,
# and the last line counts them.
set -uo pipefail
mark="$(dirname "$0")/../mark-goals.sh"

# INPUT|the line it must come out as
cases=(
    "ratio: QPainter / raster = 25.10 (goal: at least 20)|ratio: QPainter / raster = 25.10 (goal: at least 20)"
    "ratio: QPainter / raster = 19.99 (goal: at least 20)|MISSED ratio: QPainter / raster = 19.99 (goal: at least 20)"
    "ratio: frame / memcpy = 3.00 (goal: at most 3)|ratio: frame / memcpy = 3.00 (goal: at most 3)"
    "ratio: frame / memcpy = 3.40 (goal: at most 3)|MISSED ratio: frame / memcpy = 3.40 (goal: at most 3)"
    "ratio BM_Project / BM_PlainFloatReference = 2.10 (goal <= 2)|MISSED ratio BM_Project / BM_PlainFloatReference = 2.10 (goal <= 2)"
    "ratio: uncached / ours = 1.00 (above 1: the caches pay)|MISSED ratio: uncached / ours = 1.00 (above 1: the caches pay)"
    "ratio: uncached / ours = 4.20 (above 1: the caches pay)|ratio: uncached / ours = 4.20 (above 1: the caches pay)"
    "ratio: wavegrid CPU per frame / reference = 1.45, the median of 3 rounds (goal: at most 1.3)|MISSED ratio: wavegrid CPU per frame / reference = 1.45, the median of 3 rounds (goal: at most 1.3)"
    "ratio: boxview CPU per frame / same-picture reference = 0.55 (range 0.50-0.71, goal: at most 0.6)|ratio: boxview CPU per frame / same-picture reference = 0.55 (range 0.50-0.71, goal: at most 0.6)"
    "ratio: wavegrid CPU per frame / same-picture reference = 0.95 (range 0.70-1.10, goal: at most 0.8)|MISSED ratio: wavegrid CPU per frame / same-picture reference = 0.95 (range 0.70-1.10, goal: at most 0.8)"
    "ratio: wavegrid CPU per frame / image-only floor = 2.10 (range 1.90-2.40; the floor has no goal)|ratio: wavegrid CPU per frame / image-only floor = 2.10 (range 1.90-2.40; the floor has no goal)"
    "threads: wavegrid beyond the same-picture reference = 1, 5 against 4, the floor 4 (goal: at most 0)|MISSED threads: wavegrid beyond the same-picture reference = 1, 5 against 4, the floor 4 (goal: at most 0)"
    "wake-ups per frame: wavegrid main thread = 0.99, same-picture reference 2.00, the floor 2.01 (range 0.98-1.00, goal: at most 1)|wake-ups per frame: wavegrid main thread = 0.99, same-picture reference 2.00, the floor 2.01 (range 0.98-1.00, goal: at most 1)"
    "wake-ups per frame: boxview main thread = 1.01, same-picture reference 2.00, the floor 2.01 (range 0.99-1.02, goal: at most 1)|MISSED wake-ups per frame: boxview main thread = 1.01, same-picture reference 2.00, the floor 2.01 (range 0.99-1.02, goal: at most 1)"
    "wake-ups per frame: wavegrid QXcbEventQueue / same-picture reference = 1.00, 1.00 against 1.00, the floor 1.00 (range 0.99-1.01, goal: at most 1)|wake-ups per frame: wavegrid QXcbEventQueue / same-picture reference = 1.00, 1.00 against 1.00, the floor 1.00 (range 0.99-1.01, goal: at most 1)"
    "wake-ups per frame, the other threads together: wavegrid 0.05, same-picture reference 0.01, the floor 0.01 (no goal)|wake-ups per frame, the other threads together: wavegrid 0.05, same-picture reference 0.01, the floor 0.01 (no goal)"
    "heap allocations per frame: 0.00 (goal: none beyond the surface's bitmap)|heap allocations per frame: 0.00 (goal: none beyond the surface's bitmap)"
    "BM_Project        4528 ns         3686 ns         3951|BM_Project        4528 ns         3686 ns         3951"
)
failed=0
input=""
expected=""
for c in "${cases[@]}"; do
    input+="${c%%|*}"$'\n'
    expected+="${c#*|}"$'\n'
done
expected+="goals: 6 of 14 met; MISSED: ratio: QPainter / raster; ratio: frame / memcpy; ratio BM_Project / BM_PlainFloatReference; ratio: uncached / ours; ratio: wavegrid CPU per frame / reference; ratio: wavegrid CPU per frame / same-picture reference; threads: wavegrid beyond the same-picture reference; wake-ups per frame: boxview main thread"$'\n'
actual=$(printf '%s' "$input" | "$mark")$'\n'
if [ "$actual" != "$expected" ]; then
    diff <(printf '%s' "$expected") <(printf '%s' "$actual") >&2
    failed=1
fi
# Every goal met: one line that says so.
met=$(printf 'ratio: a / b = 1.00 (goal: at most 2)\n' | "$mark" | tail -n 1)
[ "$met" = "goals: all 1 met" ] || { echo "all met: $met" >&2; failed=1; }
# No goal at all: no count either.
none=$(printf 'BM_x 1 ns\n' | "$mark")
[ "$none" = "BM_x 1 ns" ] || { echo "no goals: $none" >&2; failed=1; }
[ "$failed" -eq 0 ] && echo "mark-goals: ${#cases[@]} lines marked as expected"
exit "$failed"
