// SPDX-License-Identifier: MIT

// Drawing contexts and their objects: pens, bitmaps and contexts counted and selected, surfaces
// and their owners, attributes, contexts with two handles, and PDF contexts.

#include <gtest/gtest.h>
#include <sceneview/platform/draw/device_context.h>
#include <sceneview/platform/draw/drawing_context.h>
#include <sceneview/platform/draw/gdi_objects.h>
#include <sceneview/platform/draw/recording_device.h>
#include <sceneview/platform/draw/tests/drawing_canvas.h>
#include <sceneview/platform/draw/tests/drawing_test_colours.h>

#include <climits>
#include <filesystem>

namespace sceneview {

namespace {

// --- Pens, bitmaps and contexts as objects ---

TEST(GdiObjectTest, PenIsCountedFromCreateToDelete) {
    // Counts are compared with those at the start, because the totals are shared by the whole
    // process and other objects may be alive.
    const GdiCounts start = GdiLiveCounts();
    Pen pen(PS_DASH, 1, kRed);
    EXPECT_EQ(GdiLiveCounts().pens, start.pens + 1);
    EXPECT_EQ(pen.CreatePen(PS_SOLID, 1, kBlue), FALSE) << "a created pen is not re-created";
    // The refused CreatePen has left the first pen as it was.
    EXPECT_EQ(pen.Colour(), kRed);
    EXPECT_EQ(pen.DeleteObject(), TRUE);
    // The first delete leaves the pen uncreated, so a second one has nothing to release and the
    // count drops just once.
    EXPECT_EQ(pen.DeleteObject(), FALSE);
    EXPECT_EQ(GdiLiveCounts().pens, start.pens);
    // A pen made without arguments holds no object and is counted only once CreatePen succeeds.
    Pen empty;
    EXPECT_EQ(empty.IsCreated(), FALSE);
    EXPECT_EQ(empty.CreatePen(PS_SOLID, 1, kBlue), TRUE);
    EXPECT_EQ(GdiLiveCounts().pens, start.pens + 1);
}

// The counts are taken before Stock() is first called here, so a stock object that was counted
// when made would show up at the end. Stock objects stay usable after the refused delete.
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
        // The inner block ends the wrapper's life, so the check after it shows that the destructor
        // gives up the handle. It also shows that the refused second create left no handle behind.
        DrawingContext dc;
        EXPECT_EQ(dc.CreateCompatibleDC(nullptr), TRUE);
        EXPECT_EQ(GdiLiveCounts().deviceContexts, start.deviceContexts + 1);
        EXPECT_EQ(dc.CreateCompatibleDC(nullptr), FALSE) << "one handle at a time";
    }
    EXPECT_EQ(GdiLiveCounts().deviceContexts, start.deviceContexts);

    // A bare handle has no wrapper to release it, so whoever creates it must call DeleteDC.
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
    // A negative width is taken as 0 and the call still succeeds: the bitmap exists with a size of
    // 0 by 3.
    EXPECT_EQ(empty.CreateCompatibleBitmap(&dc, -4, 3), TRUE);
    EXPECT_EQ(empty.GetSize(), (Size{0, 3}));
    Bitmap huge;
    // The pixel count of INT_MAX by INT_MAX does not fit in an int. The call has to fail and leave
    // the bitmap uncreated, not wrap round to a small size.
    EXPECT_EQ(huge.CreateCompatibleBitmap(&dc, INT_MAX, INT_MAX), FALSE);
    EXPECT_EQ(huge.IsCreated(), FALSE);
    Bitmap orphan;
    EXPECT_EQ(orphan.CreateCompatibleBitmap(nullptr, 2, 2), FALSE);
}

// The context is a member, so it outlives the pens and bitmaps that are local to a test. Those may
// therefore be destroyed while still selected, which relies on the fallback to stock objects.
class SelectionTest : public testing::Test {
  protected:
    void SetUp() override { dc.CreateCompatibleDC(nullptr); }
    DrawingContext dc;
};

