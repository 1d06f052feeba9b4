#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the libFuzzer targets with clang and runs each for a bounded time, side by side, from
# its committed seed inputs (fuzz/corpus/<target>/, copied first so that the committed ones stay
# as they are). A crash, a sanitizer report, a broken invariant, a leak or one input running
# longer than the per-input timeout fails the run; the input that did it is kept under
# <build-dir>/fuzz-artifacts/<target>/, and the target's log, kept as
# <build-dir>/fuzz-logs/<target>.log, is printed without libFuzzer's progress lines.
# Usage: tools/fuzz.sh [seconds-per-target] [build-dir]   (defaults: 15, build-fuzz)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-15}
# Absolute, since each target runs from a work folder of its own.
build=$(realpath -m "${2:-$root/build-fuzz}")
jobs=${JOBS:-$(nproc)}
# One input takes well under a millisecond; ten seconds means it stalled.
input_timeout=10
# Time the process gets beyond its fuzzing time (start-up, the final leak check) before it counts
# as hung itself.
grace=60

targets=()
for dir in "$root"/fuzz/corpus/*/; do targets+=("$(basename "$dir")"); done
if [ ${#targets[@]} -eq 0 ]; then echo "fuzz: no seed corpora in fuzz/corpus" >&2; exit 1; fi

mkdir -p "$build"
configure_log="$build/configure.log"
if ! cmake -S "$root" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DSCENEVIEW_WERROR=ON \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSCENEVIEW_FUZZ=ON \
    -DSCENEVIEW_BUILD_TESTS=OFF -DSCENEVIEW_BUILD_BENCHMARKS=OFF >"$configure_log" 2>&1; then
    cat "$configure_log" >&2
    echo "fuzz: configuring $build failed (the log above is $configure_log)" >&2
    exit 1
fi
if ! cmake --build "$build" -j "$jobs" --target "${targets[@]}"; then
    echo "fuzz: building the fuzz targets in $build failed (see the failed step above)" >&2
    exit 1
fi

export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=suppressions=$root/tools/lsan.supp:print_suppressions=0

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

logs="$build/fuzz-logs"
mkdir -p "$logs"
pids=()
for t in "${targets[@]}"; do
    mkdir -p "$work/$t/corpus" "$build/fuzz-artifacts/$t"
    cp "$root/fuzz/corpus/$t/"* "$work/$t/corpus/"
    (
        cd "$work/$t"
        timeout --kill-after=10 $((seconds + grace)) "$build/bin/$t" \
            -max_total_time="$seconds" -timeout="$input_timeout" -print_final_stats=1 \
            -artifact_prefix="$build/fuzz-artifacts/$t/" corpus >"$logs/$t.log" 2>&1
    ) &
    pids+=($!)
done

status=0
for i in "${!targets[@]}"; do
    t=${targets[$i]}
    if wait "${pids[$i]}"; then
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$logs/$t.log")
        echo "fuzz: $t: ${runs:-?} inputs in ${seconds} s, no failure"
    else
        code=$?
        status=1
        echo "fuzz: $t FAILED (exit status $code); inputs kept in $build/fuzz-artifacts/$t/, log in $logs/$t.log"
        grep -vE '^#[0-9]+[[:space:]]+(NEW|REDUCE|pulse|RELOAD)[[:space:]]' "$logs/$t.log"
    fi
done
exit $status
