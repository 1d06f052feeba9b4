// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>
#include <sceneview/platform/draw/drawing_context.h>
#include <sceneview/platform/draw/gdi_objects.h>
#include <sceneview/platform/draw/pixel.h>
#include <sceneview/platform/draw/recording_device.h>
#include <sceneview/scene/scene_view.h>
#include <sceneview/scene/tests/format_cases.h>

#include <climits>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace sceneview {

namespace {

// White is expected for the box edges, red, green and blue for the x, y and z axes, and the label
// colour for axis names and corner texts alike.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 64, 64);
constexpr COLORREF kGreen = RGB(64, 255, 64);
constexpr COLORREF kBlue = RGB(64, 64, 255);
constexpr COLORREF kLabelColour = RGB(255, 25, 255);

// What the caller had selected and set before the overlay; all must come back.
constexpr COLORREF kCallerPenColour = RGB(1, 2, 3);
// Differs from the width of 1 that the overlay's pens use, as the caller's colours differ from the
// overlay's, so the two states cannot be confused.
constexpr int kCallerPenWidth = 3;
constexpr COLORREF kCallerTextColour = RGB(9, 8, 7);

// Width and height are equal, which matches the aspect of 1 passed to FitToBox.
constexpr int kArea = 400;
constexpr int kEdgeCalls = 18;  // 5 + 2 x 4 + 5 moves and lines

// The corners in the overlay's numbering.
std::vector<Point4> CornersOf(const SceneView& v) {
    // Corners 0 to 3 go round the minimum z face, and corner i + 4 has the same x and y as corner
    // i at the maximum z. The four joining edges rely on that pairing.
    const Point4& a = v.boxMin;
    const Point4& b = v.boxMax;
    return {Point4(a.x, a.y, a.z), Point4(b.x, a.y, a.z), Point4(b.x, b.y, a.z),
            Point4(a.x, b.y, a.z), Point4(a.x, a.y, b.z), Point4(b.x, a.y, b.z),
            Point4(b.x, b.y, b.z), Point4(a.x, b.y, b.z)};
}

// A view fitted to a box on the 400 by 400 recording device, and the caller's drawing state.
class BoundingBoxOverlay : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(dc.Attach(CreateDeviceDC(&device)), TRUE);
        dc.SelectObject(&callerPen);
        // The overlay writes its text with a transparent background, so starting from OPAQUE makes
        // a missing restore visible.
        dc.SetBkMode(OPAQUE);
        dc.SetTextColor(kCallerTextColour);
        FitTo(Point4(-1, -1, -1), Point4(1, 1, 1));
    }

    void FitTo(Point4 boxMin, Point4 boxMax) {
        view.SetViewport(0, 0, kArea, kArea);
        view.boxMin = boxMin;
        view.boxMax = boxMax;
        view.FitToBox(45.0f, 1.0f);
        // FitToBox leaves this flag alone, so a second fit after a projection would otherwise keep
        // using the old combined matrix.
        view.combinedDirty = 1;
    }

    // Where the overlay must put a world point: projected, then truncated.
    Point PixelOf(Point4 world) {
        // Goes through the same view as the overlay, so the tests compare the overlay with Project
        // instead of with fixed pixel numbers.
        const Point4 p = view.Project(world);
        return Point{ToPixel(p.x), ToPixel(p.y)};
    }

    // Draws the overlay, checking that the caller's state and the pen count come back.
    void Draw(int showAxes, int showCoordinates) {
        // Taken before the call and compared before probe is created, so the test's own extra pen
        // does not enter the count.
        const GdiCounts before = GdiLiveCounts();
        // Drops earlier recordings, so index 0 is the overlay's first call.
        device.Clear();
        view.DrawBoundingBox(&dc, showAxes, showCoordinates);
        EXPECT_EQ(GdiLiveCounts(), before) << "pens are deleted within the call";
        EXPECT_EQ(dc.GetBkMode(), OPAQUE);
        EXPECT_EQ(dc.GetTextColor(), kCallerTextColour);
        // SelectObject returns the pen that was selected before, so selecting a probe reveals what
        // the overlay left behind.
        Pen probe(PS_SOLID, 1, kWhite);
        EXPECT_EQ(dc.SelectObject(&probe), &callerPen) << "the caller's pen is selected again";
        // The probe dies at the end of this function, so it must not stay selected.
        dc.SelectObject(&callerPen);
    }

    // The calls of one kind, in order.
    std::vector<RecordedCall> CallsOf(RecordedKind kind) const {
        std::vector<RecordedCall> out;
        for (const RecordedCall& c : device.Calls()) {
            if (c.kind == kind) {
                out.push_back(c);
            }
        }
        return out;
    }

    // Declared before dc, so it is destroyed after the context that draws into it.
    RecordingDevice device{kArea, kArea};
    DrawingContext dc;
    Pen callerPen{PS_SOLID, kCallerPenWidth, kCallerPenColour};
    SceneView view;
};

