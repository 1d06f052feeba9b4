// SPDX-License-Identifier: MIT

// Output through a drawing context: lines with their pens, mapping modes and the clip box, block
// copies between contexts, and images.

#include <gtest/gtest.h>
#include <sceneview/platform/draw/device_context.h>
#include <sceneview/platform/draw/drawing_context.h>
#include <sceneview/platform/draw/gdi_objects.h>
#include <sceneview/platform/draw/raster.h>
#include <sceneview/platform/draw/recording_device.h>
#include <sceneview/platform/draw/tests/drawing_canvas.h>
#include <sceneview/platform/draw/tests/drawing_test_colours.h>

#include <climits>
#include <cstdint>

namespace sceneview {

namespace {

// --- Lines through a context ---

TEST(ContextLineTest, DashesContinueAcrossLineToAndRestartAtMoveTo) {
    Canvas canvas(40, 2);
    Pen pen(PS_DASH, 1, kRed);
    // SelectObject hands back the pen that was selected before. It is kept so that the end of the
    // test can put it back while the dashed pen still exists.
    Pen* old = canvas.dc.SelectObject(&pen);
    canvas.dc.SetBkColor(kBlue);
    canvas.dc.MoveTo(0, 0);
    canvas.dc.LineTo(10, 0);
    canvas.dc.LineTo(30, 0);
    canvas.dc.MoveTo(0, 1);
    canvas.dc.LineTo(10, 1);
    canvas.dc.MoveTo(10, 1);
    canvas.dc.LineTo(30, 1);
    // The dash pattern is 18 pixels on and 6 off. In row 0 the phase runs on through the join at x
    // 10, so x 18 to 23 are gap, painted in the background colour, and 24 to 29 are dash again. In
    // row 1 the MoveTo restarts the pattern even though it names the point already reached, so the
    // gap starts at 10 + 18 = 28.
    for (int x = 0; x < 40; ++x) {
        const COLORREF joined = x >= 30 ? kCanvasPaper : (x < 18 || x >= 24 ? kRed : kBlue);
        EXPECT_EQ(canvas.At(x, 0), joined) << "joined x " << x;
        const int restarted = x < 10 ? x : x - 10;
        const COLORREF split = x >= 30 ? kCanvasPaper : (restarted < 18 ? kRed : kBlue);
        EXPECT_EQ(canvas.At(x, 1), split) << "restarted x " << x;
    }
    // The position is the end point given to LineTo, although that pixel itself is left out of the
    // line: x 30 is still paper.
    EXPECT_EQ(canvas.dc.GetCurrentPosition(), (Point{30, 1}));
    canvas.dc.SelectObject(old);
}

TEST(ContextLineTest, TransparentModeLeavesGapsAndStockPenIsBlack) {
    Canvas canvas(30, 2);
    Pen pen(PS_DASH, 1, kRed);
    Pen* old = canvas.dc.SelectObject(&pen);
    // With an opaque background the gap at x 18 to 23 would be filled; in transparent mode those
    // pixels keep what the canvas held.
    canvas.dc.SetBkMode(TRANSPARENT);
    canvas.dc.MoveTo(0, 0);
    canvas.dc.LineTo(30, 0);
    EXPECT_EQ(canvas.At(17, 0), kRed);
    EXPECT_EQ(canvas.At(18, 0), kCanvasPaper);
    EXPECT_EQ(canvas.At(24, 0), kRed);
    // The pen that comes back is the stock one, solid and one pixel wide. The line to x 3 colours
    // x 0 to 2 only, as the end point is excluded.
    canvas.dc.SelectObject(old);
    canvas.dc.MoveTo(0, 1);
    canvas.dc.LineTo(3, 1);
    EXPECT_EQ(canvas.At(2, 1), kBlack);
    EXPECT_EQ(canvas.At(3, 1), kCanvasPaper);
}

// Each row changes one setting between two lines, so a context that kept a line style from an
// earlier call would fail here. The probe at x 20 lies in the first gap of the dash (18 to 23),
// where the background colour and mode show.
TEST(ContextLineTest, LinesFollowEveryChangeOfPenAndBackground) {
    Canvas canvas(30, 4);
    Pen dash(PS_DASH, 1, kRed);
    canvas.dc.SelectObject(&dash);
    canvas.dc.SetBkColor(kBlue);
    canvas.dc.MoveTo(0, 0);
    canvas.dc.LineTo(30, 0);
    EXPECT_EQ(canvas.At(20, 0), kBlue);
    canvas.dc.SetBkColor(kYellow);
    canvas.dc.MoveTo(0, 1);
    canvas.dc.LineTo(30, 1);
    EXPECT_EQ(canvas.At(20, 1), kYellow);
    canvas.dc.SetBkMode(TRANSPARENT);
    canvas.dc.MoveTo(0, 2);
    canvas.dc.LineTo(30, 2);
    EXPECT_EQ(canvas.At(20, 2), kCanvasPaper);
    dash.DeleteObject();  // the context falls back to the black stock pen
    canvas.dc.MoveTo(0, 3);
    canvas.dc.LineTo(30, 3);
    EXPECT_EQ(canvas.At(0, 3), kBlack);
    // Under the dashed pen x 20 was a gap, so black here shows that the style went back to solid
    // along with the colour.
    EXPECT_EQ(canvas.At(20, 3), kBlack);
}

// A context draws the common solid line itself and hands every other line to the raster; either
// way each pen must give the raster's pixels, lines inside the bitmap and across its edges.
TEST(ContextLineTest, EveryPenDrawsTheRasterLinePixelForPixel) {
    struct PenCase {
        const char* name;
        int style;
        int width;
    };
    const PenCase pens[] = {{"solid", PS_SOLID, 1},
                            {"dashed", PS_DASH, 1},
                            {"wide", PS_SOLID, 3},
                            {"thin", PS_SOLID, 0}};
    // The lines cover a shallow and a steep slope, ends outside the left, right, top and bottom
    // edges, a line of zero length, and a diagonal from corner to corner.
    const Point lines[][2] = {{{1, 1}, {30, 7}},    {{5, 20}, {2, 0}},  {{-10, 3}, {50, 9}},
                              {{12, 12}, {12, 12}}, {{39, 0}, {0, 23}}, {{20, 30}, {25, -4}}};
    constexpr int kWidth = 40;
    constexpr int kHeight = 24;
    for (const PenCase& p : pens) {
        Canvas canvas(kWidth, kHeight);
        Pen pen(p.style, p.width, kRed);
        Pen* old = canvas.dc.SelectObject(&pen);
        canvas.dc.SetBkColor(kBlue);
        // The expected picture has to start in the canvas's paper colour, or the pixels that no
        // line touches would already differ.
        PixelBuffer expected(kWidth, kHeight);
        FillRect(expected, Rect{0, 0, kWidth, kHeight}, kCanvasPaper);
        // This repeats by hand the state of the context: the selected pen, the default opaque mode
        // and the blue background. A change to the set-up above must be made here too.
        const LineStyle style{{p.style, p.width, kRed}, OPAQUE, kBlue};
        for (const auto& line : lines) {
            canvas.dc.MoveTo(line[0].x, line[0].y);
            canvas.dc.LineTo(line[1].x, line[1].y);
            int phase = 0;  // MoveTo restarts the dash
            DrawLine(expected, line[0], line[1], style, &phase);
        }
        // The comparison comes after all six lines, so the order in which they overpaint each
        // other counts as well. ASSERT stops at the first wrong pixel instead of reporting up to
        // 960 of them.
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                ASSERT_EQ(canvas.At(x, y), expected.GetPixel(x, y))
                    << p.name << " pen at " << x << "," << y;
        canvas.dc.SelectObject(old);
    }
}

// --- Mapping ---

struct MappingCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    int mapMode;
    // The logical point that lands on viewportOrg.
    Point windowOrg;
    Size windowExt;
    Point viewportOrg;
    Size viewportExt;
    Point logical;
    Point device;
};

// The table's tests run as Table/MappingTest, which is why a plain TEST may use the suite name
// MappingTest further down without clashing with this fixture.
class MappingTest : public testing::TestWithParam<MappingCase> {};

// Each axis is mapped as (logical - windowOrg) * viewportExt / windowExt + viewportOrg, rounded to
// the nearest integer with halves going away from zero. In scaledWithOrigins x is (40 - 20) * 100
// / 200 + 5 = 15 and y is (30 - 10) * 100 / 200 + 3 = 13.
TEST_P(MappingTest, LogicalToDeviceRoundsLikeMulDiv) {
    const MappingCase& c = GetParam();
    DrawingContext dc;
    dc.CreateCompatibleDC(nullptr);
    // The mode goes first, since extents given under MM_TEXT do not affect the mapping. The window
    // extent comes before the viewport extent because MM_ISOTROPIC fits the viewport to the
    // window.
    dc.SetMapMode(c.mapMode);
    dc.SetWindowOrg(c.windowOrg);
    dc.SetWindowExt(c.windowExt);
    dc.SetViewportOrg(c.viewportOrg);
    dc.SetViewportExt(c.viewportExt);
    Point p = c.logical;
    EXPECT_EQ(dc.LPtoDP(&p), TRUE);
    EXPECT_EQ(p, c.device);
}

// Halves: 3 / 2 = 1.5 gives 2, and -3 / 2 = -1.5 gives -2. Thirds: 4 / 3 gives 1 and 5 / 3 gives
// 2. The saturating rows go beyond the range of int, saturatesLow already in the subtraction of
// the origin, and must end at the limit instead of wrapping. In the isotropic row the scales would
// be 2 and 0.5; the smaller one is used for both axes and the signs are kept, so (10, 10) becomes
// (5, -5).
INSTANTIATE_TEST_SUITE_P(
    Table, MappingTest,
    testing::Values(
        MappingCase{"identity", MM_TEXT, {}, {1, 1}, {}, {1, 1}, {7, -3}, {7, -3}},
        MappingCase{"textIgnoresExtents", MM_TEXT, {}, {5, 5}, {}, {1, 1}, {7, 3}, {7, 3}},
        MappingCase{"textOrigins", MM_TEXT, {10, 20}, {1, 1}, {3, 4}, {1, 1}, {10, 20}, {3, 4}},
        MappingCase{"halve", MM_ANISOTROPIC, {}, {2, 2}, {}, {1, 1}, {4, 6}, {2, 3}},
        MappingCase{"halfRoundsUp", MM_ANISOTROPIC, {}, {2, 2}, {}, {1, 1}, {3, 5}, {2, 3}},
        MappingCase{
            "negativeHalfRoundsDown", MM_ANISOTROPIC, {}, {2, 2}, {}, {1, 1}, {-3, -5}, {-2, -3}},
        MappingCase{"third", MM_ANISOTROPIC, {}, {3, 3}, {}, {1, 1}, {4, 5}, {1, 2}},
        MappingCase{"flipY", MM_ANISOTROPIC, {}, {1, 1}, {0, 100}, {1, -1}, {5, 30}, {5, 70}},
        MappingCase{"scaledWithOrigins",
                    MM_ANISOTROPIC,
                    {20, 10},
                    {200, 200},
                    {5, 3},
                    {100, 100},
                    {40, 30},
                    {15, 13}},
        MappingCase{
            "saturatesHigh", MM_ANISOTROPIC, {}, {1, 1}, {}, {2, 2}, {INT_MAX, 5}, {INT_MAX, 10}},
        MappingCase{"saturatesLow",
                    MM_ANISOTROPIC,
                    {INT_MAX, 0},
                    {1, 1},
                    {},
                    {INT_MAX, 1},
                    {INT_MIN, 0},
                    {INT_MIN, 0}},
        MappingCase{"isotropicKeepsUnitsSquare",
                    MM_ISOTROPIC,
                    {},
                    {100, 100},
                    {},
                    {200, -50},
                    {10, 10},
                    {5, -5}}),
    [](const testing::TestParamInfo<MappingCase>& info) { return info.param.name; });

TEST(MappingTest, DeviceToLogicalInvertsAndZeroExtentsAreRefused) {
    DrawingContext dc;
    dc.CreateCompatibleDC(nullptr);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(200, 200);
    dc.SetViewportExt(100, -100);
    dc.SetWindowOrg(20, 10);
    dc.SetViewportOrg(5, 50);
    // Going back, x is (15 - 5) * 200 / 100 + 20 = 40 and y is (40 - 50) * 200 / -100 + 10 = 30.
    // The points are converted in place, so the LPtoDP below starts from these results.
    Point points[2] = {{15, 40}, {55, 0}};
    EXPECT_EQ(dc.DPtoLP(points, 2), TRUE);
    EXPECT_EQ(points[0], (Point{40, 30}));
    EXPECT_EQ(points[1], (Point{120, 110}));
    EXPECT_EQ(dc.LPtoDP(points, 2), TRUE);
    EXPECT_EQ(points[0], (Point{15, 40}));

    // A zero in either component refuses the whole call: the empty size comes back and the other
    // component is not taken over either. A zero window extent would be a divisor in the mapping.
    EXPECT_EQ(dc.SetWindowExt(0, 5), (Size{}));
    EXPECT_EQ(dc.SetViewportExt(3, 0), (Size{}));
    EXPECT_EQ(dc.GetWindowExt(), (Size{200, 200}));
    EXPECT_EQ(dc.GetViewportExt(), (Size{100, -100}));
    EXPECT_EQ(dc.SetMapMode(42), 0);
    EXPECT_EQ(dc.GetMapMode(), MM_ANISOTROPIC);
    EXPECT_EQ(dc.LPtoDP(nullptr, 1), FALSE);

    // Going back to MM_TEXT also drops the window extent of 200 set above.
    EXPECT_EQ(dc.SetMapMode(MM_TEXT), MM_ANISOTROPIC);
    EXPECT_EQ(dc.GetWindowExt(), (Size{1, 1})) << "MM_TEXT is one unit per pixel";
}

// A mapping for a canvas of 20 by 10 pixels, and the clip box it should give in logical units.
struct ClipBoxCase {
    const char* name;
    int mapMode;
    Point windowOrg;
    Size windowExt;
    Point viewportOrg;
    Size viewportExt;
    Rect expected;
};

class ClipBoxTest : public testing::TestWithParam<ClipBoxCase> {};

// The device rectangle is mapped back to logical units: with a window origin of (5, 7) it runs
// from (5, 7) to (25, 17). In the flipped case device y 0 is logical 10 and device y 10 is logical
// 0, so the box has to be put in order before it is returned.
TEST_P(ClipBoxTest, IsTheDeviceExtentInLogicalUnits) {
    const ClipBoxCase& c = GetParam();
    Canvas canvas(20, 10);
    canvas.dc.SetMapMode(c.mapMode);
    canvas.dc.SetWindowOrg(c.windowOrg);
    canvas.dc.SetWindowExt(c.windowExt);
    canvas.dc.SetViewportOrg(c.viewportOrg);
    canvas.dc.SetViewportExt(c.viewportExt);
    Rect box;
    EXPECT_EQ(canvas.dc.GetClipBox(&box), SIMPLEREGION);
    EXPECT_EQ(box, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ClipBoxTest,
    testing::Values(ClipBoxCase{"default", MM_TEXT, {}, {1, 1}, {}, {1, 1}, {0, 0, 20, 10}},
                    ClipBoxCase{"shifted", MM_TEXT, {5, 7}, {1, 1}, {}, {1, 1}, {5, 7, 25, 17}},
                    ClipBoxCase{"doubled", MM_ANISOTROPIC, {}, {2, 2}, {}, {1, 1}, {0, 0, 40, 20}},
                    ClipBoxCase{
                        "flipped", MM_ANISOTROPIC, {}, {1, 1}, {0, 10}, {1, -1}, {0, 0, 20, 10}}),
    [](const testing::TestParamInfo<ClipBoxCase>& info) { return info.param.name; });

TEST(ClipBoxTest, EmptyBitmapGivesANullRegion) {
    DrawingContext dc;
    dc.CreateCompatibleDC(nullptr);
    Bitmap empty;
    empty.CreateCompatibleBitmap(&dc, 0, 0);
    Bitmap* old = dc.SelectObject(&empty);
    Rect box;
    EXPECT_EQ(dc.GetClipBox(&box), NULLREGION);
    // The region is empty here too, so this shows that a null pointer is reported as an error
    // before the region's kind matters.
    EXPECT_EQ(dc.GetClipBox(nullptr), RGN_ERROR);
    dc.SelectObject(old);
}

TEST(ContextMappingTest, DrawingIsMappedToDeviceUnits) {
    // The device is declared before the context, so it is destroyed after the context that draws
    // into it.
    RecordingDevice device(100, 100);
    DrawingContext dc;
    dc.Attach(CreateDeviceDC(&device));
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(2, 2);
    dc.SetViewportExt(1, 1);
    dc.SetWindowOrg(10, 0);
    dc.MoveTo(10, 0);
    dc.LineTo(30, 40);
    dc.FillSolidRect(Rect{30, 40, 10, 20}, kRed);  // given backwards: normalised
    dc.TextOut(50, 60, "t");
    // With this mapping x becomes (x - 10) / 2 and y becomes y / 2. The rectangle's corners (30,
    // 40) and (10, 20) become (10, 20) and (0, 10), recorded in ascending order.
    ASSERT_EQ(device.Calls().size(), 4u);
    EXPECT_EQ(device.Calls()[0].to, (Point{0, 0}));
    EXPECT_EQ(device.Calls()[1].from, (Point{0, 0}));
    EXPECT_EQ(device.Calls()[1].to, (Point{10, 20}));
    EXPECT_EQ(device.Calls()[2].rect, (Rect{0, 10, 10, 20}));
    EXPECT_EQ(device.Calls()[3].to, (Point{20, 30}));
    EXPECT_EQ(device.Calls()[3].text, "t");
}

// --- Block copies between contexts ---

TEST(BitBltTest, CopiesWithSrcCopyOnly) {
    Canvas source(8, 6);
    source.dc.FillSolidRect(2, 1, 3, 2, kRed);
    Canvas dest(8, 6);
    EXPECT_EQ(dest.dc.BitBlt(0, 0, 8, 6, &source.dc, 1, 0, SRCCOPY), TRUE);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 8; ++x) {
            // The copy starts at source column 1, so column 7 would need source column 8, which
            // does not exist; it stays paper.
            const COLORREF expected = x < 7 ? source.At(x + 1, y) : kCanvasPaper;
            EXPECT_EQ(dest.At(x, y), expected) << x << "," << y;
        }
    }
    Canvas untouched(8, 6);
    constexpr std::uint32_t kPatCopy = 0x00F00021u;
    EXPECT_EQ(untouched.dc.BitBlt(0, 0, 8, 6, &source.dc, 0, 0, kPatCopy), FALSE);
    EXPECT_EQ(untouched.dc.BitBlt(0, 0, 8, 6, nullptr, 0, 0, SRCCOPY), FALSE);
    // This pixel is red in the source, so it would show a copy made in spite of the refusal.
    EXPECT_EQ(untouched.At(2, 1), kCanvasPaper);

