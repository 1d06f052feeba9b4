// SPDX-License-Identifier: MIT

#pragma once

#include <gtest/gtest.h>
#include <sceneview/scene/matrix4.h>

#include <array>

namespace sceneview {

// The figures the view is checked against are given to a fixed number of digits, sometimes
// rounded from the exact value rather than from the single-precision one; a tolerance of one
// unit in the last digit given accepts both and nothing further.
inline constexpr double kUnit7 = 1e-7;  // figures like 0.9106836
inline constexpr double kUnit6 = 1e-6;  // figures like 2.414213
inline constexpr double kUnit5 = 1e-5;  // figures like 1.81066
inline constexpr double kUnit4 = 1e-4;  // figures like -42.2132
inline constexpr double kUnit2 = 1e-2;  // figures like 90.62

// Four rows of four expected elements.
using Rows = std::array<std::array<double, Matrix4::kOrder>, Matrix4::kOrder>;

// The identity, as rows.
inline constexpr Rows kIdentityRows{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

// Every element of m within tolerance of the expected rows.
inline void ExpectRowsNear(const Matrix4& m, const Rows& rows, double tolerance) {
    for (int i = 0; i < Matrix4::kOrder; ++i) {
        for (int j = 0; j < Matrix4::kOrder; ++j) {
            EXPECT_NEAR(m.At(i, j), rows[i][j], tolerance) << "row " << i << ", column " << j;
        }
    }
}

// Every element of a and b bit-for-bit the same value.
inline void ExpectSameMatrix(const Matrix4& a, const Matrix4& b) {
    for (int e = 0; e < Matrix4::kElements; ++e) {
        EXPECT_EQ(a.m[e], b.m[e]) << "element " << e;
    }
}

}  // namespace sceneview