TEST_F(BoundingBoxOverlay, EdgesInOrderWithWhitePen) {
    Draw(0, 0);
    const std::vector<Point4> corners = CornersOf(view);
    // (kind, corner) for the twelve edges: minZ face, the four joins, maxZ face.
    struct Step {
        RecordedKind kind;
        int corner;
    };
    constexpr RecordedKind kMove = RecordedKind::MoveTo;
    constexpr RecordedKind kLine = RecordedKind::LineTo;
    // The order is exact, including the move to corner 0 when the first face has just closed
    // there. Indices 0 to 4 are the minimum z face, 5 to 12 the joins and 13 to 17 the maximum z
    // face.
    const Step steps[kEdgeCalls] = {{kMove, 0}, {kLine, 1}, {kLine, 2}, {kLine, 3}, {kLine, 0},
                                    {kMove, 0}, {kLine, 4}, {kMove, 1}, {kLine, 5}, {kMove, 2},
                                    {kLine, 6}, {kMove, 3}, {kLine, 7}, {kMove, 4}, {kLine, 5},
                                    {kLine, 6}, {kLine, 7}, {kLine, 4}};
    const std::vector<RecordedCall>& calls = device.Calls();
    // Stops the test on a wrong count, since the loop below indexes up to the last expected call.
    ASSERT_EQ(calls.size(), std::size_t(kEdgeCalls));
    for (int i = 0; i < kEdgeCalls; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(calls[i].kind, steps[i].kind);
        EXPECT_EQ(calls[i].to, PixelOf(corners[steps[i].corner]));
        if (calls[i].kind == RecordedKind::LineTo) {
            EXPECT_EQ(calls[i].line.penStyle, PS_SOLID);
            EXPECT_EQ(calls[i].line.penWidth, 1);
            EXPECT_EQ(calls[i].line.penColour, kWhite);
        }
    }
    EXPECT_EQ(dc.GetCurrentPosition(), PixelOf(corners[4])) << "left at the last line's end";
}

// The two flags as handed to DrawBoundingBox, and which parts of the overlay they should bring
// out.
struct FlagCase {
    const char* name;
    int showAxes, showCoordinates;
    bool axesDrawn, coordinatesDrawn;
};

// Names the case in failure messages.
void PrintTo(const FlagCase& c, std::ostream* os) {
    *os << c.name;
}

// The values 2 and -1 tell a comparison with 1 from a plain test for nonzero. NegativeIsOff also
// shows that one flag does not affect the other.
const std::vector<FlagCase> kFlags{
    {"Neither", 0, 0, false, false},        {"AxesOnly", 1, 0, true, false},
    {"CoordinatesOnly", 0, 1, false, true}, {"Both", 1, 1, true, true},
    {"AxesTwoIsOff", 2, 0, false, false},   {"CoordinatesTwoIsOff", 0, 2, false, false},
    {"NegativeIsOff", -1, 1, false, true},  {"BothTwo", 2, 2, false, false},
};

// The fixture already derives from testing::Test, so only the parameter interface is added to it.
class BoundingBoxOverlayFlags : public BoundingBoxOverlay,
                                public testing::WithParamInterface<FlagCase> {};

TEST_P(BoundingBoxOverlayFlags, OnlyFlagsEqualToOneCount) {
    const FlagCase& c = GetParam();
    Draw(c.showAxes, c.showCoordinates);
    // With both flags on this gives 12 + 3 = 15 lines and 3 + 8 = 11 texts; with neither, 12 lines
    // and no text.
    constexpr int kBoxLines = 12, kAxes = 3, kCorners = 8;
    EXPECT_EQ(device.Count(RecordedKind::LineTo), kBoxLines + (c.axesDrawn ? kAxes : 0));
    EXPECT_EQ(device.Count(RecordedKind::TextOut),
              (c.axesDrawn ? kAxes : 0) + (c.coordinatesDrawn ? kCorners : 0));
    for (const RecordedCall& t : CallsOf(RecordedKind::TextOut)) {
        EXPECT_EQ(t.textStyle.textColour, kLabelColour);
        EXPECT_EQ(t.textStyle.bkMode, TRANSPARENT);
    }
}