    RecordingDevice device(8, 6);
    DrawingContext recorder;
    recorder.Attach(CreateDeviceDC(&device));
    EXPECT_EQ(untouched.dc.BitBlt(0, 0, 8, 6, &recorder, 0, 0, SRCCOPY), FALSE)
        << "a device without pixels is no source";
}

TEST(BitBltTest, CopyIsClippedToSourceAndDestination) {
    Canvas source(4, 4);
    source.dc.FillSolidRect(0, 0, 4, 4, kRed);
    RecordingDevice device(6, 6);
    DrawingContext dest;
    dest.Attach(CreateDeviceDC(&device));
    // Column -1 is cut off, so the copy starts at source x 1 and has 3 columns left. Downwards the
    // destination ends first, at row 6, after 3 of the 4 source rows. The far edge 3 + INT_MAX
    // does not fit in an int, so the clipping must not compute it as one.
    dest.BitBlt(-1, 3, INT_MAX, INT_MAX, &source.dc, 0, 0, SRCCOPY);
    ASSERT_EQ(device.Count(RecordedKind::Blit), 1);
    const RecordedCall& blit = device.Calls().back();
    EXPECT_EQ(blit.rect, (Rect{0, 3, 3, 6}));
    EXPECT_EQ(blit.from, (Point{1, 0}));
    EXPECT_EQ(blit.pixels.GetPixel(2, 2), kRed);
}

// --- Images ---

TEST(DrawImageTest, DrawsAtAMappedPointAndHonoursTheMask) {
    Canvas canvas(6, 6);
    canvas.dc.SetWindowOrg(-2, -1);  // logical (0, 0) is device (2, 1)
    PixelBuffer image(2, 1);
    image.SetPixel(0, 0, kRed);
    image.SetPixel(1, 0, kBlue);
    // One entry per pixel: the red pixel is drawn, and the blue one is skipped and leaves the
    // paper.
    const std::uint8_t opaque[] = {1, 0};
    EXPECT_EQ(canvas.dc.DrawImage(0, 0, image, opaque), TRUE);
    EXPECT_EQ(canvas.At(2, 1), kRed);
    EXPECT_EQ(canvas.At(3, 1), kCanvasPaper);
}

}  // namespace

}  // namespace sceneview
