// SPDX-License-Identifier: MIT

// Wavegrid on a real X server, driven with the pointer as a user would.

#include <gtest/gtest.h>

#include "e2e/program_window.h"

namespace e2e {
namespace {

constexpr unsigned kWhite = 0xFFFFFF;
constexpr unsigned kRed = 0xFF4040;
constexpr unsigned kGreen = 0x40FF40;
constexpr unsigned kBlue = 0x4040FF;
constexpr unsigned kMagenta = 0xFF19FF;

struct Colours {
    int white, red, green, blue, magenta;
};

Colours Count(const QImage& image) {
    return {CountColour(image, image.rect(), kWhite), CountColour(image, image.rect(), kRed),
            CountColour(image, image.rect(), kGreen), CountColour(image, image.rect(), kBlue),
            CountColour(image, image.rect(), kMagenta)};
}

// The pixels of one colour, as a mask image.
QImage Mask(const QImage& image, unsigned rgb) {
    QImage mask(image.size(), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            mask.setPixel(x, y, (image.pixel(x, y) & 0xFFFFFF) == rgb ? 0xFFFFFFFF : 0xFF000000);
    return mask;
}

TEST(WavegridOnX, AnimatesFollowsTheCheckBoxesTurnsAndCloses) {
    ProgramWindow app(BinaryPath("wavegrid"), "Wavegrid");
    ASSERT_TRUE(app.Started()) << "Wavegrid's window did not appear";

    // It animates, and shows only the hint and the grey wireframe at the start.
    const QImage a = app.Capture();
    SleepMs(1000);
    const QImage b = app.Capture();
    EXPECT_GT(CountDifferent(a, b), 100) << "two screenshots a second apart are the same";
    EXPECT_GT(CountNear(b, b.rect(), 0x808080, 0), 500);
    const Colours start = Count(b);
    EXPECT_EQ(start.white, 0);
    EXPECT_EQ(start.red + start.green + start.blue + start.magenta, 0);

    // "Bounding box" adds white edges, and nothing else of the overlay.
    app.ClickDialogUnits(kBoundingBoxDu.x(), kBoundingBoxDu.y());
    const Colours box = Count(app.Settle());
    EXPECT_GT(box.white, 200);
    EXPECT_EQ(box.red + box.green + box.blue + box.magenta, 0);

    // "Axes" adds the red, green and blue dashed axes and their magenta labels.
    app.ClickDialogUnits(kAxesDu.x(), kAxesDu.y());
    const Colours axes = Count(app.Settle());
    EXPECT_GT(axes.red, 10);
    EXPECT_GT(axes.green, 10);
    EXPECT_GT(axes.blue, 10);
    EXPECT_GT(axes.magenta, 0);

    // "Coordinates" adds the magenta corner texts.
    app.ClickDialogUnits(kCoordinatesDu.x(), kCoordinatesDu.y());
    const Colours corners = Count(app.Settle());
    EXPECT_GT(corners.magenta, axes.magenta + 100);

    // The box does not animate, so its edges only move when the scene is turned.
    const QImage still1 = Mask(app.Capture(), kWhite);
    SleepMs(300);
    const QImage still2 = Mask(app.Capture(), kWhite);
    const int drift = CountDifferent(still1, still2);
    const QRect area = app.DrawingArea();
    Drag(app.ToScreen(QPoint(area.width() / 2, area.height() / 2)),
         app.ToScreen(QPoint(area.width() / 2 + area.width() / 4, area.height() / 2 + 30)));
    const QImage turned = Mask(app.Settle(), kWhite);
    EXPECT_GT(CountDifferent(still2, turned), drift + 200) << "the drag did not turn the scene";

    // Unchecking "Bounding box" removes the whole overlay.
    app.ClickDialogUnits(kBoundingBoxDu.x(), kBoundingBoxDu.y());
    const Colours off = Count(app.Settle());
    EXPECT_EQ(off.white, 0);
    EXPECT_EQ(off.red + off.green + off.blue + off.magenta, 0);

    // "Close" ends the program with exit status 0.
    app.ClickDialogUnits(kCloseDu.x(), kCloseDu.y());
    const auto status = app.program.WaitForExit(10000);
    ASSERT_TRUE(status.has_value()) << "Wavegrid did not end after Close";
    EXPECT_EQ(*status, 0);
}

// Ctrl+Right 18 times turns the scene as a drag of half the width (90 degrees) does: the box and
// its red x axis, which do not animate, lie exactly where the drag puts them (a quarter turn
// leaves the cube's outline as it was, not the axis). Tab and Space still reach and toggle the
// check boxes, Escape still ends the program.
TEST(WavegridOnX, CtrlRightEighteenTimesIsAQuarterTurnDragAndTheDialogKeysStay) {
    ProgramWindow app(BinaryPath("wavegrid"), "Wavegrid");
    ASSERT_TRUE(app.Started()) << "Wavegrid's window did not appear";
    const QRect area = app.DrawingArea();

    // The focus starts on "Close"; Tab moves it to "Bounding box", Space checks that, and the
    // same again checks "Axes", which the first enabled.
    Key("Tab");
    Key("space");
    Key("Tab");
    Key("space");
    const auto still = [&] {
        const QImage frame = app.Settle();
        QImage both = Mask(frame, kWhite);
        const QImage red = Mask(frame, kRed);
        for (int y = 0; y < both.height(); ++y)
            for (int x = 0; x < both.width(); ++x)
                if (red.pixel(x, y) != 0xFF000000u) both.setPixel(x, y, 0xFFFF0000u);
        return both;
    };
    const QImage start = still();
    const Colours checked = Count(app.Capture());
    ASSERT_GT(checked.white, 200) << "Tab and Space did not check Bounding box";
    ASSERT_GT(checked.red, 10) << "Tab and Space did not check Axes";

    for (int k = 0; k < 18; ++k) Key("ctrl+Right");
    const QImage byKeys = still();
    EXPECT_GT(CountDifferent(start, byKeys), 20) << "Ctrl+Right did not turn the scene";

    // Back to the start by a right click (no turn at all), then the start turn by keys: the
    // start is 45 degrees about X, 10 about Y, and each Ctrl+Up press turns X by 5.
    const QPoint from = app.ToScreen(QPoint(area.width() / 4, area.height() / 2));
    Click(from.x(), from.y(), 3);
    const QImage reset = still();
    Key("ctrl+0");
    EXPECT_EQ(CountDifferent(reset, still()), 0)
        << "Ctrl+0 does not turn back as the right button does";
    for (int k = 0; k < 9; ++k) Key("ctrl+Up");
    Key("ctrl+Right ctrl+Right");
    EXPECT_EQ(CountDifferent(start, still()), 0) << "keys did not bring back the start turn";

    Drag(from, from + QPoint(area.width() / 2, 0), 1);
    EXPECT_EQ(CountDifferent(byKeys, still()), 0)
        << "18 presses of Ctrl+Right are not a drag of half the width";

    Key("Escape");
    const auto status = app.program.WaitForExit(10000);
    ASSERT_TRUE(status.has_value()) << "Escape did not end Wavegrid";
    EXPECT_EQ(*status, 0);
}

}  // namespace
}  // namespace e2e
