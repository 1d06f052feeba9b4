#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a command on a private headless Weston: its own XDG_RUNTIME_DIR and socket, the pixman
# renderer, and --debug so that weston-screenshooter can read the screen. WAYLAND_DISPLAY and
# QT_QPA_PLATFORM=wayland are set for the command; Weston is stopped afterwards whatever the
# command does.
set -uo pipefail

runtime=$(mktemp -d /tmp/weston-runtime.XXXXXX)
chmod 700 "$runtime"
socket=wayland-sceneview-$$
log="$runtime/weston.log"
XDG_RUNTIME_DIR="$runtime" weston --backend=headless-backend.so --use-pixman --debug \
    --socket="$socket" --width=1280 --height=1024 --idle-time=0 >"$log" 2>&1 &
weston_pid=$!
# Weston gets two seconds to stop on SIGTERM; a compositor still busy with a client after that
# is killed, so a stuck one never holds the run.
cleanup() {
    kill "$weston_pid" 2>/dev/null
    for _ in $(seq 1 20); do
        kill -0 "$weston_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -9 "$weston_pid" 2>/dev/null
    wait "$weston_pid" 2>/dev/null
    rm -rf "$runtime"
}
trap cleanup EXIT

for _ in $(seq 1 100); do
    [ -S "$runtime/$socket" ] && break
    if ! kill -0 "$weston_pid" 2>/dev/null; then
        echo "with-weston: weston failed to start:" >&2
        cat "$log" >&2
        exit 1
    fi
    sleep 0.1
done
[ -S "$runtime/$socket" ] || { echo "with-weston: no Wayland socket after 10 s" >&2; exit 1; }

env -u DISPLAY XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland "$@"
