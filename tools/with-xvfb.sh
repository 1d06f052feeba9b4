#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a command with DISPLAY set to a private Xvfb server, and stops the server afterwards
# whatever the command does. Xvfb picks the display number itself (-displayfd) and writes it
# once it is ready for clients, so runs started together never race for a number. Without
# XDG_RUNTIME_DIR the command gets a private one for the run.
set -uo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/runtime-dir.sh"
readonly start_timeout=30   # seconds for Xvfb to say which display it serves

[ $# -gt 0 ] || { echo "usage: with-xvfb.sh COMMAND [ARGS...]" >&2; exit 2; }
work=$(mktemp -d "${TMPDIR:-/tmp}/with-xvfb.XXXXXX")
xvfb_pid=""
cleanup() {
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
    fi
    rm -rf "$work"
    remove_private_runtime_dir
}
trap cleanup EXIT

mkfifo "$work/displayfd"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/displayfd" \
    >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
number=""
read -r -t "$start_timeout" number <"$work/displayfd"
if [ -z "$number" ]; then
    # The X server says why after "Fatal server error:"; anything else leaves its last word.
    reason=$(sed -n '/Fatal server error:/{n;s/^(EE) *//;p;q}' "$work/xvfb.log")
    [ -n "$reason" ] || reason=$(grep -vE '^(\(EE\))? *$' "$work/xvfb.log" | tail -n 1)
    if kill -0 "$xvfb_pid" 2>/dev/null; then reason="no display number after $start_timeout s"; fi
    echo "with-xvfb: Xvfb failed to start: ${reason:-it exited without a word}" >&2
    exit 1
fi
ensure_runtime_dir

DISPLAY=":$number" "$@"
