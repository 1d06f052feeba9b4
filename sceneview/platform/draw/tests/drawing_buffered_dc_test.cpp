// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>
#include <sceneview/platform/draw/buffered_dc.h>
#include <sceneview/platform/draw/device_context.h>
#include <sceneview/platform/draw/drawing_context.h>
#include <sceneview/platform/draw/gdi_objects.h>
#include <sceneview/platform/draw/paint_styles.h>
#include <sceneview/platform/draw/pdf_device.h>
#include <sceneview/platform/draw/raster.h>
#include <sceneview/platform/draw/recording_device.h>
#include <sceneview/platform/draw/tests/drawing_canvas.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace sceneview {

namespace {

// Colours far enough apart that one pixel tells what put it there: a test's drawing, the
// background a buffer starts with, the stock pen's black or the paper of a Canvas.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kTargetBackground = RGB(1, 2, 3);

// A target that lists what reaches it.
class RecordedTarget : public testing::Test {
  protected:
    // Unequal sides, so that a copy with width and height exchanged would fail the rectangle
    // comparisons.
    static constexpr int kWidth = 100;
    static constexpr int kHeight = 80;
    void SetUp() override {
        target.Attach(CreateDeviceDC(&device));
        target.SetBkColor(kTargetBackground);
    }
    // Declared before the target, which draws through it: members are destroyed in reverse order,
    // so the context goes first and the device is still there while it does.
    RecordingDevice device{kWidth, kHeight};
    DrawingContext target;
};

// The inner block matters: the copy is made by the buffer's destructor, so the checks inside it
// see an empty call list and those after it see the finished Blit. The live counts taken first
// show that the bitmap and memory context exist during the block and are given back at its end.
TEST_F(RecordedTarget, TargetIsUntouchedUntilDestructionThenGetsOneCopy) {
    const GdiCounts before = GdiLiveCounts();
    const Rect area{0, 0, kWidth, kHeight};
    {
        BufferedDC surface(&target, &area);
        EXPECT_EQ(GdiLiveCounts().bitmaps, before.bitmaps + 1);
        EXPECT_EQ(GdiLiveCounts().deviceContexts, before.deviceContexts + 1);
        surface.FillSolidRect(10, 10, 5, 5, kRed);
        surface.MoveTo(0, 50);
        surface.LineTo(40, 50);
        surface.TextOut(1, 1, "Drag mouse to rotate...");
        EXPECT_TRUE(device.Calls().empty()) << "nothing reaches the target before the copy";
        EXPECT_EQ(surface.GetBkColor(), kRed) << "the last fill colour is the background";
    }
    // An ASSERT, not an EXPECT, because the next line indexes the list and must not run when it is
    // empty.
    ASSERT_EQ(device.Calls().size(), 1u);
    const RecordedCall& copy = device.Calls()[0];
    EXPECT_EQ(copy.kind, RecordedKind::Blit);
    EXPECT_EQ(copy.rect, area);
    EXPECT_EQ(copy.from, (Point{0, 0}));
    EXPECT_EQ(copy.pixels.GetPixel(12, 12), kRed);
    EXPECT_EQ(copy.pixels.GetPixel(90, 70), kTargetBackground) << "filled with the background";
    // LineTo leaves out its end point, so the line from 0 to 40 has its last pixel at x = 39.
    EXPECT_EQ(copy.pixels.GetPixel(39, 50), RGB(0, 0, 0)) << "the stock pen is black";
    // The fill inside the buffer made red the buffer's background colour; the target must still
    // have the one SetUp gave it.
    EXPECT_EQ(target.GetBkColor(), kTargetBackground) << "the target's state is its own";
    EXPECT_EQ(GdiLiveCounts(), before);
}

TEST_F(RecordedTarget, DefaultMappingChangesNothing) {
    const Rect area{0, 0, 60, 30};
    {
        BufferedDC surface(&target, &area);
        EXPECT_EQ(surface.GetMapMode(), MM_TEXT);
        EXPECT_EQ(surface.GetWindowOrg(), (Point{0, 0}));
        Rect box;
        surface.GetClipBox(&box);
        EXPECT_EQ(box, area) << "the bitmap is exactly the area";
        EXPECT_EQ(surface.IsPrinting(), FALSE);
    }
    ASSERT_EQ(device.Count(RecordedKind::Blit), 1);
    EXPECT_EQ(device.Calls()[0].rect, area);
}

// With the window origin at (10, 20), the logical point (10, 20) is device pixel (0, 0). The
// buffer takes over that origin, so a one-pixel fill there lands on the bitmap's first pixel,
// while the recorded copy is in device units and covers the whole device from (0, 0).
TEST_F(RecordedTarget, ClipBoxIsBufferedWhenNoAreaIsGiven) {
    target.SetWindowOrg(10, 20);
    {
        BufferedDC surface(&target);
        EXPECT_EQ(surface.GetWindowOrg(), (Point{10, 20}));
        surface.FillSolidRect(10, 20, 1, 1, kRed);
    }
    ASSERT_EQ(device.Count(RecordedKind::Blit), 1);
    const RecordedCall& copy = device.Calls()[0];
    EXPECT_EQ(copy.rect, (Rect{0, 0, kWidth, kHeight}));
    EXPECT_EQ(copy.pixels.GetPixel(0, 0), kRed);
    EXPECT_EQ(copy.pixels.GetPixel(1, 0), kTargetBackground);
}

TEST(BufferedDCTest, ContentOutsideTheAreaIsLost) {
    Canvas target(40, 40);
    // Has to follow the Canvas constructor, whose own FillSolidRect leaves the paper colour as the
    // background; the buffer fills itself with whatever is set when it is made.
    target.dc.SetBkColor(kGreen);
    const Rect area{10, 10, 30, 30};
    {
        BufferedDC surface(&target.dc, &area);
        Pen pen(PS_SOLID, 1, kRed);
        Pen* old = surface.SelectObject(&pen);
        // The line runs from x = 0 to 39 but the area holds 10 to 29, so both its ends are cut
        // off. The fill below covers rows 0 to 4, wholly above the area, and must leave no trace.
        surface.MoveTo(0, 20);
        surface.LineTo(40, 20);
        surface.FillSolidRect(0, 0, 40, 5, kRed);
        // The pen is declared after the buffer and so is destroyed before it; the old pen is put
        // back first so that the buffer does not keep a deleted one selected.
        surface.SelectObject(old);
    }
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            COLORREF expected = kCanvasPaper;
            // PtInRect leaves out the right and bottom edges, so x and y from 10 to 29 count as
            // inside, which are the 20 by 20 pixels of the bitmap.
            if (PtInRect(area, Point{x, y})) expected = y == 20 ? kRed : kGreen;
            ASSERT_EQ(target.At(x, y), expected) << x << "," << y;
        }
    }
}

