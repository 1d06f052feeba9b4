#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs every benchmark in the build directory; each prints its figures beside its reference.
# Each figure that misses its goal is marked, and the last line counts the goals met
# (tools/mark-goals.sh). The output is plain text, without colour codes, wherever it goes.
# Arguments after the build directory go to every benchmark (--benchmark_filter=..., say).
#
#   tools/run-benchmarks.sh BUILD-DIR [BENCHMARK-ARGS...]
set -euo pipefail
build=${1:?usage: run-benchmarks.sh BUILD-DIR [BENCHMARK-ARGS...]}
shift
tools=$(dirname "${BASH_SOURCE[0]}")
# The drawing benchmarks make a Qt application: without a runtime folder Qt warns.
. "$tools/runtime-dir.sh"
trap remove_private_runtime_dir EXIT
ensure_runtime_dir
benchmarks=()
for b in "$build"/bin/*_bench; do
    [ -x "$b" ] && benchmarks+=("$b")
done
[ ${#benchmarks[@]} -gt 0 ] || { echo "run-benchmarks: no benchmarks built in $build/bin" >&2; exit 1; }
for b in "${benchmarks[@]}"; do
    echo "== $(basename "$b")"
    "$b" --benchmark_counters_tabular=true --benchmark_color=false "$@" ||
        { echo "run-benchmarks: $(basename "$b") failed with status $?" >&2; exit 1; }
done | "$tools/mark-goals.sh"
