#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The whole-program cost per frame: each program runs on the X server of DISPLAY
# (tools/with-xvfb.sh gives a private one) alternately with two references, minimal Qt 6
# dialogs whose drawing area is the program's own drawing area's size and which show a frame
# every 25 ms on a precise timer (bench/reference_dialog):
#   - the same-picture reference draws the program's picture each frame (fill, the hint, the
#     wave or the box, a bare Bresenham into the image, the texts with drawText), then drawImage;
#   - the floor re-shows a ready image: what showing a frame alone costs.
# Each round runs same-picture reference, floor, program; a last same-picture reference and
# floor close the series. For each run: the frames the X server saw the window show
# (bench/frame_counter, from damage events), the CPU time of the process over all its threads
# (/proc/<pid>/task/*/schedstat), CPU per frame, and the threads and resident memory after the
# settle time. Each program run is compared with the mean of the two runs of each reference
# beside it; the figures are the median and range of those per-round ratios, because one run
# on a shared machine can be a quarter off either way.
#
#   tools/with-xvfb.sh tools/program-cost.sh BUILD [SECONDS [ROUNDS]]   (5 s, 5 rounds)
set -euo pipefail

build=${1:?usage: program-cost.sh BUILD [SECONDS [ROUNDS]]}
seconds=${2:-5}
rounds=${3:-5}
settle_seconds=1     # start-up is left out: the measurement starts this long after the window shows
window_timeout=100   # tenths of a second to wait for a window
stop_timeout=50      # tenths of a second for a stopped program to end before it is killed
reference_title="Reference dialog"
tools=$(dirname "${BASH_SOURCE[0]}")
# shellcheck source=drawing-area.sh
. "$tools/drawing-area.sh"

[[ $seconds =~ ^[0-9]+(\.[0-9]+)?$ ]] || { echo "program-cost: SECONDS must be a number" >&2; exit 2; }
[[ $rounds =~ ^[1-9][0-9]*$ ]] || { echo "program-cost: ROUNDS must be a whole number above 0" >&2; exit 2; }
[ -n "${DISPLAY:-}" ] || { echo "program-cost: no DISPLAY; run it under tools/with-xvfb.sh" >&2; exit 1; }
for tool in reference_dialog frame_counter boxview wavegrid; do
    [ -x "$build/bin/$tool" ] || { echo "program-cost: $build/bin/$tool is not built" >&2; exit 1; }
done
for tool in xdotool import convert; do
    command -v "$tool" >/dev/null ||
        { echo "program-cost: $tool is missing (tools/install-deps.sh installs it)" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pid=""      # the program started last, until it is stopped
window=""   # its window
run=()      # what measure measured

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

# Wake-ups of each thread of a process, one thread a line: "TID SWITCHES NAME", its voluntary
# context switches (/proc/<pid>/task/*/status), each a time the thread slept and was woken. The
# involuntary ones are left out: they count the other work of a loaded machine, not the
# program's. A thread that ends while it is read is left out.
switches() {
    cat /proc/"$1"/task/*/status 2>/dev/null | awk '
        $1 == "Name:" { name = $0; sub(/^Name:[ \t]*/, "", name) }
        $1 == "Pid:" { tid = $2 }
        $1 == "voluntary_ctxt_switches:" { print tid, $2, name }'
}

# Wake-ups of PID between two lists from switches: "MAIN XCB OTHERS", the main thread, Qt's
# X event reader thread (QXcbEventQueue) and the other threads summed. A thread that started in
# between counts from 0.
#   wakeups PID BEFORE AFTER
wakeups() {
    awk -v pid="$1" '
        FNR == NR { before[$1] = $2; next }
        {
            d = $2 - before[$1]
            name = $0
            sub(/^[^ ]+ [^ ]+ /, "", name)
            if ($1 == pid) main += d
            else if (name == "QXcbEventQueue") xcb += d
            else others += d
        }
        END { print main + 0, xcb + 0, others + 0 }' "$2" "$3"
}

# Starts a command and waits for its window "TITLE": sets pid and window.
start() {
    local title=$1
    shift
    "$@" >/dev/null 2>&1 &
    pid=$!
    window=""
    for _ in $(seq 1 "$window_timeout"); do
        window=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -n 1) || true
        [ -n "$window" ] && return 0
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    echo "program-cost: the window \"$title\" did not appear" >&2
    return 1
}

# Ends the started program and waits until it is gone, so no run overlaps the next.
stop() {
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 1 "$stop_timeout"); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    pid=""
}

