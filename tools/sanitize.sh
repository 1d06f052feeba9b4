#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the libraries and their unit and widget tests with AddressSanitizer and
# UndefinedBehaviorSanitizer in a build directory of their own, and runs those tests. Every
# sanitizer stops the test at its first report, so any report fails the run.
# Usage: tools/sanitize.sh [build-dir]   (default: build-asan)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(realpath -m "${1:-$root/build-asan}")
jobs=${JOBS:-$(nproc)}

# Exported before building as well: test discovery runs the test programs at build time.
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=suppressions=$root/tools/lsan.supp:print_suppressions=0

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSCENEVIEW_WERROR=ON \
    -DSCENEVIEW_SANITIZE=ON -DSCENEVIEW_BUILD_TESTS=ON -DSCENEVIEW_BUILD_BENCHMARKS=OFF >/dev/null

# The unit and widget test programs are the targets named *_tests (the libraries come with
# them); the programs and the end-to-end drivers (*_e2e_test) are left out.
mapfile -t tests < <(ninja -C "$build" -t targets all |
    sed -n 's/^\([A-Za-z0-9_]*_tests\): phony$/\1/p' | grep -v '^cmake_' | sort -u)
if [ ${#tests[@]} -eq 0 ]; then echo "sanitize: no test programs found in $build" >&2; exit 1; fi
echo "sanitize: building ${tests[*]}"
cmake --build "$build" -j "$jobs" --target "${tests[@]}"

# Left out: the real programs on X (e2e) or without a display (run_without_display), the
# snapshot tool's pictures (snapshot_under_locale), the long soak runs, valgrind (which cannot
# run sanitized programs) and the installed-tree build: the programs and tools are not built here.
# No test that stays needs a display: the widget tests choose Qt's offscreen platform.
env -u DISPLAY -u WAYLAND_DISPLAY \
    ctest --test-dir "$build" -LE 'e2e|soak|memcheck|install' \
    -E '^(run_without_display|snapshot_under_locale)$' \
    --output-on-failure --no-tests=error -j "$jobs"
