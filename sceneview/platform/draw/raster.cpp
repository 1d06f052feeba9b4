// SPDX-License-Identifier: MIT

#include <sceneview/platform/draw/line_steps.h>
#include <sceneview/platform/draw/raster.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <cwchar>

namespace sceneview {

namespace {

using i64 = std::int64_t;
using u64 = std::uint64_t;

// One line's steps inside the buffer, ready to set: where the first pixel is, how many there
// are, and the Bresenham error term that says when the minor coordinate moves.
struct StepPlan {
    std::uint32_t* first = nullptr;
    i64 count = 0;
    std::ptrdiff_t majorStep = 0;  // pixels moved per step along the major axis
    std::ptrdiff_t minorStep = 0;  // pixels moved when the minor coordinate moves
    i64 error = 0;
    i64 errorStep = 0;   // 2 minor
    i64 errorLimit = 0;  // 2 major
};

// What stepped pixels become: the pen's colour, and in a dash's gaps the background's when it
// is opaque.
struct Ink {
    std::uint32_t colour = 0;
    std::uint32_t gap = 0;
    bool fillGaps = false;
};

Ink InkOf(const LineStyle& style) {
    return Ink{PixelBuffer::ToStored(style.penColour), PixelBuffer::ToStored(style.bkColour),
               style.bkMode == OPAQUE};
}

// The stepping loop of every clipped or dashed line (solid lines inside the buffer take
// DrawSolidLineInside); `dash` is the dash position of the plan's first pixel.
template <bool Dashed>
void Step(const StepPlan& plan, const Ink& ink, int dash) {
    if (plan.count <= 0) return;
    std::uint32_t* p = plan.first;
    i64 error = plan.error;
    for (i64 left = plan.count;;) {
        if constexpr (Dashed) {
            if (dash < kDashOnPixels) {
                *p = ink.colour;
            } else if (ink.fillGaps) {
                *p = ink.gap;
            }
            if (++dash == kDashPeriodPixels) dash = 0;
        } else {
            *p = ink.colour;
        }
        // Stop on the last pixel, before stepping to one that may lie outside the buffer.
        if (--left == 0) break;
        error += plan.errorStep;
        if (error >= plan.errorLimit) {
            error -= plan.errorLimit;
            p += plan.minorStep;
        }
        p += plan.majorStep;
    }
}

// A dashed line with both endpoints inside the buffer: every pixel is (a line's pixels lie
// between its endpoints), so the plan needs neither LineGeometry nor any of the divisions
// clipping costs. It starts the error term where VisiblePart does at step 0, so the pixels are
// the same.
StepPlan WholeLine(PixelBuffer& buffer, Point from, Point to) {
    const i64 dx = i64(to.x) - from.x;
    const i64 dy = i64(to.y) - from.y;
    const i64 adx = dx < 0 ? -dx : dx;
    const i64 ady = dy < 0 ? -dy : dy;
    const std::ptrdiff_t stride = buffer.Stride();
    const std::ptrdiff_t stepX = dx < 0 ? -1 : 1;
    const std::ptrdiff_t stepY = dy < 0 ? -stride : stride;
    const bool xMajor = adx >= ady;
    const i64 major = xMajor ? adx : ady;
    StepPlan plan;
    plan.first = buffer.Data() + std::ptrdiff_t(from.y) * stride + from.x;
    plan.count = major;
    plan.majorStep = xMajor ? stepX : stepY;
    plan.minorStep = xMajor ? stepY : stepX;
    plan.error = major;
    plan.errorStep = 2 * (xMajor ? ady : adx);
    plan.errorLimit = 2 * major;
    return plan;
}

// The visible part of a 1-pixel line, and in `firstStep` the step of the whole line it starts
// at; an empty plan when none of it is visible.
StepPlan VisiblePart(PixelBuffer& buffer, const LineGeometry& g, i64* firstStep) {
    *firstStep = 0;
    const i64 width = buffer.Width();
    const i64 height = buffer.Height();
    if (g.Count() == 0 || width == 0 || height == 0) return StepPlan{};
    const i64 majorLength = g.xMajor ? width : height;
    const i64 minorLength = g.xMajor ? height : width;

    i64 lo = 0;
    i64 hi = g.Count() - 1;
    i64 minorAtLo = 0;
    i64 errorAtLo = i64(g.major);  // ErrorAt(0)
    // A line's pixels lie between its endpoints, so a line that starts and ends inside the
    // buffer needs no clipping, and none of the divisions clipping costs.
    const i64 majorEnd = g.major0 + g.majorSign * g.Count();
    const i64 minorEnd = g.minor0 + g.minorSign * i64(g.minor);
    const bool inside = g.major0 >= 0 && g.major0 < majorLength && majorEnd >= 0 &&
                        majorEnd < majorLength && g.minor0 >= 0 && g.minor0 < minorLength &&
                        minorEnd >= 0 && minorEnd < minorLength;
    if (!inside) {
        if (!g.InsideSteps(width, height, &lo, &hi)) return StepPlan{};
        minorAtLo = g.MinorAt(lo);
        errorAtLo = g.ErrorAt(lo);
    }

    const i64 major = g.major0 + g.majorSign * lo;
    const i64 minor = g.minor0 + g.minorSign * minorAtLo;
    const i64 x = g.xMajor ? major : minor;
    const i64 y = g.xMajor ? minor : major;
    const i64 stride = buffer.Stride();

    StepPlan plan;
    plan.first = buffer.Data() + std::ptrdiff_t(y * stride + x);
    plan.count = hi - lo + 1;
    plan.majorStep = std::ptrdiff_t(g.xMajor ? g.majorSign : g.majorSign * stride);
    plan.minorStep = std::ptrdiff_t(g.xMajor ? g.minorSign * stride : g.minorSign);
    plan.error = errorAtLo;
    plan.errorStep = i64(2 * g.minor);
    plan.errorLimit = i64(2 * g.major);
    *firstStep = lo;
    return plan;
}

// A wide pen is drawn as parallel 1-pixel lines side by side along the minor axis. Only the
// offsets that can reach the buffer are drawn, so a wide line costs its visible part too.
i64 DrawWide(PixelBuffer& buffer, i64 x0, i64 y0, i64 x1, i64 y1, int penWidth, const Ink& ink) {
    const LineGeometry centre(x0, y0, x1, y1);
    const i64 width = buffer.Width();
    const i64 height = buffer.Height();
    if (centre.Count() == 0 || width == 0 || height == 0) return 0;
    const i64 majorLength = centre.xMajor ? width : height;
    const i64 minorLength = centre.xMajor ? height : width;
    i64 lo = 0;
    i64 hi = 0;
    if (!centre.MajorRange(majorLength, &lo, &hi)) return 0;
    const i64 a = centre.minor0 + centre.minorSign * centre.MinorAt(lo);
    const i64 b = centre.minor0 + centre.minorSign * centre.MinorAt(hi);
    const i64 first = std::max(i64(-(penWidth - 1) / 2), -std::max(a, b));
    const i64 last = std::min(i64(penWidth / 2), minorLength - 1 - std::min(a, b));

    i64 stepped = 0;
    for (i64 offset = first; offset <= last; ++offset) {
        const LineGeometry g = centre.xMajor ? LineGeometry(x0, y0 + offset, x1, y1 + offset)
                                             : LineGeometry(x0 + offset, y0, x1 + offset, y1);
        i64 firstStep = 0;
        const StepPlan plan = VisiblePart(buffer, g, &firstStep);
        Step<false>(plan, ink, 0);
        stepped += plan.count;
    }
    return stepped;
}

// Sets `count` pixels from `first` on. Where wchar_t is 32 bits, wmemset does it: the C library
// fills long runs with the processor's string stores, which cover a frame's background in
// about two thirds of a plain loop's time.
void FillRun(std::uint32_t* first, std::size_t count, std::uint32_t pixel) {
    if constexpr (sizeof(wchar_t) == sizeof(std::uint32_t)) {
        std::wmemset(reinterpret_cast<wchar_t*>(first), static_cast<wchar_t>(pixel), count);
    } else {
        std::fill_n(first, count, pixel);
    }
}

// The overlap of [start, start + length) with [0, limit), in 64 bits.
bool ClipSpan(i64* start, i64* length, i64 limit) {
    if (*start < 0) {
        *length += *start;
        *start = 0;
    }
    *length = std::min(*length, limit - *start);
    return *length > 0;
}

}  // namespace

std::int64_t DrawLine(PixelBuffer& buffer, Point from, Point to, const LineStyle& style,
                      int* dashPhase) {
    const Ink ink = InkOf(style);
    // Wide pens are solid, as the classic ones, and leave the dash phase alone.
    if (style.penWidth > 1)
        return DrawWide(buffer, from.x, from.y, to.x, to.y, style.penWidth, ink);
    const bool inside = IsInside(buffer, from) && IsInside(buffer, to);
    if (inside && style.penStyle != PS_DASH) {
        DrawSolidLineInside(buffer, from, to, ink.colour);
        return std::max(std::abs(i64(to.x) - from.x), std::abs(i64(to.y) - from.y));
    }
    StepPlan plan;
    i64 length = 0;     // the whole line's steps, visible or not
    i64 firstStep = 0;  // the step the plan starts at
    if (inside) {
        plan = WholeLine(buffer, from, to);
        length = plan.count;
    } else {
        const LineGeometry g(from.x, from.y, to.x, to.y);
        length = g.Count();
        plan = VisiblePart(buffer, g, &firstStep);
    }
    if (style.penStyle != PS_DASH) {
        Step<false>(plan, ink, 0);
        return plan.count;
    }
    const int phase = dashPhase != nullptr ? NormalisedDashPhase(*dashPhase) : 0;
    Step<true>(plan, ink, AdvancedDashPhase(phase, firstStep));
    if (dashPhase != nullptr) *dashPhase = AdvancedDashPhase(phase, length);
    return plan.count;
}

void FillRect(PixelBuffer& buffer, const Rect& rect, COLORREF colour) {
    i64 x = rect.left;
    i64 y = rect.top;
    i64 w = i64(rect.right) - rect.left;
    i64 h = i64(rect.bottom) - rect.top;
    if (!ClipSpan(&x, &w, buffer.Width()) || !ClipSpan(&y, &h, buffer.Height())) return;
    const std::uint32_t stored = PixelBuffer::ToStored(colour);
    const i64 stride = buffer.Stride();
    std::uint32_t* row = buffer.Data() + y * stride + x;
    // Whole rows lie end to end: a frame's background is then one run, not one per row.
    if (w == stride) {
        FillRun(row, std::size_t(w * h), stored);
        return;
    }
    for (i64 r = 0; r < h; ++r, row += stride) FillRun(row, std::size_t(w), stored);
}

bool ClipBlock(Block* block, Size destExtent, Size sourceExtent) {
    // The left and top edges of either buffer move both origins by the same amount.
    const auto clipStart = [](i64* a, i64* b, i64* length) {
        const i64 shift = std::max(i64(0), std::max(-*a, -*b));
        *a += shift;
        *b += shift;
        *length -= shift;
    };
    clipStart(&block->destX, &block->sourceX, &block->width);
    clipStart(&block->destY, &block->sourceY, &block->height);
    block->width = std::min(
        {block->width, i64(destExtent.cx) - block->destX, i64(sourceExtent.cx) - block->sourceX});
    block->height = std::min(
        {block->height, i64(destExtent.cy) - block->destY, i64(sourceExtent.cy) - block->sourceY});
    return block->width > 0 && block->height > 0;
}

void Blit(PixelBuffer& dest, Point destOrigin, Size size, const PixelBuffer& source,
          Point sourceOrigin) {
    Block block{destOrigin.x, destOrigin.y, sourceOrigin.x, sourceOrigin.y, size.cx, size.cy};
    if (!ClipBlock(&block, Size{dest.Width(), dest.Height()},
                   Size{source.Width(), source.Height()})) {
        return;
    }
    const auto [dx, dy, sx, sy, w, h] = block;

    const i64 destStride = dest.Stride();
    const i64 sourceStride = source.Stride();
    const std::size_t rowBytes = std::size_t(w) * sizeof(std::uint32_t);
    std::uint32_t* d = dest.Data();
    const std::uint32_t* s = source.Data();
    // Within one buffer, copy rows in the order that never reads a row already overwritten.
    const bool same = d == s;
    const bool bottomUp = same && dy > sy;
    for (i64 r = 0; r < h; ++r) {
        const i64 row = bottomUp ? h - 1 - r : r;
        std::uint32_t* to = d + (dy + row) * destStride + dx;
        const std::uint32_t* from = s + (sy + row) * sourceStride + sx;
        if (same) {
            std::memmove(to, from, rowBytes);
        } else {
            std::memcpy(to, from, rowBytes);
        }
    }
}

void DrawMaskedImage(PixelBuffer& dest, Point origin, const PixelBuffer& image,
                     const std::uint8_t* opaque) {
    if (opaque == nullptr) {
        Blit(dest, origin, Size{image.Width(), image.Height()}, image, Point{0, 0});
        return;
    }
    Block block{origin.x, origin.y, 0, 0, image.Width(), image.Height()};
    if (!ClipBlock(&block, Size{dest.Width(), dest.Height()},
                   Size{image.Width(), image.Height()})) {
        return;
    }
    const auto [dx, dy, sx, sy, w, h] = block;
    // The mask is packed, one byte a pixel row by row, whatever the image's own row spacing: a
    // wrapped image's stride may be wider than its width.
    const i64 imageStride = image.Stride();
    const i64 maskStride = image.Width();
    for (i64 r = 0; r < h; ++r) {
        std::uint32_t* to = dest.Data() + (dy + r) * dest.Stride() + dx;
        const std::uint32_t* from = image.Data() + (sy + r) * imageStride + sx;
        const std::uint8_t* mask = opaque + (sy + r) * maskStride + sx;
        for (i64 c = 0; c < w; ++c) {
            if (mask[c] != 0) to[c] = from[c];
        }
    }
}

}  // namespace sceneview
