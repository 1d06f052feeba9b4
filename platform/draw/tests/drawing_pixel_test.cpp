/*
 * Pins down the conversions to integer pixels at the edges of their ranges, and the way a pixel
 * buffer is shared with a Qt image. The conversions are checked against tables of values. The
 * image tests write on one side and read on the other to tell a shared buffer from a copied one.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <climits>
#include <cmath>
#include <limits>

#include "platform/draw/pixel.h"
#include "platform/draw/pixel_buffer.h"
#include "platform/draw/pixel_image.h"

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

// The rows sit on both sides of each limit: 2147483646.9 still truncates to 2147483646, while
// 2147483647.0 already equals the upper limit. At the lower end -2147483647.9 truncates up to
// -2147483647. Not-a-number gives 0 with either sign.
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
    // The value is widened before the addition, since adding 1 to INT_MAX as an int would
    // overflow.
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
    // Equal addresses prove that the image wraps the buffer's memory, so the buffer must outlive
    // the image.
    EXPECT_EQ(image.constBits(), reinterpret_cast<const uchar*>(buffer.Data())) << "no copy";
    EXPECT_EQ(image.pixel(1, 2), qRgb(10, 20, 30));
    image.setPixel(4, 0, qRgb(200, 100, 50));
    EXPECT_EQ(buffer.GetPixel(4, 0), RGB(200, 100, 50));
}

// An image over read-only memory makes its own copy at the first write. The buffer keeps its black
// pixel, and the copy still has the pixel set earlier at (3, 1).
TEST(PixelImageTest, AConstBufferIsCopiedBeforeAWrite) {
    PixelBuffer buffer(4, 2);
    buffer.SetPixel(3, 1, RGB(1, 2, 3));
    const PixelBuffer& readOnly = buffer;
    QImage image = ImageOf(readOnly);
    EXPECT_EQ(image.pixel(3, 1), qRgb(1, 2, 3));
    image.setPixel(0, 0, qRgb(255, 255, 255));
    EXPECT_EQ(buffer.GetPixel(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(3, 1), qRgb(1, 2, 3));
}

}  // namespace
