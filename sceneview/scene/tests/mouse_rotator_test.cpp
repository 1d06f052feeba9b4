// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>
#include <sceneview/platform/draw/drawing_context.h>
#include <sceneview/scene/angles.h>
#include <sceneview/scene/mouse_rotator.h>
#include <sceneview/scene/scene_view.h>
#include <sceneview/scene/tests/rotator_cases.h>

#include <limits>
#include <string>

namespace sceneview {

namespace {

// Fills a record so that a poll which writes nothing can be told from one that writes zeros.
constexpr Point4 kSentinel(-999.0f, -999.0f, -999.0f, -999.0f);

// Checks a record against what the case expects of it.
void ExpectRecord(const Point4& record, const RecordExpectation& expected, const char* which) {
    const Point4& want = expected.written ? expected.value : kSentinel;
    EXPECT_FLOAT_EQ(record.x, want.x) << which;
    EXPECT_FLOAT_EQ(record.y, want.y) << which;
    EXPECT_FLOAT_EQ(record.z, want.z) << which;
    EXPECT_FLOAT_EQ(record.w, want.w) << which;
}

class MouseRotatorAdvance : public testing::TestWithParam<RotatorCase> {};

TEST_P(MouseRotatorAdvance, FollowsDragStateMachine) {
    const RotatorCase& c = GetParam();
    MouseRotator r;
    // What attaching to a window of this size leaves behind.
    r.width = c.width;
    r.height = c.height;
    r.pixelsPerDegreeX = float(c.width * double(kOneOver180));
    r.pixelsPerDegreeY = float(c.height * double(kOneOver180));
    r.angleX = c.startX;
    r.angleY = c.startY;
    r.angleZ = c.startZ;

    Point4 motion = kSentinel;
    Point4 angles = kSentinel;
    for (std::size_t i = 0; i < c.polls.size(); ++i) {
        const RotatorPoll& poll = c.polls[i];
        MouseReading reading;
        reading.leftDown = poll.left ? 1 : 0;
        reading.rightDown = poll.right ? 1 : 0;
        reading.cursorX = poll.x;
        reading.cursorY = poll.y;
        motion = kSentinel;
        angles = kSentinel;
        EXPECT_EQ(r.Advance(reading, &motion, &angles), poll.result) << "poll " << i;
    }
    EXPECT_FLOAT_EQ(r.angleX, c.angleX);
    EXPECT_FLOAT_EQ(r.angleY, c.angleY);
    EXPECT_FLOAT_EQ(r.angleZ, c.angleZ);
    EXPECT_EQ(r.dragging, c.dragging);
    EXPECT_EQ(r.lastX, c.lastX);
    EXPECT_EQ(r.lastY, c.lastY);
    ExpectRecord(motion, c.motion, "motion");
    ExpectRecord(angles, c.angles, "angles");
}

INSTANTIATE_TEST_SUITE_P(Cases, MouseRotatorAdvance, testing::ValuesIn(RotatorCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MouseRotatorAdvanceRecords, NullRecordsAreSkipped) {
    MouseRotator r;
    r.width = kWide;
    r.height = kHigh;
    r.pixelsPerDegreeX = 2.0f;
    r.pixelsPerDegreeY = 1.0f;
    MouseReading reading;
    reading.leftDown = 1;
    reading.cursorX = 10;
    reading.cursorY = 10;
    EXPECT_EQ(r.Advance(reading, nullptr, nullptr), 0);
    reading.cursorX = 20;
    EXPECT_EQ(r.Advance(reading, nullptr, nullptr), 1);
    EXPECT_FLOAT_EQ(r.angleY, 5.0f);
}

TEST(MouseRotatorAdvanceRecords, ACoveredCursorCountsAsOutside) {
    // Under another program's window: neither the right button nor a drag does anything, and a
    // drag under way neither ends nor moves, as when the cursor leaves the window.
    MouseRotator r;
    r.width = kWide;
    r.height = kHigh;
    r.pixelsPerDegreeX = 2.0f;
    r.pixelsPerDegreeY = 1.0f;
    r.angleY = 30.0f;
    MouseReading reading;
    reading.overWindow = 0;
    reading.rightDown = 1;
    reading.cursorX = 10;
    reading.cursorY = 10;
    Point4 motion(7, 7, 7, 7), angles(7, 7, 7, 7);
    EXPECT_EQ(r.Advance(reading, &motion, &angles), 0);
    EXPECT_FLOAT_EQ(r.angleY, 30.0f);
    reading.rightDown = 0;
    reading.leftDown = 1;
    reading.overWindow = 1;
    EXPECT_EQ(r.Advance(reading, &motion, &angles), 0);  // the drag starts
    reading.cursorX = 30;
    reading.overWindow = 0;
    EXPECT_EQ(r.Advance(reading, &motion, &angles), 0);
    EXPECT_EQ(r.dragging, 1);
    EXPECT_EQ(r.lastX, 10);
    reading.overWindow = 1;
    EXPECT_EQ(r.Advance(reading, &motion, &angles), 1);
    EXPECT_FLOAT_EQ(r.angleY, 40.0f);
}

TEST(MouseRotatorAdvanceRecords, PressedBitsAreNotRead) {
    // Only the held state counts: a press seen since the last query does not start a drag.
    MouseRotator r;
    r.width = kWide;
    r.height = kHigh;
    MouseReading reading;
    reading.leftPressed = 1;
    reading.rightPressed = 1;
    reading.cursorX = 10;
    reading.cursorY = 10;
    Point4 motion, angles;
    EXPECT_EQ(r.Advance(reading, &motion, &angles), 0);
    EXPECT_EQ(r.dragging, 0);
}

struct SizeCase {
    std::int32_t width, height;
};

TEST(MouseRotatorSetSize, AWholeWidthOrHeightIs180Degrees) {
    for (const SizeCase c : {SizeCase{360, 180}, SizeCase{400, 300}, SizeCase{641, 479},
                             SizeCase{1, 1}, SizeCase{2560, 1440}}) {
        MouseRotator r;
        r.lastX = 7;
        r.dragging = 1;
        r.SetSize(c.width, c.height);
        EXPECT_EQ(r.width, c.width);
        EXPECT_EQ(r.height, c.height);
        EXPECT_EQ(r.pixelsPerDegreeX, float(c.width * double(kOneOver180))) << c.width;
        EXPECT_EQ(r.pixelsPerDegreeY, float(c.height * double(kOneOver180))) << c.height;
        EXPECT_NEAR(c.width / double(r.pixelsPerDegreeX), 180.0, 1e-4);
        EXPECT_EQ(r.lastX, 7) << "the drag is left alone";
        EXPECT_EQ(r.dragging, 1);
    }
}

struct TurnCase {
    float startX, startY, startZ;
    float across, down;
    float angleX, angleY, angleZ;
};

// A turn moves the angles as a drag does: across adds to angleY, down takes from angleX, and
// all three come back into (-360, 360).
TEST(MouseRotatorTurnBy, TurnsAsADragOfThatAngle) {
    const TurnCase cases[] = {
        {45, 10, 0, 5, 0, 45, 15, 0},
        {45, 10, 0, 0, -15, 60, 10, 0},
        {-350, 0, 0, 0, 20, -10, 0, 0},
        {0, 350, 0, 10, 0, 0, 0, 0},
        {0, 0, 400, 1, 0, 0, 1, 40},
        {0, 0, 0, -90, 90, -90, -90, 0},
        {12.5f, -7.25f, 3, 0.25f, -0.5f, 13, -7, 3},
    };
    for (const TurnCase& c : cases) {
        MouseRotator r;
        r.SetSize(kWide, kHigh);
        r.angleX = c.startX;
        r.angleY = c.startY;
        r.angleZ = c.startZ;
        r.TurnBy(c.across, c.down);
        EXPECT_EQ(r.angleX, c.angleX) << c.across << ", " << c.down;
        EXPECT_EQ(r.angleY, c.angleY) << c.across << ", " << c.down;
        EXPECT_EQ(r.angleZ, c.angleZ) << c.across << ", " << c.down;
        EXPECT_EQ(r.dragging, 0) << "no drag is started";
        EXPECT_EQ(r.lastX, 0);
    }
}

}  // namespace

namespace {

// A memory context draws into no window: there is no client area to measure or to read the
// cursor in, so nothing is read and nothing changes.
TEST(WindowlessContext, AttachAndPollsRefuseIt) {
    DrawingContext memory;
    ASSERT_EQ(memory.CreateCompatibleDC(nullptr), TRUE);
    SceneView view;
    view.SetRotation(45.0f, 10.0f, 0.0f, 1);
    const Matrix4 modelView = view.modelView;

    EXPECT_EQ(view.AttachWindow(&memory, Point4(-1, -1, -1), Point4(1, 1, 1)), 0);
    EXPECT_EQ(view.viewport.width, 640.0f);
    EXPECT_EQ(view.mouse.width, 0);
    EXPECT_EQ(view.boxMax.x, 0.0f);

    std::int32_t out[6] = {-1, -1, -1, -1, -1, -1};
    EXPECT_EQ(view.mouse.ReadMouse(&out[0], &out[1], &out[2], &out[3], &out[4], &out[5], &memory),
              0);
    for (std::int32_t o : out) {
        EXPECT_EQ(o, -1);
    }
    Point4 motion = kSentinel;
    EXPECT_EQ(view.mouse.Update(&memory, &motion, nullptr), 0);
    EXPECT_EQ(motion.x, kSentinel.x);
    view.TrackMouse(&memory);
    for (int e = 0; e < Matrix4::kElements; ++e) {
        EXPECT_EQ(view.modelView.m[e], modelView.m[e]);
    }
}

// A view attached to a window of this size, as AttachWindow leaves it, turned to a start.
SceneView AttachedView(std::int32_t width, std::int32_t height, float startX, float startY) {
    SceneView view;
    view.mouse.width = width;
    view.mouse.height = height;
    view.mouse.pixelsPerDegreeX = float(width * double(kOneOver180));
    view.mouse.pixelsPerDegreeY = float(height * double(kOneOver180));
    view.SetRotation(startX, startY, 0.0f, 1);
    return view;
}

// Drags the left button by (dx, dy) in one move across the middle of the window, as TrackMouse
// would apply it.
void DragBy(SceneView& view, std::int32_t dx, std::int32_t dy) {
    MouseReading reading;
    reading.leftDown = 1;
    reading.cursorX = view.mouse.width / 2 - dx / 2;
    reading.cursorY = view.mouse.height / 2 - dy / 2;
    Point4 angles;
    view.mouse.Advance(reading, nullptr, &angles);
    reading.cursorX += dx;
    reading.cursorY += dy;
    if (view.mouse.Advance(reading, nullptr, &angles) == 1)
        view.SetRotation(angles.x, angles.y, angles.z, 1);
    reading.leftDown = 0;
    view.mouse.Advance(reading, nullptr, &angles);
}

void ExpectSameTurn(const SceneView& a, const SceneView& b) {
    EXPECT_EQ(a.mouse.angleX, b.mouse.angleX);
    EXPECT_EQ(a.mouse.angleY, b.mouse.angleY);
    EXPECT_EQ(a.mouse.angleZ, b.mouse.angleZ);
    for (int e = 0; e < Matrix4::kElements; ++e) EXPECT_EQ(a.modelView.m[e], b.modelView.m[e]) << e;
}

// A turn by keys is the turn of a drag of as many degrees: the same angles, signs and matrix.
TEST(SceneViewTurnBy, GivesTheTurnOfADragOfThatAngle) {
    struct Case {
        std::int32_t width, height;
        float startX, startY;
        std::int32_t dx, dy;  // pixels of the drag
        int presses;          // turns that make up the same angle
    };
    const Case cases[] = {
        {438, 317, 0.0f, 0.0f, 219, 0, 18},     // half the programs' width: a quarter turn
        {438, 317, 45.0f, 10.0f, 219, 0, 18},   // from Wavegrid's start
        {438, 317, 45.0f, 10.0f, -219, 0, 18},  // to the left
        {360, 180, 0.0f, 0.0f, 0, 10, 2},       // down: 10 degrees about X, the other way
        {360, 180, 30.0f, 0.0f, 0, -20, 4},     // up
        {360, 180, 350.0f, 355.0f, 20, 10, 2},  // across a full turn: reduced the same way
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.width << "x" << c.height << " by " << c.dx << ", " << c.dy);
        SceneView dragged = AttachedView(c.width, c.height, c.startX, c.startY);
        DragBy(dragged, c.dx, c.dy);
        SceneView turned = AttachedView(c.width, c.height, c.startX, c.startY);
        const float right = float(c.dx / double(turned.mouse.pixelsPerDegreeX)) / float(c.presses);
        const float down = float(c.dy / double(turned.mouse.pixelsPerDegreeY)) / float(c.presses);
        for (int k = 0; k < c.presses; ++k) turned.TurnBy(right, down);
        ExpectSameTurn(dragged, turned);
    }
}

// Half the programs' drawing area across is exactly 90 degrees, so 18 turns of 5 give the same.
TEST(SceneViewTurnBy, HalfTheWidthIsAQuarterTurn) {
    SceneView dragged = AttachedView(438, 317, 0.0f, 0.0f);
    DragBy(dragged, 219, 0);
    EXPECT_EQ(dragged.mouse.angleY, 90.0f);
}

// A turn in the middle of a drag leaves the drag going on from where the cursor is; a reset
// ends it as the right button does.
TEST(SceneViewTurnBy, ADragGoesOnAfterATurnAndAResetEndsIt) {
    SceneView view = AttachedView(360, 180, 0.0f, 0.0f);
    MouseReading reading;
    reading.leftDown = 1;
    reading.cursorX = 100;
    reading.cursorY = 100;
    view.mouse.Advance(reading, nullptr, nullptr);
    view.TurnBy(5.0f, 0.0f);
    EXPECT_EQ(view.mouse.dragging, 1);
    EXPECT_EQ(view.mouse.lastX, 100);
    reading.cursorX = 102;
    Point4 angles;
    ASSERT_EQ(view.mouse.Advance(reading, nullptr, &angles), 1);
    EXPECT_EQ(angles.y, 6.0f);

    view.ResetRotation();
    SceneView byButton = AttachedView(360, 180, 0.0f, 6.0f);
    reading.cursorX = 100;
    byButton.mouse.Advance(reading, nullptr, nullptr);
    reading.rightDown = 1;
    ASSERT_EQ(byButton.mouse.Advance(reading, nullptr, &angles), 1);
    byButton.SetRotation(angles.x, angles.y, angles.z, 1);
    ExpectSameTurn(view, byButton);
    EXPECT_EQ(view.mouse.dragging, byButton.mouse.dragging);
    EXPECT_EQ(view.mouse.lastX, byButton.mouse.lastX);
    EXPECT_EQ(view.mouse.lastY, byButton.mouse.lastY);
}

}  // namespace

}  // namespace sceneview