// The case name becomes part of the test's name, so it has to be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, BoundingBoxOverlayFlags, testing::ValuesIn(kFlags),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoundingBoxOverlay, DashedAxesFromCentreWithLabels) {
    Draw(1, 0);
    const std::vector<RecordedCall>& calls = device.Calls();
    // Each axis adds a move, a line and a text after the edges: 18 + 9 = 27 calls.
    ASSERT_EQ(calls.size(), std::size_t(kEdgeCalls + 3 * 3));
    // The fitted box runs from -1 to 1, so its centre is the origin and each axis ends in the
    // middle of a face.
    const Point centre = PixelOf(Point4(0, 0, 0));
    const struct {
        Point4 end;
        COLORREF colour;
        const char* label;
    } axes[] = {{Point4(1, 0, 0), kRed, "+X"},
                {Point4(0, 1, 0), kGreen, "+Y"},
                {Point4(0, 0, 1), kBlue, "+Z"}};
    for (int a = 0; a < 3; ++a) {
        SCOPED_TRACE(axes[a].label);
        // Axis a starts at call 18 + 3a, so the y axis takes calls 21, 22 and 23.
        const RecordedCall& move = calls[kEdgeCalls + 3 * a];
        const RecordedCall& line = calls[kEdgeCalls + 3 * a + 1];
        const RecordedCall& text = calls[kEdgeCalls + 3 * a + 2];
        const Point end = PixelOf(axes[a].end);
        ASSERT_EQ(move.kind, RecordedKind::MoveTo);
        EXPECT_EQ(move.to, centre);
        ASSERT_EQ(line.kind, RecordedKind::LineTo);
        EXPECT_EQ(line.from, centre);
        EXPECT_EQ(line.to, end);
        EXPECT_EQ(line.line.penStyle, PS_DASH);
        EXPECT_EQ(line.line.penWidth, 1);
        EXPECT_EQ(line.line.penColour, axes[a].colour);
        EXPECT_EQ(line.line.bkMode, TRANSPARENT) << "dash gaps stay transparent";
        ASSERT_EQ(text.kind, RecordedKind::TextOut);
        EXPECT_EQ(text.to, end);
        EXPECT_EQ(text.text, axes[a].label);
    }
    // Writing the label does not move the current position, so it stays at the end of the z axis.
    EXPECT_EQ(dc.GetCurrentPosition(), PixelOf(Point4(0, 0, 1)));
}

TEST_F(BoundingBoxOverlay, CornerTextsAtTheirCorners) {
    Draw(0, 1);
    const std::vector<RecordedCall> texts = CallsOf(RecordedKind::TextOut);
    ASSERT_EQ(texts.size(), 8u);
    const std::vector<Point4> corners = CornersOf(view);
    // The labels give the box's world coordinates, not pixels, in the same order as CornersOf.
    const char* const expected[8] = {"(-1.0, -1.0, -1.0)", "(1.0, -1.0, -1.0)", "(1.0, 1.0, -1.0)",
                                     "(-1.0, 1.0, -1.0)",  "(-1.0, -1.0, 1.0)", "(1.0, -1.0, 1.0)",
                                     "(1.0, 1.0, 1.0)",    "(-1.0, 1.0, 1.0)"};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(texts[i].text, expected[i]);
        EXPECT_EQ(texts[i].to, PixelOf(corners[i]));
    }
}

TEST_F(BoundingBoxOverlay, PixelPositionsTruncateTowardZero) {
    // Identity matrices on a 200 by 200 area: x = (wx / 2 + 0.5) x 200, so -1.005 lands at
    // -0.5 and -0.001 at 99.9.
    SceneView flat;
    flat.SetViewport(0, 0, 200, 200);
    flat.boxMin = Point4(-1.005f, 0.0f, 0.0f);
    flat.boxMax = Point4(-0.001f, 0.0f, 0.0f);
    // These two checks confirm that the inputs really fall on fractions where truncation differs
    // from other roundings.
    ASSERT_NEAR(flat.Project(flat.boxMin).x, -0.5, 1e-4);
    ASSERT_NEAR(flat.Project(flat.boxMax).x, 99.9, 1e-4);
    device.Clear();
    flat.DrawBoundingBox(&dc, 0, 0);
    const std::vector<RecordedCall>& calls = device.Calls();
    ASSERT_GE(calls.size(), 2u);
    // Flooring -0.5 would give -1, and rounding 99.9 to nearest would give 100. Truncation gives 0
    // and 99; y is 0.5 x 200 = 100 for both.
    EXPECT_EQ(calls[0].to, (Point{0, 100}));
    EXPECT_EQ(calls[1].to, (Point{99, 100}));
}

