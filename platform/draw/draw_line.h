#pragma once

// The raster's line, on its own: the one primitive a context's inline LineTo calls, so that the
// installed headers need none of the raster's other parts.

#include <cstdint>

#include "platform/draw/paint_styles.h"
#include "platform/draw/pixel_buffer.h"
#include "platform/draw/win_types.h"

// Draws the line from `from` to `to` in `style`: the start pixel is set, the end pixel is not,
// and the same endpoints always give the same pixels, clipped or not. `dashPhase` (may be null)
// is the position in the dash pattern of the start pixel; a dashed line advances it past the
// whole line, visible or not, so that the next line continues the pattern. Returns how many
// pixels were stepped, which is never more than the visible part.
std::int64_t DrawLine(PixelBuffer& buffer, Point from, Point to, const LineStyle& style,
                      int* dashPhase);
