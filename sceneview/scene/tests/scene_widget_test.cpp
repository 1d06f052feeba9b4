// SPDX-License-Identifier: MIT

// The view attached to a real window and turned by the real pointer: a dialog with a
// placeholder on Qt's offscreen platform, the cursor placed with QCursor::setPos and the
// buttons pressed with Qt's test events.

#include <gtest/gtest.h>
#include <sceneview/platform/draw/drawing_context.h>
#include <sceneview/platform/draw/gdi_objects.h>
#include <sceneview/platform/resource/resources.h>
#include <sceneview/platform/window/dialog.h>
#include <sceneview/platform/window/input.h>
#include <sceneview/platform/window/messages.h>
#include <sceneview/platform/window/window.h>
#include <sceneview/scene/scene_view.h>
#include <sceneview/scene/tests/matrix_expect.h>
#include <sceneview/scene/tests/rotator_cases.h>

#include <QApplication>
#include <QCursor>
#include <QTest>
#include <QWidget>
#include <ostream>
#include <string>
#include <vector>

namespace sceneview {

namespace {

// The Dialog member of the fixture is built from this id alone, so it has to match the id in the
// kDialogs entry.
constexpr UINT kTemplate = 102;
constexpr int kPlaceholder = 1000;
// SetUp searches the visible top-level widgets for this title, so no other window shown during the
// tests may carry the same one.
constexpr const char* kCaption = "Scene view widget test";
constexpr int kPlaceholderLeft = 5;
constexpr int kPlaceholderTop = 5;

// The size written here does not reach the checks: the tests call Context first, which moves the
// placeholder to a size in pixels.
constexpr ControlTemplate kControls[] = {
    {ControlKind::Button, "", kPlaceholder, 2, 2, 300, 200, WS_CHILD | WS_VISIBLE | BS_GROUPBOX},
};
constexpr DialogTemplate kDialogs[] = {
    {kTemplate, kCaption, "MS Sans Serif", 8, 0, 0, 330, 260,
     WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_SETFONT, 0, kControls},
};
// SetResources is handed the address of this set, so it lives at namespace scope and outlasts each
// fixture's dialog.
const ResourceSet kResources{kDialogs, {}, {}, nullptr};

// A shown dialog whose placeholder can be sized in pixels, with a drawing context of it, and
// the pointer driven over it. Buttons still held at the end are released.
class PlaceholderWindow : public testing::Test {
  protected:
    // The resource set goes in before Create, because the dialog itself knows nothing but its
    // template id. A failed ASSERT here skips the test body, yet gtest still runs TearDown.
    void SetUp() override {
        SetResources(&kResources);
        ASSERT_EQ(dialog.Create(), TRUE);
        placeholder = dialog.GetDlgItem(kPlaceholder);
        ASSERT_NE(placeholder, nullptr);
        // QTest needs the QWidget behind the dialog to send events to, and it is found by its
        // caption. If several visible widgets matched, the last would be kept.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && w->windowTitle() == QString::fromUtf8(kCaption)) {
                dialogWidget = w;
            }
        }
        ASSERT_NE(dialogWidget, nullptr);
    }

    // Buttons are released while the dialog widget still exists, so a held button does not carry
    // over into the next test. An empty QPoint makes QTest use the middle of the widget. The
    // context goes before its window, and the resources go last.
    void TearDown() override {
        if (left) SetButton(Qt::LeftButton, false, QPoint());
        if (right) SetButton(Qt::RightButton, false, QPoint());
        ReleaseContext();
        dialog.DestroyWindow();
        SetResources(nullptr);
    }

    // Sizes the placeholder, then takes a drawing context of it.
    DrawingContext* Context(int width, int height) {
        // The fixture owns the context it returns. A further call releases the earlier one, so a
        // pointer from a previous call must not be kept.
        ReleaseContext();
        placeholder->MoveWindow(kPlaceholderLeft, kPlaceholderTop, width, height);
        // Pending events are handled first, so that the context is taken after the move and resize
        // have been delivered.
        QCoreApplication::processEvents();
        dc = placeholder->GetDC();
        return dc;
    }

