#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages of a group, and nothing when all of them are present already.
#   run  what building and starting the programs needs (`make run`)
#   all  that and everything the tests, benchmarks, sanitizers and fuzzing need (the default)
# Says in one line what it installs; apt-get's output is shown only when it fails.
set -euo pipefail

group=${1:-all}

run_packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev libxcb1-dev libxcb-shm0-dev qt6-wayland
    qt6-svg-dev
    fonts-dejavu-core
    x11-utils
)
test_packages=(
    libgtest-dev libgmock-dev libbenchmark-dev libxcb-damage0-dev libxcb-xtest0-dev
    xvfb xdotool imagemagick poppler-utils locales weston
    desktop-file-utils appstream librsvg2-bin clang-format clang-tidy shellcheck python3
    libx11-dev libglib2.0-dev
    clang libclang-rt-dev valgrind
    doxygen
    at-spi2-core python3-pyatspi dbus-daemon
)

case "$group" in
    run) packages=("${run_packages[@]}") ;;
    all) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
    *) echo "usage: install-deps.sh [run|all]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
    [ "$status" = "installed" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi
echo "Installing packages: ${missing[*]}…"
log=$(mktemp "${TMPDIR:-/tmp}/install-deps.XXXXXX")
trap 'rm -f "$log"' EXIT
if ! { "${sudo[@]}" apt-get update -q &&
       DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends \
           "${missing[@]}"; } >"$log" 2>&1; then
    cat "$log" >&2
    echo "install-deps: installing ${missing[*]} failed" >&2
    exit 1
fi
