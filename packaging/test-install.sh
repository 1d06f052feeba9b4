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
         lib/pkgconfig/sceneview.pc lib/pkgconfig/sceneview-window.pc \
         include/sceneview/widget/scene_widget.h lib/pkgconfig/sceneview-widget.pc; do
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
# Installed headers carry no Qt type (comments may name Qt's classes), but for the widget's: a
# QWidget's header names Qt's types.
while IFS= read -r h; do
    if sed 's#//.*##' "$h" | grep -qE '#include <Q|\bQ[A-Z][A-Za-z]+\b'; then
        echo "installed header uses a Qt type: $h" >&2
        exit 1
    fi
done < <(find "$work/prefix/include" -name '*.h' -not -path '*/include/sceneview/widget/*')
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
QT_QPA_PLATFORM=offscreen "$work/consumer/widget_consumer"

# The example's picture: on black, the box's white edges, its dashed axes and its labels in
# the label colour, and no other colour. Edges are thin lines, so a small share of the pixels
# (under one in twenty). The example says where two corners project to, the ends of one edge:
# both are white, so is the edge between them (but where an axis crosses it), and each corner's
# label, written from the corner rightwards and down, has pixels in the label colour.
edge_share_limit=20
box_colour="#FFFFFF"
label_colour="#FF19FF"
paper_colour="#000000"
axis_colours=("#FF4040" "#40FF40" "#4040FF")
label_box=80x12
# The pixels of one colour in a picture, or in the part of it a geometry gives.
count_colour() {
    local picture=$1 colour=$2 part=${3:-}
    convert "$picture" ${part:+-crop "$part" +repage} -format %c histogram:info:- |
        awk -v colour="$colour " 'index($0, colour) { n += $1 } END { print n + 0 }'
}
check_box_picture() {
    local picture=$1 log=$2
    local corners x0 x1 y edge white label known total colour
    corners=$(sed -n 's/^corner ([-0-9]*, [-0-9]*, [-0-9]*) at pixel (\([0-9]*\)\.[0-9]*, \([0-9]*\)\.[0-9]*)$/\1 \2/p' "$log")
    [ "$(wc -l <<<"$corners")" -eq 2 ] || { echo "the example did not say where two corners are" >&2; exit 1; }
    while read -r x y; do
        [ "$(count_colour "$picture" "$box_colour" "1x1+$x+$y")" -eq 1 ] ||
            { echo "$picture: no box edge at the projected corner ($x, $y)" >&2; exit 1; }
        [ "$(count_colour "$picture" "$label_colour" "$label_box+$x+$y")" -gt 0 ] ||
            { echo "$picture: no label at the corner ($x, $y)" >&2; exit 1; }
    done <<<"$corners"
    read -r x0 x1 y < <(awk 'NR == 1 { a = $1; y = $2 } NR == 2 { b = $1 }
                             END { print (a < b ? a : b), (a < b ? b : a), y }' <<<"$corners")
    edge=$((x1 - x0 + 1))
    white=$(count_colour "$picture" "$box_colour" "${edge}x1+$x0+$y")
    [ "$((white + 2))" -ge "$edge" ] ||
        { echo "$picture: $white of the $edge pixels between the corners are the box's edge" >&2; exit 1; }
    white=$(count_colour "$picture" "$box_colour")
    label=$(count_colour "$picture" "$label_colour")
    known=$((white + label + $(count_colour "$picture" "$paper_colour")))
    for colour in "${axis_colours[@]}"; do known=$((known + $(count_colour "$picture" "$colour"))); done
    total=$(identify -format '%[fx:w*h]' "$picture")
    if [ "$known" -ne "$total" ] || [ "$label" -eq 0 ] || [ "$((white * edge_share_limit))" -gt "$total" ]; then
        echo "$picture: $white edge, $label label and $((total - known)) other pixels of $total," \
             "not a box with its labels on black" >&2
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
for pc in sceneview sceneview-window sceneview-widget; do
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
# shellcheck disable=SC2046
"$cxx" -std=c++20 -fPIC "$consumer/widget_consumer.cpp" -o "$work/widget_consumer_pc" \
    $(pkg-config --cflags sceneview-widget) $(pkg-config --static --libs sceneview-widget)
QT_QPA_PLATFORM=offscreen "$work/widget_consumer_pc"

# The surface example beside the box one: one view of a function's surface with hidden lines,
# written as PNG, SVG and PDF. Each file is there and not empty, and each is the picture's size,
# 640 x 480 (the example's kWidth and kHeight).
surface_example=$(dirname "$example")/surface_export
cmake -S "$surface_example" -B "$work/surface" -G Ninja -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
cmake --build "$work/surface" >/dev/null
"$work/surface/surface_export" "$work/sinc"
for f in sinc.png sinc.svg sinc.pdf; do
    [ -s "$work/$f" ] || { echo "the surface example wrote no $f, or an empty one" >&2; exit 1; }
done
[ "$(identify -format '%wx%h' "$work/sinc.png")" = "640x480" ] ||
    { echo "sinc.png is $(identify -format '%wx%h' "$work/sinc.png"), not 640x480" >&2; exit 1; }
grep -q '<svg [^>]* width="640" height="480"' "$work/sinc.svg" || { echo "sinc.svg is not 640 x 480" >&2; exit 1; }
pdfinfo "$work/sinc.pdf" | grep -q '^Page size: *640 x 480 pts' || { echo "sinc.pdf's page is not 640 x 480" >&2; exit 1; }
