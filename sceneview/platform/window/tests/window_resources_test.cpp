// SPDX-License-Identifier: MIT

// Resources and dialog units: strings, templates, icons decoded from their palette text or PNG
// files, icon drawing, system metrics and the dialog-unit conversion (MulDiv itself is the drawing
// layer's).

#include <gtest/gtest.h>
#include <sceneview/platform/draw/drawing_context.h>
#include <sceneview/platform/draw/gdi_objects.h>
#include <sceneview/platform/resource/icon.h>
#include <sceneview/platform/resource/resources.h>
#include <sceneview/platform/window/dialog_units.h>
#include <sceneview/platform/window/tests/window_test_support.h>
#include <sceneview/platform/window/window.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <cstdint>
#include <span>
#include <vector>

namespace sceneview {

namespace {

using namespace window_test;

TEST(ResourcesTest, StringsByIdentifierAndEmptyWhenMissing) {
    ScopedResources resources;
    EXPECT_EQ(LoadString(kAboutString), "&About Test...");
    EXPECT_EQ(LoadString(kAboutString + 1), "");
}

TEST(ResourcesTest, NothingIsFoundWithoutResources) {
    SetResources(nullptr);
    EXPECT_EQ(LoadString(kAboutString), "");
    EXPECT_EQ(FindDialogTemplate(kMainTemplate), nullptr);
    EXPECT_EQ(LoadIcon(kIcon), nullptr);
    EXPECT_EQ(GetVersionString("InternalName"), "");
}

TEST(ResourcesTest, TemplatesAndVersionStrings) {
    ScopedResources resources;
    const DialogTemplate* main = FindDialogTemplate(kMainTemplate);
    ASSERT_NE(main, nullptr);
    EXPECT_STREQ(main->caption, "Test dialog");
    EXPECT_EQ(FindDialogTemplate(kMissingTemplate), nullptr);
    EXPECT_EQ(GetVersionString("InternalName"), "WindowTests");
    EXPECT_EQ(GetVersionString("ProductName"), "");
    EXPECT_EQ(FormatVersion(kVersion.fileVersion), "1.2.3.4");
}

TEST(ResourcesTest, SystemMetricsOfIcons) {
    EXPECT_EQ(GetSystemMetrics(SM_CXICON), 32);
    EXPECT_EQ(GetSystemMetrics(SM_CYICON), 32);
    EXPECT_EQ(GetSystemMetrics(SM_CXSMICON), 16);
    EXPECT_EQ(GetSystemMetrics(-1), 0);
}

// Three rows of a 4 x 3 image: palette digits, letters in both cases, transparent and unknown
// characters, a short row and a missing row.
constexpr const char* kRows[] = {"0F.9", "aBz"};
constexpr IconImage kSmallImage{4, 3, kRows};
constexpr IconImage kImages[] = {kSmallImage};
constexpr IconResource kSmallIcon{7, kImages};

TEST(IconTest, PaletteTextBecomesPixelsAndMask) {
    const Icon icon(kSmallIcon);
    ASSERT_EQ(icon.ImageCount(), 1);
    const Icon::Image& image = icon.GetImage(0);
    EXPECT_EQ(image.pixels.Width(), 4);
    EXPECT_EQ(image.pixels.Height(), 3);
    EXPECT_EQ(image.pixels.GetPixel(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(image.pixels.GetPixel(1, 0), RGB(255, 255, 255));
    EXPECT_EQ(image.pixels.GetPixel(3, 0), RGB(255, 0, 0));
    EXPECT_EQ(image.pixels.GetPixel(0, 1), RGB(0, 255, 0));
    EXPECT_EQ(image.pixels.GetPixel(1, 1), RGB(255, 255, 0));
    const std::vector<std::uint8_t> expectedMask = {1, 1, 0, 1,   // '.' is transparent
                                                    1, 1, 0, 0,   // 'z' unknown, row too short
                                                    0, 0, 0, 0};  // row missing
    EXPECT_EQ(image.opaque, expectedMask);
}

// A PNG file's bytes of a 4 x 1 image, one pixel a cover: full, just half, just under half and
// none.
QByteArray CoverPng(int width = 4, int height = 1) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(0u);
    const QRgb covers[] = {qRgba(255, 0, 0, 255), qRgba(0, 255, 0, 128), qRgba(0, 0, 255, 127),
                           qRgba(255, 255, 255, 0)};
    for (int x = 0; x < width && x < 4; ++x) image.setPixel(x, 0, covers[x]);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

std::span<const unsigned char> BytesOf(const QByteArray& bytes) {
    return {reinterpret_cast<const unsigned char*>(bytes.constData()), std::size_t(bytes.size())};
}

TEST(IconTest, PngImageBecomesPixelsAndTheMaskOfHalfCover) {
    const QByteArray png = CoverPng();
    const IconImage images[] = {{4, 1, BytesOf(png)}};
    const Icon icon(IconResource{9, images});
    ASSERT_EQ(icon.ImageCount(), 1);
    const Icon::Image& image = icon.GetImage(0);
    ASSERT_EQ(image.pixels.Width(), 4);
    ASSERT_EQ(image.pixels.Height(), 1);
    EXPECT_EQ(image.pixels.GetPixel(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(image.pixels.GetPixel(1, 0), RGB(0, 255, 0));
    EXPECT_EQ(image.opaque, (std::vector<std::uint8_t>{1, 1, 0, 0}));
}

// A PNG that is not of the size the resource gives, or no PNG at all, leaves the image of that
// size transparent.
TEST(IconTest, UnreadablePngOrOneOfAnotherSizeLeavesTheImageTransparent) {
    const QByteArray wider = CoverPng(5, 1);
    const QByteArray taller = CoverPng(4, 2);
    const QByteArray cut = CoverPng().left(20);
    const QByteArray text = "not a PNG file";
    for (const QByteArray* bytes : {&wider, &taller, &cut, &text}) {
        const IconImage images[] = {{4, 1, BytesOf(*bytes)}};
        const Icon icon(IconResource{9, images});
        ASSERT_EQ(icon.ImageCount(), 1);
        const Icon::Image& image = icon.GetImage(0);
        EXPECT_EQ(image.pixels.Width(), 4);
        EXPECT_EQ(image.pixels.Height(), 1);
        EXPECT_EQ(image.opaque, (std::vector<std::uint8_t>(4, 0))) << bytes->size() << " bytes";
    }
}

TEST(IconTest, BestImagePrefersExactThenSmallestLargerThenLargest) {
    std::vector<Icon::Image> images(3);
    images[0].pixels.Resize(16, 16);
    images[1].pixels.Resize(48, 48);
    images[2].pixels.Resize(32, 32);
    const Icon icon(std::move(images));
    EXPECT_EQ(icon.BestImage(32)->pixels.Width(), 32);
    EXPECT_EQ(icon.BestImage(20)->pixels.Width(), 32);
    EXPECT_EQ(icon.BestImage(8)->pixels.Width(), 16);
    EXPECT_EQ(icon.BestImage(64)->pixels.Width(), 48);
    EXPECT_EQ(Icon(std::vector<Icon::Image>{}).BestImage(32), nullptr);
}

TEST(IconTest, LoadIconKeepsOneHandlePerResource) {
    ScopedResources resources;
    const HICON first = LoadIcon(kIcon);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(LoadIcon(kIcon), first);
    EXPECT_EQ(first->ImageCount(), 2);
    EXPECT_NE(first->FindImage(32, 32), nullptr);
    EXPECT_NE(first->FindImage(16, 16), nullptr);
    EXPECT_EQ(LoadIcon(kIcon + 1), nullptr);
}

// A memory context over a bitmap filled with one colour, to draw icons on.
class IconCanvas : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
        ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&dc, kSize, kSize));
        previous = dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, kSize, kSize, kBackground);
    }
    void TearDown() override {
        dc.SelectObject(previous);
        bitmap.DeleteObject();
    }
    static constexpr int kSize = 40;
    static constexpr COLORREF kBackground = RGB(1, 2, 3);
    DrawingContext dc;
    Bitmap bitmap;
    Bitmap* previous = nullptr;
};

TEST_F(IconCanvas, DrawIconDrawsTheLargeImageAndLeavesTransparentPixels) {
    ScopedResources resources;
    ASSERT_TRUE(DrawIcon(&dc, 4, 5, LoadIcon(kIcon)));
    const PixelBuffer& pixels = bitmap.Pixels();
    EXPECT_EQ(pixels.GetPixel(4, 5),
              RGB(0, 0, 255));  // 'C' of the 32-pixel image, not the 16's '9'
    EXPECT_EQ(pixels.GetPixel(5, 5), kBackground);
    EXPECT_EQ(pixels.GetPixel(3, 5), kBackground);
}

TEST_F(IconCanvas, DrawIconScalesAnIconWithoutALargeImage) {
    const Icon icon(kSmallIcon);  // 4 x 3: every pixel becomes 8 wide, about 10.7 high
    ASSERT_TRUE(DrawIcon(&dc, 0, 0, &icon));
    const PixelBuffer& pixels = bitmap.Pixels();
    EXPECT_EQ(pixels.GetPixel(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(pixels.GetPixel(15, 10), RGB(255, 255, 255));
    EXPECT_EQ(pixels.GetPixel(16, 0), kBackground);  // transparent '.'
    EXPECT_EQ(pixels.GetPixel(31, 0), RGB(255, 0, 0));
    EXPECT_EQ(pixels.GetPixel(0, 31), kBackground);  // missing row
    EXPECT_EQ(pixels.GetPixel(32, 0), kBackground);  // outside the 32 x 32 icon
}

TEST(IconTest, DrawIconRefusesNullArguments) {
    const Icon icon(kSmallIcon);
    EXPECT_FALSE(DrawIcon(nullptr, 0, 0, &icon));
    DrawingContext dc;
    EXPECT_FALSE(DrawIcon(&dc, 0, 0, nullptr));
}

TEST(DialogUnitsTest, EachValueIsConvertedOnItsOwn) {
    const DialogBaseUnits base{6, 13};
    // Converted one by one, x + cx may differ from converting the right edge.
    EXPECT_EQ(DialogRectToPixels(5, 0, 250, 195, base), (Rect{8, 0, 383, 317}));
    EXPECT_EQ(DialogRectToPixels(265, 46, 31, 10, base), (Rect{398, 75, 445, 91}));
    EXPECT_EQ(DialogUnitsToPixelsX(320, base), 480);
    EXPECT_EQ(DialogUnitsToPixelsY(200, base), 325);
}

TEST(DialogUnitsTest, BaseUnitsFromTheAlphabetWidth) {
    // 52 letters: the average is rounded.
    EXPECT_EQ(BaseUnitsFromMetrics(312, 13), (DialogBaseUnits{6, 13}));
    EXPECT_EQ(BaseUnitsFromMetrics(337, 13).x, 6);  // 6.48
    EXPECT_EQ(BaseUnitsFromMetrics(338, 13).x, 7);  // 6.5
}

}  // namespace

}  // namespace sceneview
