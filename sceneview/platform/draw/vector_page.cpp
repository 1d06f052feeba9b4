// SPDX-License-Identifier: MIT

#include <sceneview/platform/draw/raster.h>
#include <sceneview/platform/draw/vector_page.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace sceneview {

namespace {

// Strokes are cut to the page grown by its own size on every side, and the devices clip the
// rest exactly: a line that starts or ends off the page stays whole, as drawn, unless it
// reaches far out, where page renderers lose precision.
double ClipMargin(Size page) {
    return double(std::max(page.cx, page.cy));
}

// Liang-Barsky: the part [*t0, *t1] of the segment from (x0, y0) along (dx, dy) inside
// [lo, hi] on both axes; false when nothing is left.
bool ClipParameters(double x0, double y0, double dx, double dy, double xLo, double yLo, double xHi,
                    double yHi, double* t0, double* t1) {
    const double p[] = {-dx, dx, -dy, dy};
    const double q[] = {x0 - xLo, xHi - x0, y0 - yLo, yHi - y0};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0) {
            *t0 = std::max(*t0, t);
        } else {
            *t1 = std::min(*t1, t);
        }
        if (*t0 > *t1) return false;
    }
    return true;
}

}  // namespace

bool StrokeOf(Point from, Point to, const LineStyle& style, int* dashPhase, Size page,
              VectorStroke* stroke) {
    const std::int64_t dx = std::int64_t(to.x) - from.x;
    const std::int64_t dy = std::int64_t(to.y) - from.y;
    const std::int64_t major = std::max(std::llabs(dx), std::llabs(dy));
    const bool wide = style.penWidth > 1;
    const bool dashed = style.penStyle == PS_DASH && !wide;
    const int phase = dashPhase != nullptr ? NormalisedDashPhase(*dashPhase) : 0;
    if (dashed && dashPhase != nullptr) *dashPhase = AdvancedDashPhase(phase, major);
    if (major == 0) return false;  // the raster sets no pixel either

    // From the start pixel's centre to the end pixel's: a polyline's pieces meet where its
    // points are, as on the screen.
    double x = double(from.x) + 0.5;
    double y = double(from.y) + 0.5;
    // A wide pen lays 1-pixel lines side by side on the minor axis, from -(w - 1) / 2 to w / 2:
    // an even width leans half a pixel to the positive side.
    if (wide && style.penWidth % 2 == 0) {
        (std::llabs(dx) >= std::llabs(dy) ? y : x) += 0.5;
    }
    double t0 = 0.0;
    double t1 = 1.0;
    const double margin = ClipMargin(page);
    if (!ClipParameters(x, y, double(dx), double(dy), -margin, -margin, page.cx + margin,
                        page.cy + margin, &t0, &t1)) {
        return false;
    }
    stroke->x0 = x + t0 * double(dx);
    stroke->y0 = y + t0 * double(dy);
    stroke->x1 = x + t1 * double(dx);
    stroke->y1 = y + t1 * double(dy);
    stroke->width = double(std::max(1, style.penWidth));
    stroke->dashed = dashed;
    if (dashed) {
        // One step along the major axis is this long on the page. The pattern is moved half a
        // step back, so that its ends fall between pixel centres: pixel s of the line is in a
        // dash exactly when the raster sets it.
        const double unit = std::hypot(double(dx), double(dy)) / double(major);
        const double period = kDashPeriodPixels * unit;
        stroke->dashOn = kDashOnPixels * unit;
        stroke->dashOff = kDashOffPixels * unit;
        stroke->dashOffset = std::fmod((phase + t0 * double(major) + 0.5) * unit, period);
        stroke->gapOffset = std::fmod(stroke->dashOffset + stroke->dashOff, period);
    }
    return true;
}

PixelBuffer VisibleBlock(const PixelBuffer& source, Point sourceOrigin, Size size, Size page,
                         Point* destOrigin) {
    Block block{destOrigin->x, destOrigin->y, sourceOrigin.x, sourceOrigin.y, size.cx, size.cy};
    if (!ClipBlock(&block, page, Size{source.Width(), source.Height()})) return PixelBuffer();
    // Inside the page, so every figure is an int again.
    PixelBuffer visible(int(block.width), int(block.height));
    Blit(visible, Point{0, 0}, Size{visible.Width(), visible.Height()}, source,
         Point{int(block.sourceX), int(block.sourceY)});
    *destOrigin = Point{int(block.destX), int(block.destY)};
    return visible;
}

}  // namespace sceneview
