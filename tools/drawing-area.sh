# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced: drawing_area PICTURE prints "WIDTH HEIGHT X Y", the rectangle of a program's drawing
# area in a picture of its dialog (a screenshot, or the snapshot tool's PNG).
#
# The area is the black of the frame both programs start with; the black stays unbroken along
# its edges and corners, and the scene's lines cut it into a few large pieces. The dialog's
# controls have pure black pixels too, the strokes of their labels ("Close", "Bounding box"),
# so the bounding box of every black pixel runs past the area into the labels; only pieces of
# black of at least a hundredth of the picture count here, which no glyph stroke reaches.

drawing_area() {
    local picture=$1
    local total
    total=$(convert "$picture" -format '%[fx:w*h]' info:) || return 1
    # Black against everything else, then each 4-connected piece with its bounding box, area
    # and colour: "  7: 71x314+315+2 353.4,158.3 17359 srgb(0,0,0)".
    convert "$picture" -fill white +opaque '#000000' \
        -define connected-components:verbose=true -connected-components 4 null: |
        awk -v least="$((total / 100))" '
            $NF ~ /^(srgb\(0,0,0\)|gray\(0\)|black|#000000)$/ && $4 >= least {
                split($2, r, /[x+]/)
                x0 = r[3]; y0 = r[4]; x1 = r[3] + r[1]; y1 = r[4] + r[2]
                first = n++ == 0
                if (first || x0 < left) left = x0
                if (first || y0 < top) top = y0
                if (first || x1 > right) right = x1
                if (first || y1 > bottom) bottom = y1
            }
            END {
                if (!n) exit 1
                print right - left, bottom - top, left, top
            }'
}
