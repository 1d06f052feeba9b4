// SPDX-License-Identifier: MIT

// The snapshot tool's SVG against its PNG of the same frame: the picture read back from the
// file and drawn again with our raster (each piece of a path as the raster's line between the
// pixels its ends are on, each text with the screen's renderer on its baseline) must be the
// PNG's drawing area pixel for pixel, so the file holds exactly the lines, dashes, texts and
// fills the screen shows, and nothing else. The PDF of the same frame has a page of the same
// size. Needs no X server.

#include <gtest/gtest.h>
#include <sceneview/platform/draw/pixel_buffer.h>
#include <sceneview/platform/draw/testing/vector_reader.h>

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QRect>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

#include "e2e/program_window.h"
#include "e2e/x_session.h"

using namespace sceneview;

namespace {

namespace fs = std::filesystem;

constexpr unsigned kHint = 0xFFFF00;
constexpr unsigned kBlack = 0x000000;
constexpr COLORREF kPaper = RGB(1, 2, 3);  // under the picture's own fills
// Differing pixels reported one by one before the test gives the count alone.
constexpr int kReportedPixels = 5;

struct SvgCase {
    const char* name;
    const char* program;
    const char* options;
};

void PrintTo(const SvgCase& c, std::ostream* os) {
    *os << c.name;
}

class SnapshotSvg : public testing::TestWithParam<SvgCase> {
  protected:
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("snapshot-svg-" + std::to_string(::getpid()) + "-" + GetParam().name);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    bool Snapshot(const fs::path& out) {
        return e2e::RunSnapshot(GetParam().program, out.string(), GetParam().options);
    }

    fs::path folder;
};

TEST_P(SnapshotSvg, FileDrawnAgainIsThePngsDrawingArea) {
    const fs::path png = folder / "frame.png";
    const fs::path svg = folder / "frame.svg";
    const fs::path pdf = folder / "frame.pdf";
    ASSERT_TRUE(Snapshot(png));
    ASSERT_TRUE(Snapshot(svg));
    ASSERT_TRUE(Snapshot(pdf));

    const SvgPicture picture = ReadSvgFile(svg.string());
    ASSERT_EQ(picture.error, "");
    EXPECT_EQ(PdfPageSize(pdf.string()),
              std::to_string(picture.width) + " x " + std::to_string(picture.height) + " pts");
    const RedrawnSvg redrawn = RedrawWithRaster(picture, kPaper);
    EXPECT_EQ(redrawn.inexactPieces, 0) << "pieces cut at the page's margin";
    const PixelBuffer& pixels = redrawn.pixels;
    const QImage page(reinterpret_cast<const uchar*>(pixels.Data()), pixels.Width(),
                      pixels.Height(), qsizetype(pixels.Stride()) * 4, QImage::Format_RGB32);

    // The hint stands at the frame's corner: where it is in both shows where the page lies in
    // the PNG.
    const QImage shot(QString::fromStdString(png.string()));
    ASSERT_FALSE(shot.isNull());
    const QRect shotHint = e2e::BoundsOf(shot, shot.rect(), kHint, 0);
    const QRect pageHint = e2e::BoundsOf(page, page.rect(), kHint, 0);
    ASSERT_FALSE(shotHint.isEmpty());
    ASSERT_FALSE(pageHint.isEmpty()) << "no hint in the SVG";
    const QRect area = page.rect().translated(shotHint.topLeft() - pageHint.topLeft());
    ASSERT_TRUE(shot.rect().contains(area)) << "the page does not fit the PNG";

    int differing = 0;
    for (int y = 0; y < area.height(); ++y) {
        for (int x = 0; x < area.width(); ++x) {
            const QRgb want = shot.pixel(area.left() + x, area.top() + y) & 0xFFFFFF;
            const QRgb got = page.pixel(x, y) & 0xFFFFFF;
            if (want != got && ++differing <= kReportedPixels) {
                ADD_FAILURE() << "pixel " << x << "," << y << ": the PNG has "
                              << QColor(want).name().toStdString() << ", the SVG "
                              << QColor(got).name().toStdString();
            }
        }
    }
    EXPECT_EQ(differing, 0) << "of " << area.width() * area.height() << " pixels";
    // The page is not smaller than the drawing area: the frame's black ends at its edges.
    EXPECT_EQ(
        e2e::CountNear(shot, QRect(area.right() + 1, area.top(), 1, area.height()), kBlack, 0), 0);
    EXPECT_EQ(
        e2e::CountNear(shot, QRect(area.left(), area.bottom() + 1, area.width(), 1), kBlack, 0), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, SnapshotSvg,
    testing::Values(
        SvgCase{"Boxview", "boxview", "--frames 3"},
        SvgCase{"WavegridAllBoxes", "wavegrid", "--frames 20 --bounding-box --axes --coordinates"},
        SvgCase{"WavegridTurned", "wavegrid", "--frames 5 --view 30,-20,0 --bounding-box --axes"},
        SvgCase{"BoxviewTurned", "boxview", "--frames 3 --view -15,35,10"},
        SvgCase{"WavegridHiddenLines", "wavegrid", "--frames 4 --view 30,-20,0 --hidden-lines"},
        SvgCase{"WavegridHiddenAndFaded", "wavegrid",
                "--frames 9 --hidden-lines --depth-cue --bounding-box --axes --coordinates"},
        SvgCase{"WavegridFaded", "wavegrid", "--frames 2 --depth-cue=0.1"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

int main(int argc, char** argv) {
    // Texts are drawn again with the screen's renderer, which needs an application.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