// A mapping for the target; the same drawing must land on the same pixels whether it goes
// through a BufferedDC or straight onto the target.
struct TargetMapping {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    Mapping mapping;
    Rect area;  // logical; its corners map to whole device pixels
};

class MappedTargetTest : public testing::TestWithParam<TargetMapping> {
  protected:
    // Green is what a BufferedDC made on this context starts out with; the direct drawing has no
    // such start and fills the area green itself.
    static void Map(DrawingContext& dc, const TargetMapping& m) {
        SetMapping(dc, m.mapping);
        dc.SetBkColor(kGreen);
    }
    // Drawing that stays inside the area: a fill, a dashed line, a solid line.
    static void Draw(DrawingContext& dc, const Rect& area) {
        // Sizes come from the area by integer division, so the same shapes fit each mapping. For
        // the area {10, 20, 90, 70}, w is 80 and h is 50, and the fill starts at (30, 32) and
        // measures 20 by 12.
        const int w = area.right - area.left;
        const int h = area.bottom - area.top;
        dc.FillSolidRect(area.left + w / 4, area.top + h / 4, w / 4, h / 4, kRed);
        Pen dash(PS_DASH, 1, RGB(0, 0, 255));
        Pen* old = dc.SelectObject(&dash);
        // FillSolidRect has just made red the background colour. The gaps of a dashed line are
        // painted with that colour in OPAQUE mode, so a colour of their own makes them visible to
        // the pixel comparison.
        dc.SetBkColor(RGB(7, 7, 7));
        dc.MoveTo(area.left, area.top + h / 2);
        dc.LineTo(area.right - 1, area.bottom - 1);
        // Put back before the dashed pen goes out of scope, and also so that the last line is
        // drawn solid with the pen that was selected before.
        dc.SelectObject(old);
        dc.MoveTo(area.left + w / 2, area.top);
        dc.LineTo(area.left + w / 3, area.bottom - 1);
    }
};