# Runs one command for the measured time; sets run to (CPU-MICROSECONDS FRAMES THREADS RSS-KB
# MAIN XCB OTHERS), threads and resident memory read once the settle time is over, the last three
# the wake-ups of the measured time (wakeups). The CPU and the wake-ups are read just before the
# frame counter starts and just after it ends: some 4 ms more than the frames' time, a
# thousandth of a 5 s run.
measure() {
    local title=$1
    shift
    start "$title" "$@"
    sleep "$settle_seconds"
    local tasks rss c0 c1 frames main xcb others
    tasks=(/proc/"$pid"/task/*)
    rss=$(awk '$1 == "VmRSS:" { print $2 }' "/proc/$pid/status")
    c0=$(cpu_ns "$pid")
    switches "$pid" >"$work/switches-before"
    frames=$("$build/bin/frame_counter" "$window" "$seconds")
    c1=$(cpu_ns "$pid") || { echo "program-cost: $title ended during the run" >&2; return 1; }
    switches "$pid" >"$work/switches-after"
    read -r main xcb others < <(wakeups "$pid" "$work/switches-before" "$work/switches-after")
    stop
    run=("$(((c1 - c0) / 1000))" "$frames" "${#tasks[@]}" "$rss" "$main" "$xcb" "$others")
}

# Median, minimum and maximum of numbers, one a line: "MEDIAN MIN MAX".
summary() {
    sort -g | awk '{ v[NR] = $1 } END {
        m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
        print m, v[1], v[NR] }'
}

# One figure of each run of KIND, per frame: the field FIELD of $work/runs over its frames.
#   per_frame KIND FIELD
per_frame() {
    awk -v k="$1" -v c="$2" '$1 == k { print ($4 > 0 ? $c / $4 : 0) }' "$work/runs"
}

# The rounds' ratios of the program's FIELD per frame to the mean of the two runs of REFERENCE
# (same or floor) beside it, summed up: "MEDIAN MIN MAX".
#   round_ratios REFERENCE FIELD
round_ratios() {
    awk -v r="$1" -v c="$2" '
        { v = $4 > 0 ? $c / $4 : 0 }
        $1 == r { ref[$2] = v }
        $1 == "program" { prog[$2] = v }
        END {
            for (i in prog) {
                mean = (ref[i] + ref[i + 1]) / 2
                if (mean > 0) print prog[i] / mean
            }
        }' "$work/runs" | summary
}

# Measures one run of KIND (same, floor or program) in ROUND; prints its line as NAME and keeps
# it in $work/runs.
#   run_once KIND ROUND NAME TITLE COMMAND...
run_once() {
    local kind=$1 round=$2 label=$3
    shift 3
    measure "$@"
    row "$label" "${run[@]}"
    echo "$kind $round ${run[*]}" >>"$work/runs"
}

# One run's line: NAME CPU-US FRAMES THREADS RSS-KB MAIN XCB OTHERS, the wake-ups a frame.
row() {
    awk -v n="$1" -v us="$2" -v f="$3" -v t="$4" -v kb="$5" -v m="$6" -v x="$7" -v o="$8" \
        -v s="$seconds" 'BEGIN {
        g = f > 0 ? f : 1
        printf "%-26s %7d %8.1f %8.0f %13.3f %8d %8.1f %6.2f %14.2f %6.2f\n", n, f, f / s, us / 1000,
               (f > 0 ? us / 1000 / f : 0), t, kb / 1024, m / g, x / g, o / g
    }'
}

echo "Whole-program cost per frame on $DISPLAY: ${seconds} s a run, ${rounds} round(s), from ${settle_seconds} s after the window shows."
echo "CPU = run time of every thread of the process (schedstat); frames = what the X server saw the window show;"
echo "threads and RSS (VmRSS) read when the measurement starts. Each ratio is of one round's program run to the"
echo "mean of the two runs of that reference beside it: the median of the rounds, and their range. Wake-ups ="
echo "voluntary context switches (/proc/PID/task/TID/status) over the measured time, a frame."

# Every program's series and figures; a run cut short takes its program with it.
measure_all() {
    trap 'if [ -n "$pid" ]; then kill "$pid" 2>/dev/null; fi' EXIT
    # PROGRAM:TITLE:GOAL, the goal for CPU per frame against the same-picture reference.
    for program in wavegrid:Wavegrid:0.8 boxview:Boxview:0.6; do
        IFS=: read -r name title goal <<<"$program"

        start "$title" "$build/bin/$name"
        sleep "$settle_seconds"
        import -window "$window" "$work/window.png"
        stop
        read -r width height x y < <(drawing_area "$work/window.png") ||
            { echo "program-cost: no drawing area found in the window of $title" >&2; exit 1; }
        echo
        echo "== $name: drawing area ${width}x${height} at ($x, $y) of its window"
        printf '%-26s %7s %8s %8s %13s %8s %8s %30s\n' "" "" "" "" "" "" "" "wake-ups a frame, threads:"
        printf '%-26s %7s %8s %8s %13s %8s %8s %6s %14s %6s\n' run frames frames/s "CPU ms" "CPU/frame ms" \
            threads "RSS MB" main QXcbEventQueue others

        reference=("$build/bin/reference_dialog")
        : >"$work/runs"
        for round in $(seq 0 "$rounds"); do
            run_once same "$round" "same-picture reference" "$reference_title" \
                "${reference[@]}" "$name" "$width" "$height"
            run_once floor "$round" "image-only floor" "$reference_title" \
                "${reference[@]}" image "$width" "$height"
            [ "$round" -lt "$rounds" ] || break
            run_once program "$round" "$name" "$title" "$build/bin/$name"
        done

        # Per round: the program's CPU per frame over the mean of each reference's two runs beside it.
        read -r median low high < <(round_ratios same 3)
        printf 'ratio: %s CPU per frame / same-picture reference = %.2f (range %.2f-%.2f, goal: at most %s)\n' \
            "$name" "$median" "$low" "$high" "$goal"
        read -r median low high < <(round_ratios floor 3)
        printf 'ratio: %s CPU per frame / image-only floor = %.2f (range %.2f-%.2f; the floor has no goal)\n' \
            "$name" "$median" "$low" "$high"

        # Wake-ups a frame, medians of the runs: the main thread at most once a frame, Qt's X
        # reader thread no more often than the reference's, the other threads for the record.
        read -r median low high < <(per_frame program 7 | summary)
        read -r same _ < <(per_frame same 7 | summary)
        read -r floor _ < <(per_frame floor 7 | summary)
        printf 'wake-ups per frame: %s main thread = %.2f, same-picture reference %.2f, the floor %.2f (range %.2f-%.2f, goal: at most 1)\n' \
            "$name" "$median" "$same" "$floor" "$low" "$high"
        read -r prog _ < <(per_frame program 8 | summary)
        read -r same _ < <(per_frame same 8 | summary)
        read -r floor _ < <(per_frame floor 8 | summary)
        read -r median low high < <(round_ratios same 8)
        printf 'wake-ups per frame: %s QXcbEventQueue / same-picture reference = %.2f, %.2f against %.2f, the floor %.2f (range %.2f-%.2f, goal: at most 1)\n' \
            "$name" "$median" "$prog" "$same" "$floor" "$low" "$high"
        read -r prog _ < <(per_frame program 9 | summary)
        read -r same _ < <(per_frame same 9 | summary)
        read -r floor _ < <(per_frame floor 9 | summary)
        printf 'wake-ups per frame, the other threads together: %s %.2f, same-picture reference %.2f, the floor %.2f (no goal)\n' \
            "$name" "$prog" "$same" "$floor"

        # Frames a run, so that a run that showed fewer is seen beside the CPU it took for them.
        line="frames a ${seconds} s run, median (range):"
        for kind in program same floor; do
            read -r median low high < <(awk -v k="$kind" '$1 == k { print $4 }' "$work/runs" | summary)
            case $kind in
                program) label=$name ;;
                same) label="same-picture reference" ;;
                floor) label="floor" ;;
            esac
            line+=$(printf ' %s %g (%g-%g),' "$label" "$median" "$low" "$high")
        done
        echo "${line%,}"

        # Memory and threads against the same-picture reference's, medians of the runs.
        read -r prog_rss _ < <(awk '$1 == "program" { print $6 }' "$work/runs" | summary)
        read -r same_rss _ < <(awk '$1 == "same" { print $6 }' "$work/runs" | summary)
        read -r floor_rss _ < <(awk '$1 == "floor" { print $6 }' "$work/runs" | summary)
        awk -v n="$name" -v p="$prog_rss" -v s="$same_rss" -v f="$floor_rss" 'BEGIN {
            printf "ratio: %s RSS / same-picture reference RSS = %.2f, %.1f MB against %.1f MB, the floor %.1f MB (goal: at most 1.1)\n",
                   n, p / s, p / 1024, s / 1024, f / 1024 }'
        read -r prog_threads _ < <(awk '$1 == "program" { print $5 }' "$work/runs" | summary)
        read -r same_threads _ < <(awk '$1 == "same" { print $5 }' "$work/runs" | summary)
        read -r floor_threads _ < <(awk '$1 == "floor" { print $5 }' "$work/runs" | summary)
        printf 'threads: %s beyond the same-picture reference = %g, %g against %g, the floor %g (goal: at most 0)\n' \
            "$name" "$(awk -v p="$prog_threads" -v s="$same_threads" 'BEGIN { print p - s }')" \
            "$prog_threads" "$same_threads" "$floor_threads"
    done
}

measure_all | "$tools/mark-goals.sh"
