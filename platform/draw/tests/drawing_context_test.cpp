/*
 * Checks a drawing context, and the pens, bitmaps and devices behind it, by drawing something
 * small and reading back what arrived. Pixel results come from a bitmap or buffer in memory, while
 * mapped coordinates, line styles and call counts come from a recording device. The tests go from
 * object lifetime and selection through attributes, lines, mapping and copies to text, where the
 * reference glyphs are painted by Qt itself. Live-object counts and the default font are shared
 * between tests, so a test compares counts with a starting reading and puts the font back after
 * changing it.
 */
#include "platform/draw/drawing_context.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QStaticText>
#include <QString>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/draw/default_font.h"
#include "platform/draw/device_context.h"
#include "platform/draw/gdi_objects.h"
#include "platform/draw/recording_device.h"
#include "platform/draw/tests/drawing_canvas.h"

namespace {

// Tests compare exact colours. Red and blue turn into each other when the outer colour bytes are
// swapped, so a mix-up between COLORREF order and the buffer's stored order shows up at once.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kYellow = RGB(255, 255, 0);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// --- Pens, bitmaps and contexts as objects ---

TEST(GdiObjectTest, PenIsCountedFromCreateToDelete) {
    // The count is compared with a reading taken here, not with zero, so pens that are alive
    // elsewhere do not disturb the test.
    const GdiCounts start = GdiLiveCounts();
    Pen pen(PS_DASH, 1, kRed);
    EXPECT_EQ(GdiLiveCounts().pens, start.pens + 1);
    EXPECT_EQ(pen.CreatePen(PS_SOLID, 1, kBlue), FALSE) << "a created pen is not re-created";
    // The refused CreatePen must leave the first pen as it was, so the colour is still red and not
    // blue.
    EXPECT_EQ(pen.Colour(), kRed);
    EXPECT_EQ(pen.DeleteObject(), TRUE);
    EXPECT_EQ(pen.DeleteObject(), FALSE);
    EXPECT_EQ(GdiLiveCounts().pens, start.pens);
    // A default-constructed pen has nothing behind it yet. It adds to the count at CreatePen,
    // which is why the last check expects one more than the start again after the first pen was
    // deleted.
    Pen empty;
    EXPECT_EQ(empty.IsCreated(), FALSE);
    EXPECT_EQ(empty.CreatePen(PS_SOLID, 1, kBlue), TRUE);
    EXPECT_EQ(GdiLiveCounts().pens, start.pens + 1);
}

// Stock objects are the shared fallback for contexts with nothing else selected, so DeleteObject
// has to refuse them and leave them usable.
TEST(GdiObjectTest, StockObjectsAreNeitherCountedNorDeleted) {
    const GdiCounts start = GdiLiveCounts();
    EXPECT_EQ(Pen::Stock()->DeleteObject(), FALSE);
    EXPECT_EQ(Bitmap::Stock()->DeleteObject(), FALSE);
    EXPECT_EQ(Pen::Stock()->IsCreated(), TRUE);
    EXPECT_EQ(Bitmap::Stock()->GetSize(), (Size{1, 1}));
    EXPECT_EQ(GdiLiveCounts(), start);
}

TEST(GdiObjectTest, ContextsAreCountedAndDeletedOnce) {
    const GdiCounts start = GdiLiveCounts();
    {
        // The inner scope ends the wrapper's life, and its destructor deletes the handle. The
        // count read after the scope therefore has to be back at the start.
        DrawingContext dc;
        EXPECT_EQ(dc.CreateCompatibleDC(nullptr), TRUE);
        EXPECT_EQ(GdiLiveCounts().deviceContexts, start.deviceContexts + 1);
        EXPECT_EQ(dc.CreateCompatibleDC(nullptr), FALSE) << "one handle at a time";
    }
    EXPECT_EQ(GdiLiveCounts().deviceContexts, start.deviceContexts);

    // A raw handle has no wrapper to delete it, so the test calls DeleteDC itself. The second call
    // passes a stale pointer, which must be refused without being used.
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(DeleteDC(dc), TRUE);
    EXPECT_EQ(DeleteDC(dc), FALSE) << "a deleted handle is recognised";
    EXPECT_EQ(DeleteDC(nullptr), FALSE);
}

TEST(GdiObjectTest, BitmapSizes) {
    DrawingContext dc;
    dc.CreateCompatibleDC(nullptr);
    Bitmap normal;
    EXPECT_EQ(normal.CreateCompatibleBitmap(&dc, 7, 3), TRUE);
    EXPECT_EQ(normal.GetSize(), (Size{7, 3}));
    EXPECT_EQ(normal.CreateCompatibleBitmap(&dc, 7, 3), FALSE);
    Bitmap empty;
    // A negative width is treated as zero, not as an error: -4 by 3 becomes a created bitmap of
    // size 0 by 3.
    EXPECT_EQ(empty.CreateCompatibleBitmap(&dc, -4, 3), TRUE);
    EXPECT_EQ(empty.GetSize(), (Size{0, 3}));
    Bitmap huge;
    // The pixel count here is about 4.6e18, far past what can be allocated. Creation has to fail
    // cleanly and leave the object uncreated.
    EXPECT_EQ(huge.CreateCompatibleBitmap(&dc, INT_MAX, INT_MAX), FALSE);
    EXPECT_EQ(huge.IsCreated(), FALSE);
    Bitmap orphan;
    EXPECT_EQ(orphan.CreateCompatibleBitmap(nullptr, 2, 2), FALSE);
}

class SelectionTest : public testing::Test {
  protected:
    // A null target is enough for a memory context. The fixture's context outlives the pens and
    // bitmaps that are local to a test body.
    void SetUp() override { dc.CreateCompatibleDC(nullptr); }
    DrawingContext dc;
};

TEST_F(SelectionTest, PenSelectionReturnsThePreviousPen) {
    Pen first(PS_SOLID, 1, kRed);
    Pen second(PS_DASH, 1, kBlue);
    Pen* original = dc.SelectObject(&first);
    EXPECT_EQ(original, Pen::Stock());
    EXPECT_EQ(dc.SelectObject(&second), &first);
    // The cast picks the overload: SelectObject takes a Pen pointer or a Bitmap pointer, and a
    // bare nullptr would be ambiguous.
    EXPECT_EQ(dc.SelectObject(static_cast<Pen*>(nullptr)), nullptr);
    Pen uncreated;
    EXPECT_EQ(dc.SelectObject(&uncreated), nullptr);
    // Selecting returns the previous pen, so getting the second pen here proves that neither the
    // null nor the uncreated pen replaced it.
    EXPECT_EQ(dc.SelectObject(original), &second) << "failed selections changed nothing";
}

TEST_F(SelectionTest, MemoryContextStartsWithTheStockBitmap) {
    Bitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, 4, 4);
    Bitmap* old = dc.SelectObject(&bitmap);
    ASSERT_NE(old, nullptr);
    // A new memory context draws into a 1 by 1 stock bitmap until a real one is selected, so
    // drawing before that reaches a single pixel at most.
    EXPECT_EQ(old->GetSize(), (Size{1, 1}));
    EXPECT_EQ(dc.SelectObject(old), &bitmap);
    EXPECT_EQ(dc.SelectObject(static_cast<Bitmap*>(nullptr)), nullptr);
}