// Draws the same shapes twice, through a buffer on one canvas and straight onto another, and
// compares them pixel by pixel. The direct canvas is the reference, so a mapping the buffer takes
// over wrongly shows up as shifted or scaled shapes.
TEST_P(MappedTargetTest, CopyLandsOnTheSameLogicalRectangle) {
    const TargetMapping& m = GetParam();
    Canvas buffered(120, 100);
    Map(buffered.dc, m);
    {
        BufferedDC surface(&buffered.dc, &m.area);
        EXPECT_EQ(surface.GetMapMode(), m.mapping.mapMode);
        // Compared with what the target reports and not with the table, because MM_ISOTROPIC may
        // change the extents it is given: 50 by 80 for a square window becomes 50 by 50.
        EXPECT_EQ(surface.GetWindowExt(), buffered.dc.GetWindowExt());
        EXPECT_EQ(surface.GetViewportExt(), buffered.dc.GetViewportExt());
        Draw(surface, m.area);
    }

    Canvas direct(120, 100);
    Map(direct.dc, m);
    direct.dc.FillSolidRect(m.area, kGreen);
    Draw(direct.dc, m.area);

    // Inside the area's device rectangle the pixels agree; outside it nothing was copied, even
    // where rounding put a line pixel of the direct drawing just past the edge.
    Point corners[2] = {{m.area.left, m.area.top}, {m.area.right, m.area.bottom}};
    direct.dc.LPtoDP(corners, 2);
    // Sorted because a mapping may turn an axis round. In flippedY the device y is 99 - y, so the
    // logical top 10 becomes 89 and the bottom 80 becomes 19; unsorted, the rectangle would
    // contain no point and the comparison inside it would be skipped.
    const Rect device{std::min(corners[0].x, corners[1].x), std::min(corners[0].y, corners[1].y),
                      std::max(corners[0].x, corners[1].x), std::max(corners[0].y, corners[1].y)};
    // Counts pixels that are not background, so that two equally empty canvases cannot pass for
    // agreement.
    int drawn = 0;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 120; ++x) {
            if (PtInRect(device, Point{x, y})) {
                ASSERT_EQ(buffered.At(x, y), direct.At(x, y)) << x << "," << y;
                drawn += direct.At(x, y) != kGreen;
            } else {
                ASSERT_EQ(buffered.At(x, y), kCanvasPaper) << x << "," << y;
            }
        }
    }
    EXPECT_GT(drawn, 0);
}

// Each area must map to whole device pixels inside the 120 by 100 canvas. In halved, x goes to (x
// - 20) / 2 + 5, so 40 and 200 become 15 and 95; y goes to (y - 10) / 2 + 3, so 30 and 170 become
// 13 and 83. In shiftedOrigins, x gains 7 + 3, so 0 and 60 become 10 and 70. In isotropic, both
// axes use the smaller scale of one half, so 20 and 200 become 10 and 100.
INSTANTIATE_TEST_SUITE_P(
    Mappings, MappedTargetTest,
    testing::Values(
        TargetMapping{"identityInner", {MM_TEXT, {}, {1, 1}, {}, {1, 1}}, {10, 20, 90, 70}},
        TargetMapping{
            "shiftedOrigins", {MM_TEXT, {-7, 5}, {1, 1}, {3, 2}, {1, 1}}, {0, 10, 60, 70}},
        TargetMapping{"halved",
                      {MM_ANISOTROPIC, {20, 10}, {200, 200}, {5, 3}, {100, 100}},
                      {40, 30, 200, 170}},
        TargetMapping{
            "flippedY", {MM_ANISOTROPIC, {}, {1, 1}, {0, 99}, {1, -1}}, {10, 10, 100, 80}},
        TargetMapping{
            "isotropic", {MM_ISOTROPIC, {}, {100, 100}, {0, 0}, {50, 80}}, {20, 20, 200, 180}}),
    [](const testing::TestParamInfo<TargetMapping>& info) { return info.param.name; });

