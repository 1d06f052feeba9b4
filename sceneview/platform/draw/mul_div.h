// SPDX-License-Identifier: MIT

#pragma once

// Scaling by a ratio the classic way: multiply in 64 bits, divide, and round half away from
// zero. The drawing layer maps logical units with it and the windowing layer converts dialog
// units, so both round alike. Inline, because the two layers lie in different libraries and
// this is no part of either one's interface.

#include <climits>
#include <cstdint>
#include <cstdlib>

namespace sceneview {

// a * b / c rounded half away from zero; the caller keeps |a * b| below 2^63 and c != 0.
inline std::int64_t MulDivRound(std::int64_t a, std::int64_t b, std::int64_t c) {
    const std::int64_t product = a * b;
    std::int64_t quotient = product / c;
    const std::int64_t remainder = product % c;
    if (2 * std::llabs(remainder) >= std::llabs(c)) {
        quotient += ((product < 0) != (c < 0)) ? -1 : 1;
    }
    return quotient;
}

// number * numerator / denominator, rounded half away from zero, in 64-bit arithmetic; -1 when
// the denominator is 0 or the result does not fit an int.
inline int MulDiv(int number, int numerator, int denominator) {
    constexpr int kMulDivFailure = -1;
    if (denominator == 0) return kMulDivFailure;
    // Two ints multiply to at most 2^62 in magnitude, well inside MulDivRound's range.
    const std::int64_t result = MulDivRound(number, numerator, denominator);
    if (result < INT_MIN || result > INT_MAX) return kMulDivFailure;
    return int(result);
}

}  // namespace sceneview
