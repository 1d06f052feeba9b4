// SPDX-License-Identifier: MIT

// Boxview on a real X server, driven with the pointer and the keyboard as a user would.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "e2e/program_window.h"

namespace e2e {
namespace {

TEST(BoxviewOnX, TurnsWithTheMouseAndClosesCleanly) {
    ProgramWindow app(BinaryPath("boxview"), "Boxview");
    ASSERT_TRUE(app.Started()) << "Boxview's window did not appear";
    const QRect area = app.DrawingArea();
    ASSERT_GT(area.width(), 100);
    ASSERT_GT(area.height(), 100);

    const QImage first = app.Settle();
    // The first frame: black, with the yellow hint near the top-left corner and the white marker.
    EXPECT_GT(CountColour(first, QRect(0, 0, 160, 16), 0xFFFF00), 10);
    EXPECT_GT(CountColour(first, first.rect(), 0xFFFFFF), 100);

    // A drag inside the drawing area turns the box.
    Drag(app.ToScreen(QPoint(area.width() / 2, area.height() / 2)),
         app.ToScreen(QPoint(area.width() / 2 + 60, area.height() / 2 + 40)));
    const QImage turned = app.Settle();
    EXPECT_GT(CountDifferent(first, turned), 500);

    // A right click inside it turns it back, pixel for pixel.
    const QPoint inside = app.ToScreen(QPoint(area.width() / 2, area.height() / 2));
    Click(inside.x(), inside.y(), 3);
    MoveTo(inside.x(), inside.y());
    const QImage reset = app.Settle();
    EXPECT_EQ(CountDifferent(first, reset), 0);

    // Alt+Space opens the window menu; its about item opens the about box, in front of frames
    // that go on: a drag behind it still turns the box.
    Key("alt+space");
    SleepMs(400);
    Key("Down Down Return");
    auto about = WaitForTitle("About Boxview", 5000);
    ASSERT_TRUE(about.has_value()) << "the about box did not open";
    const QRect aboutRect = WindowGeometry(*about);
    // Drag in a part of the drawing area the about box does not cover.
    QPoint from = app.ToScreen(QPoint(20, area.height() - 20));
    if (aboutRect.contains(from))
        from = app.ToScreen(QPoint(area.width() - 20, area.height() - 20));
    Drag(from, from + QPoint(0, -15));
    SleepMs(300);
    const QImage behind = app.Capture();
    EXPECT_GT(CountDifferent(reset, behind), 0)
        << "no frame was drawn while the about box was open";
    Key("Escape");
    EXPECT_TRUE(WaitUntilGone(*about, 5000)) << "Escape did not close the about box";

    // "Close" ends the program with exit status 0.
    app.ClickDialogUnits(285, 14);
    const auto status = app.program.WaitForExit(10000);
    ASSERT_TRUE(status.has_value()) << "Boxview did not end after Close";
    EXPECT_EQ(*status, 0);
}

// Ctrl+Right 18 times turns the box as a drag of half the width (90 degrees) does, pixel for
// pixel, and Ctrl+0 turns it back; Tab and Space still press "Close", which ends the program.
TEST(BoxviewOnX, CtrlRightEighteenTimesIsAQuarterTurnDrag) {
    ProgramWindow app(BinaryPath("boxview"), "Boxview");
    ASSERT_TRUE(app.Started()) << "Boxview's window did not appear";
    const QRect area = app.DrawingArea();
    const QImage first = app.Settle();

    for (int k = 0; k < 18; ++k) Key("ctrl+Right");
    const QImage byKeys = app.Settle();
    // A quarter turn about the vertical leaves a cube's outline as it was: the marker moves.
    EXPECT_GT(CountDifferent(first, byKeys), 100) << "Ctrl+Right did not turn the box";
    Key("ctrl+0");
    EXPECT_EQ(CountDifferent(first, app.Settle()), 0) << "Ctrl+0 did not turn it back";

    const QPoint from = app.ToScreen(QPoint(area.width() / 4, area.height() / 2));
    Drag(from, from + QPoint(area.width() / 2, 0), 1);
    EXPECT_EQ(CountDifferent(byKeys, app.Settle()), 0)
        << "18 presses of Ctrl+Right are not a drag of half the width";

    // The focus starts on "Close"; Tab goes round the tab stops back to it, Space presses it.
    Key("Tab");
    Key("space");
    const auto status = app.program.WaitForExit(10000);
    ASSERT_TRUE(status.has_value()) << "Tab and Space did not press Close";
    EXPECT_EQ(*status, 0);
}

// The window menu from the keyboard: besides Alt+Space, which window managers often keep, the
// keys that open a context menu everywhere.
class BoxviewWindowMenuKey : public testing::TestWithParam<const char*> {};

TEST_P(BoxviewWindowMenuKey, OpensTheWindowMenuWithTheAboutEntry) {
    ProgramWindow app(BinaryPath("boxview"), "Boxview");
    ASSERT_TRUE(app.Started()) << "Boxview's window did not appear";
    Key(GetParam());
    SleepMs(400);
    Key("Down Down Return");
    auto about = WaitForTitle("About Boxview", 5000);
    ASSERT_TRUE(about.has_value()) << GetParam() << " did not open the window menu";
    Key("Escape");
    EXPECT_TRUE(WaitUntilGone(*about, 5000));
}

INSTANTIATE_TEST_SUITE_P(Keys, BoxviewWindowMenuKey, testing::Values("shift+F10", "Menu"),
                         [](const auto& info) { return info.index == 0 ? "ShiftF10" : "MenuKey"; });

// A drag that leaves the window and is let go outside turns the box by its movement inside only:
// back in without a button, the pointer turns it no further.
TEST(BoxviewOnX, ADragReleasedOutsideTheWindowTurnsByItsPartInside) {
    ProgramWindow app(BinaryPath("boxview"), "Boxview");
    ASSERT_TRUE(app.Started()) << "Boxview's window did not appear";
    const QRect area = app.DrawingArea();
    const QRect dialog = WindowGeometry(app.window);
    ASSERT_GT(dialog.left(), 40) << "no room left of the dialog";
    const QImage first = app.Settle();
    const QPoint from = app.ToScreen(QPoint(area.width() / 2, area.height() / 2));
    const QPoint to = from + QPoint(-60, 30);
    const QPoint outside(dialog.left() - 30, to.y());

    MoveTo(from.x(), from.y());
    SleepMs(80);
    Press(1);
    SleepMs(80);
    constexpr int kSteps = 6;
    for (int s = 1; s <= kSteps; ++s) {
        const QPoint p = from + (to - from) * s / kSteps;
        MoveTo(p.x(), p.y());
        SleepMs(40);
    }
    SleepMs(80);
    // Straight out in one jump, so no poll sees the pointer between `to` and the edge.
    MoveTo(outside.x(), outside.y());
    SleepMs(80);
    MoveTo(outside.x(), outside.y() + 20);
    SleepMs(80);
    Release(1);
    SleepMs(80);
    MoveTo(from.x() + 25, from.y() - 15);
    SleepMs(80);
    MoveTo(from.x(), from.y());
    const QImage leftOutside = app.Settle();
    EXPECT_GT(CountDifferent(first, leftOutside), 500) << "the part inside did not turn the box";

    // The same movement inside, let go inside, turns it the same, pixel for pixel.
    const QPoint inside = app.ToScreen(QPoint(area.width() / 2, area.height() / 2));
    Click(inside.x(), inside.y(), 3);
    EXPECT_EQ(CountDifferent(first, app.Settle()), 0) << "the right button did not turn it back";
    Drag(from, to, kSteps, 40);
    EXPECT_EQ(CountDifferent(leftOutside, app.Settle()), 0)
        << "the drag released outside turned the box otherwise than its part inside";
}

TEST(BoxviewOnX, ADragOnAnotherProgramsWindowOverTheDrawingAreaTurnsNothing) {
    ProgramWindow app(BinaryPath("boxview"), "Boxview");
    ASSERT_TRUE(app.Started()) << "Boxview's window did not appear";
    const QRect area = app.DrawingArea();
    // The middle of the drawing area, covered by a window of another program.
    const QRect cover(area.left() + area.width() / 4, area.top() + area.height() / 4,
                      area.width() / 2, area.height() / 2);
    const QPoint from = cover.center() - QPoint(30, 20);
    const QPoint to = cover.center() + QPoint(30, 20);
    {
        Program other(BinaryPath("cover_window"),
                      {std::to_string(cover.x()), std::to_string(cover.y()),
                       std::to_string(cover.width()), std::to_string(cover.height())});
        ASSERT_TRUE(other.WaitForWindow("Cover", 5000).has_value()) << "no cover window";
        const QImage before = app.Settle();
        Drag(from, to);
        const QImage after = app.Settle();
        EXPECT_EQ(CountDifferent(before, after), 0) << "a drag on the other window turned the box";
    }
    // With the other window gone, the same drag on Boxview turns it.
    const QImage uncovered = app.Settle();
    Drag(from, to);
    const QImage turned = app.Settle();
    EXPECT_GT(CountDifferent(uncovered, turned), 500);
}

}  // namespace
}  // namespace e2e
