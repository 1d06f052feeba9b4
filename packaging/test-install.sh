#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the build into a temporary prefix, checks what landed there, then builds and runs
# programs against it: a consumer that projects and draws off screen with SceneView::scene alone,
# and so needs neither Qt Widgets nor xcb; one that links the window half; and the example that
# saves a picture, built once with CMake and once with pkg-config.
# Usage: test-install.sh BUILD_DIR CONSUMER_DIR EXAMPLE_DIR
set -euo pipefail
build=$1
consumer=$2
example=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null
for f in bin/wavegrid bin/boxview share/applications/wavegrid.desktop share/applications/boxview.desktop \
         include/sceneview/scene/scene_view.h include/sceneview/platform/draw/drawing_context.h \
         include/sceneview/platform/window/window.h lib/cmake/SceneView/SceneViewConfig.cmake \
         lib/pkgconfig/sceneview.pc lib/pkgconfig/sceneview-window.pc; do
    [ -e "$work/prefix/$f" ] || { echo "not installed: $f" >&2; exit 1; }
done
# Every program's icon at every size; the larger ones are the 16 or 32 pixel art enlarged by a
# whole factor, pixel for pixel, which ImageMagick's -sample (nearest neighbour) makes again.
icons=$work/prefix/share/icons/hicolor
for program in boxview wavegrid; do
    for size in 16 32 48 64 128 256; do
        icon=$icons/${size}x${size}/apps/$program.png
        [ -e "$icon" ] || { echo "not installed: $icon" >&2; exit 1; }
        [ "$(identify -format '%wx%h' "$icon")" = "${size}x${size}" ] ||
            { echo "$icon is not $size pixels square" >&2; exit 1; }
    done
    for enlarged in 48:16 64:32 128:32 256:32; do
        size=${enlarged%:*} art=${enlarged#*:}
        convert "$icons/${art}x${art}/apps/$program.png" -sample "$((size * 100 / art))%" "$work/sampled.png"
        if ! compare -metric AE "$icons/${size}x${size}/apps/$program.png" "$work/sampled.png" null: 2>/dev/null; then
            echo "the $size pixel $program icon is not the $art pixel art enlarged $((size / art)) times" >&2
            exit 1
        fi
    done
done
# The raster's internals (block copies, fills, clipping) stay inside the library.
if [ -e "$work/prefix/include/sceneview/platform/draw/raster.h" ]; then
    echo "the raster's internal header is installed" >&2
    exit 1
fi
# Every installed library carries the project's name.
for lib in "$work"/prefix/lib/*.a; do
    case "$(basename "$lib")" in
        libsceneview_*.a) ;;
        *) echo "installed library without the project's name: $lib" >&2; exit 1 ;;
    esac
done
# Installed headers carry no Qt type (comments may name Qt's classes).
while IFS= read -r h; do
    if sed 's#//.*##' "$h" | grep -qE '#include <Q|\bQ[A-Z][A-Za-z]+\b'; then
        echo "installed header uses a Qt type: $h" >&2
        exit 1
    fi
done < <(find "$work/prefix/include" -name '*.h')
# One main category each (Graphics), so a menu lists each program once; the validator prints
# nothing for an entry it finds no fault, hint or warning in.
for program in boxview wavegrid; do
    entry=$work/prefix/share/applications/$program.desktop
    grep -q '^Categories=Graphics;3DGraphics;Qt;$' "$entry" ||
        { echo "$entry: not in Graphics and 3DGraphics alone" >&2; exit 1; }
    report=$(desktop-file-validate "$entry" 2>&1) || true
    [ -z "$report" ] || { echo "$report" >&2; exit 1; }
done
# Each program's AppStream entry is valid, with --strict failing on any note above a pedantic
# hint; the tree check also finds the desktop entry each one names as its launchable.
for id in org.sceneview.Boxview org.sceneview.Wavegrid; do
    metainfo=$work/prefix/share/metainfo/$id.metainfo.xml
    report=$(appstreamcli validate --no-net --strict "$metainfo" 2>&1) || { echo "$report" >&2; exit 1; }
done
report=$(appstreamcli validate-tree --no-net --strict "$work/prefix" 2>&1) || { echo "$report" >&2; exit 1; }
cmake -S "$consumer" -B "$work/consumer" -G Ninja -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
cmake --build "$work/consumer" >/dev/null
needed=$(readelf -d "$work/consumer/consumer" | grep NEEDED)
echo "$needed"
if grep -qE 'libQt6Widgets|libxcb' <<<"$needed"; then
    echo "an off-screen consumer of SceneView::scene needs Qt Widgets or xcb" >&2
    exit 1
fi
"$work/consumer/consumer"
"$work/consumer/window_consumer"

# The example's picture: white box edges on black and nothing else. Edges are thin lines, so a
# small share of the pixels (under one in twenty) and none at the picture's middle, inside the
# front face; one of them lies where the example says the box's corner projects to.
edge_share_limit=20
check_box_picture() {
    local picture=$1 log=$2
    local corner white black total
    corner=$(sed -n 's/^corner (1, 1, 1) at pixel (\([0-9]*\)\.[0-9]*, \([0-9]*\)\.[0-9]*)$/\1,\2/p' "$log")
    [ -n "$corner" ] || { echo "the example did not say where the corner is" >&2; exit 1; }
    [ "$(convert "$picture" -format "%[pixel:p{$corner}]" info:)" = "srgb(255,255,255)" ] ||
        { echo "$picture: no white at the projected corner $corner" >&2; exit 1; }
    [ "$(convert "$picture" -format '%[pixel:p{w/2,h/2}]' info:)" = "srgb(0,0,0)" ] ||
        { echo "$picture: the middle of the picture is not black" >&2; exit 1; }
    white=$(convert "$picture" -fill black +opaque white -format '%[fx:int(mean*w*h+0.5)]' info:)
    black=$(convert "$picture" -fill white +opaque black -negate -format '%[fx:int(mean*w*h+0.5)]' info:)
    total=$(identify -format '%[fx:w*h]' "$picture")
    if [ "$white" -eq 0 ] || [ "$((white + black))" -ne "$total" ] || [ "$((white * edge_share_limit))" -gt "$total" ]; then
        echo "$picture: $white white and $black black of $total pixels, not a box's edges on black" >&2
        exit 1
    fi
}
cmake -S "$example" -B "$work/example" -G Ninja -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
cmake --build "$work/example" >/dev/null
"$work/example/offscreen_box" "$work/box-cmake.png" | tee "$work/box-cmake.log"
check_box_picture "$work/box-cmake.png" "$work/box-cmake.log"

# The same programs with pkg-config alone. The libraries are static: --static brings in the Qt
# and xcb libraries they link.
export PKG_CONFIG_PATH=$work/prefix/lib/pkgconfig${PKG_CONFIG_PATH:+:$PKG_CONFIG_PATH}
for pc in sceneview sceneview-window; do
    pkg-config --validate "$pc" || { echo "$pc.pc is not valid" >&2; exit 1; }
done
cxx=${CXX:-c++}
# shellcheck disable=SC2046  # pkg-config's flags are meant to split into words
"$cxx" -std=c++20 "$example/main.cpp" -o "$work/offscreen_box_pc" \
    $(pkg-config --cflags sceneview Qt6Gui) $(pkg-config --static --libs sceneview) $(pkg-config --libs Qt6Gui)
"$work/offscreen_box_pc" "$work/box-pc.png" | tee "$work/box-pc.log"
check_box_picture "$work/box-pc.png" "$work/box-pc.log"
# shellcheck disable=SC2046
"$cxx" -std=c++20 "$consumer/window_consumer.cpp" -o "$work/window_consumer_pc" \
    $(pkg-config --cflags sceneview-window) $(pkg-config --static --libs sceneview-window)
"$work/window_consumer_pc"