TEST_F(SelectionTest, PenSelectionReturnsThePreviousPen) {
    Pen first(PS_SOLID, 1, kRed);
    Pen second(PS_DASH, 1, kBlue);
    Pen* original = dc.SelectObject(&first);
    EXPECT_EQ(original, Pen::Stock());
    EXPECT_EQ(dc.SelectObject(&second), &first);
    // SelectObject is overloaded for pens and bitmaps, so a bare nullptr would be ambiguous; the
    // cast picks the overload.
    EXPECT_EQ(dc.SelectObject(static_cast<Pen*>(nullptr)), nullptr);
    Pen uncreated;
    EXPECT_EQ(dc.SelectObject(&uncreated), nullptr);
    // The previous pen is still the second one, so neither the null nor the uncreated pen took its
    // place.
    EXPECT_EQ(dc.SelectObject(original), &second) << "failed selections changed nothing";
}

TEST_F(SelectionTest, MemoryContextStartsWithTheStockBitmap) {
    Bitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, 4, 4);
    Bitmap* old = dc.SelectObject(&bitmap);
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->GetSize(), (Size{1, 1}));
    // Selecting the old bitmap again hands back the one in use, which takes it out of the context.
    EXPECT_EQ(dc.SelectObject(old), &bitmap);
    EXPECT_EQ(dc.SelectObject(static_cast<Bitmap*>(nullptr)), nullptr);
}

TEST_F(SelectionTest, BitmapLivesInOneContextAtATime) {
    Bitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, 4, 4);
    Bitmap* old = dc.SelectObject(&bitmap);
    DrawingContext other;
    other.CreateCompatibleDC(nullptr);
    // The bitmap is still selected into the first context, so the second refuses it. Putting the
    // old bitmap back there is what frees it.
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
    // The previous pen is reported as the stock one, not as the deleted pen.
    EXPECT_EQ(dc.SelectObject(&other), Pen::Stock());
    EXPECT_EQ(bitmap.DeleteObject(), TRUE);
    // Drawing goes to the stock bitmap now, not to freed memory.
    dc.MoveTo(0, 0);
    // The line runs past the stock bitmap's single pixel. The part outside is cut off, and the
    // call still succeeds.
    EXPECT_EQ(dc.LineTo(5, 0), TRUE);
    Bitmap next;
    next.CreateCompatibleBitmap(&dc, 2, 2);
    // After the delete the context reports the stock bitmap as its previous one, as it does for
    // pens.
    EXPECT_EQ(dc.SelectObject(&next), Bitmap::Stock());
    dc.SelectObject(Bitmap::Stock());
}

TEST(SurfaceTest, SurfaceDrawsIntoItsBufferAndKnowsItsOwner) {
    // The buffer is declared before the context that draws into it, so it is still there when the
    // context goes away.
    PixelBuffer surface(5, 4);
    int owner = 0;  // stands in for a window: only its address is kept
    DrawingContext dc;
    dc.Attach(CreateSurfaceDC(&surface, &owner));
    EXPECT_EQ(SurfaceOwnerFromDC(dc.outputHandle), &owner);
    dc.FillSolidRect(1, 1, 2, 2, kRed);
    EXPECT_EQ(surface.GetPixel(1, 1), kRed);
    // A new PixelBuffer is black, and the fill covers only x 1 to 2 and y 1 to 2.
    EXPECT_EQ(surface.GetPixel(3, 3), kBlack);
    Bitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, 2, 2);
    EXPECT_EQ(dc.SelectObject(&bitmap), nullptr) << "only memory contexts take bitmaps";

    DrawingContext memory;
    // A memory context made to match a surface context does not take over its owner.
    memory.CreateCompatibleDC(&dc);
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

    // Each setter returns the value it replaces, so a caller can keep it and put it back later.
    EXPECT_EQ(dc.SetTextColor(kRed), kBlack);
    EXPECT_EQ(dc.GetTextColor(), kRed);
    EXPECT_EQ(dc.SetBkMode(TRANSPARENT), OPAQUE);
    EXPECT_EQ(dc.GetBkMode(), TRANSPARENT);
    // A refused mode returns 0, which is not one of the two valid modes, and leaves the current
    // mode in place.
    EXPECT_EQ(dc.SetBkMode(5), 0) << "unknown modes are refused";
    EXPECT_EQ(dc.GetBkMode(), TRANSPARENT);
    EXPECT_EQ(dc.SetBkColor(kBlue), RGB(255, 255, 255));
    EXPECT_EQ(dc.GetBkColor(), kBlue);
    EXPECT_EQ(dc.IsPrinting(), FALSE);
}