TEST_F(SelectionTest, BitmapLivesInOneContextAtATime) {
    Bitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, 4, 4);
    Bitmap* old = dc.SelectObject(&bitmap);
    DrawingContext other;
    other.CreateCompatibleDC(nullptr);
    // The bitmap is still selected into the first context, so the second one refuses it with null.
    // Putting the old bitmap back releases it.
    EXPECT_EQ(other.SelectObject(&bitmap), nullptr);
    dc.SelectObject(old);
    EXPECT_NE(other.SelectObject(&bitmap), nullptr) << "free again once deselected";
}

TEST_F(SelectionTest, DeletingSelectedObjectsFallsBackToStock) {
    Bitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, 6, 1);
    dc.SelectObject(&bitmap);
    Pen pen(PS_SOLID, 1, kRed);
    dc.SelectObject(&pen);
    EXPECT_EQ(pen.DeleteObject(), TRUE);
    Pen other(PS_SOLID, 1, kBlue);
    // The return value reveals what was selected just before. Deleting the red pen must have put
    // the stock pen in its place, or this would hand back a pointer to a deleted pen.
    EXPECT_EQ(dc.SelectObject(&other), Pen::Stock());
    EXPECT_EQ(bitmap.DeleteObject(), TRUE);
    // Drawing goes to the stock bitmap now, not to freed memory.
    dc.MoveTo(0, 0);
    // The line spans the width of the deleted 6 by 1 bitmap but now meets a 1 by 1 target. The
    // part outside is clipped and the call still succeeds.
    EXPECT_EQ(dc.LineTo(5, 0), TRUE);
    Bitmap next;
    next.CreateCompatibleBitmap(&dc, 2, 2);
    EXPECT_EQ(dc.SelectObject(&next), Bitmap::Stock());
    dc.SelectObject(Bitmap::Stock());
}

TEST(SurfaceTest, SurfaceDrawsIntoItsBufferAndKnowsItsOwner) {
    PixelBuffer surface(5, 4);
    int owner = 0;  // stands in for a window: only its address is kept
    DrawingContext dc;
    // Attach takes over the handle, so the wrapper deletes it at the end. The buffer is declared
    // first and therefore outlives the context that draws into it.
    dc.Attach(CreateSurfaceDC(&surface, &owner));
    EXPECT_EQ(SurfaceOwnerFromDC(dc.outputHandle), &owner);
    dc.FillSolidRect(1, 1, 2, 2, kRed);
    EXPECT_EQ(surface.GetPixel(1, 1), kRed);
    // The fill covers x and y from 1 to 2, so (3, 3) lies just outside and still has the black of
    // a new buffer.
    EXPECT_EQ(surface.GetPixel(3, 3), kBlack);
    Bitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, 2, 2);
    EXPECT_EQ(dc.SelectObject(&bitmap), nullptr) << "only memory contexts take bitmaps";

    DrawingContext memory;
    memory.CreateCompatibleDC(&dc);
    // Compatibility does not carry the owner over: a memory context made from a surface context
    // belongs to no window.
    EXPECT_EQ(SurfaceOwnerFromDC(memory.outputHandle), nullptr);
    EXPECT_EQ(SurfaceOwnerFromDC(nullptr), nullptr);
}

