// SPDX-License-Identifier: MIT

#pragma once

// Scaling by a ratio the classic way: multiply in 64 bits, divide, and round half away from
// zero. The drawing layer maps logical units with it and the windowing layer converts dialog
// units, so both round alike.

#include <cstdint>

namespace sceneview {

// a * b / c rounded half away from zero; the caller keeps |a * b| below 2^63 and c != 0.
std::int64_t MulDivRound(std::int64_t a, std::int64_t b, std::int64_t c);

// number * numerator / denominator, rounded half away from zero, in 64-bit arithmetic; -1 when
// the denominator is 0 or the result does not fit an int.
int MulDiv(int number, int numerator, int denominator);

}  // namespace sceneview
