#!/usr/bin/env bash
# The whole-program cost per frame: each program runs on the X server of DISPLAY
# (tools/with-xvfb.sh gives a private one) between two runs of the reference, a minimal Qt 6
# dialog that re-shows a ready image of the same size every 25 ms (bench/reference_dialog). For
# each run: CPU time of the process over all its threads (/proc/<pid>/task/*/schedstat),
# the frames the X server saw the window show (bench/frame_counter, from damage events), and
# CPU per frame; the program's figure is given as a ratio to the mean of its two references.
#
#   tools/with-xvfb.sh tools/program-cost.sh BUILD [SECONDS]
set -euo pipefail

build=${1:?usage: program-cost.sh BUILD [SECONDS]}
seconds=${2:-20}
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

# Runs one command for the measured time; prints "CPU-MS FRAMES".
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
    echo "$(( (c1 - c0) / 1000000 )) $frames"
}

for tool in reference_dialog frame_counter boxview wavegrid; do
    [ -x "$build/bin/$tool" ] || { echo "program-cost: $build/bin/$tool is not built" >&2; exit 1; }
done

echo "Whole-program cost per frame on $DISPLAY: ${seconds} s a run, from ${settle_seconds} s after the window shows."
echo "CPU = run time of every thread of the process (schedstat); frames = what the X server saw the window show."
printf '%-22s %8s %8s %14s %14s\n' "run" "frames" "CPU ms" "CPU/frame ms" "vs reference"
for program in wavegrid:Wavegrid boxview:Boxview; do
    name=${program%%:*}
    title=${program#*:}
    read -r width height < <(drawing_area_size "$title" "$build/bin/$name")
    read -r r1_ms r1_frames < <(measure "Reference dialog" "$build/bin/reference_dialog" "$width" "$height")
    read -r p_ms p_frames < <(measure "$title" "$build/bin/$name")
    read -r r2_ms r2_frames < <(measure "Reference dialog" "$build/bin/reference_dialog" "$width" "$height")
    awk -v n="$name" -v w="$width" -v h="$height" \
        -v r1m="$r1_ms" -v r1f="$r1_frames" -v pm="$p_ms" -v pf="$p_frames" -v r2m="$r2_ms" -v r2f="$r2_frames" '
        function per(ms, f) { return f > 0 ? ms / f : 0 }
        BEGIN {
            ref = (per(r1m, r1f) + per(r2m, r2f)) / 2
            printf "%-22s %8d %8d %14.3f %14s\n", "reference " w "x" h, r1f, r1m, per(r1m, r1f), ""
            printf "%-22s %8d %8d %14.3f %13.2fx\n", n, pf, pm, per(pm, pf), (ref > 0 ? per(pm, pf) / ref : 0)
            printf "%-22s %8d %8d %14.3f %14s\n", "reference " w "x" h, r2f, r2m, per(r2m, r2f), ""
        }'
done