    // Clearing the member makes a second call harmless, which matters because both Context and
    // TearDown call this whether or not a context is held.
    void ReleaseContext() {
        if (dc != nullptr) placeholder->ReleaseDC(dc);
        dc = nullptr;
    }

    // Places the cursor at a client point of the placeholder, with the buttons as given.
    void Pointer(int x, int y, bool wantLeft, bool wantRight) {
        // The point passes through two systems: from the placeholder's client area to the screen
        // for the cursor, then from the screen into the dialog, because the button events are sent
        // to the dialog widget.
        Point screen{x, y};
        placeholder->ClientToScreen(&screen);
        const QPoint global(screen.x, screen.y);
        QCursor::setPos(global);
        QCoreApplication::processEvents();
        const QPoint local = dialogWidget->mapFromGlobal(global);
        // A button event is sent only when the wanted state differs from the recorded one. Passing
        // true in two calls running therefore holds the button down, without a second press. The
        // cursor has already been moved, so a press happens at the new point.
        if (wantLeft != left) SetButton(Qt::LeftButton, wantLeft, local);
        if (wantRight != right) SetButton(Qt::RightButton, wantRight, local);
        // The cursor move reports the buttons the window system has; this one reports ours.
        if (left || right) QTest::mouseMove(dialogWidget, local);
    }

    // Sends the event and then records the new state, which Pointer compares against and TearDown
    // uses to decide what to release. A button other than the left one is recorded as the right
    // one.
    void SetButton(Qt::MouseButton button, bool down, QPoint local) {
        if (down) {
            QTest::mousePress(dialogWidget, button, {}, local);
        } else {
            QTest::mouseRelease(dialogWidget, button, {}, local);
        }
        (button == Qt::LeftButton ? left : right) = down;
    }

    Dialog dialog{kTemplate};
    Window* placeholder = nullptr;
    QWidget* dialogWidget = nullptr;
    DrawingContext* dc = nullptr;
    bool left = false;
    bool right = false;
};

const Point4 kUnitMin(-1.0f, -1.0f, -1.0f, 1.0f);
const Point4 kUnitMax(1.0f, 1.0f, 1.0f, 1.0f);

// Expected figures for one client size. The pixels per degree are the size over 180: 400 / 180 =
// 2.2222 and 300 / 180 = 1.6667. Element (0, 0) is 2.414213 divided by the aspect ratio, so 400 by
// 300 gives 2.414213 * 0.75 = 1.81066.
struct AttachCase {
    const char* name;
    int width, height;
    double element00, element00Tolerance;
    double pixelsPerDegreeX, pixelsPerDegreeY;
};

// Names the case in failure messages.
void PrintTo(const AttachCase& c, std::ostream* os) {
    *os << c.name;
}

const std::vector<AttachCase> kAttachCases{
    {"Square", 400, 400, 2.414213, kUnit6, 2.2222223, 2.2222223},
    {"Wide", 400, 300, 1.81066, kUnit5, 2.2222223, 1.6666667},
};

class AttachWindowSizes : public PlaceholderWindow,
                          public testing::WithParamInterface<AttachCase> {};

