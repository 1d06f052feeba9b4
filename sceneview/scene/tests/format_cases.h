// SPDX-License-Identifier: MIT

#pragma once

// The corner label's format, "(%.1f, %.1f, %.1f)" as the C locale writes it, case by case; the
// C-locale test and the decimal-comma test check the same table.

#include <cfloat>
#include <limits>
#include <ostream>
#include <vector>

namespace sceneview {

namespace format_cases {

struct FormatCase {
    const char* name;
    float x, y, z;
    const char* text;
};

// Names the case in failure messages.
inline void PrintTo(const FormatCase& c, std::ostream* os) {
    *os << c.name;
}

inline constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

inline const std::vector<FormatCase> kFormats{
    {"OneDecimalEach", 1.0f, -1.0f, 0.5f, "(1.0, -1.0, 0.5)"},
    {"RoundsToOneDecimal", 0.96f, -2.04f, 12.345f, "(1.0, -2.0, 12.3)"},
    {"ExactHalvesToEven", 0.25f, 0.75f, 123456.75f, "(0.2, 0.8, 123456.8)"},
    {"NegativeZeroKeepsSign", -0.01f, 0.0f, 0.0f, "(-0.0, 0.0, 0.0)"},
    {"SmallestDenormals", FLT_TRUE_MIN, -FLT_TRUE_MIN, -0.05f, "(0.0, -0.0, -0.1)"},
    {"LargestFloatFitsWhole", FLT_MAX, -FLT_MAX, 0.0f,
     "(340282346638528859811704183484516925440.0, -340282346638528859811704183484516925440.0, "
     "0.0)"},
    {"NotANumberAndInfinities", kNaN, kInfinity, -kInfinity, "(nan, inf, -inf)"},
    {"NegativeNotANumber", -kNaN, 1.0f, 1.0f, "(-nan, 1.0, 1.0)"},
};

}  // namespace format_cases

}  // namespace sceneview
