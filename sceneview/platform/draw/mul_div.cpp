// SPDX-License-Identifier: MIT

#include <sceneview/platform/draw/mul_div.h>

#include <climits>
#include <cstdlib>

namespace sceneview {

namespace {

constexpr int kMulDivFailure = -1;

}  // namespace

std::int64_t MulDivRound(std::int64_t a, std::int64_t b, std::int64_t c) {
    const std::int64_t product = a * b;
    std::int64_t quotient = product / c;
    const std::int64_t remainder = product % c;
    if (2 * std::llabs(remainder) >= std::llabs(c)) {
        quotient += ((product < 0) != (c < 0)) ? -1 : 1;
    }
    return quotient;
}

int MulDiv(int number, int numerator, int denominator) {
    if (denominator == 0) return kMulDivFailure;
    // Two ints multiply to at most 2^62 in magnitude, well inside MulDivRound's range.
    const std::int64_t result = MulDivRound(number, numerator, denominator);
    if (result < INT_MIN || result > INT_MAX) return kMulDivFailure;
    return int(result);
}

}  // namespace sceneview
