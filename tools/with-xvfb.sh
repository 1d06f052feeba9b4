#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a command with DISPLAY set to a private Xvfb server on a free display, and stops the
# server afterwards whatever the command does. Without XDG_RUNTIME_DIR the command gets a private
# one for the run.
set -uo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/runtime-dir.sh"

display=""
for n in $(seq 90 160); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
done
if [ -z "$display" ]; then echo "with-xvfb: no free X display" >&2; exit 1; fi

Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp -noreset >"/tmp/xvfb-${display#:}.log" 2>&1 &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; remove_private_runtime_dir' EXIT
ensure_runtime_dir

for _ in $(seq 1 100); do
    if DISPLAY="$display" xdpyinfo >/dev/null 2>&1; then break; fi
    if ! kill -0 "$xvfb_pid" 2>/dev/null; then echo "with-xvfb: Xvfb failed to start" >&2; exit 1; fi
    sleep 0.1
done

DISPLAY="$display" "$@"
