// SPDX-License-Identifier: MIT

// Wavegrid at fractional pixel ratios (QT_SCALE_FACTOR 1.25, 1.5, 1.75) with its window at
// several positions: the picture covers every device pixel of the drawing area, which is R times
// its ratio-1 size, the dialog's grey begins right beside it, and the pointer agrees with the
// picture: a drag along the first and last column (and row) of the picture turns the scene, one
// along the grey pixels just outside does not.

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "e2e/program_window.h"

namespace e2e {
namespace {

constexpr unsigned kBox = 0xFFFFFF;
// Where the window is put: every position modulo 4 in x and y, so each ratio's rounding of the
// window's place is met both ways.
const std::vector<QPoint> kPositions = {{100, 80}, {101, 81}, {102, 82}, {103, 83}};
constexpr int kAfterMoveMs = 400;
constexpr int kSettleMs = 150;
// A drag along an edge covers a quarter of the area, which turns the scene 45 degrees.
constexpr int kDragShare = 4;

// Puts the window's top-left corner at `to` (no window manager runs: it lands there).
void MoveWindow(unsigned long window, QPoint to) {
    e2e::Run("xdotool windowmove " + std::to_string(window) + " " + std::to_string(to.x()) + " " +
             std::to_string(to.y()));
    SleepMs(kAfterMoveMs);
}

std::unique_ptr<ProgramWindow> StartWavegrid(const std::string& scale) {
    setenv("QT_SCALE_FACTOR", scale.c_str(), 1);
    auto app = std::make_unique<ProgramWindow>(BinaryPath("wavegrid"), "Wavegrid");
    unsetenv("QT_SCALE_FACTOR");
    return app;
}

// The white pixels of the box that differ between two pictures of the same place: none unless
// the scene was turned (the box does not animate; the wave under it is grey).
int BoxChange(const QImage& before, const QImage& after) {
    int changed = 0;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            if (((before.pixel(x, y) & 0xFFFFFF) == kBox) !=
                ((after.pixel(x, y) & 0xFFFFFF) == kBox))
                ++changed;
    return changed;
}

// A drag from `from` to `to` with the bounding box shown; whether it turned the scene.
bool DragTurns(const QRect& area, QPoint from, QPoint to) {
    const QImage before = Crop(Screenshot(), area);
    Drag(from, to);
    SleepMs(kSettleMs);
    const QImage after = Crop(Screenshot(), area);
    constexpr int kTurned = 50;  // a 45-degree turn moves hundreds of the box's pixels
    return BoxChange(before, after) > kTurned;
}

struct Probe {
    const char* where;
    QPoint from;
    QPoint to;
    bool turns;
};

// Drags along the pixels on each side of the picture's left, right and bottom edges, and along
// its top row (above it the window ends).
std::vector<Probe> ProbesOf(const QRect& area) {
    const int dy = area.height() / kDragShare;
    const int dx = area.width() / kDragShare;
    const int y = area.top() + area.height() / 3;
    const int x = area.left() + area.width() / 3;
    return {
        {"the column left of the picture", {area.left() - 1, y}, {area.left() - 1, y + dy}, false},
        {"the picture's first column", {area.left(), y}, {area.left(), y + dy}, true},
        {"the picture's last column", {area.right(), y}, {area.right(), y + dy}, true},
        {"the column right of the picture",
         {area.right() + 1, y},
         {area.right() + 1, y + dy},
         false},
        {"the picture's top row", {x, area.top()}, {x + dx, area.top()}, true},
        {"the picture's last row", {x, area.bottom()}, {x + dx, area.bottom()}, true},
        {"the row below the picture", {x, area.bottom() + 1}, {x + dx, area.bottom() + 1}, false},
    };
}

bool IsBackground(const QImage& screen, int x, int y, QRgb background) {
    return (screen.pixel(x, y) & 0xFFFFFF) == background;
}

class FractionalRatioOnX : public testing::TestWithParam<const char*> {};

TEST_P(FractionalRatioOnX, EveryPixelIsShownAndInsideMeansInside) {
    QSize plain;
    {
        const std::unique_ptr<ProgramWindow> app = StartWavegrid("1");
        ASSERT_TRUE(app->Started()) << "Wavegrid's window did not appear at ratio 1";
        plain = app->DrawingArea().size();
        app->ClickDialogUnits(kCloseDu.x(), kCloseDu.y());
        app->program.WaitForExit(10000);
    }
    const double ratio = std::atof(GetParam());
    const std::unique_ptr<ProgramWindow> app = StartWavegrid(GetParam());
    ASSERT_TRUE(app->Started()) << "Wavegrid's window did not appear at ratio " << GetParam();
    app->ClickDialogUnits(kBoundingBoxDu.x(), kBoundingBoxDu.y());
    const QPoint start = WindowGeometry(app->window).topLeft();

    for (const QPoint& position : kPositions) {
        SCOPED_TRACE("window at " + std::to_string(position.x()) + "," +
                     std::to_string(position.y()));
        MoveWindow(app->window, position);
        const QRect window = WindowGeometry(app->window);
        ASSERT_EQ(window.topLeft(), position);
        const QImage screen = Screenshot();
        const QRect area = FindDrawingArea(screen, window);
        ASSERT_FALSE(area.isEmpty());

        // R times the ratio-1 area, to a device pixel.
        EXPECT_LE(std::abs(area.width() - ratio * plain.width()), 1.0) << area.width();
        EXPECT_LE(std::abs(area.height() - ratio * plain.height()), 1.0) << area.height();

        // Every pixel of the area is the frame's, and the dialog's grey starts right beside it.
        const QRgb background = screen.pixel(window.right() - 2, window.bottom() - 2) & 0xFFFFFF;
        int grey = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (IsBackground(screen, x, y, background)) ++grey;
        EXPECT_EQ(grey, 0) << "pixels of the dialog's grey inside the drawing area";
        int framed = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            framed += !IsBackground(screen, area.left() - 1, y, background) +
                      !IsBackground(screen, area.right() + 1, y, background);
        for (int x = area.left(); x <= area.right(); ++x)
            framed += !IsBackground(screen, x, area.bottom() + 1, background);
        EXPECT_EQ(framed, 0) << "pixels beside the drawing area that are not the dialog's grey";

        // The pointer is inside exactly where the picture is.
        for (const Probe& probe : ProbesOf(area))
            EXPECT_EQ(DragTurns(area, probe.from, probe.to), probe.turns)
                << "a drag along " << probe.where << " (" << probe.from.x() << "," << probe.from.y()
                << ") " << (probe.turns ? "did not turn" : "turned") << " the scene";
        std::printf("ratio %s, window at %d,%d: drawing area %dx%d at %d,%d (ratio 1: %dx%d)\n",
                    GetParam(), position.x(), position.y(), area.width(), area.height(),
                    area.left() - window.left(), area.top() - window.top(), plain.width(),
                    plain.height());
    }
    // Back where it started, where the program's controls were found.
    MoveWindow(app->window, start);
    app->ClickDialogUnits(kCloseDu.x(), kCloseDu.y());
    EXPECT_EQ(app->program.WaitForExit(10000), std::optional<int>(0));
}

INSTANTIATE_TEST_SUITE_P(Ratios, FractionalRatioOnX, testing::Values("1.25", "1.5", "1.75"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (c == '.') c = '_';
                             return name;
                         });

}  // namespace
}  // namespace e2e
