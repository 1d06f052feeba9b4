// SPDX-License-Identifier: MIT

// Pointer input on the offscreen platform: the cursor position Qt has seen, and the button state
// with its "down now" and "pressed since the previous query" bits, per button.

#include <gtest/gtest.h>
#include <sceneview/platform/window/dialog.h>
#include <sceneview/platform/window/input.h>
#include <sceneview/platform/window/tests/window_test_support.h>

#include <QCursor>
#include <QTest>
#include <vector>

namespace sceneview {

namespace {

using namespace window_test;

// In Win32 the down bit is the sign bit of the 16-bit answer. The casts give these constants the
// same signed type, as otherwise a held button's negative value would be compared with a positive
// one.
constexpr std::int16_t kUp = 0;
constexpr std::int16_t kDownOnly = std::int16_t(kKeyDownBit);
constexpr std::int16_t kDownAndPressed = std::int16_t(kKeyDownBit | kKeyPressedBit);
constexpr std::int16_t kPressedOnly = std::int16_t(kKeyPressedBit);

// A shown dialog whose group box receives the test's mouse events.
class PointerTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dialog.Create());
        QWidget* widget = WidgetOf(&dialog);
        widget->show();
        // The tests map points to the screen and send mouse events to the control, so the window
        // has to be up before they start.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(widget));
        placeholder = dialog.GetDlgItem(kPlaceholder);
        area = WidgetOf(placeholder);
        // Start from a known state: both buttons up and no press pending.
        GetAsyncKeyState(VK_LBUTTON);
        // Called for its side effect: reading a button clears its pressed bit, which an earlier
        // test in the same process may have left set. It doesn't release a button that is still
        // held.
        GetAsyncKeyState(VK_RBUTTON);
    }
    void TearDown() override { dialog.DestroyWindow(); }

    ScopedResources resources;
    Dialog dialog{kMainTemplate};
    // The same control seen from both sides: the Window converts coordinates, the QWidget receives
    // Qt's events. Both are looked up in SetUp and are good only until the dialog is destroyed.
    Window* placeholder = nullptr;
    QWidget* area = nullptr;
};

TEST_F(PointerTest, CursorPositionFollowsTheCursorInScreenPixels) {
    const QPoint screen = area->mapToGlobal(QPoint(20, 30));
    QCursor::setPos(screen);
    // Lets the cursor move be delivered before the position is asked for.
    QCoreApplication::processEvents();
    Point point;
    ASSERT_TRUE(GetCursorPos(&point));
    EXPECT_EQ(point, (Point{screen.x(), screen.y()}));
    placeholder->ScreenToClient(&point);
    EXPECT_EQ(point, (Point{20, 30}));
    // A null pointer is answered with failure instead of being written through.
    EXPECT_FALSE(GetCursorPos(nullptr));
}

TEST_F(PointerTest, TheCursorMovesWhileAButtonIsHeld) {
    QCursor::setPos(area->mapToGlobal(QPoint(10, 10)));
    QTest::mousePress(area, Qt::LeftButton, {}, QPoint(10, 10));
    QCursor::setPos(area->mapToGlobal(QPoint(40, 25)));
    QCoreApplication::processEvents();
    Point point;
    ASSERT_TRUE(GetCursorPos(&point));
    placeholder->ScreenToClient(&point);
    EXPECT_EQ(point, (Point{40, 25}));
    // The first query since the press, so both bits are set. It also uses up the pressed bit,
    // which is why the query after the release gives kUp and not kPressedOnly.
    EXPECT_EQ(GetAsyncKeyState(VK_LBUTTON), kDownAndPressed);
    QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(40, 25));
    EXPECT_EQ(GetAsyncKeyState(VK_LBUTTON), kUp);
}

// One step of a button sequence: an action, then the expected state of both buttons.
struct ButtonStep {
    enum Action { kPressLeft, kReleaseLeft, kClickLeft, kPressRight, kReleaseRight, kNothing };
    Action action;
    std::int16_t left;
    std::int16_t right;
};

struct ButtonSequence {
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    std::vector<ButtonStep> steps;
};

// Each sequence gets a new dialog with the pressed bits cleared. It should end with both buttons
// released, as these do, because SetUp only reads the buttons and a held one could carry over into
// the next test.
class ButtonStateTest : public PointerTest, public testing::WithParamInterface<ButtonSequence> {};

TEST_P(ButtonStateTest, DownNowAndPressedSinceThePreviousQuery) {
    const QPoint at(15, 15);
    int index = 0;
    for (const ButtonStep& step : GetParam().steps) {
        SCOPED_TRACE(index++);
        switch (step.action) {
            case ButtonStep::kPressLeft:
                QTest::mousePress(area, Qt::LeftButton, {}, at);
                break;
            case ButtonStep::kReleaseLeft:
                QTest::mouseRelease(area, Qt::LeftButton, {}, at);
                break;
            case ButtonStep::kClickLeft:
                QTest::mouseClick(area, Qt::LeftButton, {}, at);
                break;
            case ButtonStep::kPressRight:
                QTest::mousePress(area, Qt::RightButton, {}, at);
                break;
            case ButtonStep::kReleaseRight:
                QTest::mouseRelease(area, Qt::RightButton, {}, at);
                break;
            case ButtonStep::kNothing:
                break;
        }
        // Both buttons are queried after every step, and each query clears that button's pressed
        // bit. The expected values therefore cover only what happened since the step before.
        EXPECT_EQ(GetAsyncKeyState(VK_LBUTTON), step.left);
        EXPECT_EQ(GetAsyncKeyState(VK_RBUTTON), step.right);
    }
}

using S = ButtonStep;
// In the last sequence the right button reads kDownAndPressed after its press, then kDownOnly
// while the left is pressed, since the first query took its pressed bit. A click goes down and up
// between two queries, so only the pressed bit is left, and the next query finds nothing.
INSTANTIATE_TEST_SUITE_P(
    Sequences, ButtonStateTest,
    testing::Values(ButtonSequence{"PressHoldRelease",
                                   {{S::kPressLeft, kDownAndPressed, kUp},
                                    {S::kNothing, kDownOnly, kUp},
                                    {S::kReleaseLeft, kUp, kUp},
                                    {S::kNothing, kUp, kUp}}},
                    ButtonSequence{"ClickBetweenQueriesLeavesOnlyThePressedBit",
                                   {{S::kClickLeft, kPressedOnly, kUp}, {S::kNothing, kUp, kUp}}},
                    ButtonSequence{"ButtonsAreIndependent",
                                   {{S::kPressRight, kUp, kDownAndPressed},
                                    {S::kPressLeft, kDownAndPressed, kDownOnly},
                                    {S::kReleaseRight, kDownOnly, kUp},
                                    {S::kReleaseLeft, kUp, kUp}}}),
    [](const testing::TestParamInfo<ButtonSequence>& info) {
        return std::string(info.param.name);
    });

TEST(InputTest, OtherKeysAreUp) {
    EXPECT_EQ(GetAsyncKeyState('A'), 0);
    // Only the pressed bit is checked for Shift; whether the key is down is left open, unlike for
    // 'A', where the whole answer must be 0.
    EXPECT_EQ(GetAsyncKeyState(VK_SHIFT) & kKeyPressedBit, 0);
}

}  // namespace

}  // namespace sceneview