TEST_P(AttachWindowSizes, FitsViewToClientArea) {
    const AttachCase& c = GetParam();
    SceneView view;
    // The view is put into a state unlike a fresh one: turned, dragging and with the combined
    // matrix marked as current. The checks below can then tell what an attach resets from what it
    // leaves alone.
    view.SetRotation(30.0f, 20.0f, 10.0f, 1);
    view.mouse.lastX = 7;
    view.mouse.lastY = 9;
    view.mouse.dragging = 1;
    view.combinedDirty = 0;

    ASSERT_EQ(view.AttachWindow(Context(c.width, c.height), kUnitMin, kUnitMax), 1);
    EXPECT_EQ(view.viewport.x, 0.0f);
    EXPECT_EQ(view.viewport.y, 0.0f);
    EXPECT_EQ(view.viewport.width, float(c.width));
    EXPECT_EQ(view.viewport.height, float(c.height));
    EXPECT_EQ(view.mouse.width, c.width);
    EXPECT_EQ(view.mouse.height, c.height);
    EXPECT_NEAR(view.mouse.pixelsPerDegreeX, c.pixelsPerDegreeX, kUnit7);
    EXPECT_NEAR(view.mouse.pixelsPerDegreeY, c.pixelsPerDegreeY, kUnit7);
    EXPECT_EQ(view.mouse.dragging, 0);
    EXPECT_EQ(view.mouse.angleX, 0.0f);
    EXPECT_EQ(view.mouse.angleY, 0.0f);
    EXPECT_EQ(view.mouse.angleZ, 0.0f);
    EXPECT_EQ(view.mouse.lastX, 7) << "the drag position is left alone";
    EXPECT_EQ(view.mouse.lastY, 9);
    EXPECT_EQ(view.boxMin.w, 1.0f) << "the corners are taken whole, w included";
    EXPECT_EQ(view.boxMax.x, 1.0f);
    const Matrix4& p = view.projection;
    for (int i = 0; i < Matrix4::kOrder; ++i) {
        for (int j = 0; j < Matrix4::kOrder; ++j) {
            // Picks the six elements that may be non-zero: (0, 0), (1, 1), (2, 2), (2, 3), (3, 2)
            // and (3, 3). The other ten must be exactly 0.
            const bool set = (i == j && i < 3) || (j == 3 && i >= 2) || (i == 3 && j == 2);
            if (!set) {
                EXPECT_EQ(p.At(i, j), 0.0f) << "row " << i << ", column " << j;
            }
        }
    }
    EXPECT_NEAR(p.At(0, 0), c.element00, c.element00Tolerance);
    EXPECT_NEAR(p.At(1, 1), 2.414213, kUnit6);
    EXPECT_NEAR(p.At(2, 2), -5.828427, kUnit6);
    EXPECT_NEAR(p.At(2, 3), -36.38477, kUnit5);
    // The last row gives w = -z - 3.414213, so over the box's z range of -1 to 1 it runs from
    // about -2.414 to -4.414 and stays clear of 0. At z = -1 its size equals the y scale of
    // 2.414213, which puts y = 1 right on the viewport's edge.
    EXPECT_EQ(p.At(3, 2), -1.0f);
    EXPECT_NEAR(p.At(3, 3), -3.414213, kUnit6);
    ExpectRowsNear(view.modelView, kIdentityRows, 0.0);
    // The projection and the rotation have both been replaced, so the cached product must be
    // marked stale for the next Project to form it again.
    EXPECT_EQ(view.combinedDirty, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, AttachWindowSizes, testing::ValuesIn(kAttachCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Every member a refused attach must leave as it was.
void ExpectUnchanged(const SceneView& v, const SceneView& before) {
    ExpectSameMatrix(v.projection, before.projection);
    ExpectSameMatrix(v.modelView, before.modelView);
    ExpectSameMatrix(v.lastRotation, before.lastRotation);
    ExpectSameMatrix(v.combined, before.combined);
    EXPECT_EQ(v.viewport.width, before.viewport.width);
    EXPECT_EQ(v.viewport.height, before.viewport.height);
    // One coordinate is enough to tell the corners apart: the refused call passes boxes reaching
    // to 2, while the kept box reaches to 1.
    EXPECT_EQ(v.boxMin.x, before.boxMin.x);
    EXPECT_EQ(v.boxMax.x, before.boxMax.x);
    EXPECT_EQ(v.combinedDirty, before.combinedDirty);
    EXPECT_EQ(v.mouse.width, before.mouse.width);
    EXPECT_EQ(v.mouse.height, before.mouse.height);
    EXPECT_EQ(v.mouse.dragging, before.mouse.dragging);
    EXPECT_EQ(v.mouse.angleX, before.mouse.angleX);
    EXPECT_EQ(v.mouse.pixelsPerDegreeX, before.mouse.pixelsPerDegreeX);
}

TEST_F(PlaceholderWindow, AttachRefusesEmptyClientArea) {
    // Each pair empties one side only, so a zero width and a zero height are each shown to be
    // enough for a refusal.
    for (const auto& [width, height] : {std::pair{0, 50}, std::pair{50, 0}}) {
        SceneView view;
        ASSERT_EQ(view.AttachWindow(Context(400, 400), kUnitMin, kUnitMax), 1);
        // An accepted attach would zero the angles, end the drag and set the flag to 1. Setting
        // all three otherwise makes a partly applied attach visible.
        view.SetRotation(30.0f, 20.0f, 10.0f, 1);
        view.mouse.dragging = 1;
        view.combinedDirty = 0;
        SceneView before;
        before.projection = view.projection;
        before.modelView = view.modelView;
        before.lastRotation = view.lastRotation;
        before.combined = view.combined;
        before.viewport = view.viewport;
        before.boxMin = view.boxMin;
        before.boxMax = view.boxMax;
        before.combinedDirty = view.combinedDirty;
        before.mouse = view.mouse;
        // The context is still the placeholder's while the placeholder shrinks to nothing.
        placeholder->MoveWindow(kPlaceholderLeft, kPlaceholderTop, width, height);
        EXPECT_EQ(view.AttachWindow(dc, Point4(-2, -2, -2), Point4(2, 2, 2)), 0);
        ExpectUnchanged(view, before);
    }
}

// A box whose corners coincide has no extent to fit. The attach still succeeds and stores the box,
// while the projection stays as the earlier attach left it.
TEST_F(PlaceholderWindow, AttachWithSinglePointBoxKeepsProjection) {
    SceneView view;
    ASSERT_EQ(view.AttachWindow(Context(400, 300), kUnitMin, kUnitMax), 1);
    const Matrix4 fitted = view.projection;
    const Point4 point(0.5f, 0.5f, 0.5f);
    EXPECT_EQ(view.AttachWindow(dc, point, point), 1);
    ExpectSameMatrix(view.projection, fitted);
    ExpectRowsNear(view.modelView, kIdentityRows, 0.0);
    EXPECT_EQ(view.boxMin.x, 0.5f);
    EXPECT_EQ(view.mouse.height, 300);
}

TEST_F(PlaceholderWindow, ReadMouseReportsCursorAndButtons) {
    MouseRotator r;
    DrawingContext* context = Context(360, 180);
    // Slots 0 and 1 are left down and left pressed, 2 and 3 the same for the right button, 4 and 5
    // the cursor. The -1 start values differ from the 0 or 1 stored for a button.
    std::int32_t out[6] = {-1, -1, -1, -1, -1, -1};
    auto read = [&] {
        return r.ReadMouse(&out[0], &out[1], &out[2], &out[3], &out[4], &out[5], context);
    };

    Pointer(30, 40, false, false);
    read();  // forgets any press seen before
    Pointer(120, 70, true, false);
    ASSERT_EQ(read(), 1);
    EXPECT_EQ(out[4], 120);
    EXPECT_EQ(out[5], 70);
    EXPECT_EQ(out[0], 1) << "left down";
    EXPECT_EQ(out[1], 1) << "left pressed since the last query";
    EXPECT_EQ(out[2], 0);
    EXPECT_EQ(out[3], 0);
    // Nothing happens between the two reads, so the button is still down, but the first read has
    // used up its pressed bit.
    ASSERT_EQ(read(), 1);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[1], 0) << "the press was reported once";

    // One call lets go of the left button and presses the right, at a point left of and below the
    // 360 by 180 client area.
    Pointer(-20, 500, false, true);
    ASSERT_EQ(read(), 1);
    EXPECT_EQ(out[4], -20) << "outside the window the cursor is still reported";
    EXPECT_EQ(out[5], 500);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[2], 1);
    EXPECT_EQ(out[3], 1);
    EXPECT_EQ(r.dragging, 0) << "reading changes no member";
}

// Fills a record so that a poll which writes nothing can be told from one that writes zeros.
constexpr Point4 kSentinel(-999.0f, -999.0f, -999.0f, -999.0f);

// When the case expects no write, the record must still hold the sentinel. A record wrongly filled
// with zeros would fail here.
void ExpectRecord(const Point4& record, const RecordExpectation& expected, const char* which) {
    const Point4& want = expected.written ? expected.value : kSentinel;
    EXPECT_FLOAT_EQ(record.x, want.x) << which;
    EXPECT_FLOAT_EQ(record.y, want.y) << which;
    EXPECT_FLOAT_EQ(record.z, want.z) << which;
    EXPECT_FLOAT_EQ(record.w, want.w) << which;
}

class RotatorThroughPointer : public PlaceholderWindow,
                              public testing::WithParamInterface<RotatorCase> {};

TEST_P(RotatorThroughPointer, FollowsTheRealPointer) {
    const RotatorCase& c = GetParam();
    SceneView view;
    // AttachWindow refuses an empty client area, so a case without a size is attached at 1 by 1
    // and then given a fresh rotator in place of the one that learned that size.
    const bool sized = c.width > 0 && c.height > 0;
    EXPECT_EQ(
        view.AttachWindow(Context(sized ? c.width : 1, sized ? c.height : 1), kUnitMin, kUnitMax),
        1);
    if (!sized) {
        // A window that never had a size: the controller knows none.
        view.mouse = MouseRotator();
    }
    // The start angles come after the attach, which sets the angles to zero.
    view.SetRotation(c.startX, c.startY, c.startZ, 1);

    Point4 motion = kSentinel;
    Point4 angles = kSentinel;
    for (std::size_t i = 0; i < c.polls.size(); ++i) {
        const RotatorPoll& poll = c.polls[i];
        Pointer(poll.x, poll.y, poll.left, poll.right);
        // Both records are refilled before each poll, so after the loop they show what the last
        // poll alone wrote, not leftovers from an earlier one.
        motion = kSentinel;
        angles = kSentinel;
        EXPECT_EQ(view.mouse.Update(dc, &motion, &angles), poll.result) << "poll " << i;
    }
    EXPECT_FLOAT_EQ(view.mouse.angleX, c.angleX);
    EXPECT_FLOAT_EQ(view.mouse.angleY, c.angleY);
    EXPECT_FLOAT_EQ(view.mouse.angleZ, c.angleZ);
    EXPECT_EQ(view.mouse.dragging, c.dragging);
    EXPECT_EQ(view.mouse.lastX, c.lastX);
    EXPECT_EQ(view.mouse.lastY, c.lastY);
    ExpectRecord(motion, c.motion, "motion");
    ExpectRecord(angles, c.angles, "angles");
}

INSTANTIATE_TEST_SUITE_P(Cases, RotatorThroughPointer, testing::ValuesIn(RotatorCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlaceholderWindow, TrackMouseTurnsViewAndRightButtonResets) {
    SceneView view;
    ASSERT_EQ(view.AttachWindow(Context(kWide, kHigh), kUnitMin, kUnitMax), 1);
    view.SetRotation(45.0f, 10.0f, 0.0f, 1);
    const Matrix4 start = view.modelView;

    Pointer(100, 100, true, false);
    view.TrackMouse(dc);
    ExpectSameMatrix(view.modelView, start);  // the first poll only starts the drag

    // Ten pixels right at 2 pixels per degree add 5 to the y angle, 10 to 15. Ten pixels up at 1
    // pixel per degree add 10 to the x angle, 45 to 55.
    Pointer(110, 90, true, false);
    view.TrackMouse(dc);
    // The expected matrix comes from a separate view turned straight to the final angles, so the
    // dragged view must match a direct SetRotation exactly.
    SceneView expected;
    expected.SetRotation(55.0f, 15.0f, 0.0f, 1);
    ExpectSameMatrix(view.modelView, expected.modelView);
    EXPECT_EQ(view.combinedDirty, 1);

    // The left button is released and the right one pressed before the poll. The right button
    // drops the rotation altogether, including the 45 and 10 degrees set before the drag.
    Pointer(110, 90, false, true);
    view.TrackMouse(dc);
    ExpectRowsNear(view.modelView, kIdentityRows, 0.0);
    EXPECT_EQ(view.mouse.angleX, 0.0f);
}

// The frame tick as the programs run it: a timer whose tick polls the pointer through the
// rotator and stops; the test starts each tick, so it knows what arrived before it.
struct FrameTicks {
    // The state is static because the timer calls a plain function that carries no pointer to the
    // test. A test sets view and dc before RunOne and clears them afterwards.
    static constexpr UINT kTimer = 7;
    static inline SceneView* view = nullptr;
    static inline DrawingContext* dc = nullptr;
    static inline int ticks = 0;

    static void OnTick(Window* window, UINT, UINT id, std::uint32_t) {
        // Stopping the timer first makes each tick a single shot; a 1 ms timer left running could
        // poll again before the test has moved the pointer.
        window->KillTimer(id);
        Point4 motion;
        Point4 angles;
        view->mouse.Update(dc, &motion, &angles);
        ++ticks;
    }
    static bool RunOne(Window* window) {
        // The counter is not reset between runs or tests, so the wait is for one more than its
        // present value. qWaitFor runs the event loop in which the timer fires, and gives false if
        // no tick comes within 2 seconds.
        const int before = ticks;
        window->SetTimer(kTimer, 1, &OnTick);
        return QTest::qWaitFor([&] { return ticks == before + 1; }, 2000);
    }
};

TEST_F(PlaceholderWindow, TheFirstTickAfterAMoveTurnsByIt) {
    SceneView view;
    ASSERT_EQ(view.AttachWindow(Context(kWide, kHigh), kUnitMin, kUnitMax), 1);
    view.SetRotation(45.0f, 10.0f, 0.0f, 1);
    FrameTicks::view = &view;
    FrameTicks::dc = dc;

    Pointer(100, 100, true, false);
    ASSERT_TRUE(FrameTicks::RunOne(placeholder));
    EXPECT_EQ(view.mouse.dragging, 1);
    EXPECT_FLOAT_EQ(view.mouse.angleY, 10.0f);  // the first poll with the button down only starts

    // Delivered before the next tick: that tick turns by the whole move (36 pixels of a 360-pixel
    // width are 18 degrees), not one later.
    Pointer(136, 100, true, false);
    ASSERT_TRUE(FrameTicks::RunOne(placeholder));
    EXPECT_FLOAT_EQ(view.mouse.angleY, 28.0f);
    EXPECT_EQ(view.mouse.lastX, 136);

    Pointer(136, 80, true, false);
    ASSERT_TRUE(FrameTicks::RunOne(placeholder));
    EXPECT_FLOAT_EQ(view.mouse.angleX, 65.0f);  // 20 pixels of a 180-pixel height up: 20 degrees
    // The statics point at a view local to this test and at a context the fixture is about to
    // release, so they are cleared here.
    FrameTicks::view = nullptr;
    FrameTicks::dc = nullptr;
}

TEST_F(PlaceholderWindow, NullContextReadsNothing) {
    SceneView view;
    ASSERT_EQ(view.AttachWindow(Context(kWide, kHigh), kUnitMin, kUnitMax), 1);
    Pointer(100, 100, false, true);  // a reset, were anything read
    view.SetRotation(45.0f, 10.0f, 0.0f, 1);
    std::int32_t out[6] = {-1, -1, -1, -1, -1, -1};
    EXPECT_EQ(view.mouse.ReadMouse(&out[0], &out[1], &out[2], &out[3], &out[4], &out[5], nullptr),
              0);
    // The null check comes before any output is stored, so all six values are still -1.
    for (std::int32_t o : out) EXPECT_EQ(o, -1);
    Point4 motion = kSentinel, angles = kSentinel;
    EXPECT_EQ(view.mouse.Update(nullptr, &motion, &angles), 0);
    ExpectRecord(motion, kUntouched, "motion");
    view.TrackMouse(nullptr);
    EXPECT_EQ(view.mouse.angleX, 45.0f);
    // A successful attach would have set the angle to 0, so the 45 still found afterwards shows
    // that the refused one stopped before touching the rotator.
    EXPECT_EQ(view.AttachWindow(nullptr, kUnitMin, kUnitMax), 0);
    EXPECT_EQ(view.mouse.angleX, 45.0f);
}

}  // namespace

}  // namespace sceneview
