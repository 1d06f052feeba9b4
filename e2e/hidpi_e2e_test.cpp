// SPDX-License-Identifier: MIT

// Wavegrid on a high-density screen (QT_SCALE_FACTOR=2) against the same program at ratio 1:
// the drawing area in device pixels, one-pixel lines, the hint at the font's device size, and a
// drag that turns the scene as far as the same share of the area's width does at ratio 1.

#include <gtest/gtest.h>

#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "e2e/program_window.h"

namespace e2e {
namespace {

constexpr unsigned kWire = 0x808080;
constexpr unsigned kHint = 0xFFFF00;
constexpr unsigned kWhite = 0xFFFFFF;
constexpr double kHighRatio = 2.0;
// How far the drawing area and the hint may miss twice their ratio-1 size: the font at twice
// the pixel size is not exactly twice as wide and high.
constexpr double kSizeTolerance = 0.08;
// How near (in ratio-1 pixels) a box edge at ratio 2 must come to one at ratio 1 to count.
constexpr int kMatchRadius = 2;

// Starts Wavegrid with QT_SCALE_FACTOR set for it alone.
std::unique_ptr<ProgramWindow> StartWavegrid(const char* scale) {
    setenv("QT_SCALE_FACTOR", scale, 1);
    auto app = std::make_unique<ProgramWindow>(BinaryPath("wavegrid"), "Wavegrid");
    unsetenv("QT_SCALE_FACTOR");
    return app;
}

// The places where a 2x2 block of pixels is all of one colour: where a line is two pixels wide.
int CountBlocks(const QImage& image, unsigned rgb) {
    auto is = [&](int x, int y) { return (image.pixel(x, y) & 0xFFFFFF) == rgb; };
    int blocks = 0;
    for (int y = 0; y + 1 < image.height(); ++y)
        for (int x = 0; x + 1 < image.width(); ++x)
            if (is(x, y) && is(x + 1, y) && is(x, y + 1) && is(x + 1, y + 1)) ++blocks;
    return blocks;
}

// The share of `dense`'s white pixels that, scaled about the centre onto `plain` (the same view
// at ratio 1), land near a white pixel of it. The view is fitted to the area's height, so the
// heights give the scale.
double WhiteMatch(const QImage& dense, const QImage& plain) {
    const double scale = double(plain.height()) / dense.height();
    int white = 0;
    int matched = 0;
    for (int y = 0; y < dense.height(); ++y) {
        for (int x = 0; x < dense.width(); ++x) {
            if ((dense.pixel(x, y) & 0xFFFFFF) != kWhite) continue;
            ++white;
            const int px = int(plain.width() / 2.0 + (x + 0.5 - dense.width() / 2.0) * scale);
            const int py = int(plain.height() / 2.0 + (y + 0.5 - dense.height() / 2.0) * scale);
            const QRect near(px - kMatchRadius, py - kMatchRadius, 2 * kMatchRadius + 1,
                             2 * kMatchRadius + 1);
            if (CountColour(plain, near, kWhite) > 0) ++matched;
        }
    }
    return white > 0 ? double(matched) / white : 0.0;
}

// What one run of the program shows: at the start, and with the bounding box shown, before and
// after a drag of a quarter of the area's width and then after one of half its width.
struct Views {
    QRect area;
    QImage start;
    QImage still;
    QImage quarter;
    QImage half;
};

Views Drive(const char* scale) {
    Views run;
    const std::unique_ptr<ProgramWindow> app = StartWavegrid(scale);
    if (!app->Started()) return run;
    run.area = app->DrawingArea();
    run.start = app->Settle();
    app->ClickDialogUnits(kBoundingBoxDu.x(), kBoundingBoxDu.y());
    run.still = app->Settle();
    const int w = run.area.width();
    const int h = run.area.height();
    Drag(app->ToScreen(QPoint(w / 2, h / 2)), app->ToScreen(QPoint(w / 2 + w / 4, h / 2)));
    run.quarter = app->Settle();
    Drag(app->ToScreen(QPoint(w / 4, h / 2)), app->ToScreen(QPoint(w / 4 + w / 2, h / 2)));
    run.half = app->Settle();
    app->ClickDialogUnits(kCloseDu.x(), kCloseDu.y());
    app->program.WaitForExit(10000);
    return run;
}

void ExpectNear(double value, double expected, const char* what) {
    EXPECT_NEAR(value, expected, expected * kSizeTolerance) << what;
}

TEST(HighDensityOnX, WavegridDrawsInDevicePixelsAndTurnsAsAtRatioOne) {
    const Views plain = Drive("1");
    ASSERT_FALSE(plain.area.isEmpty()) << "Wavegrid's window did not appear at ratio 1";
    const Views dense = Drive("2");
    ASSERT_FALSE(dense.area.isEmpty()) << "Wavegrid's window did not appear at ratio 2";

    // The drawing area has twice as many screen pixels each way.
    ExpectNear(dense.area.width(), kHighRatio * plain.area.width(), "drawing area width");
    ExpectNear(dense.area.height(), kHighRatio * plain.area.height(), "drawing area height");

    // The wireframe's lines are one screen pixel wide: a picture drawn at half the resolution
    // and doubled would make a 2x2 block of every grey pixel it had, at least a quarter of the
    // grey pixels. Where the mesh is dense, 1-pixel lines meet in a few blocks too, as at ratio 1.
    const int grey = CountColour(dense.start, dense.start.rect(), kWire);
    const int blocks = CountBlocks(dense.start, kWire);
    const int plainGrey = CountColour(plain.start, plain.start.rect(), kWire);
    const int plainBlocks = CountBlocks(plain.start, kWire);
    ASSERT_GT(grey, 1000);
    ASSERT_GT(plainGrey, 500);
    EXPECT_LT(blocks, grey / 20) << blocks << " 2x2 grey blocks among " << grey << " grey pixels";
    EXPECT_LE(double(blocks) / grey, double(plainBlocks) / plainGrey)
        << "lines are thicker than at ratio 1";

    // The hint is drawn in the font at its device size: twice as high and wide.
    const QRect hint = BoundsOf(dense.start, dense.start.rect(), kHint, 0);
    const QRect plainHint = BoundsOf(plain.start, plain.start.rect(), kHint, 0);
    ASSERT_FALSE(plainHint.isEmpty());
    ASSERT_FALSE(hint.isEmpty()) << "no hint at ratio 2";
    ExpectNear(hint.height(), kHighRatio * plainHint.height(), "hint height");
    ExpectNear(hint.width(), kHighRatio * plainHint.width(), "hint width");

    // The box (which does not animate) is where ratio 1 has it, at each step: the cursor and
    // the area are counted in the same pixels, so a quarter of the width turns it 45 degrees
    // about Y, and half the width 90 more. Had the cursor been read in Qt's logical pixels, the
    // turns would be half as large, and the box at ratio 2 would match ratio 1's earlier steps
    // instead. (The box is square about Y, so a 90-degree turn alone would look like none.)
    const double still = WhiteMatch(dense.still, plain.still);
    const double quarter = WhiteMatch(dense.quarter, plain.quarter);
    const double half = WhiteMatch(dense.half, plain.half);
    const double quarterAsStill = WhiteMatch(dense.quarter, plain.still);
    const double halfAsStill = WhiteMatch(dense.half, plain.still);
    constexpr double kSame = 0.9;
    constexpr double kOther = 0.6;
    EXPECT_GT(still, kSame) << "the unturned box differs from ratio 1's";
    EXPECT_GT(quarter, kSame) << "a quarter-width drag turned it otherwise than at ratio 1";
    EXPECT_GT(half, kSame) << "a half-width drag turned it otherwise than at ratio 1";
    EXPECT_LT(quarterAsStill, kOther) << "a quarter-width drag did not turn it";
    EXPECT_LT(halfAsStill, kOther) << "after the half-width drag it is back as at the start";
    std::printf(
        "area %dx%d / %dx%d, grey %d blocks %d (ratio 1: %d, %d), hint %dx%d / %dx%d, "
        "match still %.3f quarter %.3f half %.3f, against the start %.3f %.3f\n",
        dense.area.width(), dense.area.height(), plain.area.width(), plain.area.height(), grey,
        blocks, plainGrey, plainBlocks, hint.width(), hint.height(), plainHint.width(),
        plainHint.height(), still, quarter, half, quarterAsStill, halfAsStill);
}

}  // namespace
}  // namespace e2e
