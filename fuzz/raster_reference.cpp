// SPDX-License-Identifier: MIT

#include "fuzz/raster_reference.h"

#include <algorithm>
#include <cstddef>

#include "fuzz/fuzz_check.h"

using namespace sceneview;

namespace {

using i64 = std::int64_t;

// Forms the index in 64 bits and only then casts it to std::size_t. A negative coordinate would
// turn into a huge or wrong index, so callers either loop over the buffer's own size or ask Inside
// first.
std::uint32_t& At(PixelBuffer& b, i64 x, i64 y) {
    return b.Data()[std::size_t(y * b.Stride() + x)];
}

std::uint32_t At(const PixelBuffer& b, i64 x, i64 y) {
    return b.Data()[std::size_t(y * b.Stride() + x)];
}

// Both upper bounds are exclusive. As x and y are 64-bit, a sum such as sx + rx reaches this test
// without wrapping at the int range.
bool Inside(const PixelBuffer& b, i64 x, i64 y) {
    return x >= 0 && y >= 0 && x < b.Width() && y < b.Height();
}

// Multipliers of the pattern: odd, so that neighbouring pixels never share a value.
constexpr std::uint32_t kPatternX = 0x9E3779B1u;
constexpr std::uint32_t kPatternY = 0x85EBCA77u;

// Candidate papers for a line; at most two of them can be taken by the pen and gap colours.
constexpr COLORREF kPapers[] = {RGB(1, 2, 3), RGB(4, 5, 6), RGB(7, 8, 9)};

}  // namespace

// Visits every pixel of the buffer and asks whether the rectangle covers it, so clipping needs no
// code of its own. With left = -2 and right = 3, columns 0, 1 and 2 change. An empty or inverted
// rectangle matches no pixel and returns the copy unchanged.
PixelBuffer ExpectedFill(const PixelBuffer& before, i64 left, i64 top, i64 right, i64 bottom,
                         COLORREF colour) {
    PixelBuffer out = before;
    for (i64 y = 0; y < out.Height(); ++y) {
        for (i64 x = 0; x < out.Width(); ++x) {
            if (x >= left && x < right && y >= top && y < bottom) {
                At(out, x, y) = PixelBuffer::ToStored(colour);
            }
        }
    }
    return out;
}

// Works backwards from each destination pixel to the source pixel it would come from. With dx = 3
// and sx = 1, column 5 has rx = 2 and takes source column 3. Writes go to a separate copy, so
// overlapping areas of one buffer cannot feed copied pixels back into the copy.
PixelBuffer ExpectedBlit(const PixelBuffer& before, i64 dx, i64 dy, i64 width, i64 height,
                         const PixelBuffer& source, i64 sx, i64 sy) {
    PixelBuffer out = before;
    for (i64 y = 0; y < out.Height(); ++y) {
        for (i64 x = 0; x < out.Width(); ++x) {
            const i64 rx = x - dx;
            const i64 ry = y - dy;
            // A zero or negative width or height copies nothing, since any rx or ry that is not
            // negative already reaches it.
            if (rx < 0 || ry < 0 || rx >= width || ry >= height) continue;
            // A destination pixel whose source lies outside `source` keeps its earlier value; it
            // is not cleared.
            if (!Inside(source, sx + rx, sy + ry)) continue;
            At(out, x, y) = At(source, sx + rx, sy + ry);
        }
    }
    return out;
}

PixelBuffer ExpectedMaskedImage(const PixelBuffer& before, i64 ox, i64 oy, const PixelBuffer& image,
                                const std::uint8_t* opaque) {
    PixelBuffer out = before;
    for (i64 y = 0; y < out.Height(); ++y) {
        for (i64 x = 0; x < out.Width(); ++x) {
            const i64 ix = x - ox;
            const i64 iy = y - oy;
            // Has to come before the mask lookup: an ix outside the image would pick a mask byte
            // of another row, or one beyond the mask. A null mask lets every pixel of the image
            // through.
            if (!Inside(image, ix, iy)) continue;
            // The mask is packed: one byte a pixel, rows image.Width() apart.
            if (opaque != nullptr && opaque[std::size_t(iy * image.Width() + ix)] == 0) continue;
            At(out, x, y) = At(image, ix, iy);
        }
    }
    return out;
}

