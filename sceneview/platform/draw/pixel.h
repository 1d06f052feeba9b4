// SPDX-License-Identifier: MIT

#pragma once

/// \file
/// The one conversion from a projected floating-point position to an integer pixel.

#include <climits>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sceneview {

/// Truncates toward zero, like the run-time's float-to-int conversion, but is defined for every
/// input: NaN gives 0, values at or beyond the int range (infinities included) give INT_MAX or
/// INT_MIN. The drawing layer clips such far-away points, so they cost nothing to draw.
constexpr int ToPixel(double v) {
    if (v != v) return 0;  // NaN: no position at all, so the origin
    if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(v);  // in range: the conversion truncates and is defined
}

#if defined(__SSE2__)
/// ToPixel of four floats at once. The truncating conversion already gives INT_MIN (0x80000000)
/// for NaN and for every value outside the int range; flipping all bits of the lanes at or above
/// 2^31 makes those INT_MAX, and the NaN lanes are cleared to 0. No float lies between INT_MAX
/// and 2^31, so the compare draws the same line as ToPixel's.
inline __m128i ToPixels(__m128 v) {
    const __m128i truncated = _mm_cvttps_epi32(v);
    const __m128i above = _mm_castps_si128(_mm_cmpge_ps(v, _mm_set1_ps(0x1p31f)));
    const __m128i number = _mm_castps_si128(_mm_cmpord_ps(v, v));
    return _mm_and_si128(_mm_xor_si128(truncated, above), number);
}
#endif

/// Clamps a 64-bit intermediate (a sum or product of ints) to the int range.
constexpr int ClampToInt(std::int64_t v) {
    return v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : static_cast<int>(v));
}

}  // namespace sceneview
