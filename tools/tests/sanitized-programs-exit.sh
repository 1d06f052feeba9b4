#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The sanitized programs on the X server of DISPLAY (tools/with-xvfb.sh gives a private one):
# each is started, shown, closed with Escape as a user closes it, and must exit 0 with no
# sanitizer or leak report. Run by the sanitizer stage, whose ASAN_OPTIONS and LSAN_OPTIONS
# (with tools/lsan.supp) it inherits.
#
#   tools/with-xvfb.sh tools/tests/sanitized-programs-exit.sh BUILD-DIR
set -uo pipefail
build=${1:?usage: sanitized-programs-exit.sh BUILD-DIR}
readonly window_timeout=300   # tenths of a second; sanitized start-up is slow
readonly exit_timeout=100     # tenths of a second for the program to end after Escape
[ -n "${DISPLAY:-}" ] || { echo "sanitized-programs-exit: no DISPLAY; run it under tools/with-xvfb.sh" >&2; exit 1; }
[ -n "${LSAN_OPTIONS:-}" ] || { echo "sanitized-programs-exit: LSAN_OPTIONS is not set; tools/sanitize.sh sets it" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Runs one program until it is closed; says what went wrong in one line and prints its output.
check() {
    local name=$1 title=$2 binary="$build/bin/$1" log="$work/$1.log" id="" pid
    [ -x "$binary" ] || { echo "$name: $binary is not built" >&2; return 1; }
    "$binary" >"$log" 2>&1 &
    pid=$!
    for _ in $(seq 1 "$window_timeout"); do
        id=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -n 1)
        [ -n "$id" ] && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if [ -z "$id" ]; then
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
        echo "$name: its window did not appear; its output:" >&2
        cat "$log" >&2
        return 1
    fi
    xdotool windowfocus --sync "$id" key Escape
    for _ in $(seq 1 "$exit_timeout"); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
        kill -KILL "$pid"
        wait "$pid" 2>/dev/null
        echo "$name: still running $((exit_timeout / 10)) s after Escape; its output:" >&2
        cat "$log" >&2
        return 1
    fi
    local status=0
    wait "$pid" || status=$?
    if [ "$status" -ne 0 ] || grep -qE 'Sanitizer|runtime error' "$log"; then
        echo "$name: exit status $status after Escape; its output:" >&2
        cat "$log" >&2
        return 1
    fi
    echo "$name: closed with Escape, exit status 0, no sanitizer report"
}

failed=0
check wavegrid Wavegrid || failed=1
check boxview Boxview || failed=1
exit "$failed"
