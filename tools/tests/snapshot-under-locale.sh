#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Wavegrid's snapshot with every box checked, made under the C locale and under de_DE.UTF-8,
# which writes 1.5 as "1,5": the corner coordinates must be drawn alike, so the two pictures
# are the same pixel for pixel. Exits 77 (a skip) when the locale cannot be made.
set -euo pipefail
build=$1
tools=$(cd "$(dirname "$0")/.." && pwd)
readonly skipped=77
readonly label_colour='#FF19FF'   # the overlay's texts
readonly min_label_pixels=100     # eight corner texts and three axis names are far more

# shellcheck source=../runtime-dir.sh
. "$tools/runtime-dir.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"; remove_private_runtime_dir' EXIT
ensure_runtime_dir
snapshot=("$build/bin/snapshot" wavegrid --frames 3 --bounding-box --axes --coordinates)

status=0
comma=$("$tools/with-locale.sh" de_DE.UTF-8 printf '%.1f' 1) || status=$?
[ "$status" -ne "$skipped" ] || exit "$skipped"
if [ "$status" -ne 0 ] || [ "$comma" != "1,0" ]; then
    echo "de_DE.UTF-8 writes no decimal comma: $comma" >&2
    exit 1
fi

env -u LANG LC_ALL=C "${snapshot[0]}" "${snapshot[1]}" "$work/c.png" "${snapshot[@]:2}"
"$tools/with-locale.sh" de_DE.UTF-8 "${snapshot[0]}" "${snapshot[1]}" "$work/de.png" "${snapshot[@]:2}"

labels=$(convert "$work/c.png" -fill black +opaque "$label_colour" -fill white -opaque "$label_colour" \
    -format '%[fx:int(mean*w*h+0.5)]' info:)
[ "$labels" -gt "$min_label_pixels" ] || { echo "the snapshot shows no coordinates ($labels pixels)" >&2; exit 1; }
different=$(compare -metric AE "$work/c.png" "$work/de.png" null: 2>&1) || true
[ "$different" = "0" ] || { echo "the pictures differ in $different pixels under de_DE.UTF-8" >&2; exit 1; }
echo "wavegrid's snapshot is the same under C and de_DE.UTF-8 ($labels label pixels)"