TEST(AttributeTest, FillSolidRectLeavesTheFillColourAsBackground) {
    Canvas canvas(6, 5);
    canvas.dc.SetBkColor(kBlue);
    canvas.dc.FillSolidRect(1, 2, 3, 2, kRed);
    EXPECT_EQ(canvas.dc.GetBkColor(), kRed);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 6; ++x) {
            // The four numbers are left, top, width and height: 1, 2, 3, 2 covers x 1 to 3 and y 2
            // to 3.
            const bool inside = x >= 1 && x < 4 && y >= 2 && y < 4;
            EXPECT_EQ(canvas.At(x, y), inside ? kRed : kCanvasPaper) << x << "," << y;
        }
    }
    // The Rect form takes edges, with right and bottom excluded, so this fills the single pixel
    // (5, 4).
    canvas.dc.FillSolidRect(Rect{5, 4, 6, 5}, kYellow);
    EXPECT_EQ(canvas.dc.GetBkColor(), kYellow);
    EXPECT_EQ(canvas.At(5, 4), kYellow);
    canvas.dc.FillSolidRect(INT_MAX, INT_MAX, INT_MAX, INT_MAX, kBlue);  // no overflow, no fill
    EXPECT_EQ(canvas.At(5, 4), kYellow);
}

// The failure value depends on the call: CLR_INVALID for colours, 0 for modes, FALSE for drawing
// and mapping, and RGN_ERROR for the clip box.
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
    void SetUp() override {
        // The handles are stored in the fields directly so that each can be a different device.
        // The devices are declared before the context and so outlive it.
        dc.outputHandle = CreateDeviceDC(&output);
        dc.attributeHandle = CreateDeviceDC(&attributes);
    }
    void TearDown() override { DeleteDC(dc.attributeHandle); }  // the wrapper owns the output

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
    // Changing the attribute handle alone makes the two disagree, blue against red, so the next
    // reads show which handle is asked.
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
    // The getters read the attribute handle, so GetBkColor on this context still gives white after
    // the fill.
    EXPECT_EQ(dc.attributeHandle->GetBkColor(), RGB(255, 255, 255));
}

TEST_F(HandlePairTest, PenIsSelectedIntoBoth) {
    Pen pen(PS_DASH, 1, kBlue);
    EXPECT_EQ(dc.SelectObject(&pen), Pen::Stock());
    EXPECT_EQ(dc.outputHandle->SelectedPen(), &pen);
    EXPECT_EQ(dc.attributeHandle->SelectedPen(), &pen);
    dc.MoveTo(0, 0);
    dc.LineTo(4, 0);
    // The recorded line carries the style and colour of the pen at the time of drawing, which
    // shows that the output handle used the selected pen.
    const RecordedCall& line = output.Calls().back();
    EXPECT_EQ(line.line.penStyle, PS_DASH);
    EXPECT_EQ(line.line.penColour, kBlue);
    // The delete has to reach both handles; one left out would go on pointing at a pen that no
    // longer exists.
    pen.DeleteObject();  // deselected from both
    EXPECT_EQ(dc.outputHandle->SelectedPen(), Pen::Stock());
    EXPECT_EQ(dc.attributeHandle->SelectedPen(), Pen::Stock());
}

TEST(PdfContextTest, UnwritablePathGivesNoContext) {
    // The parent directory does not exist, so the file cannot be created. The failure shows at
    // once as a null handle, not later while drawing.
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / "no-such-directory-for-drawing-tests" / "x.pdf";
    EXPECT_EQ(CreatePdfDC(path.string()), nullptr);
    HDC memory = CreateCompatibleDC(nullptr);
    // A memory context has no document to end. The refused call does not release the handle, so it
    // is still deleted below.
    EXPECT_EQ(EndDoc(memory), FALSE);
    DeleteDC(memory);
}

}  // namespace

}  // namespace sceneview
