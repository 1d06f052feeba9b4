// SPDX-License-Identifier: MIT

// Drawing without a QGuiApplication: text and PDF output need one and refuse cleanly, while
// lines, fills and copies, which are our own raster, work as usual.

#include <gtest/gtest.h>
#include <sceneview/platform/draw/drawing_context.h>
#include <sceneview/platform/draw/tests/drawing_canvas.h>

namespace sceneview {

namespace {

TEST(NoApplicationTest, TextIsRefusedAndRasterStillDraws) {
    Canvas canvas(10, 10);
    EXPECT_EQ(canvas.dc.TextOut(1, 1, "text"), FALSE);
    EXPECT_EQ(canvas.dc.GetTextExtent("text"), (Size{}));
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) ASSERT_EQ(canvas.At(x, y), kCanvasPaper);
    }
    canvas.dc.MoveTo(0, 0);
    EXPECT_EQ(canvas.dc.LineTo(5, 0), TRUE);
    EXPECT_EQ(canvas.At(4, 0), RGB(0, 0, 0));
}

TEST(NoApplicationTest, NoPrintingContext) {
    EXPECT_EQ(CreatePdfDC("/tmp/never.pdf"), nullptr);
}

}  // namespace

}  // namespace sceneview
