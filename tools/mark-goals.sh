#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Copies benchmark output through, marking each figure that misses its goal: a line such as
# "ratio: X / Y = 1.62 (goal: at most 1.5)" gets "MISSED " in front. The goals it reads are
# "at least N", "at most N", "<= N", ">= N", "above N" and "below N", after "goal" anywhere in
# the parenthesis ("(range 1.4-1.8, goal: at most 1.5)") or right after it; other lines pass
# unchanged. At the end one line tells how many goals
# were met and names those missed.
#
#   BENCHMARK | tools/mark-goals.sh
set -uo pipefail
goal='= *(-?[0-9]+(\.[0-9]+)?)[^(]*\(([^)]*goal:? *)?(at least|at most|<=|>=|above|below) *(-?[0-9]+(\.[0-9]+)?)'
met=0
missed=()
while IFS= read -r line; do
    if [[ $line =~ $goal ]]; then
        value=${BASH_REMATCH[1]} relation=${BASH_REMATCH[4]} bound=${BASH_REMATCH[5]}
        if awk -v v="$value" -v r="$relation" -v b="$bound" 'BEGIN {
                if (r == "at least" || r == ">=") ok = v >= b
                else if (r == "at most" || r == "<=") ok = v <= b
                else if (r == "above") ok = v > b
                else ok = v < b
                exit !ok }'; then
            met=$((met + 1))
        else
            missed+=("${line%% = *}")
            line="MISSED $line"
        fi
    fi
    printf '%s\n' "$line"
done
total=$((met + ${#missed[@]}))
[ "$total" -gt 0 ] || exit 0
if [ ${#missed[@]} -eq 0 ]; then
    echo "goals: all $total met"
else
    printf 'goals: %d of %d met; MISSED: ' "$met" "$total"
    (IFS=';'; printf '%s\n' "${missed[*]}" | sed 's/;/; /g')
fi
