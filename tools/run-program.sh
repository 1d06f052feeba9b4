#!/usr/bin/env bash
# Starts one of the programs from the build directory. Without a display to show it on, it
# writes a snapshot of the program's window instead and says where.
set -euo pipefail
build=${1:?usage: run-program.sh BUILD-DIR PROGRAM}
program=${2:?usage: run-program.sh BUILD-DIR PROGRAM}
binary="$build/bin/$program"
if [ ! -x "$binary" ]; then
    echo "$program is not built yet: this checkout has no $program program." >&2
    exit 1
fi

has_display() {
    if [ -n "${WAYLAND_DISPLAY:-}" ]; then return 0; fi
    [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1
}

if ! has_display; then
    out="$build/snapshots/$program.png"
    mkdir -p "$(dirname "$out")"
    "$build/bin/snapshot" "$program" "$out" >/dev/null 2>&1
    echo "No display to show $program on; wrote a snapshot of its window to $out"
    exit 0
fi
exec "$binary"