// --- Attributes ---

TEST(AttributeTest, DefaultsAndSettersReturnThePreviousValue) {
    DrawingContext dc;
    dc.CreateCompatibleDC(nullptr);
    EXPECT_EQ(dc.GetTextColor(), kBlack);
    EXPECT_EQ(dc.GetBkMode(), OPAQUE);
    EXPECT_EQ(dc.GetBkColor(), RGB(255, 255, 255));
    EXPECT_EQ(dc.GetMapMode(), MM_TEXT);

    EXPECT_EQ(dc.SetTextColor(kRed), kBlack);
    EXPECT_EQ(dc.GetTextColor(), kRed);
    EXPECT_EQ(dc.SetBkMode(TRANSPARENT), OPAQUE);
    EXPECT_EQ(dc.GetBkMode(), TRANSPARENT);
    // Zero is not a valid background mode, so it can serve as the failure result. The next check
    // shows that the mode in force was kept.
    EXPECT_EQ(dc.SetBkMode(5), 0) << "unknown modes are refused";
    EXPECT_EQ(dc.GetBkMode(), TRANSPARENT);
    EXPECT_EQ(dc.SetBkColor(kBlue), RGB(255, 255, 255));
    EXPECT_EQ(dc.GetBkColor(), kBlue);
    EXPECT_EQ(dc.IsPrinting(), FALSE);
}

TEST(AttributeTest, FillSolidRectLeavesTheFillColourAsBackground) {
    Canvas canvas(6, 5);
    canvas.dc.SetBkColor(kBlue);
    // The last two numbers are a width and a height, so this covers x 1 to 3 and y 2 to 3, the
    // same area as the half-open test in the loop.
    canvas.dc.FillSolidRect(1, 2, 3, 2, kRed);
    EXPECT_EQ(canvas.dc.GetBkColor(), kRed);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 6; ++x) {
            const bool inside = x >= 1 && x < 4 && y >= 2 && y < 4;
            EXPECT_EQ(canvas.At(x, y), inside ? kRed : kCanvasPaper) << x << "," << y;
        }
    }
    // The Rect overload takes edges instead of sizes, with right and bottom excluded, so this
    // fills the single pixel (5, 4).
    canvas.dc.FillSolidRect(Rect{5, 4, 6, 5}, kYellow);
    EXPECT_EQ(canvas.dc.GetBkColor(), kYellow);
    EXPECT_EQ(canvas.At(5, 4), kYellow);
    canvas.dc.FillSolidRect(INT_MAX, INT_MAX, INT_MAX, INT_MAX, kBlue);  // no overflow, no fill
    EXPECT_EQ(canvas.At(5, 4), kYellow);
}

// A wrapper without a handle answers with the failure value of each call: CLR_INVALID for colours,
// 0 for modes, FALSE for drawing and RGN_ERROR for the clip box. FillSolidRect returns nothing, so
// it just has to come back.
TEST(AttributeTest, ContextWithoutHandleRefusesEverything) {
    DrawingContext dc;
    EXPECT_EQ(dc.SetTextColor(kRed), CLR_INVALID);
    EXPECT_EQ(dc.GetTextColor(), CLR_INVALID);
    EXPECT_EQ(dc.SetBkMode(OPAQUE), 0);
    EXPECT_EQ(dc.LineTo(3, 3), FALSE);
    EXPECT_EQ(dc.TextOut(0, 0, "x"), FALSE);
    Rect box;
    EXPECT_EQ(dc.GetClipBox(&box), RGN_ERROR);
    Point p{1, 1};
    EXPECT_EQ(dc.LPtoDP(&p), FALSE);
    dc.FillSolidRect(0, 0, 1, 1, kRed);
    EXPECT_EQ(dc.Attach(nullptr), FALSE);
}

// Two handles, as a print preview has them: drawing goes to the output handle, attributes are
// set on both and read from the attribute handle.
class HandlePairTest : public testing::Test {
  protected:
    // The handles are assigned directly because Attach would put one handle into both members, and
    // these tests need two that differ.
    void SetUp() override {
        dc.outputHandle = CreateDeviceDC(&output);
        dc.attributeHandle = CreateDeviceDC(&attributes);
    }
    // This runs before the fixture's members are destroyed, so the attribute handle goes while its
    // device still exists. The wrapper's destructor afterwards clears that pointer without using
    // it.
    void TearDown() override { DeleteDC(dc.attributeHandle); }  // the wrapper owns the output

    // Both devices are declared before the context. Members are destroyed in reverse order, so the
    // output handle is deleted while its device is still there.
    RecordingDevice output{50, 40};
    RecordingDevice attributes{50, 40};
    DrawingContext dc;
};

