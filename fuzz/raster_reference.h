// SPDX-License-Identifier: MIT

#pragma once

// Slow, obviously clipped versions of the raster's fills and copies, pixel by pixel in 64-bit
// arithmetic: what the fast ones must leave in a buffer. Also the checks a line's pixels must
// pass, since a line has no simpler model than itself.

#include <sceneview/platform/draw/pixel_buffer.h>
#include <sceneview/platform/draw/raster.h>
#include <sceneview/platform/draw/win_types.h>

#include <cstdint>

// The buffer after filling [left, right) x [top, bottom) with `colour`.
sceneview::PixelBuffer ExpectedFill(const sceneview::PixelBuffer& before, std::int64_t left,
                                    std::int64_t top, std::int64_t right, std::int64_t bottom,
                                    sceneview::COLORREF colour);

// The destination after copying a width x height block of `source` at (sx, sy) to (dx, dy);
// `before` and `source` are the contents before the copy (the same for a copy within a buffer).
sceneview::PixelBuffer ExpectedBlit(const sceneview::PixelBuffer& before, std::int64_t dx,
                                    std::int64_t dy, std::int64_t width, std::int64_t height,
                                    const sceneview::PixelBuffer& source, std::int64_t sx,
                                    std::int64_t sy);

// The destination after drawing `image` at (x, y) with the optional mask `opaque`.
sceneview::PixelBuffer ExpectedMaskedImage(const sceneview::PixelBuffer& before, std::int64_t x,
                                           std::int64_t y, const sceneview::PixelBuffer& image,
                                           const std::uint8_t* opaque);

// True when both buffers have the same size and pixels.
bool SamePixels(const sceneview::PixelBuffer& a, const sceneview::PixelBuffer& b);

// Fills a buffer with a pattern in which neighbouring pixels differ, so that a copy from the
// wrong place shows.
void FillPattern(sceneview::PixelBuffer& buffer, std::uint32_t seed);

// Fills a buffer with one colour.
void FillSolid(sceneview::PixelBuffer& buffer, sceneview::COLORREF colour);

// A colour that is neither `a` nor `b`: the paper a line's pixels must stand out on.
sceneview::COLORREF PaperDistinctFrom(sceneview::COLORREF a, sceneview::COLORREF b);

// Checks one DrawLine call on a buffer that was all `paper` before it: every changed pixel lies
// within the line's extent and has the pen's colour (or the gap colour for an opaque dashed
// pen), and as many pixels changed as DrawLine said it stepped, since no two steps land on one
// pixel. Aborts when one fails.
void CheckLinePixels(const sceneview::PixelBuffer& after, sceneview::COLORREF paper,
                     sceneview::Point from, sceneview::Point to, const sceneview::LineStyle& style,
                     std::int64_t stepped);
