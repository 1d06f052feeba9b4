#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the source tree as a user would, with only the runtime packages in use (no tests, no
# benchmarks), and installs it into a temporary prefix: once with shared libraries and once with
# static ones. For each it checks what landed there, runs the programs from the build tree and
# from the install, and builds and runs programs against the install: a consumer of the scene
# component alone, which must need neither Qt Widgets nor xcb; one of the window component; one
# of the widget component, which shows a SceneWidget offscreen and reads its picture back; the
# example that saves a picture, with CMake and with pkg-config; a plugin with the library inside;
# and one that includes every installed header between Xlib's and GLib's.
# Usage: test-install.sh SOURCE_TREE   (INSTALL_TEST_JOBS: parallel build jobs, 8 by default)
set -euo pipefail
tree=$(cd "$1" && pwd)
consumer=$tree/packaging/consumer
example=$tree/examples/offscreen_box
surface_example=$tree/examples/surface_export
jobs=${INSTALL_TEST_JOBS:-8}
cxx=${CXX:-c++}
outer_pkg_config_path=${PKG_CONFIG_PATH:-}
work=$(mktemp -d)
# shellcheck source=../tools/runtime-dir.sh
. "$tree/tools/runtime-dir.sh"
trap 'remove_private_runtime_dir; rm -rf "$work"' EXIT
ensure_runtime_dir

fail() {
    printf '%s\n' "$@" >&2
    exit 1
}

# Runs a command quietly; shows its output and fails when it fails.
quietly() {
    local log=$work/command.log
    "$@" >"$log" 2>&1 || { tail -n 60 "$log" >&2; fail "failed: $*"; }
}

# Configures, builds and installs the tree with a plain configure plus the options given. The
# build holds the programs (the surface viewer among them) and the icon tool, and no test was
# set up.
build_and_install() {
    local kind=$1 start=$SECONDS
    shift
    local build=$work/$kind/build prefix=$work/$kind/prefix built
    quietly cmake -S "$tree" -B "$build" -G Ninja "$@"
    quietly cmake --build "$build" -j "$jobs"
    quietly cmake --install "$build" --prefix "$prefix"
    built=$(cd "$build/bin" && echo *)
    [ "$built" = "boxview icon_render surface-viewer wavegrid" ] || fail "$kind: the plain build made $built"
    [ ! -e "$build/CTestTestfile.cmake" ] || fail "$kind: the plain build set up tests"
    echo "$kind: configured, built and installed in $((SECONDS - start)) s"
}

# A program that is still running after a second has started, its libraries and all; it runs on
# Qt's offscreen platform, so it needs no display and shows nothing on the tests' X server.
check_program_runs() {
    local program=$1 status=0
    env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen timeout 1 "$program" \
        >"$work/program.log" 2>&1 || status=$?
    [ "$status" -eq 124 ] || { cat "$work/program.log" >&2; fail "$program ended ($status) instead of running"; }
}

