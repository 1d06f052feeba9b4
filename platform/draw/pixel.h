#pragma once

// The one conversion from a projected floating-point position to an integer pixel.

#include <climits>
#include <cstdint>

// Truncates toward zero, like the run-time's float-to-int conversion, but is defined for every
// input: NaN gives 0, values at or beyond the int range (infinities included) give INT_MAX or
// INT_MIN. The drawing layer clips such far-away points, so they cost nothing to draw.
constexpr int ToPixel(double v) {
    if (v != v) return 0;  // NaN: no position at all, so the origin
    if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(v);  // in range: the conversion truncates and is defined
}

// Clamps a 64-bit intermediate (a sum or product of ints) to the int range.
constexpr int ClampToInt(std::int64_t v) {
    return v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : static_cast<int>(v));
}
