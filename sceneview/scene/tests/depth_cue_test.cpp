// SPDX-License-Identifier: MIT

// Depth as the projection gives it, and the colours depth cueing makes of it.

#include <gtest/gtest.h>
#include <sceneview/platform/draw/drawing_context.h>
#include <sceneview/platform/draw/gdi_objects.h>
#include <sceneview/platform/draw/pixel.h>
#include <sceneview/platform/draw/recording_device.h>
#include <sceneview/scene/depth_cue.h>
#include <sceneview/scene/depth_point.h>
#include <sceneview/scene/hidden_lines.h>
#include <sceneview/scene/scene_view.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <vector>

namespace sceneview {

namespace {

constexpr int kWidth = 438;
constexpr int kHeight = 317;

// The wave's view: the box from -1 to 1 fitted into the drawing area and turned to its start.
SceneView WaveView() {
    SceneView view;
    view.SetViewport(0, 0, kWidth, kHeight);
    view.boxMin = Point4(-1, -1, -1);
    view.boxMax = Point4(1, 1, 1);
    view.FitToBox(45.0f, float(kWidth) / kHeight);
    view.SetRotation(45.0f, 10.0f, 0.0f, 1);
    return view;
}

const std::vector<Point4> kProbes = {Point4(0, 0, 0), Point4(1, 1, 1), Point4(-1, 1, -1),
                                     Point4(0.3f, -0.7f, 0.9f), Point4(-1, -1, -1)};

TEST(DepthProjection, GivesTheViewsOwnProjectionBitForBit) {
    SceneView view = WaveView();
    // Taken before the view has formed its combined matrix, and after.
    const DepthProjection before(view);
    for (const Point4& p : kProbes) {
        const Point4 expected = view.Project(p);
        for (const DepthProjection& projection : {before, DepthProjection(view)}) {
            const Point4 got = projection.Window(p);
            EXPECT_EQ(got.x, expected.x);
            EXPECT_EQ(got.y, expected.y);
            EXPECT_EQ(got.z, expected.z);
            EXPECT_EQ(got.w, expected.w);
            const DepthPoint d = projection(p);
            EXPECT_EQ(d.x, ToPixel(expected.x));
            EXPECT_EQ(d.y, ToPixel(expected.y));
            EXPECT_EQ(d.depth, ClipDepth(expected));
        }
    }
}

TEST(DepthProjection, ManyReadsPointsAtAStrideAsOneWould) {
    const SceneView view = WaveView();
    const DepthProjection projection(view);
    constexpr std::size_t kStride = 5;  // x, y, z and two floats of something else
    // Enough points for groups of eight and a rest.
    std::vector<Point4> points = kProbes;
    for (int i = 0; i < 40; ++i)
        points.push_back(Point4(1.3f * std::sin(float(i)), std::cos(1.7f * float(i)),
                                1.2f * std::sin(0.3f * float(i))));
    std::vector<float> xyz;
    for (const Point4& p : points) xyz.insert(xyz.end(), {p.x, p.y, p.z, -7.0f, 1e30f});
    std::vector<DepthPoint> out(points.size());
    projection.Many(xyz.data(), kStride, points.size(), out.data());
    for (std::size_t i = 0; i < points.size(); ++i) {
        const DepthPoint one = projection(points[i]);
        EXPECT_EQ(out[i].x, one.x) << i;
        EXPECT_EQ(out[i].y, one.y) << i;
        EXPECT_EQ(out[i].depth, one.depth) << i;
    }
}

// The fitted projection puts the scene at negative w; depth must still grow away from the eye,
// whose distance along the view is |w|.
TEST(ClipDepth, GrowsWithTheDistanceFromTheEye) {
    SceneView view = WaveView();
    std::vector<Point4> projected;
    for (float t = -1.0f; t <= 1.0f; t += 0.25f) projected.push_back(view.Project(Point4(t, t, t)));
    for (std::size_t i = 1; i < projected.size(); ++i) {
        const Point4& a = projected[i - 1];
        const Point4& b = projected[i];
        ASSERT_LT(a.w, 0.0f);
        ASSERT_NE(std::fabs(a.w), std::fabs(b.w));
        EXPECT_EQ(std::fabs(a.w) < std::fabs(b.w), ClipDepth(a) < ClipDepth(b)) << i;
    }
    // The same scene through a projection with w > 0 (the eye looking down -z) orders alike.
    SceneView ahead;
    ahead.SetViewport(0, 0, kWidth, kHeight);
    ahead.SetPerspective(45.0f, 1.0f, 1.0f, 10.0f);
    ahead.Translate(0, 0, -5);
    const Point4 nearer = ahead.Project(Point4(0, 0, 1));
    const Point4 farther = ahead.Project(Point4(0, 0, -1));
    ASSERT_GT(nearer.w, 0.0f);
    EXPECT_LT(ClipDepth(nearer), ClipDepth(farther));
}

TEST(ClipDepth, HasNoFiniteValueInTheEyesPlane) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(std::isinf(ClipDepth(Point4(0, 0, 1, 0))));
    EXPECT_TRUE(std::isinf(ClipDepth(Point4(0, 0, 1e30f, 1e-30f))));  // beyond the float range
    EXPECT_TRUE(std::isnan(ClipDepth(Point4(0, 0, nan, 1))));
    EXPECT_FALSE(std::isfinite(ClipDepth(Point4(0, 0, 1, nan))));
    EXPECT_EQ(ClipDepth(Point4(5, 6, 3, -2)), 1.5f);
}

struct FadeCase {
    const char* name;
    float depth;
    COLORREF expected;
    friend void PrintTo(const FadeCase& c, std::ostream* os) { *os << c.name; }
};

class DepthCueFade : public ::testing::TestWithParam<FadeCase> {};

// Near 2, far 6, 40 % at the far end: 100 % - 60 % x (depth - 2) / 4.
TEST_P(DepthCueFade, IsLinearInDepthBetweenTheEnds) {
    const DepthCue cue(2.0f, 6.0f, DepthCue::kDefaultFarFraction);
    ASSERT_TRUE(cue.IsOn());
    EXPECT_EQ(cue.Fade(RGB(200, 100, 51), GetParam().depth), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Depths, DepthCueFade,
    ::testing::Values(FadeCase{"Near", 2.0f, RGB(200, 100, 51)},
                      FadeCase{"Middle", 4.0f, RGB(140, 70, 36)},      // x 0.7; 35.7 rounds up
                      FadeCase{"Far", 6.0f, RGB(80, 40, 20)},          // x 0.4; 20.4 rounds down
                      FadeCase{"QuarterWay", 3.0f, RGB(170, 85, 43)},  // x 0.85
                      FadeCase{"NearerThanNear", -50.0f, RGB(200, 100, 51)},
                      FadeCase{"FartherThanFar", 1e30f, RGB(80, 40, 20)},
                      FadeCase{"NoDepth", std::numeric_limits<float>::quiet_NaN(),
                               RGB(200, 100, 51)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DepthCue, IsOffWhereNothingCanFade) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const DepthCue cues[] = {
        DepthCue(),           DepthCue(0, 1, 1.0f), DepthCue(0, 1, nan),    DepthCue(0, 1, 7.0f),
        DepthCue(1, 1, 0.4f), DepthCue(2, 1, 0.4f), DepthCue(0, inf, 0.4f), DepthCue(nan, 1, 0.4f)};
    for (const DepthCue& cue : cues) {
        EXPECT_FALSE(cue.IsOn());
        EXPECT_EQ(cue.Fade(RGB(9, 99, 199), 0.9f), RGB(9, 99, 199));
    }
    // Below 0 the far end goes black, no further.
    EXPECT_EQ(DepthCue(0, 1, -3.0f).Fade(RGB(9, 99, 199), 1.0f), RGB(0, 0, 0));
}

TEST(DepthCue, ForBoxSpansTheBoxCornersDepths) {
    SceneView view = WaveView();
    const DepthCue cue = DepthCue::ForBox(view, 0.5f);
    float nearest = std::numeric_limits<float>::infinity();
    float farthest = -nearest;
    for (int i = 0; i < 8; ++i) {
        const Point4 corner(i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f);
        const float d = ClipDepth(view.Project(corner));
        nearest = std::min(nearest, d);
        farthest = std::max(farthest, d);
    }
    EXPECT_EQ(cue.Factor(nearest), 1.0f);
    EXPECT_EQ(cue.Factor(farthest), 0.5f);
    EXPECT_NEAR(cue.Factor(0.5f * (nearest + farthest)), 0.75f, 1e-6f);
}

// A grid of three vertices in a row and two rows, at depths 0, 5 and 10 along the row: its
// seven edges in the colours of their midpoints, farthest first, and the context's pen back.
TEST(DepthCuedGridLines, DrawEachEdgeInItsMidpointsColourFarthestFirst) {
    SceneView view;
    view.SetViewport(0, 0, 64, 64);
    Matrix4 flat;  // world (x, y) at window (x, y) / 2 + 32, depth z
    flat.SetZero();
    flat.At(0, 0) = flat.At(1, 1) = 1.0f / 64.0f;
    flat.At(2, 2) = flat.At(3, 3) = 1.0f;
    view.projection = flat;
    const float xyz[] = {0, 0, 0, 20, 0, 5, 40, 0, 10, 0, 20, 0, 20, 20, 5, 40, 20, 10};
    HiddenLines hidden;
    hidden.Begin(view, 64, 64, Hiding::Off);
    hidden.AddGrid(xyz, 3, 2, 3);

    RecordingDevice device(64, 64);
    DrawingContext dc;
    ASSERT_EQ(dc.Attach(CreateDeviceDC(&device)), TRUE);
    Pen own(PS_SOLID, 3, RGB(1, 2, 3));
    Pen* stock = dc.SelectObject(&own);
    const int pensBefore = LivePenCount();
    const DepthCue cue(0.0f, 10.0f, 0.4f);
    hidden.DrawGridLines(dc, cue, PS_SOLID, 1, RGB(100, 200, 50));
    EXPECT_EQ(LivePenCount(), pensBefore);

    struct Drawn {
        Point from, to;
        COLORREF colour;
        bool operator==(const Drawn&) const = default;
    };
    std::vector<Drawn> drawn;
    for (const RecordedCall& call : device.Calls())
        if (call.kind == RecordedKind::LineTo)
            drawn.push_back({call.from, call.to, call.line.penColour});
    // Midpoint depths: 2.5 and 7.5 along the rows, 0, 5 and 10 along the columns.
    constexpr COLORREF kFar = RGB(40, 80, 20), kThreeQuarters = RGB(55, 110, 28),
                       kHalf = RGB(70, 140, 35), kQuarter = RGB(85, 170, 43),
                       kNear = RGB(100, 200, 50);
    const std::vector<Drawn> expected = {
        {{52, 32}, {52, 42}, kFar},  // column at 10
        {{42, 32}, {52, 32}, kThreeQuarters}, {{42, 42}, {52, 42}, kThreeQuarters},
        {{42, 32}, {42, 42}, kHalf},  // column at 5
        {{32, 32}, {42, 32}, kQuarter},       {{32, 42}, {42, 42}, kQuarter},
        {{32, 32}, {32, 42}, kNear},  // column at 0
    };
    EXPECT_EQ(drawn, expected);
    // The context's own pen is back.
    dc.MoveTo(0, 0);
    dc.LineTo(3, 0);
    EXPECT_EQ(device.Calls().back().line.penColour, RGB(1, 2, 3));
    EXPECT_EQ(device.Calls().back().line.penWidth, 3);
    dc.SelectObject(stock);
}

}  // namespace

}  // namespace sceneview
