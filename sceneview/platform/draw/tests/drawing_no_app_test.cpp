// SPDX-License-Identifier: MIT

// Drawing without a QGuiApplication: text and PDF output need one and refuse cleanly, while
// lines, fills and copies, which are our own raster, work as usual, and so does SVG output
// but for its texts.

#include <gtest/gtest.h>
#include <sceneview/platform/draw/drawing_context.h>
#include <sceneview/platform/draw/tests/drawing_canvas.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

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

TEST(NoApplicationTest, NoPdfContext) {
    EXPECT_EQ(CreatePdfDC("/tmp/never.pdf"), nullptr);
}

// Our own SVG writer draws lines and fills with nothing of Qt running; only texts need it.
TEST(NoApplicationTest, SvgTakesLinesAndFillsAndRefusesText) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("no-app-" + std::to_string(::getpid()) + ".svg");
    {
        DrawingContext dc;
        ASSERT_EQ(dc.Attach(CreateSvgDC(path.string(), Size{30, 20})), TRUE);
        dc.FillSolidRect(0, 0, 30, 20, RGB(0, 0, 0));
        dc.MoveTo(1, 2);
        EXPECT_EQ(dc.LineTo(20, 2), TRUE);
        EXPECT_EQ(dc.TextOut(1, 1, "text"), FALSE);
        EXPECT_EQ(EndDoc(dc.outputHandle), TRUE);
    }
    std::ifstream in(path);
    const std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    EXPECT_NE(svg.find("<rect x=\"0\" y=\"0\" width=\"30\" height=\"20\" fill=\"#000000\"/>"),
              std::string::npos);
    EXPECT_NE(svg.find("d=\"M1.5 2.5L20.5 2.5\""), std::string::npos);
    EXPECT_EQ(svg.find("<text"), std::string::npos);
    EXPECT_NE(svg.find("</svg>"), std::string::npos);
}

}  // namespace

}  // namespace sceneview
