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

// Checks how a view's modelView matrix is built: from the identity, Translate and Rotate each
// multiply on the right of what is there, and SetRotation appends turns about x, y and z in that
// order, starting afresh when its last argument is 1. Translate and Rotate leave combinedDirty as
// they find it, while SetRotation sets it to 1. The tests therefore clear the flag before a call
// whose effect on it matters, since a fresh view already has it at 1. Results are read straight
// from the matrices, or through Project where the direction of a turn is the point.
TEST(SceneViewConstruction, StartsUsable) {
    SceneView v;
    ExpectRowsNear(v.projection, kIdentityRows, 0.0);
    ExpectRowsNear(v.lastRotation, kIdentityRows, 0.0);
    ExpectRowsNear(v.modelView, kIdentityRows, 0.0);
    ExpectRowsNear(v.combined, kIdentityRows, 0.0);
    EXPECT_EQ(v.viewport.x, 0.0f);
    EXPECT_EQ(v.viewport.y, 0.0f);
    EXPECT_EQ(v.viewport.width, 640.0f);
    EXPECT_EQ(v.viewport.height, 480.0f);
    for (const Point4& corner : {v.boxMin, v.boxMax}) {
        EXPECT_EQ(corner.x, 0.0f);
        EXPECT_EQ(corner.y, 0.0f);
        EXPECT_EQ(corner.z, 0.0f);
        EXPECT_EQ(corner.w, 0.0f);
    }
    EXPECT_EQ(v.combinedDirty, 1);
}

TEST(SceneViewConstruction, MouseRotatorStartsIdle) {
    MouseRotator r;
    EXPECT_EQ(r.lastX, 0);
    EXPECT_EQ(r.lastY, 0);
    EXPECT_EQ(r.dragging, 0);
    EXPECT_EQ(r.angleX, 0.0f);
    EXPECT_EQ(r.angleY, 0.0f);
    EXPECT_EQ(r.angleZ, 0.0f);
    EXPECT_EQ(r.width, 0);
    EXPECT_EQ(r.height, 0);
}

// The default constructor leaves w at 0 and the three-argument one sets it to 1, so a box corner
// that was never assigned differs from the origin written as a point.
TEST(Point4Construction, WeightDependsOnConstructor) {
    const Point4 none;
    EXPECT_EQ(none.w, 0.0f);
    EXPECT_EQ(none.x, 0.0f);
    const Point4 three(1.0f, 2.0f, 3.0f);
    EXPECT_EQ(three.x, 1.0f);
    EXPECT_EQ(three.y, 2.0f);
    EXPECT_EQ(three.z, 3.0f);
    EXPECT_EQ(three.w, 1.0f);
    const Point4 four(1.0f, 2.0f, 3.0f, 4.0f);
    EXPECT_EQ(four.w, 4.0f);
}

// Elements 3, 7 and 11 of m are column 3, rows 0 to 2. After a quarter turn about z, the shift (1,
// 2, 3) arrives there as (-2, 1, 3); adding it in fixed axes would leave (1, 2, 3).
TEST(SceneViewTranslate, AddsToColumnThreeInModelAxes) {
    SceneView v;
    v.Translate(1.0f, 2.0f, 3.0f);
    ExpectRowsNear(v.modelView, Rows{{{1, 0, 0, 1}, {0, 1, 0, 2}, {0, 0, 1, 3}, {0, 0, 0, 1}}},
                   0.0);

    SceneView turned;
    turned.Rotate(90.0f, 0.0f, 0.0f, 1.0f);
    turned.combinedDirty = 0;
    turned.Translate(1.0f, 2.0f, 3.0f);
    // The translation is turned by the rotation already there.
    EXPECT_NEAR(turned.modelView.m[3], -2.0, kUnit6);
    EXPECT_NEAR(turned.modelView.m[7], 1.0, kUnit6);
    EXPECT_NEAR(turned.modelView.m[11], 3.0, kUnit6);
    EXPECT_EQ(turned.modelView.m[15], 1.0f);
    EXPECT_EQ(turned.combinedDirty, 0) << "Translate leaves the cache flag alone";
}

struct RotateCase {
    const char* name;
    float angle, x, y, z;
    Rows rows;
    double tolerance;
};

// Names the case in failure messages.
void PrintTo(const RotateCase& c, std::ostream* os) {
    *os << c.name;
}

