#!/usr/bin/env bash
# Installs the build into a temporary prefix, then builds and runs a consumer program against it.
set -euo pipefail
build=$1
consumer=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null
for f in bin/wavegrid bin/boxview share/applications/wavegrid.desktop share/applications/boxview.desktop \
         share/icons/hicolor/32x32/apps/wavegrid.png share/icons/hicolor/16x16/apps/boxview.png \
         include/scene/scene_view.h lib/cmake/SceneView/SceneViewConfig.cmake; do
    [ -e "$work/prefix/$f" ] || { echo "not installed: $f" >&2; exit 1; }
done
grep -q '^Categories=Graphics;Education;Qt;$' "$work/prefix/share/applications/wavegrid.desktop"
cmake -S "$consumer" -B "$work/consumer" -G Ninja -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
cmake --build "$work/consumer" >/dev/null
"$work/consumer/consumer"