# What every install holds, whatever its kind of library.
check_layout() {
    local prefix=$1
    for f in bin/wavegrid bin/boxview share/applications/wavegrid.desktop share/applications/boxview.desktop \
             include/sceneview/scene/scene_view.h include/sceneview/platform/draw/drawing_context.h \
             include/sceneview/platform/window/window.h include/sceneview/scene_export.h \
             include/sceneview/window_export.h lib/cmake/SceneView/SceneViewConfig.cmake \
             lib/cmake/SceneView/SceneView-scene-targets.cmake lib/cmake/SceneView/SceneView-window-targets.cmake \
             lib/pkgconfig/sceneview.pc lib/pkgconfig/sceneview-window.pc \
             include/sceneview/widget/scene_widget.h include/sceneview/widget_export.h \
             lib/cmake/SceneView/SceneView-widget-targets.cmake lib/pkgconfig/sceneview-widget.pc; do
        [ -e "$prefix/$f" ] || fail "not installed: $f"
    done
    # Every program's icon: its SVG drawing under scalable/apps, and at every size a PNG that is the
    # drawing rendered at that size. Each PNG is exactly what the build's renderer (Qt's, through
    # icon_render) makes of the installed drawing, and near what librsvg, the renderer GTK
    # desktops draw scalable icons with, makes of it: within a fifth of the range in every
    # channel, but for at most one pixel in 200, where the two renderers' edges differ.
    local icons=$prefix/share/icons/hicolor icon_sizes=(16 32 48 64 128 256)
    local renderer_fuzz=20% renderer_share=200 svg icon differing
    for program in boxview wavegrid; do
        svg=$icons/scalable/apps/$program.svg
        [ -e "$svg" ] || fail "not installed: $svg"
        quietly "$icon_renderer" "$svg" "$work/rendered" "$work/$program-icon.h" "${icon_sizes[@]}"
        for size in "${icon_sizes[@]}"; do
            icon=$icons/${size}x${size}/apps/$program.png
            [ -e "$icon" ] || fail "not installed: $icon"
            [ "$(identify -format '%wx%h' "$icon")" = "${size}x${size}" ] || fail "$icon is not $size pixels square"
            compare -metric AE "$icon" "$work/rendered/${size}x${size}/apps/$program.png" null: 2>/dev/null ||
                fail "the $size pixel $program icon is not its drawing rendered at $size pixels"
            rsvg-convert -w "$size" -h "$size" "$svg" -o "$work/librsvg.png"
            differing=$(compare -metric AE -fuzz "$renderer_fuzz" "$icon" "$work/librsvg.png" null: 2>&1) || true
            [[ $differing =~ ^[0-9]+$ ]] || fail "comparing $icon failed: $differing"
            if [ "$((differing * renderer_share))" -gt "$((size * size))" ]; then
                fail "the $size pixel $program icon differs from librsvg's rendering of its drawing in $differing of $((size * size)) pixels"
            fi
        done
    done
    # The raster's internals (block copies, fills, clipping) stay inside the library.
    [ ! -e "$prefix/include/sceneview/platform/draw/raster.h" ] || fail "the raster's internal header is installed"
    # Installed headers carry no Qt type (comments may name Qt's classes), but for the widget's: a
    # QWidget's header names Qt's types.
    while IFS= read -r h; do
        if sed 's#//.*##' "$h" | grep -qE '#include <Q|\bQ[A-Z][A-Za-z]+\b'; then
            fail "installed header uses a Qt type: $h"
        fi
    done < <(find "$prefix/include" -name '*.h' -not -path '*/include/sceneview/widget/*')
    # One main category each (Graphics), so a menu lists each program once; the validator prints
    # nothing for an entry it finds no fault, hint or warning in.
    for program in boxview wavegrid; do
        entry=$prefix/share/applications/$program.desktop
        grep -q '^Categories=Graphics;3DGraphics;Qt;$' "$entry" || fail "$entry: not in Graphics and 3DGraphics alone"
        report=$(desktop-file-validate "$entry" 2>&1) || true
        [ -z "$report" ] || fail "$report"
    done
    # Each program's AppStream entry is valid, with --strict failing on any note above a pedantic
    # hint; the tree check also finds the desktop entry each one names as its launchable.
    for id in org.sceneview.Boxview org.sceneview.Wavegrid; do
        metainfo=$prefix/share/metainfo/$id.metainfo.xml
        report=$(appstreamcli validate --no-net --strict "$metainfo" 2>&1) || fail "$report"
    done
    report=$(appstreamcli validate-tree --no-net --strict "$prefix" 2>&1) || fail "$report"
}