TEST_F(HandlePairTest, SettersReachBothGettersReadTheAttributeHandle) {
    dc.SetTextColor(kRed);
    dc.SetBkMode(TRANSPARENT);
    dc.SetMapMode(MM_ANISOTROPIC);
    EXPECT_EQ(dc.outputHandle->GetTextColor(), kRed);
    EXPECT_EQ(dc.attributeHandle->GetTextColor(), kRed);
    EXPECT_EQ(dc.outputHandle->GetBkMode(), TRANSPARENT);
    EXPECT_EQ(dc.outputHandle->GetMapMode(), MM_ANISOTROPIC);
    // Changing the attribute handle alone makes the two disagree: output is red, attribute is
    // blue. The getter and the setter's return value must then both give blue.
    dc.attributeHandle->SetTextColor(kBlue);
    EXPECT_EQ(dc.GetTextColor(), kBlue);
    EXPECT_EQ(dc.SetTextColor(kYellow), kBlue) << "the old value comes from the attribute handle";
}

TEST_F(HandlePairTest, DrawingGoesToTheOutputHandleOnly) {
    dc.MoveTo(1, 2);
    dc.LineTo(10, 12);
    dc.FillSolidRect(0, 0, 5, 5, kRed);
    dc.TextOut(3, 4, "ab");
    EXPECT_EQ(output.Count(RecordedKind::LineTo), 1);
    EXPECT_EQ(output.Count(RecordedKind::FillRect), 1);
    EXPECT_EQ(output.Count(RecordedKind::TextOut), 1);
    EXPECT_EQ(attributes.Count(RecordedKind::LineTo), 0);
    EXPECT_EQ(attributes.Count(RecordedKind::FillRect), 0);
    EXPECT_EQ(attributes.Count(RecordedKind::TextOut), 0);
    // The attribute handle follows the current position.
    EXPECT_EQ(dc.GetCurrentPosition(), (Point{10, 12}));
    EXPECT_EQ(dc.attributeHandle->GetCurrentPosition(), (Point{10, 12}));
    // FillSolidRect changes the output handle's background colour, as the classic one does.
    EXPECT_EQ(dc.outputHandle->GetBkColor(), kRed);
    EXPECT_EQ(dc.attributeHandle->GetBkColor(), RGB(255, 255, 255));
}

TEST_F(HandlePairTest, PenIsSelectedIntoBoth) {
    Pen pen(PS_DASH, 1, kBlue);
    EXPECT_EQ(dc.SelectObject(&pen), Pen::Stock());
    EXPECT_EQ(dc.outputHandle->SelectedPen(), &pen);
    EXPECT_EQ(dc.attributeHandle->SelectedPen(), &pen);
    dc.MoveTo(0, 0);
    dc.LineTo(4, 0);
    // The recorded call carries the line style as it was resolved at drawing time, which shows
    // that the selected pen reached the device.
    const RecordedCall& line = output.Calls().back();
    EXPECT_EQ(line.line.penStyle, PS_DASH);
    EXPECT_EQ(line.line.penColour, kBlue);
    pen.DeleteObject();  // deselected from both
    EXPECT_EQ(dc.outputHandle->SelectedPen(), Pen::Stock());
    EXPECT_EQ(dc.attributeHandle->SelectedPen(), Pen::Stock());
}

// --- Lines through a context ---

TEST(ContextLineTest, DashesContinueAcrossLineToAndRestartAtMoveTo) {
    // The dash pattern is 18 pixels on and 6 off. Row 0 is drawn in two joined pieces and row 1
    // with a MoveTo in between, so the rows differ only in where the pattern starts again.
    Canvas canvas(40, 2);
    Pen pen(PS_DASH, 1, kRed);
    Pen* old = canvas.dc.SelectObject(&pen);
    canvas.dc.SetBkColor(kBlue);
    canvas.dc.MoveTo(0, 0);
    canvas.dc.LineTo(10, 0);
    canvas.dc.LineTo(30, 0);
    canvas.dc.MoveTo(0, 1);
    canvas.dc.LineTo(10, 1);
    canvas.dc.MoveTo(10, 1);
    canvas.dc.LineTo(30, 1);
    for (int x = 0; x < 40; ++x) {
        // The first piece uses up 10 pixels of the dash, so the second goes on at 10: red up to x
        // 17, blue from 18 to 23, red again from 24. The end point x 30 is not drawn.
        const COLORREF joined = x >= 30 ? kCanvasPaper : (x < 18 || x >= 24 ? kRed : kBlue);
        EXPECT_EQ(canvas.At(x, 0), joined) << "joined x " << x;
        // After the MoveTo the pattern counts from x 10 again. Pixel 27 is position 17 and still
        // red, while 28 is position 18 and falls into the gap.
        const int restarted = x < 10 ? x : x - 10;
        const COLORREF split = x >= 30 ? kCanvasPaper : (restarted < 18 ? kRed : kBlue);
        EXPECT_EQ(canvas.At(x, 1), split) << "restarted x " << x;
    }
    EXPECT_EQ(canvas.dc.GetCurrentPosition(), (Point{30, 1}));
    // The pen is declared after the canvas and is destroyed first, so the old pen is selected
    // again while both exist.
    canvas.dc.SelectObject(old);
}

