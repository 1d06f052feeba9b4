// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>
#include <sceneview/platform/draw/mul_div.h>
#include <sceneview/platform/draw/pixel.h>
#include <sceneview/platform/draw/pixel_buffer.h>
#include <sceneview/platform/draw/pixel_image.h>

#include <QImage>
#include <climits>
#include <cmath>
#include <limits>
#include <vector>

namespace sceneview {

namespace {

// Pins how numbers become pixel coordinates and how buffer pixels appear to Qt: double, float and
// 64-bit values to int, a PixelBuffer seen as a QImage, and scaling by a ratio with rounding.
// Tables of literal cases drive the parameterised tests, so a new case is a new row. ToPixelCase
// serves both the scalar table and the SSE2 test, which also holds the vector result against the
// scalar one. The tests share no mutable state, so their order does not matter.
struct ToPixelCase {
    double input;
    int expected;
};

class ToPixelTest : public testing::TestWithParam<ToPixelCase> {};

// NaN of either sign must give 0, and values beyond the int range stick at INT_MIN or INT_MAX.
// Dropping the fraction turns -99.9 into -99, where rounding down would give -100.
TEST_P(ToPixelTest, TruncatesTowardZeroAndSaturates) {
    EXPECT_EQ(ToPixel(GetParam().input), GetParam().expected) << "input " << GetParam().input;
}

constexpr double kInf = std::numeric_limits<double>::infinity();

// 2147483646.9 and -2147483647.9 lie a tenth away from the int limits and must still truncate, to
// 2147483646 and -2147483647, so saturation may not set in early. A float cannot hold such
// fractions at this size, which is why the lanes have their own list of inputs.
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

#if defined(__SSE2__)
TEST(ToPixelsTest, EachLaneIsToPixelOfItsFloat) {
    constexpr float kInfF = std::numeric_limits<float>::infinity();
    // Each input is a float widened to double, which is exact, so the cast back to float further
    // down restores the same value.
    const std::vector<ToPixelCase> floats{
        {0.0f, 0},
        {-0.0f, 0},
        {99.9f, 99},
        {-0.5f, 0},
        {-99.9f, -99},
        {std::nextafter(1.0f, 0.0f), 0},
        {std::numeric_limits<float>::denorm_min(), 0},
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {-std::numeric_limits<float>::quiet_NaN(), 0},
        {kInfF, INT_MAX},
        {-kInfF, INT_MIN},
        // The floats either side of 2^31, and of -2^31.
        {2147483520.0f, 2147483520},
        {2147483648.0f, INT_MAX},
        {-2147483648.0f, INT_MIN},
        {-2147483904.0f, INT_MIN},
        {-2147483520.0f, -2147483520},
        {1e30f, INT_MAX},
        {-1e30f, INT_MIN},
        {std::numeric_limits<float>::max(), INT_MAX},
    };
    // Each case in each lane, beside lanes that hold other cases.
    for (std::size_t i = 0; i < floats.size(); ++i) {
        for (int lane = 0; lane < 4; ++lane) {
            float in[4];
            int expected[4];
            for (int k = 0; k < 4; ++k) {
                // Lane k == lane gets case i and the other lanes get its neighbours in the list.
                // With lane 2, lane 0 takes (0 - 2 + 4) % 4 = 2, so case i + 2. Adding 4 keeps the
                // left side of % from going negative, and the outer modulo wraps at the end of the
                // list.
                const ToPixelCase& c =
                    floats[(i + std::size_t((k - lane + 4) % 4)) % floats.size()];
                in[k] = float(c.input);
                expected[k] = c.expected;
            }
            int out[4];
            // Plain arrays of four have no guaranteed 16-byte alignment, so the unaligned load and
            // store are needed.
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), ToPixels(_mm_loadu_ps(in)));
            for (int k = 0; k < 4; ++k) {
                EXPECT_EQ(out[k], expected[k]) << "input " << in[k] << " in lane " << k;
                // Besides the table, the vector form must agree with the scalar one, so the two
                // cannot drift apart if one is changed.
                EXPECT_EQ(out[k], ToPixel(in[k])) << "input " << in[k] << " in lane " << k;
            }
        }
    }
}
#endif

TEST(ClampToIntTest, SaturatesAtTheIntRange) {
    EXPECT_EQ(ClampToInt(0), 0);
    EXPECT_EQ(ClampToInt(-5), -5);
    // The widening comes before the addition; INT_MAX + 1 computed in int would overflow.
    EXPECT_EQ(ClampToInt(std::int64_t(INT_MAX) + 1), INT_MAX);
    EXPECT_EQ(ClampToInt(std::int64_t(INT_MIN) - 1), INT_MIN);
    EXPECT_EQ(ClampToInt(std::numeric_limits<std::int64_t>::max()), INT_MAX);
    EXPECT_EQ(ClampToInt(std::numeric_limits<std::int64_t>::min()), INT_MIN);
}

// --- A buffer seen as a Qt image ---