// A scaling mapping whose logical rectangle rounds back a pixel short of the bitmap: the copy
// still shows the target's background colour everywhere, not what the bitmap held before.
TEST(BufferedDCTest, ScaledMappingLeavesNoUnfilledStrip) {
    constexpr COLORREF kBlue = RGB(0, 0, 255);
    for (int frame = 0; frame < 2; ++frame) {  // the second frame reuses pooled storage
        Canvas canvas(64, 48);
        canvas.dc.SetMapMode(MM_ANISOTROPIC);
        // Three logical units span four pixels, so most logical coordinates fall between pixels:
        // the area's left edge 1 maps to 4/3 and its right edge 8 to 32/3, and both have to be
        // rounded.
        canvas.dc.SetWindowExt(3, 3);
        canvas.dc.SetViewportExt(4, 4);
        canvas.dc.SetBkColor(kBlue);
        const Rect area{1, 1, 8, 6};
        Point device[2] = {{area.left, area.top}, {area.right, area.bottom}};
        canvas.dc.LPtoDP(device, 2);
        {
            BufferedDC dc(&canvas.dc, &area);
            if (frame == 0) {
                // Leave something else in the storage the next frame's bitmap may get.
                dc.FillSolidRect(Rect{-50, -50, 50, 50}, kRed);
            }
        }
        // The first frame is red on purpose and is there only to dirty the storage; its canvas and
        // buffer are gone before the second frame makes its own.
        if (frame == 0) continue;
        for (int y = device[0].y; y < device[1].y; ++y) {
            for (int x = device[0].x; x < device[1].x; ++x) {
                ASSERT_EQ(canvas.At(x, y), kBlue) << "pixel " << x << ", " << y;
            }
        }
    }
}

// On a printing target the buffer draws through the target's own handle. The background fill
// therefore arrives as soon as the buffer is made, lines arrive when drawn, and the destructor
// must neither copy anything nor delete a handle it has merely borrowed.
TEST(BufferedDCTest, PrintingTargetIsDrawnStraightAndSurvives) {
    RecordingDevice printer(200, 300, TRUE);
    DrawingContext target;
    target.Attach(CreateDeviceDC(&printer));
    ASSERT_EQ(target.printing, TRUE);
    target.SetBkColor(kTargetBackground);
    const GdiCounts before = GdiLiveCounts();
    const Rect area{0, 0, 50, 40};
    {
        BufferedDC surface(&target, &area);
        EXPECT_EQ(GdiLiveCounts(), before) << "no bitmap, no memory context";
        EXPECT_EQ(surface.outputHandle, target.outputHandle);
        EXPECT_EQ(surface.IsPrinting(), TRUE);
        ASSERT_EQ(printer.Calls().size(), 1u);
        EXPECT_EQ(printer.Calls()[0].kind, RecordedKind::FillRect);
        EXPECT_EQ(printer.Calls()[0].rect, area);
        EXPECT_EQ(printer.Calls()[0].fillColour, kTargetBackground);
        surface.MoveTo(1, 2);
        surface.LineTo(30, 20);
        EXPECT_EQ(printer.Count(RecordedKind::LineTo), 1) << "drawn at once";
    }
    EXPECT_EQ(printer.Count(RecordedKind::Blit), 0);
    EXPECT_EQ(DeviceContext::IsLive(target.outputHandle), TRUE) << "the target's context lives";
    // Drawing once more through the target shows that its context still works after the buffer is
    // gone; with the buffer's one line that makes two.
    EXPECT_EQ(target.LineTo(5, 5), TRUE);
    EXPECT_EQ(printer.Count(RecordedKind::LineTo), 2);
}