TEST(ContextLineTest, TransparentModeLeavesGapsAndStockPenIsBlack) {
    Canvas canvas(30, 2);
    Pen pen(PS_DASH, 1, kRed);
    Pen* old = canvas.dc.SelectObject(&pen);
    canvas.dc.SetBkMode(TRANSPARENT);
    canvas.dc.MoveTo(0, 0);
    canvas.dc.LineTo(30, 0);
    // Pixel 17 is the last of the first dash, 18 the first of the gap and 24 the start of the next
    // dash. In transparent mode the gap keeps the paper colour.
    EXPECT_EQ(canvas.At(17, 0), kRed);
    EXPECT_EQ(canvas.At(18, 0), kCanvasPaper);
    EXPECT_EQ(canvas.At(24, 0), kRed);
    canvas.dc.SelectObject(old);
    canvas.dc.MoveTo(0, 1);
    canvas.dc.LineTo(3, 1);
    EXPECT_EQ(canvas.At(2, 1), kBlack);
    EXPECT_EQ(canvas.At(3, 1), kCanvasPaper);
}

TEST(ContextLineTest, LinesFollowEveryChangeOfPenAndBackground) {
    Canvas canvas(30, 4);
    Pen dash(PS_DASH, 1, kRed);
    canvas.dc.SelectObject(&dash);
    canvas.dc.SetBkColor(kBlue);
    canvas.dc.MoveTo(0, 0);
    canvas.dc.LineTo(30, 0);
    // Pixel 20 lies in the first gap, 18 to 23, so it shows the background in force when the line
    // was drawn. The later rows sample the same column after one change each.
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
    // The stock pen is solid, so the column that was a gap in the rows above is now black too.
    EXPECT_EQ(canvas.At(20, 3), kBlack);
}

// --- Mapping ---

struct MappingCase {
    // The name becomes part of the GoogleTest test name, so it has to be unique in its table and
    // made of letters, digits or underscores.
    const char* name;
    // The order is mode, window origin, window extent, viewport origin, viewport extent.
    Mapping mapping;
    Point logical;
    Point device;
};

class MappingTest : public testing::TestWithParam<MappingCase> {};

// A coordinate maps as (logical - window origin) * viewport extent / window extent + viewport
// origin, with halves rounded away from zero and the result held to the int range.
TEST_P(MappingTest, LogicalToDeviceRoundsLikeMulDiv) {
    const MappingCase& c = GetParam();
    DrawingContext dc;
    dc.CreateCompatibleDC(nullptr);
    SetMapping(dc, c.mapping);
    Point p = c.logical;
    EXPECT_EQ(dc.LPtoDP(&p), TRUE);
    EXPECT_EQ(p, c.device);
}

// With extents 2 to 1, 3 gives 1.5 and rounds to 2, while -3 gives -1.5 and rounds to -2. With
// origins, (40 - 20) * 100 / 200 + 5 is 15. In the isotropic row the axes would scale by 2 and
// 0.5, so both take the smaller scale, and 10 becomes 5 and, with y flipped, -5.
INSTANTIATE_TEST_SUITE_P(
    Table, MappingTest,
    testing::Values(
        MappingCase{"identity", {MM_TEXT, {}, {1, 1}, {}, {1, 1}}, {7, -3}, {7, -3}},
        MappingCase{"textIgnoresExtents", {MM_TEXT, {}, {5, 5}, {}, {1, 1}}, {7, 3}, {7, 3}},
        MappingCase{"textOrigins", {MM_TEXT, {10, 20}, {1, 1}, {3, 4}, {1, 1}}, {10, 20}, {3, 4}},
        MappingCase{"halve", {MM_ANISOTROPIC, {}, {2, 2}, {}, {1, 1}}, {4, 6}, {2, 3}},
        MappingCase{"halfRoundsUp", {MM_ANISOTROPIC, {}, {2, 2}, {}, {1, 1}}, {3, 5}, {2, 3}},
        MappingCase{
            "negativeHalfRoundsDown", {MM_ANISOTROPIC, {}, {2, 2}, {}, {1, 1}}, {-3, -5}, {-2, -3}},
        MappingCase{"third", {MM_ANISOTROPIC, {}, {3, 3}, {}, {1, 1}}, {4, 5}, {1, 2}},
        MappingCase{"flipY", {MM_ANISOTROPIC, {}, {1, 1}, {0, 100}, {1, -1}}, {5, 30}, {5, 70}},
        MappingCase{"scaledWithOrigins",
                    {MM_ANISOTROPIC, {20, 10}, {200, 200}, {5, 3}, {100, 100}},
                    {40, 30},
                    {15, 13}},
        MappingCase{
            "saturatesHigh", {MM_ANISOTROPIC, {}, {1, 1}, {}, {2, 2}}, {INT_MAX, 5}, {INT_MAX, 10}},
        MappingCase{"saturatesLow",
                    {MM_ANISOTROPIC, {INT_MAX, 0}, {1, 1}, {}, {INT_MAX, 1}},
                    {INT_MIN, 0},
                    {INT_MIN, 0}},
        MappingCase{"isotropicKeepsUnitsSquare",
                    {MM_ISOTROPIC, {}, {100, 100}, {}, {200, -50}},
                    {10, 10},
                    {5, -5}}),
    [](const testing::TestParamInfo<MappingCase>& info) { return info.param.name; });