# The three libraries, of the kind asked for, and nothing else in lib/; every one carries the
# project's name. A shared library is named for its interface version (SONAME) and shows only
# names of the library's namespace (and the C++ library's), none of the raster functions that
# raster.h declares, and no Qt type but in the widget's, whose SceneWidget is a QWidget.
check_libraries() {
    local kind=$1 prefix=$2 files expected lib soname exports outside
    files=$(cd "$prefix/lib" && find . -maxdepth 1 ! -type d -printf '%f\n' | sort | paste -sd' ')
    case $kind in
        static) expected="libsceneview_scene.a libsceneview_widget.a libsceneview_window.a" ;;
        shared) expected=$(cd "$prefix/lib" && printf '%s\n' libsceneview_scene.so* libsceneview_widget.so* \
                    libsceneview_window.so* | sort | paste -sd' ') ;;
    esac
    [ "$files" = "$expected" ] || fail "$kind: lib/ holds $files"
    [ "$kind" = shared ] || return 0
    local raster_functions
    raster_functions=$(sed -n 's/^[A-Za-z].*[ *&]\([A-Za-z_][A-Za-z0-9_]*\)(.*/\1/p' \
        "$tree/sceneview/platform/draw/raster.h" | sort -u | paste -sd'|')
    [ -n "$raster_functions" ] || fail "found no function in raster.h"
    for name in scene window widget; do
        lib=$prefix/lib/libsceneview_$name.so
        if [ ! -L "$lib" ] || [ ! -L "$lib.1" ] || [ ! -f "$(readlink -f "$lib")" ]; then
            fail "$lib: not a link to the versioned library"
        fi
        soname=$(readelf -d "$lib" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
        [ "$soname" = "libsceneview_$name.so.1" ] || fail "$lib: SONAME $soname"
        exports=$(readelf --dyn-syms -W "$lib" | awk '$1 ~ /^[0-9]+:$/ && $7 != "UND" {print $8}' | c++filt)
        outside=$(grep -vE '^(__bss_start|_edata|_end)$|^((vtable|typeinfo|typeinfo name|VTT) for |non-virtual thunk to |virtual thunk to )?(sceneview|std)::' <<<"$exports" || true)
        [ -z "$outside" ] || fail "$lib shows names that are not the library's:" "$outside"
        if [ "$name" != widget ]; then
            outside=$(grep -E '\bQ[A-Z][A-Za-z]+|\bqt_' <<<"$exports" || true)
            [ -z "$outside" ] || fail "$lib shows Qt types:" "$outside"
        fi
        outside=$(grep -E "^sceneview::($raster_functions)\(" <<<"$exports" || true)
        [ -z "$outside" ] || fail "$lib shows the raster's functions:" "$outside"
    done
    echo "shared: the scene library shows $(readelf --dyn-syms -W "$prefix/lib/libsceneview_scene.so" |
        awk '$1 ~ /^[0-9]+:$/ && $7 != "UND"' | wc -l) names, none of the raster's or Qt's"
    # The installed programs find the libraries from where they lie.
    for program in wavegrid boxview; do
        # shellcheck disable=SC2016  # the run path holds $ORIGIN itself, for the loader
        readelf -d "$prefix/bin/$program" | grep -qE 'R(UN)?PATH.*\[\$ORIGIN/\.\./lib\]' ||
            fail "$program: no run path to ../lib"
    done
}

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