// A quarter turn shows the single-precision pi and 1/180: its cosine is about -8.2e-8, not 0.
constexpr double kQuarterTurnCosine = -8.2e-8;
// An exact 0 would miss the expected cosine by about 82 times this tolerance, so the case pins the
// rounding as well as the turn.
constexpr double kCosineTolerance = 1e-9;
// The diagonal turn, with the axis given at two lengths.
constexpr Rows kThirtyAboutDiagonal{{{0.9106836, -0.2440169, 0.3333333, 0},
                                     {0.3333333, 0.9106836, -0.2440169, 0},
                                     {-0.2440169, 0.3333333, 0.9106836, 0},
                                     {0, 0, 0, 1}}};
// clang-format off
const std::vector<RotateCase> kRotateCases{
    {"QuarterTurnAboutZ", 90.0f, 0.0f, 0.0f, 1.0f,
     {{{kQuarterTurnCosine, -1, 0, 0}, {1, kQuarterTurnCosine, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}},
     kCosineTolerance},
    {"ThirtyAboutDiagonal", 30.0f, 1.0f, 1.0f, 1.0f, kThirtyAboutDiagonal, kUnit7},
    {"AxisIsNormalised", 30.0f, 2.0f, 2.0f, 2.0f, kThirtyAboutDiagonal, kUnit7},
};
// clang-format on

class SceneViewRotate : public testing::TestWithParam<RotateCase> {};

// The off-diagonal signs fix the sense of the turn. For 30 degrees about (1, 1, 1), each is (1 -
// cos) / 3 plus or minus sin / sqrt(3): 0.0446582 - 0.2886751 gives -0.2440169, and the sum gives
// 0.3333333.
TEST_P(SceneViewRotate, BuildsAxisAngleMatrix) {
    const RotateCase& c = GetParam();
    SceneView v;
    v.combinedDirty = 0;
    v.Rotate(c.angle, c.x, c.y, c.z);
    ExpectRowsNear(v.lastRotation, c.rows, c.tolerance);
    // From the identity, modelView x R is R itself.
    ExpectSameMatrix(v.modelView, v.lastRotation);
    EXPECT_EQ(v.combinedDirty, 0) << "Rotate leaves the cache flag alone";
}

INSTANTIATE_TEST_SUITE_P(Cases, SceneViewRotate, testing::ValuesIn(kRotateCases),
                         [](const auto& info) { return std::string(info.param.name); });

// This relies on a fresh view, whose flag of 1 makes Project form the product. Rotate does not
// raise the flag, so with it at 0 the identity still in the cache would put the point at (640,
// 240).
TEST(SceneViewRotateDirection, QuarterTurnAboutZCarriesXToY) {
    SceneView v;
    v.Rotate(90.0f, 0.0f, 0.0f, 1.0f);
    const Point4 p = v.Project(Point4(1.0f, 0.0f, 0.0f));
    // Identity projection on 640 by 480: (0, 1) lands at (320, 480).
    EXPECT_NEAR(p.x, 320.0, kUnit4);
    EXPECT_NEAR(p.y, 480.0, kUnit4);
}

// Column 2 is where the z axis ends up. In the opposite order Rz would leave z alone and Rx would
// then carry it to -y, so element (1, 2) would be -1 and element (0, 2) would be 0.
TEST(SceneViewRotateDirection, TurnsAppliedBeforeExistingOnes) {
    // modelView x R: the newest turn acts on the model point first.
    SceneView v;
    v.Rotate(90.0f, 0.0f, 0.0f, 1.0f);
    v.Rotate(90.0f, 1.0f, 0.0f, 0.0f);
    // Rz(90) x Rx(90) carries z to -y under Rx first, then to x under Rz.
    EXPECT_NEAR(v.modelView.At(0, 2), 1.0, kUnit6);
    EXPECT_NEAR(v.modelView.At(1, 2), 0.0, kUnit6);
    EXPECT_NEAR(v.modelView.At(2, 2), 0.0, kUnit6);
}

struct ShortAxisCase {
    const char* name;
    float x, y, z;
};

// Names the case in failure messages.
void PrintTo(const ShortAxisCase& c, std::ostream* os) {
    *os << c.name;
}

// An axis of length 0.0001 still counts as too short. A NaN length compares false with every
// number, so a guard has to be worded to refuse it too, or NaN would spread through both matrices.
const std::vector<ShortAxisCase> kShortAxes{
    {"Zero", 0.0f, 0.0f, 0.0f},
    {"AtTheLimit", 0.0001f, 0.0f, 0.0f},
    {"NotANumber", std::numeric_limits<float>::quiet_NaN(), 0.0f, 1.0f},
};

class SceneViewRotateShortAxis : public testing::TestWithParam<ShortAxisCase> {};

// The first turn moves both matrices away from the identity, so a refused turn that reset them
// would show. lastRotation must go on holding that 30 degree turn.
TEST_P(SceneViewRotateShortAxis, ChangesNothing) {
    const ShortAxisCase& c = GetParam();
    SceneView v;
    v.Rotate(30.0f, 1.0f, 1.0f, 1.0f);
    const Matrix4 modelView = v.modelView;
    const Matrix4 lastRotation = v.lastRotation;
    v.Rotate(45.0f, c.x, c.y, c.z);
    ExpectSameMatrix(v.modelView, modelView);
    ExpectSameMatrix(v.lastRotation, lastRotation);
}

INSTANTIATE_TEST_SUITE_P(Cases, SceneViewRotateShortAxis, testing::ValuesIn(kShortAxes),
                         [](const auto& info) { return std::string(info.param.name); });

// Twice the refused length is enough for a full quarter turn about x, whose element (1, 2) is -sin
// 90 = -1. The axis length decides only whether to turn, not how far.
TEST(SceneViewRotateShortAxisLimit, JustLongerAxisTurns) {
    SceneView v;
    v.Rotate(90.0f, 0.0002f, 0.0f, 0.0f);
    EXPECT_NEAR(v.modelView.At(1, 2), -1.0, kUnit6);
}

// The first call leaves a turned matrix, so the second has to discard it. Zero tolerance is fair
// because sin 0 and cos 0 are exact.
TEST(SceneViewSetRotation, ZeroAnglesGiveExactIdentity) {
    SceneView v;
    v.SetRotation(45.0f, 10.0f, 0.0f, 1.0f);
    v.SetRotation(0.0f, 0.0f, 0.0f, 1.0f);
    ExpectRowsNear(v.modelView, kIdentityRows, 0.0);
    EXPECT_EQ(v.mouse.angleX, 0.0f);
    EXPECT_EQ(v.mouse.angleY, 0.0f);
    EXPECT_EQ(v.mouse.angleZ, 0.0f);
}

TEST(SceneViewSetRotation, StartingRotationOfTheWaveScene) {
    SceneView v;
    v.SetRotation(45.0f, 10.0f, 0.0f, 1.0f);
    ExpectRowsNear(v.modelView,
                   Rows{{{0.9848077, 0, 0.1736482, 0},
                         {0.1227878, 0.7071068, -0.6963643, 0},
                         {-0.1227878, 0.7071068, 0.6963642, 0},
                         {0, 0, 0, 1}}},
                   kUnit7);
    // Each of the three turns overwrites lastRotation, so it ends as the z turn, here by 0
    // degrees, and not as the whole rotation.
    ExpectRowsNear(v.lastRotation, kIdentityRows, 0.0);
}

// Zero angles are used on purpose: the matrix stays the identity, yet the flag is still raised,
// whatever the reset value.
TEST(SceneViewSetRotation, AlwaysMarksCacheStale) {
    for (int reset : {0, 1, 2}) {
        SceneView v;
        v.combinedDirty = 0;
        v.SetRotation(0.0f, 0.0f, 0.0f, reset);
        EXPECT_EQ(v.combinedDirty, 1) << "reset " << reset;
    }
}

TEST(SceneViewSetRotation, OnlyResetOneStartsFromIdentity) {
    // Without the reset, the three turns are appended to what is there.
    SceneView expected;
    expected.SetRotation(45.0f, 10.0f, 0.0f, 1.0f);
    expected.Rotate(45.0f, 1.0f, 0.0f, 0.0f);
    expected.Rotate(10.0f, 0.0f, 1.0f, 0.0f);
    expected.Rotate(0.0f, 0.0f, 0.0f, 1.0f);
    for (int reset : {0, 2}) {
        SceneView v;
        v.SetRotation(45.0f, 10.0f, 0.0f, 1.0f);
        v.SetRotation(45.0f, 10.0f, 0.0f, reset);
        ExpectSameMatrix(v.modelView, expected.modelView);
    }
    // With reset 1, repeating the call gives the same matrix again instead of adding another 45
    // and 10 degrees.
    SceneView again;
    again.SetRotation(45.0f, 10.0f, 0.0f, 1.0f);
    const Matrix4 once = again.modelView;
    again.SetRotation(45.0f, 10.0f, 0.0f, 1.0f);
    ExpectSameMatrix(again.modelView, once);
}

// 400 degrees stays 400, not 40, and a negative angle keeps its sign.
TEST(SceneViewSetRotation, StoresAnglesUnreduced) {
    SceneView v;
    v.SetRotation(400.0f, -30.0f, 720.5f, 1);
    EXPECT_EQ(v.mouse.angleX, 400.0f);
    EXPECT_EQ(v.mouse.angleY, -30.0f);
    EXPECT_EQ(v.mouse.angleZ, 720.5f);
}

}  // namespace

}  // namespace sceneview