TEST(MappingTest, DeviceToLogicalInvertsAndZeroExtentsAreRefused) {
    DrawingContext dc;
    dc.CreateCompatibleDC(nullptr);
    // The mode is set before the extents because MM_TEXT is fixed at one unit per pixel.
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(200, 200);
    dc.SetViewportExt(100, -100);
    dc.SetWindowOrg(20, 10);
    dc.SetViewportOrg(5, 50);
    Point points[2] = {{15, 40}, {55, 0}};
    EXPECT_EQ(dc.DPtoLP(points, 2), TRUE);
    // Going back, x is (15 - 5) * 200 / 100 + 20 = 40, and y is (40 - 50) * 200 / -100 + 10 = 30.
    EXPECT_EQ(points[0], (Point{40, 30}));
    EXPECT_EQ(points[1], (Point{120, 110}));
    EXPECT_EQ(dc.LPtoDP(points, 2), TRUE);
    EXPECT_EQ(points[0], (Point{15, 40}));

    // The window extent is the divisor in one direction and the viewport extent in the other, so a
    // zero in either would divide by zero. Such a call returns an empty size and changes nothing.
    EXPECT_EQ(dc.SetWindowExt(0, 5), (Size{}));
    EXPECT_EQ(dc.SetViewportExt(3, 0), (Size{}));
    EXPECT_EQ(dc.GetWindowExt(), (Size{200, 200}));
    EXPECT_EQ(dc.GetViewportExt(), (Size{100, -100}));
    EXPECT_EQ(dc.SetMapMode(42), 0);
    EXPECT_EQ(dc.GetMapMode(), MM_ANISOTROPIC);
    EXPECT_EQ(dc.LPtoDP(nullptr, 1), FALSE);

    EXPECT_EQ(dc.SetMapMode(MM_TEXT), MM_ANISOTROPIC);
    EXPECT_EQ(dc.GetWindowExt(), (Size{1, 1})) << "MM_TEXT is one unit per pixel";
}

struct ClipBoxCase {
    const char* name;
    Mapping mapping;
    Rect expected;
};

class ClipBoxTest : public testing::TestWithParam<ClipBoxCase> {};

TEST_P(ClipBoxTest, IsTheDeviceExtentInLogicalUnits) {
    const ClipBoxCase& c = GetParam();
    // The device extent is that of the selected bitmap, 20 by 10. The canvas paints its paper
    // before the mapping is set, so the fill is not affected by it.
    Canvas canvas(20, 10);
    SetMapping(canvas.dc, c.mapping);
    Rect box;
    EXPECT_EQ(canvas.dc.GetClipBox(&box), SIMPLEREGION);
    EXPECT_EQ(box, c.expected);
}

// The device corners are mapped back to logical units. For the flipped case device y 0 becomes 10
// and device y 10 becomes 0, so the box has to be put in order to read top 0 and bottom 10.
INSTANTIATE_TEST_SUITE_P(
    Table, ClipBoxTest,
    testing::Values(
        ClipBoxCase{"default", {MM_TEXT, {}, {1, 1}, {}, {1, 1}}, {0, 0, 20, 10}},
        ClipBoxCase{"shifted", {MM_TEXT, {5, 7}, {1, 1}, {}, {1, 1}}, {5, 7, 25, 17}},
        ClipBoxCase{"doubled", {MM_ANISOTROPIC, {}, {2, 2}, {}, {1, 1}}, {0, 0, 40, 20}},
        ClipBoxCase{"flipped", {MM_ANISOTROPIC, {}, {1, 1}, {0, 10}, {1, -1}}, {0, 0, 20, 10}}),
    [](const testing::TestParamInfo<ClipBoxCase>& info) { return info.param.name; });

TEST(ClipBoxTest, EmptyBitmapGivesANullRegion) {
    DrawingContext dc;
    dc.CreateCompatibleDC(nullptr);
    Bitmap empty;
    empty.CreateCompatibleBitmap(&dc, 0, 0);
    Bitmap* old = dc.SelectObject(&empty);
    Rect box;
    // A 0 by 0 bitmap is a valid selection with nothing to draw on, which is a different answer
    // from the error given for a null rectangle.
    EXPECT_EQ(dc.GetClipBox(&box), NULLREGION);
    EXPECT_EQ(dc.GetClipBox(nullptr), RGN_ERROR);
    dc.SelectObject(old);
}

TEST(ContextMappingTest, DrawingIsMappedToDeviceUnits) {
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
    // MoveTo is recorded as well, so the four calls are move, line, fill and text, in that order.
    ASSERT_EQ(device.Calls().size(), 4u);
    EXPECT_EQ(device.Calls()[0].to, (Point{0, 0}));
    EXPECT_EQ(device.Calls()[1].from, (Point{0, 0}));
    EXPECT_EQ(device.Calls()[1].to, (Point{10, 20}));
    // The corners (30, 40) and (10, 20) map to (10, 20) and (0, 10) and are then swapped into
    // order.
    EXPECT_EQ(device.Calls()[2].rect, (Rect{0, 10, 10, 20}));
    EXPECT_EQ(device.Calls()[3].to, (Point{20, 30}));
    EXPECT_EQ(device.Calls()[3].text, "t");
}

// --- Block copies between contexts ---

