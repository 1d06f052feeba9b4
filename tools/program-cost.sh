#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The whole-program cost per frame: each program runs on the X server of DISPLAY
# (tools/with-xvfb.sh gives a private one) alternately with the reference, a minimal Qt 6
# dialog that re-shows a ready image of the same size every 25 ms (bench/reference_dialog):
# reference, program, reference, program, ... reference. For each run: CPU time of the process
# over all its threads (/proc/<pid>/task/*/schedstat), the frames the X server saw the window
# show (bench/frame_counter, from damage events), and CPU per frame. Each program run is given
# as a ratio to the mean of the two reference runs beside it; the figure is the median of those
# ratios, because one run on a shared machine can be a quarter off either way.
#
#   tools/with-xvfb.sh tools/program-cost.sh BUILD [SECONDS [ROUNDS]]
set -euo pipefail

build=${1:?usage: program-cost.sh BUILD [SECONDS [ROUNDS]]}
seconds=${2:-10}
rounds=${3:-3}
settle_seconds=1     # start-up is left out: the measurement starts this long after the window shows
window_timeout=100   # tenths of a second to wait for a window

[ -n "${DISPLAY:-}" ] || { echo "program-cost: no DISPLAY; run it under tools/with-xvfb.sh" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# CPU time of a process in nanoseconds: the run time the scheduler gives each of its threads
# (/proc/<pid>/task/*/schedstat, first field), summed, so Qt's own threads count too.
cpu_ns() {
    local total=0 t ns
    for t in /proc/"$1"/task/*/schedstat; do
        read -r ns _ <"$t" 2>/dev/null || continue
        total=$((total + ns))
    done
    [ -d "/proc/$1" ] || return 1
    echo "$total"
}

# Starts a command and waits for its window; prints "PID WINDOW-ID".
start() {
    local title=$1
    shift
    "$@" >/dev/null 2>&1 &
    local pid=$!
    for _ in $(seq 1 "$window_timeout"); do
        local id
        if id=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -n 1) && [ -n "$id" ]; then
            echo "$pid $id"
            return 0
        fi
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    echo "program-cost: the window \"$title\" did not appear" >&2
    kill "$pid" 2>/dev/null || true
    return 1
}

stop() {
    kill "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}

# The size of a program's drawing area: the black region of its window.
drawing_area_size() {
    local title=$1 binary=$2 pid id
    read -r pid id < <(start "$title" "$binary")
    sleep "$settle_seconds"
    import -window "$id" "$work/window.png"
    stop "$pid"
    convert "$work/window.png" -fill white +opaque '#000000' -negate -trim -format '%w %h\n' info:
}

# Runs one command for the measured time; prints "CPU-MICROSECONDS FRAMES".
measure() {
    local title=$1 pid id
    shift
    read -r pid id < <(start "$title" "$@")
    sleep "$settle_seconds"
    local c0 c1 frames
    c0=$(cpu_ns "$pid")
    frames=$("$build/bin/frame_counter" "$id" "$seconds")
    c1=$(cpu_ns "$pid") || { echo "program-cost: $title ended during the run" >&2; return 1; }
    stop "$pid"
    echo "$(( (c1 - c0) / 1000 )) $frames"
}

for tool in reference_dialog frame_counter boxview wavegrid; do
    [ -x "$build/bin/$tool" ] || { echo "program-cost: $build/bin/$tool is not built" >&2; exit 1; }
done

echo "Whole-program cost per frame on $DISPLAY: ${seconds} s a run, ${rounds} rounds, from ${settle_seconds} s after the window shows."
echo "CPU = run time of every thread of the process (schedstat); frames = what the X server saw the window show."
printf '%-22s %8s %8s %14s %14s\n' "run" "frames" "CPU ms" "CPU/frame ms" "vs reference"

# One run's line: NAME FRAMES CPU-US [RATIO].
row() {
    awk -v n="$1" -v f="$2" -v us="$3" -v r="${4:-}" 'BEGIN {
        printf "%-22s %8d %8.0f %14.3f %14s\n", n, f, us / 1000, (f > 0 ? us / 1000 / f : 0),
               (r == "" ? "" : sprintf("%.2fx", r))
    }'
}

# Each median against its goal is marked, and the goals counted, by tools/mark-goals.sh.
for program in wavegrid:Wavegrid:1.3 boxview:Boxview:1.15; do
    IFS=: read -r name title goal <<<"$program"
    read -r width height < <(drawing_area_size "$title" "$build/bin/$name") ||
        { echo "program-cost: no drawing area found in the window of $title" >&2; exit 1; }
    reference="reference ${width}x${height}"
    read -r ref_us ref_frames < <(measure "Reference dialog" "$build/bin/reference_dialog" "$width" "$height")
    row "$reference" "$ref_frames" "$ref_us"
    ratios=()
    for _ in $(seq 1 "$rounds"); do
        read -r p_us p_frames < <(measure "$title" "$build/bin/$name")
        read -r next_us next_frames < <(measure "Reference dialog" "$build/bin/reference_dialog" "$width" "$height")
        ratio=$(awk -v pu="$p_us" -v pf="$p_frames" -v au="$ref_us" -v af="$ref_frames" \
            -v bu="$next_us" -v bf="$next_frames" 'BEGIN {
                ref = (af > 0 && bf > 0) ? (au / af + bu / bf) / 2 : 0
                printf "%.4f", (ref > 0 && pf > 0) ? (pu / pf) / ref : 0
            }')
        ratios+=("$ratio")
        row "$name" "$p_frames" "$p_us" "$ratio"
        row "$reference" "$next_frames" "$next_us"
        ref_us=$next_us
        ref_frames=$next_frames
    done
    median=$(printf '%s\n' "${ratios[@]}" | sort -g | awk '{ v[NR] = $1 } END {
        printf "%.2f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }')
    echo "ratio: $name CPU per frame / reference = $median, the median of $rounds rounds (goal: at most $goal)"
done | "$(dirname "${BASH_SOURCE[0]}")/mark-goals.sh"
