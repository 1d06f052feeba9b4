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

// Positions said to come out at whole pixels do so up to single-precision rounding.
constexpr double kPixelTolerance = 1e-3;

struct ProjectCase {
    const char* name;
    Point4 point;
    double x, y;
    double positionTolerance;
};

// Names the case in failure messages.
void PrintTo(const ProjectCase& c, std::ostream* os) {
    *os << c.name;
}

// A fresh view: identity matrices over the 640 by 480 viewport.
const std::vector<ProjectCase> kFreshView{
    {"Origin", Point4(0.0f, 0.0f, 0.0f), 320.0, 240.0, 0.0},
    {"PlusOne", Point4(1.0f, 1.0f, 0.0f), 640.0, 480.0, 0.0},
    {"MinusOne", Point4(-1.0f, -1.0f, 0.0f), 0.0, 0.0, 0.0},
    {"WeightIgnored", Point4(1.0f, 1.0f, 0.0f, 0.0f), 640.0, 480.0, 0.0},
};

class ProjectFreshView : public testing::TestWithParam<ProjectCase> {};

TEST_P(ProjectFreshView, MapsDeviceSquareOntoViewport) {
    const ProjectCase& c = GetParam();
    SceneView v;
    const Point4 p = v.Project(c.point);
    EXPECT_EQ(p.x, float(c.x));
    EXPECT_EQ(p.y, float(c.y));
    EXPECT_EQ(p.z, 0.0f);
    EXPECT_EQ(p.w, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProjectFreshView, testing::ValuesIn(kFreshView),
                         [](const auto& info) { return std::string(info.param.name); });

// A view fitted to the box (-1, -1, -1) to (1, 1, 1) on a drawing area of the given size.
SceneView FittedUnitBox(int width, int height) {
    SceneView v;
    v.SetViewport(0, 0, width, height);
    v.boxMin = Point4(-1.0f, -1.0f, -1.0f);
    v.boxMax = Point4(1.0f, 1.0f, 1.0f);
    EXPECT_EQ(v.FitToBox(45.0f, float(double(width) / height)), 1);
    return v;
}

struct FittedCase {
    const char* name;
    int width, height;
    Point4 point;
    double x, y, positionTolerance;
    // Clip z and w; NaN where no figure is given.
    double clipZ, clipZTolerance;
    double clipW, clipWTolerance;
};

// Names the case in failure messages.
void PrintTo(const FittedCase& c, std::ostream* os) {
    *os << c.name;
}

constexpr double kNoFigure = std::numeric_limits<double>::quiet_NaN();

const std::vector<FittedCase> kFitted{
    {"SquareOrigin", 400, 400, Point4(0, 0, 0), 200, 200, kPixelTolerance, kNoFigure, 0, -3.414214,
     kUnit6},
    {"SquareNearTopLeft", 400, 400, Point4(1, 1, -1), 0, 0, kPixelTolerance, kNoFigure, 0,
     -2.414214, kUnit6},
    {"SquareNearBottomRight", 400, 400, Point4(-1, -1, -1), 400, 400, kPixelTolerance, kNoFigure, 0,
     -2.414214, kUnit6},
    {"SquareFarCorner", 400, 400, Point4(1, 1, 1), 90.62, 90.62, kUnit2, -42.2132, kUnit4,
     -4.414214, kUnit6},
    {"SquareFarCornerMirrored", 400, 400, Point4(-1, 1, 1), 309.38, 90.62, kUnit2, kNoFigure, 0,
     kNoFigure, 0},
    {"WideOrigin", 400, 300, Point4(0, 0, 0), 200, 150, kPixelTolerance, kNoFigure, 0, kNoFigure,
     0},
    {"WideNearTopLeft", 400, 300, Point4(1, 1, -1), 50, 0, kPixelTolerance, kNoFigure, 0, kNoFigure,
     0},
    {"WideNearBottomRight", 400, 300, Point4(-1, -1, -1), 350, 300, kPixelTolerance, kNoFigure, 0,
     kNoFigure, 0},
};

class ProjectFittedView : public testing::TestWithParam<FittedCase> {};

TEST_P(ProjectFittedView, SeesBoxFromNegativeZ) {
    const FittedCase& c = GetParam();
    SceneView v = FittedUnitBox(c.width, c.height);
    const Point4 p = v.Project(c.point);
    EXPECT_NEAR(p.x, c.x, c.positionTolerance);
    EXPECT_NEAR(p.y, c.y, c.positionTolerance);
    if (!std::isnan(c.clipZ)) {
        EXPECT_NEAR(p.z, c.clipZ, c.clipZTolerance);
    }
    if (!std::isnan(c.clipW)) {
        EXPECT_NEAR(p.w, c.clipW, c.clipWTolerance);
    }
    EXPECT_LT(p.w, 0.0f) << "every point of the fitted box lies in front of the eye";
}

INSTANTIATE_TEST_SUITE_P(Cases, ProjectFittedView, testing::ValuesIn(kFitted),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProjectCache, FormedOnceWhenStale) {
    SceneView v = FittedUnitBox(400, 400);
    ASSERT_EQ(v.combinedDirty, 1);
    v.Project(Point4(0, 0, 0));
    EXPECT_EQ(v.combinedDirty, 0);
    Matrix4 expected;
    expected.SetProduct(v.projection, v.modelView);
    ExpectSameMatrix(v.combined, expected);
}

TEST(ProjectCache, UsedAsItStandsUnlessFlagIsOne) {
    // Any flag other than 1 means the cache is trusted, even when it no longer matches.
    for (int flag : {0, 2}) {
        SceneView v;
        v.combined.At(0, 3) = 1.0f;  // moves every point half the viewport to the right
        v.combinedDirty = flag;
        const Point4 p = v.Project(Point4(0, 0, 0));
        EXPECT_EQ(p.x, 640.0f) << "flag " << flag;
        EXPECT_EQ(v.combinedDirty, flag);
    }
}

TEST(ProjectCache, SeesRotationAndViewportChanges) {
    SceneView v = FittedUnitBox(400, 400);
    const Point4 before = v.Project(Point4(1, 0, 0));
    v.SetRotation(0.0f, 90.0f, 0.0f, 1);
    const Point4 turned = v.Project(Point4(1, 0, 0));
    // A quarter turn about y carries x onto the axis of sight: it projects to the centre.
    EXPECT_NEAR(turned.x, 200.0, kPixelTolerance);
    EXPECT_GT(std::abs(turned.x - before.x), 1.0f);

    // The viewport is not part of the cache: a new size counts at once.
    v.SetViewport(0, 0, 800, 800);
    EXPECT_EQ(v.combinedDirty, 0);
    const Point4 larger = v.Project(Point4(1, 0, 0));
    EXPECT_NEAR(larger.x, 2.0 * turned.x, kPixelTolerance);
}

TEST(ProjectUnguarded, ZeroWeightGivesNonFiniteButDefinedValues) {
    SceneView v;
    v.projection.SetZero();  // every clip coordinate 0
    const Point4 p = v.Project(Point4(1, 1, 1));
    EXPECT_TRUE(std::isnan(p.x));
    EXPECT_TRUE(std::isnan(p.y));
}

}  // namespace

}  // namespace sceneview
