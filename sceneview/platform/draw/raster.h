// SPDX-License-Identifier: MIT

#pragma once

// Our raster: lines, rectangle fills and block copies into a PixelBuffer. Plain C++, no Qt.
// Every primitive is clipped to the buffer before a pixel is stepped, with 64-bit arithmetic,
// so any int coordinates (INT_MIN and INT_MAX included) are safe and cost only their visible
// part.

#include <sceneview/platform/draw/draw_line.h>
#include <sceneview/platform/draw/paint_styles.h>
#include <sceneview/platform/draw/pixel_buffer.h>
#include <sceneview/platform/draw/win_types.h>

#include <cstdint>

namespace sceneview {

// Fills the rectangle (right and bottom excluded) with a colour.
void FillRect(PixelBuffer& buffer, const Rect& rect, COLORREF colour);

// A block copy: where it lands, where it is read from and its size, in 64 bits so that any int
// rectangle fits.
struct Block {
    std::int64_t destX = 0;
    std::int64_t destY = 0;
    std::int64_t sourceX = 0;
    std::int64_t sourceY = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;
};

// Cuts `block` down to the part inside both a destination of `destExtent` and a source of
// `sourceExtent`, moving both origins together; false when nothing is left.
bool ClipBlock(Block* block, Size destExtent, Size sourceExtent);

// Copies a width x height block of `source` at `sourceOrigin` to `destOrigin` in `dest`; only
// the part inside both buffers is copied. `dest` and `source` may be the same buffer.
void Blit(PixelBuffer& dest, Point destOrigin, Size size, const PixelBuffer& source,
          Point sourceOrigin);

// Draws `image` with its top-left corner at `origin`; where `opaque` is not null, pixels whose
// byte there (one per image pixel, row by row) is 0 are left alone.
void DrawMaskedImage(PixelBuffer& dest, Point origin, const PixelBuffer& image,
                     const std::uint8_t* opaque);

}  // namespace sceneview
