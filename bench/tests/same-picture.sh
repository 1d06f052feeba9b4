#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The same-picture references draw what the programs draw: the drawing area of each program's
# dialog after a number of frames (the snapshot tool's PNG, the area found in it as
# tools/program-cost.sh finds it on the screen) against the reference's frame after as many, pixel
# for pixel. A reference that drew a lighter or heavier picture, or a finder that took the wrong
# rectangle, would make every whole-program ratio meaningless.
set -euo pipefail
build=$1
tools=$(cd "$(dirname "$0")/../../tools" && pwd)
# shellcheck source=../../tools/runtime-dir.sh
. "$tools/runtime-dir.sh"
# shellcheck source=../../tools/drawing-area.sh
. "$tools/drawing-area.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"; remove_private_runtime_dir' EXIT
ensure_runtime_dir
export QT_QPA_PLATFORM=offscreen

# PROGRAM FRAMES: the first frame, and frames far enough on for the wave to have moved.
cases=("wavegrid 1" "wavegrid 45" "boxview 1" "boxview 3")
for c in "${cases[@]}"; do
    read -r program frames <<<"$c"
    "$build/bin/snapshot" "$program" "$work/dialog.png" --frames "$frames"
    read -r width height x y < <(drawing_area "$work/dialog.png") ||
        { echo "$c: no drawing area in the snapshot" >&2; exit 1; }
    convert "$work/dialog.png" -crop "${width}x${height}+${x}+${y}" +repage "$work/area.png"
    echo -n "$c: drawing area ${width}x${height} at ($x, $y): "
    "$build/bin/reference_dialog" "$program" --compare "$work/area.png" "$frames" ||
        { echo "$c: the reference draws another picture" >&2; exit 1; }
done