// Two different cases: with a null target, drawing calls return FALSE, while with a context that
// has nothing attached the buffer still gets a bitmap and drawing succeeds, though the destructor
// has nowhere to copy it. Both must give back what they made.
TEST(BufferedDCTest, TargetsWithoutAContextAreSafe) {
    const GdiCounts before = GdiLiveCounts();
    {
        BufferedDC nowhere(nullptr);
        EXPECT_EQ(nowhere.LineTo(10, 10), FALSE);
        EXPECT_EQ(nowhere.TextOut(0, 0, "x"), FALSE);
    }
    DrawingContext detached;
    {
        const Rect area{0, 0, 8, 8};
        BufferedDC surface(&detached, &area);
        surface.FillSolidRect(area, kRed);
        EXPECT_EQ(surface.LineTo(3, 3), TRUE) << "drawing still has a bitmap to go to";
    }
    EXPECT_EQ(GdiLiveCounts(), before);
}

// Read as binary so that the size is the true byte count. A file that cannot be opened gives an
// empty string, which then fails the "%PDF" checks.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class PdfTest : public testing::Test {
  protected:
    // Runs even when an ASSERT ends the test early. Removing a path whose file was not created is
    // no error, so paths can be listed before anything is written to them.
    void TearDown() override {
        for (const auto& path : paths_) std::filesystem::remove(path);
    }
    std::filesystem::path NewPath(const char* stem) {
        // The process id keeps test processes running at the same time apart; within one process
        // the stem has to differ, or two paths would name the same file.
        auto path = std::filesystem::temp_directory_path() /
                    (std::string(stem) + "-" + std::to_string(::getpid()) + ".pdf");
        paths_.push_back(path);
        return path;
    }

  private:
    std::vector<std::filesystem::path> paths_;
};

// A page with nothing on it serves as the measure: a PDF has a frame of its own whatever is drawn,
// so the drawing is shown by how much larger its file is. The blank document gets no EndDoc; the
// end of its scope has to leave a readable file.
TEST_F(PdfTest, PrintingPathPutsTheDrawingOnAPdfPage) {
    const auto blankPath = NewPath("drawing-test-blank");
    {
        DrawingContext blank;
        ASSERT_EQ(blank.Attach(CreatePdfDC(blankPath.string())), TRUE);
    }
    const auto path = NewPath("drawing-test-frame");
    {
        DrawingContext printer;
        ASSERT_EQ(printer.Attach(CreatePdfDC(path.string())), TRUE);
        EXPECT_EQ(printer.printing, TRUE);
        const Rect area{0, 0, 375, 317};
        {
            // The buffer's block ends before EndDoc, so the surface has let go of the printer's
            // handle by the time the document is finished.
            BufferedDC surface(&printer, &area);
            surface.FillSolidRect(area, RGB(0, 0, 0));
            surface.SetTextColor(RGB(255, 255, 0));
            surface.SetBkMode(TRANSPARENT);
            EXPECT_EQ(surface.TextOut(1, 1, "Drag mouse to rotate..."), TRUE);
            Pen pen(PS_DASH, 1, RGB(255, 64, 64));
            Pen* old = surface.SelectObject(&pen);
            // The starts move right from 10 to 353 while the ends move left from 370 to 27, giving
            // a fan of crossing dashed lines with enough content to outweigh the 500-byte margin
            // checked below.
            for (int i = 0; i < 50; ++i) {
                surface.MoveTo(10 + i * 7, 20);
                surface.LineTo(370 - i * 7, 300);
            }
            surface.SelectObject(old);
        }
        EXPECT_EQ(DeviceContext::IsLive(printer.outputHandle), TRUE);
        EXPECT_EQ(EndDoc(printer.outputHandle), TRUE);
        EXPECT_EQ(EndDoc(printer.outputHandle), FALSE) << "finished once";
    }
    const std::string blank = ReadFile(blankPath);
    const std::string frame = ReadFile(path);
    ASSERT_GE(frame.size(), 4u);
    EXPECT_EQ(frame.substr(0, 4), "%PDF");
    EXPECT_EQ(blank.substr(0, 4), "%PDF");
    EXPECT_NE(frame.find("/Page"), std::string::npos);
    EXPECT_NE(frame.find("%%EOF"), std::string::npos);
    EXPECT_GT(frame.size(), blank.size() + 500) << "the drawing is on the page";
}

