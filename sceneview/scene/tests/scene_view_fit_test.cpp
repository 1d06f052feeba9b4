// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>
#include <sceneview/scene/scene_view.h>
#include <sceneview/scene/tests/matrix_expect.h>

#include <cmath>
#include <limits>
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

}  // namespace

}  // namespace sceneview
