#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# `make run` and `make run-boxview` on a machine without a display (none set, or one nobody
# serves): one line, and a picture of the program's window where that line says; and when the
# picture cannot be written, one line saying why, and a failure status.
set -euo pipefail
build=$1
for program in wavegrid boxview; do
    rm -f "$build/snapshots/$program.png"
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$(dirname "$0")/../run-program.sh" "$build" "$program" 2>&1)
    lines=$(printf '%s\n' "$out" | wc -l)
    [ "$lines" -eq 1 ] || { echo "$program printed $lines lines: $out" >&2; exit 1; }
    png=${out##* }
    [ -f "$png" ] || { echo "$program: no picture at $png" >&2; exit 1; }
    size=$(identify -format '%wx%h' "$png")
    width=${size%x*}
    [ "$width" -gt 300 ] || { echo "$program: picture is only $size" >&2; exit 1; }
    # The drawing area is black with the yellow hint in it.
    yellow=$(convert "$png" -fill black +opaque '#FFFF00' -fill white -opaque '#FFFF00' -format '%[fx:mean*w*h]' info:)
    [ "${yellow%.*}" -gt 20 ] || { echo "$program: the picture shows no hint text" >&2; exit 1; }
    echo "$program: $out ($size)"
done

# A display nobody serves: the same picture, and the line says which display failed.
for n in $(seq 500 600); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then unused=":$n"; break; fi
done
out=$(env -u WAYLAND_DISPLAY DISPLAY="${unused:?no free X display number}" \
    "$(dirname "$0")/../run-program.sh" "$build" wavegrid 2>&1)
case "$out" in
    "Cannot open the display $unused to show wavegrid on; wrote a snapshot of its window to "*) ;;
    *) echo "with DISPLAY=$unused: $out" >&2; exit 1 ;;
esac
echo "wavegrid with DISPLAY=$unused: $out"

# A screen the X server lacks, when there is a server (make test runs this under one).
if [ -n "${DISPLAY:-}" ]; then
    server=$DISPLAY
    [[ ${server##*:} != *.* ]] || server=${server%.*}
    out=$(env -u WAYLAND_DISPLAY DISPLAY="$server.7" "$(dirname "$0")/../run-program.sh" "$build" wavegrid 2>&1)
    case "$out" in
        "The X server of $server.7 has no screen 7 to show wavegrid on; wrote a snapshot of its window to "*) ;;
        *) echo "with DISPLAY=$server.7: $out" >&2; exit 1 ;;
    esac
    echo "wavegrid with DISPLAY=$server.7: $out"
fi

# A snapshot that cannot be written: one line saying so and why, and a failure status.
png="$build/snapshots/wavegrid.png"
rm -f "$png"
mkdir "$png"
status=0
out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$(dirname "$0")/../run-program.sh" "$build" wavegrid 2>&1) || status=$?
rmdir "$png"
expected="No display to show wavegrid on, and no snapshot of its window could be written: snapshot: cannot write $png: Is a directory"
[ "$status" -ne 0 ] || { echo "an unwritable snapshot ended with status 0: $out" >&2; exit 1; }
[ "$out" = "$expected" ] || { printf 'an unwritable snapshot printed\n%s\ninstead of\n%s\n' "$out" "$expected" >&2; exit 1; }
echo "wavegrid with an unwritable snapshot: status $status, $out"
