// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>
#include <sceneview/scene/matrix4.h>
#include <sceneview/scene/tests/matrix_expect.h>

namespace sceneview {

namespace {

// A matrix with the given rows.
Matrix4 FromRows(const Rows& rows) {
    Matrix4 m;
    for (int i = 0; i < Matrix4::kOrder; ++i) {
        for (int j = 0; j < Matrix4::kOrder; ++j) {
            // The narrowing to float loses nothing for the values used here: small integers and
            // 1e8 all fit a float exactly, so comparisons can use zero tolerance.
            m.At(i, j) = float(rows[i][j]);
        }
    }
    return m;
}

const Rows kA{{{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}}};
const Rows kB{{{2, 0, 0, 1}, {0, 3, 0, 2}, {0, 0, 4, 3}, {1, 0, 0, 1}}};
// kA x kB worked out by hand.
const Rows kAB{{{6, 6, 12, 18}, {18, 18, 28, 46}, {30, 30, 44, 74}, {42, 42, 60, 102}}};

TEST(Matrix4, DefaultIsIdentityAndRowMajor) {
    Matrix4 m;
    ExpectRowsNear(m, kIdentityRows, 0.0);
    m.At(1, 3) = 7.0f;
    // Column-major storage would put this element at 4 * 3 + 1 = 13 instead.
    EXPECT_EQ(m.m[7], 7.0f) << "row 1, column 3 lives at index 4 * 1 + 3";
}

TEST(Matrix4, ZeroAndIdentityOverwriteEverything) {
    // Starting from kA, which has no zero element, exposes any element SetZero leaves untouched.
    Matrix4 m = FromRows(kA);
    m.SetZero();
    for (float e : m.m) {
        EXPECT_EQ(e, 0.0f);
    }
    m = FromRows(kA);
    m.SetIdentity();
    ExpectRowsNear(m, kIdentityRows, 0.0);
}

TEST(Matrix4, ProductIsRowsTimesColumns) {
    Matrix4 p;
    // Element (0, 3), for instance, is 1*1 + 2*2 + 3*3 + 4*1 = 18.
    p.SetProduct(FromRows(kA), FromRows(kB));
    ExpectRowsNear(p, kAB, 0.0);
}

TEST(Matrix4, ProductMayOverwriteEitherOperand) {
    Matrix4 a = FromRows(kA);
    // Writing results straight into a would spoil later sums: with row 0 already 6, 6, 12, element
    // (0, 3) would come out 58, not 18.
    a.SetProduct(a, FromRows(kB));
    ExpectRowsNear(a, kAB, 0.0);

    Matrix4 b = FromRows(kB);
    b.SetProduct(FromRows(kA), b);
    ExpectRowsNear(b, kAB, 0.0);

    Matrix4 both = FromRows(kB);
    both.SetProduct(both, both);
    Matrix4 expected;
    // Separate operands give the unaliased result to compare against.
    expected.SetProduct(FromRows(kB), FromRows(kB));
    ExpectSameMatrix(both, expected);
}

TEST(Matrix4, ProductSumsInDoubleBeforeRounding) {
    // Summed in float, 1e8 + 1 loses the 1 and the element comes out 0.
    constexpr double kLarge = 1e8;
    const Rows a{{{kLarge, 1, -kLarge, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    const Rows ones{{{1, 0, 0, 0}, {1, 1, 0, 0}, {1, 0, 1, 0}, {0, 0, 0, 1}}};
    Matrix4 p;
    // Element (0, 0) sums 1e8 + 1 - 1e8 + 0.
    p.SetProduct(FromRows(a), FromRows(ones));
    EXPECT_EQ(p.At(0, 0), 1.0f);
}

}  // namespace

}  // namespace sceneview
