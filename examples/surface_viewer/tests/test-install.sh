#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The surface viewer as a user gets it: installed with the tree into a temporary prefix, with a
# desktop entry the validator finds nothing in, and built on its own against the installed
# package. Both the installed program and the one built on its own make the same picture of
# their window off screen as the viewer built in the tree (whose window the viewer's own tests
# check), pixel for pixel.
# Usage: test-install.sh BUILD_DIR VIEWER_SOURCE_DIR
set -euo pipefail
build=$1
viewer=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen

cmake --install "$build" --prefix "$work/prefix" >/dev/null
for f in bin/surface-viewer share/applications/surface-viewer.desktop; do
    [ -e "$work/prefix/$f" ] || { echo "not installed: $f" >&2; exit 1; }
done
# The validator prints nothing for an entry it finds no fault, hint or warning in.
report=$(desktop-file-validate "$work/prefix/share/applications/surface-viewer.desktop" 2>&1) || true
[ -z "$report" ] || { echo "$report" >&2; exit 1; }

cmake -S "$viewer" -B "$work/viewer" -G Ninja -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
cmake --build "$work/viewer" >/dev/null
"$build/bin/surface-viewer" --screenshot "$work/tree.png" >/dev/null
for program in "$work/prefix/bin/surface-viewer" "$work/viewer/surface-viewer"; do
    "$program" --screenshot "$work/viewer.png" >/dev/null
    if ! compare -metric AE "$work/tree.png" "$work/viewer.png" null: 2>/dev/null; then
        echo "$program: its window differs from the one the tree's viewer shows" >&2
        exit 1
    fi
done
echo "surface viewer installed, its desktop entry valid; built on its own, it shows the tree's window"