TEST(BitBltTest, CopiesWithSrcCopyOnly) {
    Canvas source(8, 6);
    source.dc.FillSolidRect(2, 1, 3, 2, kRed);
    Canvas dest(8, 6);
    // Reading starts at source column 1, so only 7 of the 8 columns have a source. Destination
    // column 7 gets nothing and keeps its paper colour.
    EXPECT_EQ(dest.dc.BitBlt(0, 0, 8, 6, &source.dc, 1, 0, SRCCOPY), TRUE);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 8; ++x) {
            const COLORREF expected = x < 7 ? source.At(x + 1, y) : kCanvasPaper;
            EXPECT_EQ(dest.At(x, y), expected) << x << "," << y;
        }
    }
    Canvas untouched(8, 6);
    // Pattern copy needs no source in GDI, yet it is refused here like other raster operations
    // besides SRCCOPY.
    constexpr std::uint32_t kPatCopy = 0x00F00021u;
    EXPECT_EQ(untouched.dc.BitBlt(0, 0, 8, 6, &source.dc, 0, 0, kPatCopy), FALSE);
    EXPECT_EQ(untouched.dc.BitBlt(0, 0, 8, 6, nullptr, 0, 0, SRCCOPY), FALSE);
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
    // The huge size must be cut down without overflowing. The 4 by 4 source placed at (-1, 3)
    // would cover x -1 to 2 and y 3 to 6. The 6 by 6 device cuts off one column on the left and
    // one row at the bottom.
    dest.BitBlt(-1, 3, INT_MAX, INT_MAX, &source.dc, 0, 0, SRCCOPY);
    ASSERT_EQ(device.Count(RecordedKind::Blit), 1);
    const RecordedCall& blit = device.Calls().back();
    EXPECT_EQ(blit.rect, (Rect{0, 3, 3, 6}));
    // The column lost on the left moves the source start from 0 to 1, so the remaining pixels keep
    // their places.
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
    // The mask has one byte per image pixel. The zero for the second pixel keeps the blue from
    // being drawn, so the paper stays visible there.
    const std::uint8_t opaque[] = {1, 0};
    EXPECT_EQ(canvas.dc.DrawImage(0, 0, image, opaque), TRUE);
    EXPECT_EQ(canvas.At(2, 1), kRed);
    EXPECT_EQ(canvas.At(3, 1), kCanvasPaper);
}

// --- Text (needs the test main's QGuiApplication) ---

class TextTest : public testing::Test {
  protected:
    static constexpr int kWidth = 80;
    static constexpr int kHeight = 30;
    static constexpr Point kAt{5, 4};

    // Counts pixels inside and outside the cell of `text` at kAt.
    struct Census {
        // Pixels are counted by exact colour, so one in a blended shade would fall into none of
        // the three inside counts.
        int outsideChanged = 0;
        int insidePaper = 0;
        int insideBackground = 0;
        int insideInk = 0;
    };
    // The cell is measured with the canvas's own context, so the area checked follows the font in
    // use instead of fixed numbers.
    Census Look(const Canvas& canvas, const std::string& text) const {
        const Size cell = canvas.dc.GetTextExtent(text);
        Census census;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const bool inside =
                    x >= kAt.x && x < kAt.x + cell.cx && y >= kAt.y && y < kAt.y + cell.cy;
                const COLORREF c = canvas.At(x, y);
                if (!inside) {
                    // The comparison is a bool and adds 0 or 1.
                    census.outsideChanged += c != kCanvasPaper;
                } else {
                    census.insidePaper += c == kCanvasPaper;
                    census.insideBackground += c == kYellow;
                    census.insideInk += c == kRed;
                }
            }
        }
        return census;
    }
};

TEST_F(TextTest, OpaqueFillsTheCellThenDrawsTheGlyphs) {
    Canvas canvas(kWidth, kHeight);
    canvas.dc.SetBkColor(kYellow);
    canvas.dc.SetTextColor(kRed);
    ASSERT_EQ(canvas.dc.TextOut(kAt.x, kAt.y, "Hi", 2), TRUE);
    const Size cell = canvas.dc.GetTextExtent("Hi");
    ASSERT_GT(cell.cx, 0);
    ASSERT_GT(cell.cy, 0);
    const Census census = Look(canvas, "Hi");
    EXPECT_EQ(census.outsideChanged, 0);
    EXPECT_EQ(census.insidePaper, 0) << "the whole cell is filled";
    EXPECT_GT(census.insideBackground, 0);
    EXPECT_GT(census.insideInk, 0) << "the upright strokes are solid text colour";
}