bool SamePixels(const PixelBuffer& a, const PixelBuffer& b) {
    // The count below comes from `a` alone and std::equal reads that many pixels from `b`, so
    // sizes must match first.
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    const std::size_t count = std::size_t(a.Width()) * std::size_t(a.Height());
    return std::equal(a.Data(), a.Data() + count, b.Data());
}

void FillPattern(PixelBuffer& buffer, std::uint32_t seed) {
    for (i64 y = 0; y < buffer.Height(); ++y) {
        for (i64 x = 0; x < buffer.Width(); ++x) {
            // Unsigned arithmetic wraps modulo 2^32, so large coordinates stay well defined. Pixel
            // (0, 0) starts from the seed itself and (1, 0) from seed + kPatternX.
            const std::uint32_t v =
                seed + std::uint32_t(x) * kPatternX + std::uint32_t(y) * kPatternY;
            At(buffer, x, y) = PixelBuffer::ToStored(v);
        }
    }
}

void FillSolid(PixelBuffer& buffer, COLORREF colour) {
    const std::size_t count = std::size_t(buffer.Width()) * std::size_t(buffer.Height());
    std::fill_n(buffer.Data(), count, PixelBuffer::ToStored(colour));
}

// Compares stored values, the form in which CheckLinePixels later tells paper from pen and gap.
// For RGB(1, 2, 3) and RGB(4, 5, 6) the first two papers are rejected and RGB(7, 8, 9) is
// returned.
COLORREF PaperDistinctFrom(COLORREF a, COLORREF b) {
    const std::uint32_t sa = PixelBuffer::ToStored(a);
    const std::uint32_t sb = PixelBuffer::ToStored(b);
    for (COLORREF paper : kPapers) {
        const std::uint32_t sp = PixelBuffer::ToStored(paper);
        if (sp != sa && sp != sb) return paper;
    }
    return kPapers[0];  // unreachable: two colours cannot take three papers
}

void CheckLinePixels(const PixelBuffer& after, COLORREF paper, Point from, Point to,
                     const LineStyle& style, i64 stepped) {
    // Width decides before style: a wide pen with PS_DASH is held to the rules of a solid line, so
    // its gap colour is not accepted.
    const bool wide = style.penWidth > 1;
    const bool dashed = style.penStyle == PS_DASH && !wide;
    const bool gapsFilled = dashed && style.bkMode == OPAQUE;
    // A wide pen spreads at most width / 2 pixels to either side of the centre line.
    const i64 spread = wide ? style.penWidth / 2 : 0;
    // The extent is inclusive on all four sides. A line from x = 2 to x = 6 with width 3 has
    // spread 1 and may touch columns 1 to 7. Widening to 64 bits first keeps endpoints near the
    // int limits from overflowing.
    const i64 left = std::min<i64>(from.x, to.x) - spread;
    const i64 right = std::max<i64>(from.x, to.x) + spread;
    const i64 top = std::min<i64>(from.y, to.y) - spread;
    const i64 bottom = std::max<i64>(from.y, to.y) + spread;
    const std::uint32_t storedPaper = PixelBuffer::ToStored(paper);
    const std::uint32_t pen = PixelBuffer::ToStored(style.penColour);
    const std::uint32_t gap = PixelBuffer::ToStored(style.bkColour);

    i64 changed = 0;
    for (i64 y = 0; y < after.Height(); ++y) {
        for (i64 x = 0; x < after.Width(); ++x) {
            const std::uint32_t p = At(after, x, y);
            // A pixel counts as changed only if it differs from the paper, so `paper` must differ
            // from the pen and gap colours; otherwise drawn pixels would go uncounted and the
            // totals below would not match.
            if (p == storedPaper) continue;
            ++changed;
            FUZZ_CHECK(x >= left && x <= right && y >= top && y <= bottom,
                       "a line sets no pixel outside its extent");
            FUZZ_CHECK(p == pen || (gapsFilled && p == gap),
                       "a line sets its pixels to the pen colour (or an opaque gap colour)");
        }
    }
    FUZZ_CHECK(stepped >= 0, "a line steps no negative count");
    // Gaps of a transparent dashed line are stepped but left as paper, so the count may fall
    // short. Solid lines and opaque dashes colour each stepped pixel, so there the counts must be
    // equal.
    if (dashed && style.bkMode != OPAQUE) {
        FUZZ_CHECK(changed <= stepped, "a transparent dashed line sets only stepped pixels");
    } else {
        FUZZ_CHECK(changed == stepped, "a line sets exactly the pixels it stepped");
    }
}
