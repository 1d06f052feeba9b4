#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the API reference with Doxygen (docs/Doxyfile) from the headers the build installs and
# the README, into OUTPUT_DIR/html; without OUTPUT_DIR into a temporary folder that is removed
# again, as a check. Any Doxygen warning fails it, named by the header's place in the tree.
# Usage: tools/build-docs.sh BUILD_DIR [OUTPUT_DIR]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(realpath "$1")
command -v doxygen >/dev/null || { echo "build-docs: doxygen is missing (tools/install-deps.sh)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
out=$(realpath -m "${2:-$work/reference}")

# The installed headers are the reference's input, so it covers exactly what a user gets.
cmake --install "$build" --prefix "$work/prefix" >/dev/null
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
rm -rf "$out/html"
mkdir -p "$out"
status=0
SCENEVIEW_DOCS_ROOT=$root SCENEVIEW_DOCS_INCLUDE=$work/prefix/include \
SCENEVIEW_DOCS_OUTPUT=$out SCENEVIEW_DOCS_VERSION=$version \
    doxygen "$root/docs/Doxyfile" >"$work/log" 2>&1 || status=$?
if [ -s "$work/log" ] || [ "$status" -ne 0 ]; then
    sed "s#$work/prefix/include/##g" "$work/log" >&2
    echo "build-docs: Doxygen did not build the reference cleanly (status $status)" >&2
    exit 1
fi
if [ $# -ge 2 ]; then
    echo "API reference in $out/html/index.html"
else
    echo "API reference built without a warning"
fi
