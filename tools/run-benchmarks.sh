#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs every benchmark in the build directory; each prints its figures beside its reference.
set -euo pipefail
build=${1:?usage: run-benchmarks.sh BUILD-DIR}
# The drawing benchmarks make a Qt application: without a runtime folder Qt warns.
. "$(dirname "${BASH_SOURCE[0]}")/runtime-dir.sh"
trap remove_private_runtime_dir EXIT
ensure_runtime_dir
found=0
for b in "$build"/bin/*_bench; do
    [ -x "$b" ] || continue
    found=1
    echo "== $(basename "$b")"
    "$b" --benchmark_counters_tabular=true
done
[ "$found" -eq 1 ] || { echo "no benchmarks built" >&2; exit 1; }
