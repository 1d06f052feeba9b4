// SPDX-License-Identifier: MIT

#pragma once

// The raster's line as a sequence of steps, in closed form: which pixel any step of a line sets.
// The raster clips with it, and whatever must follow a line's own pixels (hidden-line runs)
// steps through it, so there is one Bresenham rule.

#include <algorithm>
#include <cstdint>

namespace sceneview {

// A Bresenham line in closed form. Pixel i (0 <= i < count) lies `i` steps along the major axis
// and MinorAt(i) = floor((2 i minor + major) / (2 major)) steps along the minor one, i.e. the
// exact minor offset rounded half up. Evaluating that for any i lets a clipped line start where
// it enters the buffer and still set exactly the pixels of the whole line.
struct LineGeometry {
    using i64 = std::int64_t;
    using u64 = std::uint64_t;

    bool xMajor = true;
    i64 major0 = 0;  // start coordinate along the major axis
    i64 minor0 = 0;  // start coordinate along the minor axis
    i64 majorSign = 1;
    i64 minorSign = 1;
    u64 major = 0;  // |delta| along the major axis: the pixel count, below 2^32
    u64 minor = 0;  // |delta| along the minor axis, <= major

    LineGeometry(i64 x0, i64 y0, i64 x1, i64 y1) {
        const i64 dx = x1 - x0;
        const i64 dy = y1 - y0;
        const u64 adx = u64(dx < 0 ? -dx : dx);
        const u64 ady = u64(dy < 0 ? -dy : dy);
        xMajor = adx >= ady;
        major0 = xMajor ? x0 : y0;
        minor0 = xMajor ? y0 : x0;
        const i64 majorDelta = xMajor ? dx : dy;
        const i64 minorDelta = xMajor ? dy : dx;
        majorSign = majorDelta < 0 ? -1 : 1;
        minorSign = minorDelta < 0 ? -1 : 1;
        major = xMajor ? adx : ady;
        minor = xMajor ? ady : adx;
    }

    i64 Count() const { return i64(major); }

    // i * minor stays below 2^64 because both factors are below 2^32.
    i64 MinorAt(i64 i) const {
        const u64 p = u64(i) * minor;
        const u64 r = p % major;
        return i64(p / major + (2 * r >= major ? 1 : 0));
    }

    // (2 i minor + major) - 2 major MinorAt(i): the running error term, in [0, 2 major).
    i64 ErrorAt(i64 i) const {
        const u64 r = (u64(i) * minor) % major;
        return i64(2 * r >= major ? 2 * r - major : 2 * r + major);
    }

    // The smallest i in [lo, hi] with MinorAt(i) >= k, or hi + 1 when there is none.
    i64 FirstAtLeast(i64 k, i64 lo, i64 hi) const {
        i64 a = lo;
        i64 b = hi + 1;
        while (a < b) {
            const i64 mid = a + (b - a) / 2;
            if (MinorAt(mid) >= k) {
                b = mid;
            } else {
                a = mid + 1;
            }
        }
        return a;
    }

    // The steps whose major coordinate lies in [0, length); false when none does.
    bool MajorRange(i64 length, i64* lo, i64* hi) const {
        *lo = 0;
        *hi = Count() - 1;
        if (majorSign > 0) {
            *lo = std::max(*lo, -major0);
            *hi = std::min(*hi, length - 1 - major0);
        } else {
            *lo = std::max(*lo, major0 - (length - 1));
            *hi = std::min(*hi, major0);
        }
        return *lo <= *hi;
    }

    // The steps whose pixels lie inside a width x height buffer, [*lo, *hi]: a line's pixels
    // inside a rectangle are one unbroken stretch of its steps. False when there are none.
    bool InsideSteps(i64 width, i64 height, i64* lo, i64* hi) const {
        const i64 majorLength = xMajor ? width : height;
        const i64 minorLength = xMajor ? height : width;
        if (Count() == 0 || !MajorRange(majorLength, lo, hi)) return false;
        // The minor coordinate minor0 + minorSign * k must lie in [0, minorLength).
        const i64 kMin = minorSign > 0 ? -minor0 : minor0 - (minorLength - 1);
        const i64 kMax = minorSign > 0 ? minorLength - 1 - minor0 : minor0;
        if (MinorAt(*lo) < kMin) *lo = FirstAtLeast(kMin, *lo, *hi);
        if (*lo > *hi) return false;
        if (MinorAt(*hi) > kMax) *hi = FirstAtLeast(kMax + 1, *lo, *hi) - 1;
        return *lo <= *hi;
    }
};

}  // namespace sceneview