// The glyph pixels are Qt's own: the same as QPainter drawing the text in the same font straight
// into an image, also where the text is cut off at the edges.
TEST_F(TextTest, GlyphsAreTheFontEnginesPixels) {
    const FontSpec& face = GetDefaultFont();
    QFont font(QString::fromStdString(face.family));
    font.setPixelSize(face.pixelSize);
    font.setStyleHint(QFont::SansSerif, QFont::NoAntialias);
    const char* texts[] = {"Drag mouse to rotate...", "(-1.0, 1.0, -1.0)", "+X", "* <1, 1, 1>"};
    // The second position cuts the text off at the left and top, the third at the right and
    // bottom.
    const Point positions[] = {kAt, {-7, -3}, {kWidth - 9, kHeight - 6}};
    for (const char* text : texts) {
        for (Point at : positions) {
            Canvas canvas(kWidth, kHeight);
            // The reference image gets no cell fill, so the context must not paint one either.
            canvas.dc.SetBkMode(TRANSPARENT);
            canvas.dc.SetTextColor(kRed);
            canvas.dc.TextOut(at.x, at.y, std::string(text));

            QImage reference(kWidth, kHeight, QImage::Format_RGB32);
            reference.fill(PixelBuffer::ToStored(kCanvasPaper));
            {
                // The painter lives in its own scope so that it has finished with the image before
                // the pixels are read.
                QPainter painter(&reference);
                painter.setFont(font);
                painter.setPen(QColor(GetRValue(kRed), GetGValue(kRed), GetBValue(kRed)));
                QStaticText laidOut{QString::fromUtf8(text)};
                // Plain text keeps Qt from taking a string with angle brackets, such as the last
                // one, for markup.
                laidOut.setTextFormat(Qt::PlainText);
                // A static text is placed by its top-left corner, as TextOut is here, whereas
                // drawText would take a baseline.
                painter.drawStaticText(QPoint(at.x, at.y), laidOut);
            }
            int ink = 0;
            for (int y = 0; y < kHeight; ++y) {
                for (int x = 0; x < kWidth; ++x) {
                    const COLORREF expected = PixelBuffer::FromStored(reference.pixel(x, y));
                    ASSERT_EQ(canvas.At(x, y), expected)
                        << text << " at " << at.x << ", " << at.y << ": pixel " << x << ", " << y;
                    ink += expected == kRed;
                }
            }
            // Two blank images would also match, so at least one pixel of solid text colour is
            // required.
            EXPECT_GT(ink, 0) << text << " at " << at.x << ", " << at.y;
        }
    }
}

TEST_F(TextTest, TransparentDrawsOnlyTheGlyphs) {
    Canvas canvas(kWidth, kHeight);
    // The yellow background should have no effect in this mode. It is set so that a cell filled by
    // mistake would be counted.
    canvas.dc.SetBkColor(kYellow);
    canvas.dc.SetBkMode(TRANSPARENT);
    canvas.dc.SetTextColor(kRed);
    canvas.dc.TextOut(kAt.x, kAt.y, std::string("Hi"));
    const Census census = Look(canvas, "Hi");
    EXPECT_EQ(census.outsideChanged, 0);
    EXPECT_EQ(census.insideBackground, 0);
    EXPECT_GT(census.insideInk, 0);
    EXPECT_GT(census.insidePaper, 0);
}

TEST_F(TextTest, OnlyTheGivenLengthIsDrawn) {
    Canvas whole(kWidth, kHeight);
    whole.dc.TextOut(kAt.x, kAt.y, "Hi", 2);
    Canvas prefix(kWidth, kHeight);
    // The longer string must look exactly like its first two characters, including the width of
    // the filled cell.
    prefix.dc.TextOut(kAt.x, kAt.y, "Hi there", 2);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) ASSERT_EQ(prefix.At(x, y), whole.At(x, y));
    }
}

TEST_F(TextTest, BadArgumentsAndFarPositionsAreSafe) {
    Canvas canvas(kWidth, kHeight);
    EXPECT_EQ(canvas.dc.TextOut(0, 0, "x", -1), FALSE);
    EXPECT_EQ(canvas.dc.TextOut(0, 0, nullptr, 3), FALSE);
    // An empty text is a success with nothing to draw, unlike a negative length or a null pointer.
    EXPECT_EQ(canvas.dc.TextOut(0, 0, "", 0), TRUE);
    EXPECT_EQ(canvas.dc.TextOut(INT_MAX, INT_MAX, "far"), TRUE);
    EXPECT_EQ(canvas.dc.TextOut(INT_MIN, INT_MIN, "far"), TRUE);
    EXPECT_EQ(canvas.dc.TextOut(-3, -3, "partly"), TRUE);
    EXPECT_EQ(canvas.At(kWidth - 1, kHeight - 1), kCanvasPaper);
}

TEST_F(TextTest, DefaultFontSetsTheCellSize) {
    Canvas canvas(kWidth, kHeight);
    const Size normal = canvas.dc.GetTextExtent("Hi");
    // Copied by value, so the saved family and size survive the change of the default below.
    const FontSpec saved = GetDefaultFont();
    SetDefaultFont(nullptr, saved.pixelSize * 2);
    const Size doubled = canvas.dc.GetTextExtent("Hi");
    // The font is restored before the checks, and the last check confirms that measuring follows
    // the change back.
    SetDefaultFont(saved.family.c_str(), saved.pixelSize);
    EXPECT_GT(doubled.cy, normal.cy);
    EXPECT_GT(doubled.cx, normal.cx);
    EXPECT_EQ(canvas.dc.GetTextExtent("Hi"), normal);
}

TEST(PdfContextTest, UnwritablePathGivesNoContext) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / "no-such-directory-for-drawing-tests" / "x.pdf";
    EXPECT_EQ(CreatePdfDC(path.string()), nullptr);
    HDC memory = CreateCompatibleDC(nullptr);
    // The handle is live but belongs to a memory context, not a PDF one, so there is no document
    // to end.
    EXPECT_EQ(EndDoc(memory), FALSE);
    DeleteDC(memory);
}

}  // namespace
