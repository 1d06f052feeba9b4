#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Starts one of the programs from the build directory. Without a display to show it on, it
# writes a snapshot of the program's window instead and says where, building the snapshot tool
# first (its log goes to BUILD/run-build.log and is shown when the build fails). On a Wayland
# display alone the program chooses Qt's Wayland platform itself. Whatever fails is said in one
# line.
set -euo pipefail
build=${1:?usage: run-program.sh BUILD-DIR PROGRAM}
program=${2:?usage: run-program.sh BUILD-DIR PROGRAM}
binary="$build/bin/$program"
if [ ! -x "$binary" ]; then
    echo "$program is not built yet: this checkout has no $program program." >&2
    exit 1
fi
. "$(dirname "${BASH_SOURCE[0]}")/runtime-dir.sh"
trap remove_private_runtime_dir EXIT
ensure_runtime_dir

# Why there is nothing to show the program on; empty when there is a display.
no_display() {
    if [ -n "${WAYLAND_DISPLAY:-}" ]; then return 0; fi
    if [ -z "${DISPLAY:-}" ]; then echo "No display to show $program on"; return 0; fi
    xdpyinfo >/dev/null 2>&1 && return 0
    # ":0.7", "host:0.7": a screen number after the display's; the server may be there without it.
    local screen_part=${DISPLAY##*:}
    if [[ $screen_part == *.* ]] && DISPLAY=${DISPLAY%.*} xdpyinfo >/dev/null 2>&1; then
        echo "The X server of $DISPLAY has no screen ${screen_part##*.} to show $program on"
    else
        echo "Cannot open the display $DISPLAY to show $program on"
    fi
}

why=$(no_display)
if [ -n "$why" ]; then
    log="$build/run-build.log"
    if [ ! -x "$build/bin/snapshot" ]; then echo "Building the snapshot tool…"; fi
    if ! cmake --build "$build" --target snapshot >>"$log" 2>&1; then
        cat "$log" >&2
        echo "$why, and building the snapshot tool failed (the log above is $log)" >&2
        exit 1
    fi
    out="$build/snapshots/$program.png"
    mkdir -p "$(dirname "$out")"
    status=0
    error=$("$build/bin/snapshot" "$program" "$out" 2>&1 >/dev/null) || status=$?
    if [ "$status" -ne 0 ]; then
        # The tool's own line says which file and why; Qt's warnings before it are left out.
        echo "$why, and no snapshot of its window could be written: ${error##*$'\n'}" >&2
        exit 1
    fi
    echo "$why; wrote a snapshot of its window to $out"
    exit 0
fi
echo "Starting $program"
# Not exec'd, so the private runtime folder goes when the program ends.
"$binary"
