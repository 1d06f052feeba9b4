// SPDX-License-Identifier: MIT

// The snapshot tool's PDF against its PNG of the same frame. pdftoppm renders the page at the
// printing device's resolution, so a page unit is a pixel again, and the drawing area must show
// the same lines, dashes, texts and colours in both; coarsely, since the page's lines are
// anti-aliased vectors and the PNG's are our raster's pixels. Needs no X server.

#include <gtest/gtest.h>
#include <sceneview/platform/draw/pdf_device.h>

#include <QColor>
#include <QImage>
#include <QRect>
#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/program_window.h"
#include "e2e/x_session.h"

using namespace sceneview;

namespace {

namespace fs = std::filesystem;

// Colours as 0xRRGGBB.
constexpr unsigned kBlack = 0x000000;
constexpr unsigned kHint = 0xFFFF00;
constexpr unsigned kWhite = 0xFFFFFF;  // box edges, Boxview's marker
constexpr unsigned kLabel = 0xFF19FF;  // axis names, corner coordinates
constexpr unsigned kAxisX = 0xFF4040;
constexpr unsigned kAxisY = 0x40FF40;
constexpr unsigned kAxisZ = 0x4040FF;
constexpr unsigned kWire = 0x808080;

// A pixel this close to a colour in each channel has it: anti-aliasing blends line edges.
constexpr int kColourTolerance = 40;
// Pixels of each colour both pictures must show, so that a colour lost on the way is seen.
constexpr int kMinColourPixels = 15;
// The background is black; a pixel with a channel above this has something drawn on it.
constexpr int kDrawnLevel = 64;
// The pictures are compared in cells of this many pixels a side; a cell drawn on in one picture
// matches when the other has a drawn cell within one cell of it, as a line a pixel off does.
constexpr int kCell = 4;
// Share of the drawn cells of either picture allowed without a match in the other.
constexpr double kMaxUnmatched = 0.01;
// Drawn cells the frame must have at least: the comparison is of a picture, not of blackness.
constexpr int kMinDrawnCells = 300;

struct PdfCase {
    const char* name;
    const char* program;
    const char* options;
    std::vector<unsigned> colours;  // colours the frame draws
};

// Names the case in failure messages.
void PrintTo(const PdfCase& c, std::ostream* os) {
    *os << c.name;
}

const std::vector<PdfCase> kCases{
    // Boxview's z axis points at the viewer: its dashes are a dot under the label.
    {"Boxview", "boxview", "--frames 3", {kHint, kWhite, kLabel, kAxisX, kAxisY}},
    {"WavegridAllBoxes",
     "wavegrid",
     "--frames 20 --bounding-box --axes --coordinates",
     {kHint, kWhite, kLabel, kAxisX, kAxisY, kAxisZ, kWire}},
};

// Per cell of `area`, whether something is drawn on it.
std::vector<std::vector<bool>> DrawnCells(const QImage& image, const QRect& area) {
    const int rows = area.height() / kCell;
    const int columns = area.width() / kCell;
    std::vector<std::vector<bool>> cells(std::size_t(rows),
                                         std::vector<bool>(std::size_t(columns), false));
    for (int y = 0; y < rows * kCell; ++y) {
        for (int x = 0; x < columns * kCell; ++x) {
            const QRgb p = image.pixel(area.left() + x, area.top() + y);
            if (std::max({qRed(p), qGreen(p), qBlue(p)}) > kDrawnLevel)
                cells[std::size_t(y / kCell)][std::size_t(x / kCell)] = true;
        }
    }
    return cells;
}

struct Match {
    int drawn = 0;      // cells drawn on in `a`
    int unmatched = 0;  // of those, how many have no drawn cell of `b` within one cell
};

Match MatchCells(const std::vector<std::vector<bool>>& a, const std::vector<std::vector<bool>>& b) {
    Match match;
    const int rows = int(a.size());
    const int columns = rows > 0 ? int(a[0].size()) : 0;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            if (!a[std::size_t(r)][std::size_t(c)]) continue;
            ++match.drawn;
            bool found = false;
            for (int dr = -1; dr <= 1 && !found; ++dr) {
                for (int dc = -1; dc <= 1 && !found; ++dc) {
                    const int rr = r + dr, cc = c + dc;
                    found = rr >= 0 && rr < rows && cc >= 0 && cc < columns &&
                            b[std::size_t(rr)][std::size_t(cc)];
                }
            }
            if (!found) ++match.unmatched;
        }
    }
    return match;
}