# The consumers, the example and the clashing headers against one install. pkg-config links a
# static install with --static (its private requirements: the Qt and xcb libraries), and a
# program on a shared install in a prefix of its own is given the library folder as run path.
check_consumers() {
    local kind=$1 prefix=$2
    local dir=$work/$kind needed static=() rpath=()
    if [ "$kind" = static ]; then static=(--static); else rpath=("-Wl,-rpath,$prefix/lib"); fi

    # The scene component alone, where neither Qt Widgets nor xcb can be found: pkg-config looks
    # in an empty folder.
    mkdir -p "$dir/no-packages"
    PKG_CONFIG_LIBDIR=$dir/no-packages PKG_CONFIG_PATH="" quietly cmake -S "$consumer" -B "$dir/consumer" \
        -G Ninja -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_DISABLE_FIND_PACKAGE_Qt6Widgets=ON
    quietly cmake --build "$dir/consumer"
    needed=$(readelf -d "$dir/consumer/consumer" | grep NEEDED)
    if grep -qE 'libQt6Widgets|libxcb|libsceneview_window' <<<"$needed"; then
        fail "$kind: an off-screen consumer of SceneView::scene needs the window half:" "$needed"
    fi
    if [ "$kind" = shared ] && ! grep -q 'libsceneview_scene\.so\.1' <<<"$needed"; then
        fail "$kind: the consumer does not load the shared scene library:" "$needed"
    fi
    "$dir/consumer/consumer"
    # The window component needs Qt Widgets: without it, it is not found.
    if cmake -S "$consumer" -B "$dir/no-widgets" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" -DWITH_WINDOW=ON \
        -DCMAKE_DISABLE_FIND_PACKAGE_Qt6Widgets=ON >"$dir/no-widgets.log" 2>&1; then
        fail "$kind: the window component was found without Qt Widgets"
    fi
    grep -q 'the window component needs' "$dir/no-widgets.log" || { cat "$dir/no-widgets.log" >&2; fail "$kind: no reason given"; }
    quietly cmake -S "$consumer" -B "$dir/window-consumer" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" -DWITH_WINDOW=ON
    quietly cmake --build "$dir/window-consumer"
    "$dir/window-consumer/window_consumer"
    quietly cmake -S "$consumer" -B "$dir/widget-consumer" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" -DWITH_WIDGET=ON
    quietly cmake --build "$dir/widget-consumer"
    QT_QPA_PLATFORM=offscreen "$dir/widget-consumer/widget_consumer"

    quietly cmake -S "$example" -B "$dir/example" -G Ninja -DCMAKE_PREFIX_PATH="$prefix"
    quietly cmake --build "$dir/example"
    "$dir/example/offscreen_box" "$dir/box-cmake.png" | tee "$dir/box-cmake.log"
    check_box_picture "$dir/box-cmake.png" "$dir/box-cmake.log"

    # The same programs with pkg-config alone.
    export PKG_CONFIG_PATH=$prefix/lib/pkgconfig${outer_pkg_config_path:+:$outer_pkg_config_path}
    for pc in sceneview sceneview-window sceneview-widget; do
        pkg-config --validate "$pc" || fail "$kind: $pc.pc is not valid"
    done
    if [ "$kind" = shared ] && pkg-config --libs sceneview-window | grep -qE 'Qt6|xcb'; then
        fail "shared: pkg-config names the libraries' own dependencies: $(pkg-config --libs sceneview-window)"
    fi
    # shellcheck disable=SC2046  # pkg-config's flags are meant to split into words
    "$cxx" -std=c++20 "$example/main.cpp" -o "$dir/offscreen_box_pc" "${rpath[@]}" \
        $(pkg-config --cflags sceneview Qt6Gui) $(pkg-config "${static[@]}" --libs sceneview) $(pkg-config --libs Qt6Gui)
    "$dir/offscreen_box_pc" "$dir/box-pc.png" | tee "$dir/box-pc.log"
    check_box_picture "$dir/box-pc.png" "$dir/box-pc.log"
    # shellcheck disable=SC2046
    "$cxx" -std=c++20 "$consumer/window_consumer.cpp" -o "$dir/window_consumer_pc" "${rpath[@]}" \
        $(pkg-config --cflags sceneview-window) $(pkg-config "${static[@]}" --libs sceneview-window)
    "$dir/window_consumer_pc"
    # shellcheck disable=SC2046
    "$cxx" -std=c++20 -fPIC "$consumer/widget_consumer.cpp" -o "$dir/widget_consumer_pc" "${rpath[@]}" \
        $(pkg-config --cflags sceneview-widget) $(pkg-config "${static[@]}" --libs sceneview-widget)
    QT_QPA_PLATFORM=offscreen "$dir/widget_consumer_pc"

    # The surface example beside the box one: one view of a function's surface with hidden
    # lines, written as PNG, SVG and PDF. Each file is there and not empty, and each is the
    # picture's size, 640 x 480 (the example's kWidth and kHeight).
    quietly cmake -S "$surface_example" -B "$dir/surface" -G Ninja -DCMAKE_PREFIX_PATH="$prefix"
    quietly cmake --build "$dir/surface"
    "$dir/surface/surface_export" "$dir/sinc"
    for f in sinc.png sinc.svg sinc.pdf; do
        [ -s "$dir/$f" ] || fail "$kind: the surface example wrote no $f, or an empty one"
    done
    [ "$(identify -format '%wx%h' "$dir/sinc.png")" = "640x480" ] ||
        fail "$kind: sinc.png is $(identify -format '%wx%h' "$dir/sinc.png"), not 640x480"
    grep -q '<svg [^>]* width="640" height="480"' "$dir/sinc.svg" || fail "$kind: sinc.svg is not 640 x 480"
    pdfinfo "$dir/sinc.pdf" | grep -q '^Page size: *640 x 480 pts' || fail "$kind: sinc.pdf's page is not 640 x 480"

    # The scene library inside a shared object of one's own, loaded as a plugin is (by Python's
    # ctypes). The plugin hides its own names, as plugins do; a static library's must not show
    # from it either.
    # shellcheck disable=SC2046
    "$cxx" -std=c++20 -shared -fPIC -fvisibility=hidden -fvisibility-inlines-hidden \
        "$consumer/plugin.cpp" -o "$dir/plugin.so" "${rpath[@]}" \
        $(pkg-config --cflags sceneview) $(pkg-config "${static[@]}" --libs sceneview)
    if nm -D --defined-only -C "$dir/plugin.so" | grep -q 'sceneview::'; then
        fail "$kind: the plugin shows the library's names"
    fi
    [ "$(python3 -c 'import ctypes, sys; print(ctypes.CDLL(sys.argv[1]).sceneview_plugin_fit())' \
        "$dir/plugin.so")" = 1 ] || fail "$kind: the plugin did not fit its view"

    # Every installed header between Xlib's and GLib's, in both orders, warning-free. The headers
    # are named by what the install holds, so a new one is covered; -I (not -isystem) keeps the
    # warnings of our headers on. The widget's are left out: they include Qt's, which cannot
    # follow Xlib's (its KeyPress, FocusIn and None macros are names in Qt's headers).
    mkdir -p "$dir/clash"
    find "$prefix/include/sceneview" -name '*.h' -not -path '*/sceneview/widget/*' | sort | sed "s|^$prefix/include/\(.*\)|#include <\1>|" \
        >"$dir/clash/installed_headers.h"
    grep -q 'sceneview/scene/scene_view.h' "$dir/clash/installed_headers.h" || fail "no installed header listed"
    # shellcheck disable=SC2046
    "$cxx" -std=c++20 -Wall -Wextra -Werror -I"$dir/clash" \
        "$consumer/clash_headers_first.cpp" "$consumer/clash_headers_last.cpp" -o "$dir/clash_headers" "${rpath[@]}" \
        $(pkg-config --cflags sceneview-window glib-2.0 x11) $(pkg-config "${static[@]}" --libs sceneview-window)
    "$dir/clash_headers"
    echo "$kind: $(wc -l <"$dir/clash/installed_headers.h") installed headers compile between Xlib's and GLib's"
}

