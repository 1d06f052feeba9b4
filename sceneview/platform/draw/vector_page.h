// SPDX-License-Identifier: MIT

#pragma once

// What the vector devices (PDF and SVG) share: how a line of the raster becomes a stroke on a
// page, and the part of a block copy that reaches the page. A page unit is a pixel of the
// picture, and a pixel (x, y) is the square from (x, y) to (x + 1, y + 1).

#include <sceneview/platform/draw/paint_styles.h>
#include <sceneview/platform/draw/pixel_buffer.h>
#include <sceneview/platform/draw/win_types.h>

namespace sceneview {

// A line as a stroke: the straight piece from (x0, y0) to (x1, y1), `width` across, and for
// a dashed pen the classic pattern stretched to the line's slope.
struct VectorStroke {
    double x0 = 0.0;
    double y0 = 0.0;
    double x1 = 0.0;
    double y1 = 0.0;
    double width = 1.0;
    bool dashed = false;
    // Lengths along the stroke of one dash and one gap, and where in that pattern the stroke
    // starts (0 to one period).
    double dashOn = 0.0;
    double dashOff = 0.0;
    double dashOffset = 0.0;
    // Where the same stroke starts in the pattern "gap, dash": stroked in the background colour
    // it fills exactly the gaps, as an OPAQUE background does.
    double gapOffset = 0.0;
};

// The stroke of the line the raster draws from `from` to `to`: from the start pixel's centre
// to the end pixel's, as wide as the pen, and for a dashed pen the classic pattern measured in
// steps along the major axis, so that each pixel centre of the line lies in a dash exactly when
// the raster sets that pixel. Only the part over the page grown by its size on each side is
// kept (devices clip to the page itself), so far-away ints never reach a writer's number
// formatting or a renderer's fixed-point arithmetic. Advances `*dashPhase` (may be null) past the
// whole line as the raster does. false when nothing of the line is near the page or the line has no
// length.
bool StrokeOf(Point from, Point to, const LineStyle& style, int* dashPhase, Size page,
              VectorStroke* stroke);

// The part of a block copy of `size` pixels from `source` at `sourceOrigin` to `*destOrigin`
// that lies inside both the source and a page of `page` units, copied out of the source;
// `*destOrigin` moves to where that part lands. Empty when nothing is left.
PixelBuffer VisibleBlock(const PixelBuffer& source, Point sourceOrigin, Size size, Size page,
                         Point* destOrigin);

}  // namespace sceneview
