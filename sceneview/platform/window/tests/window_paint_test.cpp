// SPDX-License-Identifier: MIT

// Drawing and painting on the offscreen platform: what a program draws through GetDC shows on
// the group box, contexts are reused without allocating, and a paint handler replaces or
// suppresses a window's own painting.

#include <gtest/gtest.h>
#include <sceneview/platform/draw/drawing_context.h>
#include <sceneview/platform/draw/testing/allocation_counter.h>
#include <sceneview/platform/window/controls/button.h>
#include <sceneview/platform/window/data_exchange.h>
#include <sceneview/platform/window/message_map.h>
#include <sceneview/platform/window/tests/window_test_dialog.h>
#include <sceneview/platform/window/tests/window_test_support.h>

#include <QImage>
#include <QTest>
#include <cstdint>

namespace sceneview {

namespace {

using namespace window_test;

QRgb ToQRgb(COLORREF colour) {
    return qRgb(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

TEST_F(DialogTest, DrawingOnTheGroupBoxIsShownAfterReleaseDC) {
    Window* placeholder = dialog.GetDlgItem(kPlaceholder);
    Rect client;
    placeholder->GetClientRect(&client);
    const QPoint middle(client.Width() / 2, client.Height() / 2);
    const QImage before = Grab(kPlaceholder);
    ASSERT_NE(before.pixel(middle), ToQRgb(kRed));

    DrawingContext* dc = placeholder->GetDC();
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(WindowFromDC(dc->outputHandle), placeholder);
    EXPECT_EQ(Rect{} == client, false);
    // The surface starts as the box looks, so the untouched part keeps the box's look.
    dc->FillSolidRect(0, 0, client.Width() / 2 + 1, client.Height(), kRed);
    dc->SetTextColor(kBlue);
    EXPECT_EQ(placeholder->ReleaseDC(dc), 1);
    EXPECT_EQ(placeholder->ReleaseDC(dc), 0);  // given back already

    QImage after = Grab(kPlaceholder);
    EXPECT_EQ(after.pixel(middle), ToQRgb(kRed));
    EXPECT_EQ(after.pixel(client.Width() - 1, middle.y()),
              before.pixel(client.Width() - 1, middle.y()));

    // The context is reused and starts in the default state again.
    DrawingContext* again = placeholder->GetDC();
    EXPECT_EQ(again, dc);
    EXPECT_EQ(again->GetTextColor(), RGB(0, 0, 0));
    EXPECT_EQ(again->GetMapMode(), MM_TEXT);
    // A second context out at the same time is a different one.
    DrawingContext* second = placeholder->GetDC();
    EXPECT_NE(second, again);
    EXPECT_EQ(placeholder->ReleaseDC(second), 1);
    EXPECT_EQ(placeholder->ReleaseDC(again), 1);
    // Nothing drawn: the last drawing stays.
    after = Grab(kPlaceholder);
    EXPECT_EQ(after.pixel(middle), ToQRgb(kRed));
    EXPECT_EQ(dialog.ReleaseDC(dc), 0);  // not the dialog's
}

TEST_F(DialogTest, FramesOnTheGroupBoxRepaintNothingElse) {
    // Frames go straight to the screen: the dialog is not painted again for them, and what each
    // frame drew is what the box shows.
    QTest::qWait(50);
    const int paintsBefore = dialog.paints;
    Window* placeholder = dialog.GetDlgItem(kPlaceholder);
    Rect client;
    placeholder->GetClientRect(&client);
    constexpr int kFrames = 5;
    for (int frame = 0; frame < kFrames; ++frame) {
        DrawingContext* dc = placeholder->GetDC();
        ASSERT_NE(dc, nullptr);
        dc->FillSolidRect(0, 0, client.Width(), client.Height(), frame % 2 == 0 ? kRed : kBlue);
        placeholder->ReleaseDC(dc);
        QTest::qWait(10);
    }
    EXPECT_EQ(dialog.paints, paintsBefore);
    const QImage shown = Grab(kPlaceholder);
    EXPECT_EQ(shown.pixel(client.Width() / 2, client.Height() / 2), ToQRgb(kRed));
}

TEST_F(DialogTest, SteadyGetDCAllocatesNothing) {
    Window* placeholder = dialog.GetDlgItem(kPlaceholder);
    // The first call makes the surface and the context (and shows the counter counts).
    const std::uint64_t atStart = HeapAllocations();
    placeholder->ReleaseDC(placeholder->GetDC());
    EXPECT_GT(HeapAllocations(), atStart);
    constexpr int kCalls = 100;
    std::uint64_t during = 0;
    for (int i = 0; i < kCalls; ++i) {
        const std::uint64_t before = HeapAllocations();
        DrawingContext* dc = placeholder->GetDC();
        during += HeapAllocations() - before;
        ASSERT_NE(dc, nullptr);
        placeholder->ReleaseDC(dc);
    }
    EXPECT_EQ(during, 0u);
}

TEST_F(DialogTest, PaintHandlerWithPaintDCReplacesTheDialogsPainting) {
    const QRgb background = Grab(kPlaceholder).pixel(0, 0);
    dialog.paintBlue = true;
    const int paintsBefore = dialog.paints;
    const QImage painted = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_GT(dialog.paints, paintsBefore);
    EXPECT_EQ(painted.pixel(kBackgroundPoint), ToQRgb(kBlue));
    dialog.paintBlue = false;
    const QImage normal = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_NE(normal.pixel(kBackgroundPoint), ToQRgb(kBlue));
    EXPECT_EQ(normal.pixel(kBackgroundPoint), background);
}

// A check box member whose paint handler does not call Default.
class SilentCheckBox : public Button {
  public:
    const MessageMap* GetMessageMap() const override {
        static constexpr MessageMapEntry kEntries[] = {OnPaintEntry<&SilentCheckBox::OnPaint>()};
        static const MessageMap map{Button::GetMessageMap(), kEntries};
        return &map;
    }
    void OnPaint() { ++paints; }
    int paints = 0;
};

TEST_F(DialogTest, PaintHandlerWithoutDefaultSuppressesTheControlsPainting) {
    const QImage drawn = Grab(kAxesCheck);
    SilentCheckBox silent;
    DataExchange dx(&dialog, FALSE);
    DDX_Control(&dx, kAxesCheck, silent);
    ASSERT_EQ(dialog.GetDlgItem(kAxesCheck), &silent);
    const QImage suppressed = Grab(kAxesCheck);
    EXPECT_GT(silent.paints, 0);
    EXPECT_NE(suppressed, drawn);
    // Nothing but the background: every pixel alike.
    const QRgb first = suppressed.pixel(0, 0);
    bool uniform = true;
    for (int y = 0; y < suppressed.height(); ++y)
        for (int x = 0; x < suppressed.width(); ++x)
            uniform = uniform && suppressed.pixel(x, y) == first;
    EXPECT_TRUE(uniform);
}

}  // namespace

}  // namespace sceneview
