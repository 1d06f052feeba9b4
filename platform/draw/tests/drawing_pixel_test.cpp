#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "platform/draw/pixel.h"

namespace {

struct ToPixelCase {
    double input;
    int expected;
};

class ToPixelTest : public testing::TestWithParam<ToPixelCase> {};

TEST_P(ToPixelTest, TruncatesTowardZeroAndSaturates) {
    EXPECT_EQ(ToPixel(GetParam().input), GetParam().expected) << "input " << GetParam().input;
}

constexpr double kInf = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Table, ToPixelTest,
    testing::Values(ToPixelCase{0.0, 0}, ToPixelCase{-0.0, 0}, ToPixelCase{99.9, 99},
                    ToPixelCase{-0.5, 0}, ToPixelCase{-0.9999, 0}, ToPixelCase{-1.0, -1},
                    ToPixelCase{-99.9, -99}, ToPixelCase{1.0, 1},
                    ToPixelCase{std::nextafter(1.0, 0.0), 0},
                    ToPixelCase{std::numeric_limits<double>::quiet_NaN(), 0},
                    ToPixelCase{-std::numeric_limits<double>::quiet_NaN(), 0},
                    ToPixelCase{kInf, INT_MAX}, ToPixelCase{-kInf, INT_MIN},
                    ToPixelCase{2147483647.0, INT_MAX}, ToPixelCase{2147483646.9, 2147483646},
                    ToPixelCase{2147483647.5, INT_MAX}, ToPixelCase{1e300, INT_MAX},
                    ToPixelCase{-2147483648.0, INT_MIN}, ToPixelCase{-2147483647.9, -2147483647},
                    ToPixelCase{-2147483648.5, INT_MIN}, ToPixelCase{-1e300, INT_MIN},
                    ToPixelCase{std::numeric_limits<double>::denorm_min(), 0},
                    ToPixelCase{static_cast<double>(std::numeric_limits<float>::max()), INT_MAX}));

// Usable where the scene code needs constants.
static_assert(ToPixel(-0.5) == 0 && ToPixel(99.9) == 99);

TEST(ClampToIntTest, SaturatesAtTheIntRange) {
    EXPECT_EQ(ClampToInt(0), 0);
    EXPECT_EQ(ClampToInt(-5), -5);
    EXPECT_EQ(ClampToInt(std::int64_t(INT_MAX) + 1), INT_MAX);
    EXPECT_EQ(ClampToInt(std::int64_t(INT_MIN) - 1), INT_MIN);
    EXPECT_EQ(ClampToInt(std::numeric_limits<std::int64_t>::max()), INT_MAX);
    EXPECT_EQ(ClampToInt(std::numeric_limits<std::int64_t>::min()), INT_MIN);
}

}  // namespace
