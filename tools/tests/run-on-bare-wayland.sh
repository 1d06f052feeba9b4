#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# `make run` on a compositor started by hand: WAYLAND_DISPLAY set, and neither DISPLAY, nor
# XDG_SESSION_TYPE, nor QT_QPA_PLATFORM. The program must start on Wayland (Qt alone would try
# X11 there and stop) and show its window: the compositor's screen gets its black drawing area.
# Runs inside tools/with-weston.sh.
#
#   tools/with-weston.sh tools/tests/run-on-bare-wayland.sh BUILD-DIR
set -uo pipefail
build=${1:?usage: run-on-bare-wayland.sh BUILD-DIR}
tools=$(cd "$(dirname "$0")/.." && pwd)
readonly shot_timeout=60          # quarter seconds to wait for the window
readonly min_black_pixels=40000   # the drawing area is some 400x300
[ -n "${WAYLAND_DISPLAY:-}" ] || { echo "run-on-bare-wayland: no WAYLAND_DISPLAY; run it under tools/with-weston.sh" >&2; exit 1; }
work=$(mktemp -d)
pid=""
cleanup() {
    if [ -n "$pid" ]; then kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; fi
    rm -rf "$work"
}
trap cleanup EXIT

for program in wavegrid boxview; do
    env -u DISPLAY -u XDG_SESSION_TYPE -u QT_QPA_PLATFORM \
        "$tools/run-program.sh" "$build" "$program" >"$work/out" 2>&1 &
    pid=$!
    black=0
    for _ in $(seq 1 "$shot_timeout"); do
        kill -0 "$pid" 2>/dev/null || break
        rm -f "$work"/*.png
        (cd "$work" && weston-screenshooter >/dev/null 2>&1)
        for shot in "$work"/*.png; do
            [ -f "$shot" ] || continue
            black=$(convert "$shot" -fill white +opaque '#000000' -negate \
                -format '%[fx:int(mean*w*h+0.5)]' info:)
        done
        [ "$black" -ge "$min_black_pixels" ] && break
        sleep 0.25
    done
    if ! kill -0 "$pid" 2>/dev/null; then
        wait "$pid"
        echo "$program ended with status $? instead of showing its window: $(cat "$work/out")" >&2
        pid=""
        exit 1
    fi
    kill "$pid"
    wait "$pid" 2>/dev/null
    pid=""
    if [ "$black" -lt "$min_black_pixels" ]; then
        echo "$program: the compositor's screen shows no drawing area ($black black pixels)" >&2
        exit 1
    fi
    echo "$program: started by run-program.sh on Wayland; $black black pixels on the screen"
done
