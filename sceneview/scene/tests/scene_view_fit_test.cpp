// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>
#include <sceneview/scene/scene_view.h>
#include <sceneview/scene/tests/matrix_expect.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

namespace sceneview {

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

struct CotangentCase {
    const char* name;
    float degrees;
    double expected, tolerance;
};

// Names the case in failure messages.
void PrintTo(const CotangentCase& c, std::ostream* os) {
    *os << c.name;
}

const std::vector<CotangentCase> kCotangents{
    {"Zero", 0.0f, 0.0, 0.0},
    {"EighthTurn", 22.5f, 2.4142134, kUnit7},
    {"QuarterOfHalfTurn", 45.0f, 0.9999999, kUnit7},
    {"NotANumber", kNaN, 0.0, 0.0},
};

class CotangentDeg : public testing::TestWithParam<CotangentCase> {};

TEST_P(CotangentDeg, UsesSinglePrecisionConstants) {
    const CotangentCase& c = GetParam();
    SceneView v;
    EXPECT_NEAR(v.CotangentDeg(c.degrees), c.expected, c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(Cases, CotangentDeg, testing::ValuesIn(kCotangents),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CotangentDegRounding, FortyFiveDegreesFallsJustShortOfOne) {
    SceneView v;
    EXPECT_LT(v.CotangentDeg(45.0f), 1.0f);
}

struct FitDistanceCase {
    const char* name;
    double fov, a, b, expected;
};

// Names the case in failure messages.
void PrintTo(const FitDistanceCase& c, std::ostream* os) {
    *os << c.name;
}

const std::vector<FitDistanceCase> kFitDistances{
    {"UnitExtent", 45.0, 1.0, -1.0, 2.4142135},
    {"DoubleExtent", 45.0, 2.0, -2.0, 4.8284270},
    {"EmptyExtent", 45.0, 3.0, 3.0, 0.0},
};

class FitDistanceTest : public testing::TestWithParam<FitDistanceCase> {};

TEST_P(FitDistanceTest, ExtentFillsFieldOfView) {
    const FitDistanceCase& c = GetParam();
    EXPECT_NEAR(FitDistance(c.fov, c.a, c.b), c.expected, kUnit7);
}

INSTANTIATE_TEST_SUITE_P(Cases, FitDistanceTest, testing::ValuesIn(kFitDistances),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SetViewport, StoresAllFourAsFloats) {
    SceneView v;
    v.SetViewport(3, 4, 400, 300);
    EXPECT_EQ(v.viewport.x, 3.0f);
    EXPECT_EQ(v.viewport.y, 4.0f);
    EXPECT_EQ(v.viewport.width, 400.0f);
    EXPECT_EQ(v.viewport.height, 300.0f);
    EXPECT_EQ(v.combinedDirty, 1);
}

struct PerspectiveCase {
    const char* name;
    float fovy, aspect, zNear, zFar;
    int result;
    Rows rows;  // unused when rejected
};

// Names the case in failure messages.
void PrintTo(const PerspectiveCase& c, std::ostream* os) {
    *os << c.name;
}

// clang-format off
const std::vector<PerspectiveCase> kPerspectives{
    {"Accepted", 45.0f, 1.0f, 1.0f, 10.0f, 1,
     {{{2.414213, 0, 0, 0}, {0, 2.414213, 0, 0}, {0, 0, -1.222222, -2.222222}, {0, 0, -1, 0}}}},
    {"ZeroFieldOfView", 0.0f, 1.0f, 1.0f, 10.0f, 1,
     {{{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, -1.222222, -2.222222}, {0, 0, -1, 0}}}},
    {"ZeroAspect", 45.0f, 0.0f, 1.0f, 10.0f, 0, {}},
    {"EmptyDepthRange", 45.0f, 1.0f, 2.0f, 2.0f, 0, {}},
    {"AspectNotANumber", 45.0f, kNaN, 1.0f, 10.0f, 0, {}},
    {"DepthNotANumber", 45.0f, 1.0f, 1.0f, kNaN, 0, {}},
};
// clang-format on

class SetPerspective : public testing::TestWithParam<PerspectiveCase> {};

TEST_P(SetPerspective, BuildsOrRefuses) {
    const PerspectiveCase& c = GetParam();
    SceneView v;
    v.SetRotation(30.0f, 0.0f, 0.0f, 1);
    v.projection.At(0, 3) = 5.0f;  // a projection a refusal must leave alone
    const Matrix4 before = v.projection;
    const Matrix4 modelView = v.modelView;
    v.combinedDirty = 0;

    EXPECT_EQ(v.SetPerspective(c.fovy, c.aspect, c.zNear, c.zFar), c.result);
    if (c.result == 1) {
        ExpectRowsNear(v.projection, c.rows, kUnit6);
    } else {
        ExpectSameMatrix(v.projection, before);
    }
    ExpectSameMatrix(v.modelView, modelView);
    EXPECT_EQ(v.combinedDirty, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, SetPerspective, testing::ValuesIn(kPerspectives),
                         [](const auto& info) { return std::string(info.param.name); });

// The near distance a fitted projection was built with, recovered from its depth terms:
// A = (near + far) / (near - far) and far = -element (3, 3).
double NearOf(const Matrix4& p) {
    const double a = p.At(2, 2);
    const double far = -p.At(3, 3);
    return far * (a + 1.0) / (a - 1.0);
}

struct FitCase {
    const char* name;
    Point4 boxMin, boxMax;
    float aspect;
    double nearDistance, farDistance;
    double element00, element00Tolerance;
    // Ends of rows 0 and 1: the box centre moved onto the axis of sight.
    double element03, element13;
    // End of row 2; NaN where no figure is given.
    double element23;
};

// Names the case in failure messages.
void PrintTo(const FitCase& c, std::ostream* os) {
    *os << c.name;
}

constexpr double kNo = std::numeric_limits<double>::quiet_NaN();

const std::vector<FitCase> kFits{
    {"UnitBox", Point4(-1, -1, -1), Point4(1, 1, 1), 1.0f, 2.414213, 3.414213, 2.414213, kUnit6, 0,
     0, -36.38477},
    {"UnitBoxWide", Point4(-1, -1, -1), Point4(1, 1, 1), float(400.0 / 300.0), 2.414213, 3.414213,
     1.81066, kUnit5, 0, 0, -36.38477},
    {"DoubleBox", Point4(-2, -2, -2), Point4(2, 2, 2), 1.0f, 4.828427, 6.828427, 2.414213, kUnit6,
     0, 0, -72.76955},
    {"DepthDominates", Point4(-1, -1, -4), Point4(1, 1, 4), 1.0f, 2.414213, 6.414214, 2.414213,
     kUnit6, 0, 0, kNo},
    {"OffCentre", Point4(0, 0, 0), Point4(2, 2, 2), 1.0f, 2.414213, 3.414213, 2.414213, kUnit6,
     -2.414213, -2.414213, kNo},
};

class FitToBox : public testing::TestWithParam<FitCase> {};

TEST_P(FitToBox, FramesBoxFromNegativeZ) {
    const FitCase& c = GetParam();
    SceneView v;
    v.SetRotation(20.0f, 30.0f, 40.0f, 1);
    v.combinedDirty = 0;
    v.boxMin = c.boxMin;
    v.boxMax = c.boxMax;
    ASSERT_EQ(v.FitToBox(45.0f, c.aspect), 1);

    const Matrix4& p = v.projection;
    // Only the perspective terms and the translation column are set.
    const Rows shape{{{kNo, 0, 0, kNo}, {0, kNo, 0, kNo}, {0, 0, kNo, kNo}, {0, 0, -1, kNo}}};
    for (int i = 0; i < Matrix4::kOrder; ++i) {
        for (int j = 0; j < Matrix4::kOrder; ++j) {
            if (!std::isnan(shape[i][j])) {
                EXPECT_EQ(p.At(i, j), float(shape[i][j])) << "row " << i << ", column " << j;
            }
        }
    }
    EXPECT_NEAR(p.At(0, 0), c.element00, c.element00Tolerance);
    EXPECT_NEAR(p.At(1, 1), 2.414213, kUnit6);
    EXPECT_NEAR(p.At(0, 3), c.element03, kUnit6);
    EXPECT_NEAR(p.At(1, 3), c.element13, kUnit6);
    EXPECT_NEAR(-p.At(3, 3), c.farDistance, kUnit6);
    EXPECT_NEAR(NearOf(p), c.nearDistance, kUnit6);
    if (!std::isnan(c.element23)) {
        EXPECT_NEAR(p.At(2, 3), c.element23, kUnit5);
    }
    ExpectRowsNear(v.modelView, kIdentityRows, 0.0);
    EXPECT_EQ(v.combinedDirty, 0) << "fitting leaves the cache flag to its callers";
}

INSTANTIATE_TEST_SUITE_P(Cases, FitToBox, testing::ValuesIn(kFits),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FitToBoxDepth, UnitBoxDepthTerm) {
    SceneView v;
    v.boxMin = Point4(-1, -1, -1);
    v.boxMax = Point4(1, 1, 1);
    ASSERT_EQ(v.FitToBox(45.0f, 1.0f), 1);
    EXPECT_NEAR(v.projection.At(2, 2), -5.828427, kUnit6);
}

TEST(FitToBoxRefused, SinglePointBoxKeepsProjection) {
    for (bool fittedBefore : {false, true}) {
        SceneView v;
        if (fittedBefore) {
            v.boxMin = Point4(-1, -1, -1);
            v.boxMax = Point4(1, 1, 1);
            ASSERT_EQ(v.FitToBox(45.0f, 1.0f), 1);
        }
        const Matrix4 before = v.projection;
        v.SetRotation(20.0f, 30.0f, 40.0f, 1);
        v.boxMin = Point4(0.5f, 0.5f, 0.5f);
        v.boxMax = Point4(0.5f, 0.5f, 0.5f);
        EXPECT_EQ(v.FitToBox(45.0f, 1.0f), 0);
        ExpectSameMatrix(v.projection, before);
        ExpectRowsNear(v.modelView, kIdentityRows, 0.0);
    }
}

TEST(FitToBoxRefused, ZeroAspectKeepsProjection) {
    SceneView v;
    v.boxMin = Point4(-1, -1, -1);
    v.boxMax = Point4(1, 1, 1);
    EXPECT_EQ(v.FitToBox(45.0f, 0.0f), 0);
    ExpectRowsNear(v.projection, kIdentityRows, 0.0);
}

// What scene_view.h promises of a fitted view: the box framed edge to edge, the axes' directions
// on screen, and the margins that a larger fitted box leaves.

// How far a projected point lies from the picture's centre, in each direction as a fraction of
// half the picture's width or height: 1 is the edge.
struct Reach {
    double x = 0.0, y = 0.0;
};

constexpr double kBehindTheEye = std::numeric_limits<double>::infinity();

// The farthest reach of the eight corners of the box from lo to hi. A corner behind the eye (w
// not negative) would project mirrored, anywhere: it counts as out of the picture, infinitely far.
Reach CornerReach(SceneView& v, Point4 lo, Point4 hi) {
    const double halfWidth = v.viewport.width * 0.5, halfHeight = v.viewport.height * 0.5;
    Reach reach;
    for (int corner = 0; corner < 8; ++corner) {
        const Point4 p =
            v.Project(Point4((corner & 1) != 0 ? hi.x : lo.x, (corner & 2) != 0 ? hi.y : lo.y,
                             (corner & 4) != 0 ? hi.z : lo.z));
        if (!(p.w < 0.0f)) return Reach{kBehindTheEye, kBehindTheEye};
        reach.x = std::max(reach.x, std::abs(p.x - halfWidth) / halfWidth);
        reach.y = std::max(reach.y, std::abs(p.y - halfHeight) / halfHeight);
    }
    return reach;
}

struct FramingCase {
    const char* name;
    Point4 boxMin, boxMax;  // centred on z = 0, as FitToBox expects
    float fovy;
    int width, height;
};

// Names the case in failure messages.
void PrintTo(const FramingCase& c, std::ostream* os) {
    *os << c.name;
}

// Cubes in pictures at least as wide as tall.
const std::vector<FramingCase> kCubes{
    {"Cube", Point4(-1, -1, -1), Point4(1, 1, 1), 45.0f, 400, 400},
    {"CubeNarrowView", Point4(-1, -1, -1), Point4(1, 1, 1), 30.0f, 400, 400},
    {"CubeWideView", Point4(-1, -1, -1), Point4(1, 1, 1), 90.0f, 400, 400},
    {"CubeWidePicture", Point4(-2, -2, -2), Point4(2, 2, 2), 45.0f, 640, 480},
    {"CubeOffCentre", Point4(2, -1, -2), Point4(6, 3, 2), 45.0f, 400, 300},
};

// Other shapes, and a picture taller than wide.
const std::vector<FramingCase> kBoxes{
    {"FlatBox", Point4(-3, -1, -0.5f), Point4(3, 1, 0.5f), 45.0f, 640, 480},
    {"DeepBox", Point4(-1, -1, -4), Point4(1, 1, 4), 60.0f, 500, 400},
    {"TallBoxTallPicture", Point4(-1, -2, -1), Point4(1, 2, 1), 45.0f, 300, 400},
    {"CubeTallPicture", Point4(-1, -1, -1), Point4(1, 1, 1), 45.0f, 300, 400},
};

// A view on the case's picture, fitted to the box from lo to hi.
SceneView FittedView(const FramingCase& c, Point4 lo, Point4 hi) {
    SceneView v;
    v.SetViewport(0, 0, c.width, c.height);
    v.boxMin = lo;
    v.boxMax = hi;
    EXPECT_EQ(v.FitToBox(c.fovy, float(double(c.width) / c.height)), 1);
    return v;
}

double Aspect(const FramingCase& c) {
    return double(c.width) / c.height;
}

// The fitted view's cotangent of half the field of view.
double HalfViewCotangent(const FramingCase& c) {
    return 1.0 / std::tan(c.fovy * std::numbers::pi / 360.0);
}

// Turns tried on a box: every 15 degrees about X and Y, with a few turns about Z.
template <class Check>
void ForEachTurn(SceneView& v, Check check) {
    constexpr int kStep = 15;
    for (int ax = 0; ax < 360; ax += kStep) {
        for (int ay = 0; ay < 360; ay += kStep) {
            for (int az : {0, 20, 45}) {
                v.SetRotation(float(ax), float(ay), float(az), 1);
                check(ax, ay, az);
            }
        }
    }
}

// Tolerance on a reach: the fit and the projection round in single precision.
constexpr double kReachTolerance = 1e-5;
// Tolerance on a position said to be a whole pixel.
constexpr double kPixelTolerance = 1e-3;

class FitToBoxCube : public testing::TestWithParam<FramingCase> {};

TEST_P(FitToBoxCube, TouchesTopAndBottomWhateverTheFieldOfView) {
    const FramingCase& c = GetParam();
    SceneView v = FittedView(c, c.boxMin, c.boxMax);
    const Reach reach = CornerReach(v, c.boxMin, c.boxMax);
    EXPECT_NEAR(reach.y, 1.0, kReachTolerance);
    EXPECT_NEAR(reach.x, 1.0 / Aspect(c), kReachTolerance);
}

TEST_P(FitToBoxCube, RunsOutWhenTurned) {
    const FramingCase& c = GetParam();
    SceneView v = FittedView(c, c.boxMin, c.boxMax);
    double farthest = 0.0;
    ForEachTurn(v, [&](int, int, int) {
        const Reach reach = CornerReach(v, c.boxMin, c.boxMax);
        farthest = std::max({farthest, reach.x, reach.y});
    });
    EXPECT_GT(farthest, 1.0);
}

INSTANTIATE_TEST_SUITE_P(Cubes, FitToBoxCube, testing::ValuesIn(kCubes),
                         [](const auto& info) { return std::string(info.param.name); });

class FitToBoxFraming : public testing::TestWithParam<FramingCase> {};

TEST_P(FitToBoxFraming, AxesPointLeftUpAndAway) {
    const FramingCase& c = GetParam();
    SceneView v = FittedView(c, c.boxMin, c.boxMax);
    const float cx = (c.boxMin.x + c.boxMax.x) / 2, cy = (c.boxMin.y + c.boxMax.y) / 2;
    const Point4 centre = v.Project(Point4(cx, cy, 0));
    EXPECT_NEAR(centre.x, c.width / 2.0, kPixelTolerance) << "the box's x centre is the middle";
    EXPECT_NEAR(centre.y, c.height / 2.0, kPixelTolerance) << "the box's y centre is the middle";
    EXPECT_LT(v.Project(Point4(cx + 1, cy, 0)).x, centre.x) << "+x points left";
    EXPECT_LT(v.Project(Point4(cx, cy + 1, 0)).y, centre.y) << "+y points up";
    // Further along +z is further from the eye: w is minus the depth, and a sideways step looks
    // smaller there.
    const Point4 nearer = v.Project(Point4(cx + 1, cy, -0.5f));
    const Point4 farther = v.Project(Point4(cx + 1, cy, 0.5f));
    EXPECT_LT(centre.w, 0.0f);
    EXPECT_LT(farther.w, centre.w);
    EXPECT_LT(std::abs(farther.x - centre.x), std::abs(nearer.x - centre.x));
}

// A still box fitted scaled by s about its centre (and by 1 / aspect more in a picture taller
// than wide) keeps within 1 / s of the half-size in both directions.
TEST_P(FitToBoxFraming, ScaledFitLeavesMarginForStillBox) {
    const FramingCase& c = GetParam();
    for (double s : {1.2, 1.5, 2.0}) {
        const double scale = Aspect(c) < 1.0 ? s / Aspect(c) : s;
        Point4 lo = c.boxMin, hi = c.boxMax;
        for (float Point4::*axis : {&Point4::x, &Point4::y, &Point4::z}) {
            const double centre = (double(lo.*axis) + hi.*axis) / 2,
                         half = (hi.*axis - lo.*axis) / 2;
            lo.*axis = float(centre - half * scale);
            hi.*axis = float(centre + half * scale);
        }
        SceneView v = FittedView(c, lo, hi);
        const Reach reach = CornerReach(v, c.boxMin, c.boxMax);
        EXPECT_LE(reach.x, 1.0 / s + kReachTolerance) << "s = " << s;
        EXPECT_LE(reach.y, 1.0 / s + kReachTolerance) << "s = " << s;
    }
}

// A box that turns about the origin stays within its sphere there, of radius R; the fitted cube
// from -R to R (R / aspect in a picture taller than wide) keeps that sphere within
// sqrt(f / (f + 2)) of the half-size, f the cotangent of half the field of view.
TEST_P(FitToBoxFraming, SphereCubeFitLeavesMarginForTurningBox) {
    const FramingCase& c = GetParam();
    double radius = 0.0;
    for (double x : {c.boxMin.x, c.boxMax.x})
        for (double y : {c.boxMin.y, c.boxMax.y})
            for (double z : {c.boxMin.z, c.boxMax.z})
                radius = std::max(radius, std::sqrt(x * x + y * y + z * z));
    const float r = float(Aspect(c) < 1.0 ? radius / Aspect(c) : radius);
    SceneView v = FittedView(c, Point4(-r, -r, -r), Point4(r, r, r));
    const double f = HalfViewCotangent(c);
    const double bound = std::sqrt(f / (f + 2.0));
    double farthest = 0.0;
    ForEachTurn(v, [&](int ax, int ay, int az) {
        const Reach reach = CornerReach(v, c.boxMin, c.boxMax);
        EXPECT_LE(reach.x, bound + kReachTolerance) << "turned " << ax << ", " << ay << ", " << az;
        EXPECT_LE(reach.y, bound + kReachTolerance) << "turned " << ax << ", " << ay << ", " << az;
        farthest = std::max({farthest, reach.x, reach.y});
    });
    // The margin is no wider than said by more than the corners' distance from the tangent cone.
    EXPECT_GT(farthest, 0.8 * bound);
}

INSTANTIATE_TEST_SUITE_P(Cubes, FitToBoxFraming, testing::ValuesIn(kCubes),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Boxes, FitToBoxFraming, testing::ValuesIn(kBoxes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace sceneview