// A device is handed whatever phase its caller keeps, negative ones included; the page must
// carry it on as the screen's raster does, or a printed dashed path starts its pattern elsewhere.
struct DashPhaseCase {
    // Used both in the test's name and in its PDF's file name, so it must be unique and fit for
    // both.
    const char* name;
    int phase;
    int length;  // a horizontal line of this many pixels
    int width;   // of the pen; wide pens are solid and leave the phase alone
    // The phase expected when the line is done: for the thin dashed pen, phase plus length brought
    // into 0 to 23.
    int after;
};

// PdfTest already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class PdfDashPhaseTest : public PdfTest, public testing::WithParamInterface<DashPhaseCase> {};

TEST_P(PdfDashPhaseTest, CarriesThePhaseAsTheRasterDoes) {
    const DashPhaseCase& c = GetParam();
    const LineStyle dashed{{PS_DASH, c.width, kRed}, OPAQUE, kGreen};
    const Point from{2, 5};
    const Point to{2 + c.length, 5};

    PixelBuffer screen(64, 10);
    // DrawLine changes the phase in place, so the raster and the page each start from a fresh copy
    // of the case's value.
    int screenPhase = c.phase;
    DrawLine(screen, from, to, dashed, &screenPhase);
    EXPECT_EQ(screenPhase, c.after) << "raster";

    PdfDevice page(NewPath((std::string("drawing-test-dash-") + c.name).c_str()).string());
    ASSERT_EQ(page.IsOpen(), TRUE);
    int pagePhase = c.phase;
    page.Line(from, to, dashed, &pagePhase);
    EXPECT_EQ(pagePhase, c.after) << "PDF";
    EXPECT_EQ(page.EndDocument(), TRUE);
}

// The dash pattern repeats after 24 pixels, and a phase wraps to 0 to 23 even when negative: 20 +
// 30 = 50 gives 2, -7 + 2 = -5 gives 19, and -30 + 3 = -27 gives 21. A line of length 0 still
// brings -1 to 23. INT_MAX is 7 past a multiple of 24, so one step gives 8; adding the length
// before reducing would overflow there. The wide pen's -7 stays as it is and is not even wrapped
// to 17.
INSTANTIATE_TEST_SUITE_P(Phases, PdfDashPhaseTest,
                         testing::Values(DashPhaseCase{"start", 0, 10, 1, 10},
                                         DashPhaseCase{"wrapsPastThePeriod", 20, 30, 1, 2},
                                         DashPhaseCase{"minusOneStaysPut", -1, 0, 1, 23},
                                         DashPhaseCase{"minusOneOneStep", -1, 1, 1, 0},
                                         DashPhaseCase{"negativeShortLine", -7, 2, 1, 19},
                                         DashPhaseCase{"belowMinusPeriod", -30, 3, 1, 21},
                                         DashPhaseCase{"intMin", INT_MIN, 0, 1, 16},
                                         DashPhaseCase{"intMax", INT_MAX, 1, 1, 8},
                                         DashPhaseCase{"widePenLeavesItAlone", -7, 10, 3, -7}),
                         [](const testing::TestParamInfo<DashPhaseCase>& info) {
                             return info.param.name;
                         });

}  // namespace

// --- A fill held back ---

namespace {

constexpr COLORREF kHeldBack = RGB(200, 0, 0);
constexpr COLORREF kOver = RGB(0, 0, 200);
// Covers pixels 2 to 7 both ways, since the right and bottom edges are left out; (0, 0) is outside
// and must keep the paper colour.
const Rect kHeldRect{2, 2, 8, 8};

// What follows a held-back fill, and a pixel inside its rectangle the fill must still reach.
struct HeldFillCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture and work on the canvas
    // they are handed.
    void (*next)(Canvas& canvas);
    Point untouched;  // a pixel of kHeldRect that the next operation does not draw on
};

class HeldFillTest : public testing::TestWithParam<HeldFillCase> {};