class SnapshotPdf : public testing::TestWithParam<PdfCase> {
  protected:
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("snapshot-pdf-" + std::to_string(::getpid()) + "-" + GetParam().name);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // Runs the snapshot tool with the case's options; true when it wrote `out`.
    bool Snapshot(const fs::path& out) {
        return e2e::RunSnapshot(GetParam().program, out.string(), GetParam().options);
    }

    fs::path folder;
};

TEST_P(SnapshotPdf, PageShowsThePngsFrame) {
    const PdfCase& c = GetParam();
    const fs::path png = folder / "frame.png";
    const fs::path pdf = folder / "frame.pdf";
    ASSERT_TRUE(Snapshot(png));
    ASSERT_TRUE(Snapshot(pdf));
    const fs::path pageStem = folder / "page";
    ASSERT_EQ(e2e::Run("pdftoppm -png -singlefile -r " + std::to_string(PdfDevice::kDotsPerInch) +
                       " '" + pdf.string() + "' '" + pageStem.string() + "'"),
              0);

    const QImage shot(QString::fromStdString(png.string()));
    const QImage page(QString::fromStdString(pageStem.string() + ".png"));
    ASSERT_FALSE(shot.isNull());
    ASSERT_FALSE(page.isNull());

    // The page is the drawing area alone, its black reaching every edge of the page. The hint
    // at the frame's corner shows where the same area is in the PNG.
    const QRect pageFrame = e2e::BoundsOf(page, page.rect(), kBlack, 0);
    ASSERT_FALSE(pageFrame.isEmpty()) << "no drawing area on the page";
    EXPECT_EQ(pageFrame, page.rect()) << "the page is not the drawing area's size";
    const QRect pageHint = e2e::BoundsOf(page, pageFrame, kHint, kColourTolerance);
    const QRect shotHint = e2e::BoundsOf(shot, shot.rect(), kHint, kColourTolerance);
    ASSERT_FALSE(pageHint.isEmpty()) << "no hint on the page";
    ASSERT_FALSE(shotHint.isEmpty()) << "no hint in the PNG";
    const QRect shotFrame = pageFrame.translated(shotHint.topLeft() - pageHint.topLeft());
    ASSERT_TRUE(shot.rect().contains(shotFrame))
        << "the page's drawing area, " << pageFrame.width() << "x" << pageFrame.height()
        << ", does not fit the PNG";

    for (unsigned colour : c.colours) {
        SCOPED_TRACE(QColor(QRgb(colour)).name().toStdString());
        EXPECT_GE(e2e::CountNear(shot, shotFrame, colour, kColourTolerance), kMinColourPixels);
        EXPECT_GE(e2e::CountNear(page, pageFrame, colour, kColourTolerance), kMinColourPixels);
    }

    const auto shotCells = DrawnCells(shot, shotFrame);
    const auto pageCells = DrawnCells(page, pageFrame);
    const Match shotInPage = MatchCells(shotCells, pageCells);
    const Match pageInShot = MatchCells(pageCells, shotCells);
    EXPECT_GE(shotInPage.drawn, kMinDrawnCells);
    EXPECT_LE(shotInPage.unmatched, int(kMaxUnmatched * shotInPage.drawn))
        << "of " << shotInPage.drawn << " drawn cells of the PNG";
    EXPECT_LE(pageInShot.unmatched, int(kMaxUnmatched * pageInShot.drawn))
        << "of " << pageInShot.drawn << " drawn cells of the page";
}

INSTANTIATE_TEST_SUITE_P(Programs, SnapshotPdf, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
