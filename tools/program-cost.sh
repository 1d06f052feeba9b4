#!/usr/bin/env bash
# The whole-program cost: runs each program on the X server of DISPLAY (tools/with-xvfb.sh gives
# one) for a while and reports the share of one core it used, (utime + stime) from
# /proc/<pid>/stat over the wall time, beside the share of the reference in the same run: a
# dialog of the same size whose 25 ms frame timer does nothing (bench/idle_dialog).
#
#   tools/with-xvfb.sh tools/program-cost.sh BUILD [SECONDS]
set -euo pipefail

build=${1:?usage: program-cost.sh BUILD [SECONDS]}
seconds=${2:-10}
settle_seconds=1     # start-up is left out: the measurement starts this long after the window shows
window_timeout=100   # tenths of a second to wait for a window

[ -n "${DISPLAY:-}" ] || { echo "program-cost: no DISPLAY; run it under tools/with-xvfb.sh" >&2; exit 1; }
clock_ticks=$(getconf CLK_TCK)

# The X server's process, from its lock file, so its share is shown too; empty when unknown.
xserver_pid=""
display_number=${DISPLAY#*:}
display_number=${display_number%%.*}
if [ -r "/tmp/.X$display_number-lock" ]; then
    xserver_pid=$(tr -d ' \n' <"/tmp/.X$display_number-lock")
    [ -r "/proc/$xserver_pid/stat" ] || xserver_pid=""
fi

# utime + stime of a process in clock ticks (fields 14 and 15, counted after the command name,
# which may hold spaces).
cpu_ticks() {
    local stat
    stat=$(cat "/proc/$1/stat") || return 1
    stat=${stat##*) }
    awk '{ print $12 + $13 }' <<<"$stat"
}

now_ns() { date +%s%N; }

# Runs one program for the measured time; prints its share and the X server's, in percent.
measure() {
    local binary=$1 title=$2
    [ -x "$binary" ] || { echo "program-cost: $binary is not built" >&2; return 1; }
    "$binary" >/dev/null 2>&1 &
    local pid=$!
    local found=""
    for _ in $(seq 1 "$window_timeout"); do
        if xdotool search --onlyvisible --name "^$title\$" >/dev/null 2>&1; then found=1; break; fi
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if [ -z "$found" ]; then
        echo "program-cost: the window \"$title\" did not appear" >&2
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        return 1
    fi
    sleep "$settle_seconds"

    local t0 c0 x0=0 t1 c1 x1=0
    t0=$(now_ns); c0=$(cpu_ticks "$pid")
    [ -n "$xserver_pid" ] && x0=$(cpu_ticks "$xserver_pid")
    sleep "$seconds"
    t1=$(now_ns); c1=$(cpu_ticks "$pid") || { echo "program-cost: $title ended during the run" >&2; return 1; }
    [ -n "$xserver_pid" ] && x1=$(cpu_ticks "$xserver_pid")

    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    awk -v c="$((c1 - c0))" -v x="$((x1 - x0))" -v ns="$((t1 - t0))" -v hz="$clock_ticks" \
        'BEGIN { wall = ns / 1e9; printf "%.3f %.3f %d\n", 100 * c / hz / wall, 100 * x / hz / wall, 1000 * c / hz }'
}

echo "Whole-program cost on $DISPLAY: ${seconds} s each, from ${settle_seconds} s after the window shows."
echo "Share of one core = (utime + stime) / wall time; reference: bench/idle_dialog, the same dialog"
echo "with a 25 ms timer that does nothing. The X server's share over the same time is beside it."
awk -v hz="$clock_ticks" -v s="$seconds" \
    'BEGIN { printf "Resolution: one clock tick, %.0f ms, or %.2f%% of a core over %d s.\n", 1000 / hz, 100 / hz / s, s }'
result=$(measure "$build/bin/idle_dialog" "Idle dialog")
read -r ref_share ref_x ref_ms <<<"$result"
printf '%-24s %10s %10s %12s %14s\n' "program" "share" "CPU ms" "X server" "vs reference"
printf '%-24s %9.2f%% %10d %11.2f%% %14s\n' "idle_dialog (reference)" "$ref_share" "$ref_ms" "$ref_x" "1.0x"
for program in boxview:Boxview wavegrid:Wavegrid; do
    name=${program%%:*}
    title=${program#*:}
    result=$(measure "$build/bin/$name" "$title")
    read -r share x ms <<<"$result"
    ratio=$(awk -v a="$share" -v b="$ref_share" 'BEGIN { if (b > 0) printf "%.1fx", a / b; else print "n/a" }')
    printf '%-24s %9.2f%% %10d %11.2f%% %14s\n' "$name" "$share" "$ms" "$x" "$ratio"
done