TEST_F(BoundingBoxOverlay, SinglePointBoxCollapsesEverything) {
    // Only the box changes; the projection stays fitted to the cube from SetUp. Fitting to a box
    // of no extent would give near and far distances of 0, which SetPerspective refuses.
    view.boxMin = Point4(0.5f, 0.5f, 0.5f);
    view.boxMax = view.boxMin;
    Draw(1, 1);
    const Point at = PixelOf(view.boxMin);
    for (const RecordedCall& c : device.Calls()) {
        EXPECT_EQ(c.to, at);
    }
    const std::vector<RecordedCall> texts = CallsOf(RecordedKind::TextOut);
    // Three axis labels and eight corner texts. The corners come after the axes, so the last text
    // is a corner's.
    ASSERT_EQ(texts.size(), 11u);
    EXPECT_EQ(texts.back().text, "(0.5, 0.5, 0.5)");
}

// A projection that cannot be divided out, given by its clip x, and the one pixel where everything
// must then land.
struct BrokenProjectionCase {
    const char* name;
    float clipX;  // clip x of every point; clip w is 0
    Point expected;
};

// Names the case in failure messages.
void PrintTo(const BrokenProjectionCase& c, std::ostream* os) {
    *os << c.name;
}

// With clip w 0 the window coordinates are 0/0 (NaN) or +-infinity.
const std::vector<BrokenProjectionCase> kBroken{
    {"NotANumber", 0.0f, {0, 0}},
    {"PlusInfinity", 1.0f, {INT_MAX, 0}},
    {"MinusInfinity", -1.0f, {INT_MIN, 0}},
};

class BoundingBoxOverlayBroken : public BoundingBoxOverlay,
                                 public testing::WithParamInterface<BrokenProjectionCase> {};

TEST_P(BoundingBoxOverlayBroken, DrawsAtDefinedPositions) {
    const BrokenProjectionCase& c = GetParam();
    view.projection.SetZero();
    // As the only nonzero entry, in the translation column, it gives each point the clip position
    // (clipX, 0, 0, 0). The divide then makes y NaN, which becomes pixel 0, while x is NaN or an
    // infinity that stops at the int limit.
    view.projection.At(0, 3) = c.clipX;
    view.modelView.SetIdentity();
    // The matrices were written directly, which does not mark combined as stale.
    view.combinedDirty = 1;
    Draw(1, 1);
    // Twelve edges and three axes: broken positions must not make the overlay skip lines.
    EXPECT_EQ(device.Count(RecordedKind::LineTo), 15);
    for (const RecordedCall& call : device.Calls()) {
        EXPECT_EQ(call.to, c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BoundingBoxOverlayBroken, testing::ValuesIn(kBroken),
                         [](const auto& info) { return std::string(info.param.name); });

// Needs no fixture, as there is no device to record into. Getting past the call shows that null is
// accepted, and equal counts show that no pen is left alive.
TEST(BoundingBoxOverlayNoContext, NullContextDrawsNothing) {
    SceneView v;
    const GdiCounts before = GdiLiveCounts();
    v.DrawBoundingBox(nullptr, 1, 1);
    EXPECT_EQ(GdiLiveCounts(), before);
}

class FormatCoordinatesTest : public testing::TestWithParam<format_cases::FormatCase> {};

// Compares the whole string, so brackets, separators and the single decimal are checked along with
// the numbers.
TEST_P(FormatCoordinatesTest, Pattern) {
    const format_cases::FormatCase& c = GetParam();
    EXPECT_EQ(FormatCoordinates(c.x, c.y, c.z), c.text);
}

INSTANTIATE_TEST_SUITE_P(Cases, FormatCoordinatesTest, testing::ValuesIn(format_cases::kFormats),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace sceneview