TEST_P(HeldFillTest, IsDrawnBeforeAnythingElseDrawsOrReads) {
    const HeldFillCase& c = GetParam();
    Canvas canvas(12, 12);
    // Goes to the output handle directly, with its colour as an argument, so the fill is pending
    // when the case's operation runs.
    canvas.dc.outputHandle->DeferFillRect(kHeldRect, kHeldBack);
    c.next(canvas);
    EXPECT_EQ(canvas.At(c.untouched.x, c.untouched.y), kHeldBack) << c.name;
    EXPECT_EQ(canvas.At(0, 0), kCanvasPaper) << "outside the rectangle";
}

// The operations differ in how they meet the pending fill. The line crosses row 5 and the part
// fill covers pixels 2 to 4, so the fill has to go beneath them; the image at (9, 9) does not
// touch the rectangle and must bring it out all the same; the copy reads from the canvas; and
// deselecting takes the bitmap away from the context the fill was waiting in.
INSTANTIATE_TEST_SUITE_P(
    Operations, HeldFillTest,
    testing::Values(
        HeldFillCase{"line", [](Canvas& c) { c.dc.MoveTo(0, 5), c.dc.LineTo(11, 5); }, {3, 3}},
        HeldFillCase{"partFill", [](Canvas& c) { c.dc.FillSolidRect(2, 2, 3, 3, kOver); }, {6, 6}},
        HeldFillCase{"image",
                     [](Canvas& c) {
                         const PixelBuffer dot(1, 1);
                         c.dc.outputHandle->DrawImage(9, 9, dot, nullptr);
                     },
                     {4, 4}},
        HeldFillCase{"copiedFrom",
                     [](Canvas& c) {
                         Canvas other(12, 12);
                         other.dc.BitBlt(0, 0, 12, 12, &c.dc, 0, 0, SRCCOPY);
                         EXPECT_EQ(other.At(5, 5), kHeldBack) << "the copy lacks the fill";
                     },
                     {5, 5}},
        HeldFillCase{
            "bitmapDeselected", [](Canvas& c) { c.dc.SelectObject(c.oldBitmap); }, {5, 5}}),
    [](const auto& info) { return std::string(info.param.name); });

// The first held fill, 2 to 8, lies within the fill from 0 to 10 and is dropped, leaving one call.
// The second is only partly covered by the 2 by 2 fill at (3, 3), so it is sent first and the
// small one after it: three calls, in that order.
TEST(HeldFillTest, AFillThatCoversItReplacesItWithoutDrawingIt) {
    RecordingDevice device(20, 20);
    DrawingContext dc;
    dc.Attach(CreateDeviceDC(&device));
    dc.outputHandle->DeferFillRect(kHeldRect, kHeldBack);
    dc.FillSolidRect(0, 0, 10, 10, kOver);
    dc.outputHandle->DeferFillRect(kHeldRect, kHeldBack);
    dc.FillSolidRect(3, 3, 2, 2, kOver);  // covers only part: both fills reach the device
    ASSERT_EQ(device.Count(RecordedKind::FillRect), 3);
    EXPECT_EQ(device.Calls()[0].fillColour, kOver);
    EXPECT_EQ(device.Calls()[1].fillColour, kHeldBack);
    EXPECT_EQ(device.Calls()[2].fillColour, kOver);
}

TEST(HeldFillTest, BufferedFrameFilledByTheProgramShowsOneFill) {
    // The frame's own fill covers BufferedDC's background fill: the target sees the frame's.
    Canvas target(16, 10);
    // Set after the canvas has painted its paper, because that fill changes the background colour
    // too. No area is given to the buffers here, so they cover the whole 16 by 10 clip box, and
    // the two opposite corners show that the frame's fill reached both ends.
    target.dc.SetBkColor(kHeldBack);
    {
        BufferedDC frame(&target.dc);
        frame.FillSolidRect(0, 0, 16, 10, kOver);
    }
    EXPECT_EQ(target.At(0, 0), kOver);
    EXPECT_EQ(target.At(15, 9), kOver);
    Canvas plain(16, 10);
    plain.dc.SetBkColor(kHeldBack);
    { BufferedDC frame(&plain.dc); }  // nothing drawn: the background fill shows
    EXPECT_EQ(plain.At(7, 5), kHeldBack);
}

}  // namespace

}  // namespace sceneview