start=$SECONDS
# The shared build on what a machine with only the runtime packages would find: the test
# packages are made unfindable, and the tests' AUTO setting must leave them out by itself. The
# static build turns them off as a packager would.
for kind in shared static; do
    case $kind in
        shared) build_and_install shared -DBUILD_SHARED_LIBS=ON -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
                    -DCMAKE_DISABLE_FIND_PACKAGE_Qt6Test=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON ;;
        static) build_and_install static -DBUILD_SHARED_LIBS=OFF -DSCENEVIEW_BUILD_TESTS=OFF \
                    -DSCENEVIEW_BUILD_BENCHMARKS=OFF ;;
    esac
    prefix=$work/$kind/prefix
    for program in wavegrid boxview; do
        check_program_runs "$work/$kind/build/bin/$program"
    done
    # The icon renderer the build made, for the icon check; nothing else of the build tree is
    # needed from here on.
    icon_renderer=$work/$kind/icon_render
    cp "$work/$kind/build/bin/icon_render" "$icon_renderer"
    rm -rf "$work/$kind/build"
    for program in wavegrid boxview; do
        check_program_runs "$prefix/bin/$program"
    done
    check_layout "$prefix"
    check_libraries "$kind" "$prefix"
    check_consumers "$kind" "$prefix"
done
echo "install test: $((SECONDS - start)) s"
