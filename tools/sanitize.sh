#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the libraries, their unit and widget tests and the two programs with AddressSanitizer
# and UndefinedBehaviorSanitizer in a build directory of their own, and runs those tests and the
# programs on a private Xvfb (sanitized_programs_exit). Every sanitizer stops the test at its
# first report, so any report fails the run.
# Usage: tools/sanitize.sh [build-dir]   (default: build-asan)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(realpath -m "${1:-$root/build-asan}")
jobs=${JOBS:-$(nproc)}

# Exported before building as well: test discovery runs the test programs at build time.
export ASAN_OPTIONS=suppressions=$root/tools/asan.supp:halt_on_error=1:detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=suppressions=$root/tools/lsan.supp:print_suppressions=0

mkdir -p "$build"
configure_log="$build/configure.log"
if ! cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSCENEVIEW_WERROR=ON \
    -DSCENEVIEW_SANITIZE=ON -DSCENEVIEW_BUILD_TESTS=ON -DSCENEVIEW_BUILD_BENCHMARKS=OFF \
    >"$configure_log" 2>&1; then
    cat "$configure_log" >&2
    echo "sanitize: configuring $build failed (the log above is $configure_log)" >&2
    exit 1
fi

# The unit and widget test programs are the targets named *_tests (the libraries come with
# them), and the two programs; the end-to-end drivers (*_e2e_test) are left out.
mapfile -t tests < <(ninja -C "$build" -t targets all |
    sed -n 's/^\([A-Za-z0-9_]*_tests\): phony$/\1/p' | grep -v '^cmake_' | sort -u)
if [ ${#tests[@]} -eq 0 ]; then echo "sanitize: no test programs found in $build" >&2; exit 1; fi
echo "sanitize: building ${tests[*]} wavegrid boxview"
if ! cmake --build "$build" -j "$jobs" --target "${tests[@]}" wavegrid boxview; then
    echo "sanitize: building in $build failed (see the failed step above)" >&2
    exit 1
fi

# Left out: the real programs on X driven by the end-to-end tests (e2e) or without a display
# (run_without_display), the snapshot tool's pictures (snapshot_under_locale) and the other
# tests of the tools (tools), the long soak runs, valgrind (which cannot run sanitized programs)
# and the installed-tree build: the end-to-end drivers and the tools are not built here. No
# test that stays needs a display of the caller's: the widget tests choose Qt's offscreen
# platform, and sanitized_programs_exit starts an Xvfb of its own.
env -u DISPLAY -u WAYLAND_DISPLAY \
    ctest --test-dir "$build" -LE 'e2e|soak|memcheck|install|tools' \
    -E '^(run_without_display|snapshot_under_locale)$' \
    --output-on-failure --no-tests=error -j "$jobs"
