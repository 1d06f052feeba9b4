#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# `make run` and `make run-boxview` on a machine without a display: one line, and a picture of
# the program's window where that line says.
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
