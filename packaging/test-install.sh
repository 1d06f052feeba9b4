#!/usr/bin/env bash
# Installs the build into a temporary prefix, then builds and runs a consumer program against it:
# one that projects and draws off screen with SceneView::scene alone, and so needs neither Qt
# Widgets nor xcb.
set -euo pipefail
build=$1
consumer=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null
for f in bin/wavegrid bin/boxview share/applications/wavegrid.desktop share/applications/boxview.desktop \
         share/icons/hicolor/32x32/apps/wavegrid.png share/icons/hicolor/16x16/apps/boxview.png \
         include/sceneview/scene/scene_view.h include/sceneview/platform/draw/drawing_context.h \
         include/sceneview/platform/window/window.h lib/cmake/SceneView/SceneViewConfig.cmake; do
    [ -e "$work/prefix/$f" ] || { echo "not installed: $f" >&2; exit 1; }
done
# Every installed library carries the project's name.
for lib in "$work"/prefix/lib/*.a; do
    case "$(basename "$lib")" in
        libsceneview_*.a) ;;
        *) echo "installed library without the project's name: $lib" >&2; exit 1 ;;
    esac
done
# Installed headers carry no Qt type (comments may name Qt's classes).
for h in $(find "$work/prefix/include" -name '*.h'); do
    if sed 's#//.*##' "$h" | grep -qE '#include <Q|\bQ[A-Z][A-Za-z]+\b'; then
        echo "installed header uses a Qt type: $h" >&2
        exit 1
    fi
done
grep -q '^Categories=Graphics;Education;Qt;$' "$work/prefix/share/applications/wavegrid.desktop"
cmake -S "$consumer" -B "$work/consumer" -G Ninja -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
cmake --build "$work/consumer" >/dev/null
needed=$(readelf -d "$work/consumer/consumer" | grep NEEDED)
echo "$needed"
if grep -qE 'libQt6Widgets|libxcb' <<<"$needed"; then
    echo "an off-screen consumer of SceneView::scene needs Qt Widgets or xcb" >&2
    exit 1
fi
"$work/consumer/consumer"