TEST(PixelImageTest, PaintingOnTheImagePaintsOnTheBuffer) {
    PixelBuffer buffer(5, 3);
    buffer.SetPixel(1, 2, RGB(10, 20, 30));
    QImage image = ImageOf(buffer);
    ASSERT_EQ(image.size(), QSize(5, 3));
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    // constBits() does not detach the image, so this compares the address really in use. The
    // non-const bits() could make a copy first and hide the answer.
    EXPECT_EQ(image.constBits(), reinterpret_cast<const uchar*>(buffer.Data())) << "no copy";
    EXPECT_EQ(image.pixel(1, 2), qRgb(10, 20, 30));
    image.setPixel(4, 0, qRgb(200, 100, 50));
    EXPECT_EQ(buffer.GetPixel(4, 0), RGB(200, 100, 50));
}

TEST(PixelImageTest, AConstBufferIsCopiedBeforeAWrite) {
    PixelBuffer buffer(4, 2);
    buffer.SetPixel(3, 1, RGB(1, 2, 3));
    // The const reference selects the overload for read-only buffers; passing the buffer itself
    // would give the writable view.
    const PixelBuffer& readOnly = buffer;
    QImage image = ImageOf(readOnly);
    EXPECT_EQ(image.pixel(3, 1), qRgb(1, 2, 3));
    image.setPixel(0, 0, qRgb(255, 255, 255));
    EXPECT_EQ(buffer.GetPixel(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 255, 255));
    // A pixel set before the write is still there, so the copy took over the old contents and did
    // not start blank.
    EXPECT_EQ(image.pixel(3, 1), qRgb(1, 2, 3));
}

// --- Scaling by a ratio ---

struct MulDivCase {
    int number, numerator, denominator, expected;
};

class MulDivTest : public testing::TestWithParam<MulDivCase> {};

// -1 reports a zero denominator or a quotient that does not fit in an int. A caller cannot tell it
// from a true quotient of -1.
TEST_P(MulDivTest, RoundsHalfAwayFromZeroAndFailsAsMinusOne) {
    const MulDivCase& c = GetParam();
    EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.expected)
        << c.number << " * " << c.numerator << " / " << c.denominator;
}

// INT_MAX * 2 / 2 must succeed although the product exceeds int: only the quotient has to fit.
// INT_MIN / -1 would be 2147483648, one above INT_MAX, and so fails.
INSTANTIATE_TEST_SUITE_P(
    Table, MulDivTest,
    testing::Values(MulDivCase{250, 6, 4, 375}, MulDivCase{195, 13, 8, 317},  // 316.875
                    MulDivCase{5, 1, 2, 3}, MulDivCase{-5, 1, 2, -3},         // halves away from 0
                    MulDivCase{5, -1, 2, -3}, MulDivCase{-5, -1, -2, -3}, MulDivCase{1, 1, 3, 0},
                    MulDivCase{2, 1, 3, 1}, MulDivCase{7, 3, 0, -1},  // no denominator
                    MulDivCase{INT_MAX, INT_MAX, 1, -1},              // too large
                    MulDivCase{INT_MAX, 2, 2, INT_MAX}, MulDivCase{INT_MIN, 1, 1, INT_MIN},
                    MulDivCase{INT_MIN, 1, -1, -1}, MulDivCase{INT_MIN, 2, 2, INT_MIN}));

struct MulDivRoundCase {
    std::int64_t a, b, c, expected;
};

class MulDivRoundTest : public testing::TestWithParam<MulDivRoundCase> {};

// The 64-bit form the mapping uses: the same rounding, beyond the int range.
TEST_P(MulDivRoundTest, RoundsHalfAwayFromZeroBeyondTheIntRange) {
    const MulDivRoundCase& c = GetParam();
    EXPECT_EQ(MulDivRound(c.a, c.b, c.c), c.expected) << c.a << " * " << c.b << " / " << c.c;
}

constexpr std::int64_t kTwoTo32 = std::int64_t(1) << 32;

// (2 * 2^32 + 1) / 2 is 2^32 + 0.5, which rounds away from zero to 2^32 + 1. In the last row the
// exact quotient is -(2^32 - 3 + 2^-31), so it rounds to -(2^32 - 3); its product comes close to
// the 64-bit limit.
INSTANTIATE_TEST_SUITE_P(
    Table, MulDivRoundTest,
    testing::Values(MulDivRoundCase{3, 1, 2, 2}, MulDivRoundCase{-3, 1, 2, -2},
                    MulDivRoundCase{3, 1, -2, -2}, MulDivRoundCase{-3, -1, -2, -2},
                    MulDivRoundCase{7, 1, 4, 2}, MulDivRoundCase{-7, 1, 4, -2},  // 1.75
                    MulDivRoundCase{5, 1, 4, 1}, MulDivRoundCase{-5, 1, 4, -1},  // 1.25
                    MulDivRoundCase{2 * kTwoTo32 + 1, 1, 2, kTwoTo32 + 1},
                    MulDivRoundCase{-(2 * kTwoTo32 + 1), 1, 2, -(kTwoTo32 + 1)},
                    MulDivRoundCase{kTwoTo32 - 1, INT_MIN, 1, -(kTwoTo32 - 1) * (kTwoTo32 / 2)},
                    MulDivRoundCase{kTwoTo32 - 1, INT_MAX, INT_MIN, -(kTwoTo32 - 3)}));

}  // namespace

}  // namespace sceneview
