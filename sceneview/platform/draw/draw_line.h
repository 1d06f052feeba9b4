// SPDX-License-Identifier: MIT

#pragma once

/// \file
/// The raster's line, on its own: what a context's inline LineTo calls, so that the installed
/// headers need none of the raster's other parts.

#include <sceneview/platform/draw/paint_styles.h>
#include <sceneview/platform/draw/pixel_buffer.h>
#include <sceneview/platform/draw/win_types.h>
#include <sceneview/scene_export.h>

#include <cstddef>
#include <cstdint>

namespace sceneview {

/// Draws the line from `from` to `to` in `style`: the start pixel is set, the end pixel is not,
/// and the same endpoints always give the same pixels, clipped or not. `dashPhase` (may be null)
/// is the position in the dash pattern of the start pixel; a dashed line advances it past the
/// whole line, visible or not, so that the next line continues the pattern. Returns how many
/// pixels were stepped, which is never more than the visible part.
SCENEVIEW_SCENE_EXPORT std::int64_t DrawLine(PixelBuffer& buffer, Point from, Point to,
                                             const LineStyle& style, int* dashPhase);

/// True when `p` is a pixel of `buffer`.
inline bool IsInside(const PixelBuffer& buffer, Point p) {
    return unsigned(p.x) < unsigned(buffer.Width()) && unsigned(p.y) < unsigned(buffer.Height());
}

/// The pixels DrawLine sets for a solid one-pixel line whose endpoints are both inside `buffer`,
/// in `stored` (a PixelBuffer::ToStored colour). Inline, because a wireframe is thousands of
/// lines a few pixels long, and the call and the clipping set-up of DrawLine cost more than
/// their pixels. No pixel needs a check: a line's pixels lie between its endpoints.
inline void DrawSolidLineInside(PixelBuffer& buffer, Point from, Point to, std::uint32_t stored) {
    const std::ptrdiff_t dx = std::ptrdiff_t(to.x) - from.x;
    const std::ptrdiff_t dy = std::ptrdiff_t(to.y) - from.y;
    const std::ptrdiff_t adx = dx < 0 ? -dx : dx;
    const std::ptrdiff_t ady = dy < 0 ? -dy : dy;
    const std::ptrdiff_t stride = buffer.Stride();
    const std::ptrdiff_t stepX = dx < 0 ? -1 : 1;
    const std::ptrdiff_t stepY = dy < 0 ? -stride : stride;
    const bool xMajor = adx >= ady;
    const std::ptrdiff_t major = xMajor ? adx : ady;
    const std::ptrdiff_t majorStep = xMajor ? stepX : stepY;
    const std::ptrdiff_t minorStep = xMajor ? stepY : stepX;
    const std::ptrdiff_t errorStep = 2 * (xMajor ? ady : adx);
    const std::ptrdiff_t errorLimit = 2 * major;
    // The error starts at `major`: the minor coordinate moves once it reaches half a pixel,
    // which rounds the exact offset half up, as the clipped form does.
    std::ptrdiff_t error = major;
    std::uint32_t* p = buffer.Data() + std::ptrdiff_t(from.y) * stride + from.x;
    // Without a branch on the error: which way a step goes is as good as random along a
    // slanted line, and a mispredicted step costs more than the pixel. The last step lands on
    // the end pixel, still inside the buffer, and is not set.
    for (std::ptrdiff_t left = major; left > 0; --left) {
        *p = stored;
        error += errorStep;
        const bool moves = error >= errorLimit;
        error -= moves ? errorLimit : 0;
        p += majorStep + (moves ? minorStep : 0);
    }
}

}  // namespace sceneview
