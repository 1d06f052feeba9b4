// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>
#include <sceneview/scene/matrix4.h>
#include <sceneview/widget/picture_zoom.h>
#include <sceneview/widget/view_text.h>

#include <cmath>

namespace sceneview {

namespace {

// The factor is 2 to the power of steps / kZoomStepsPerDoubling. Whole doublings must be exact;
// the last line fixes a doubling at four steps, a single one being the fourth root of 2.
TEST(PictureZoom, FactorsAreWorkedFromTheCount) {
    EXPECT_EQ(PictureZoom::Factor(0), 1.0);
    EXPECT_EQ(PictureZoom::Factor(kZoomStepsPerDoubling), 2.0);
    EXPECT_EQ(PictureZoom::Factor(-kZoomStepsPerDoubling), 0.5);
    EXPECT_EQ(PictureZoom::Factor(3 * kZoomStepsPerDoubling), 8.0);
    EXPECT_DOUBLE_EQ(PictureZoom::Factor(1), std::pow(2.0, 0.25));
}

// Where a picture point lies before the zoom (b), and after it: scale * b + shift.
double Place(const PictureZoom& z, double b, bool alongX) {
    return PictureZoom::Factor(z.Steps()) * b + (alongX ? z.ShiftX() : z.ShiftY());
}

struct ZoomCase {
    double x, y;  // the point zoomed at
    // Negative steps zoom out.
    int steps;    // steps a notch
    int notches;
};

TEST(PictureZoom, NotchesInThenOutGiveTheStateBackExactly) {
    const ZoomCase cases[] = {
        {0.0, 0.0, 1, 5},         {0.3, -0.7, 1, 7},   {-0.99, 0.99, 1, 12},
        {0.123456789, 0.5, 2, 4}, {0.25, 0.25, -1, 6}, {1.0 / 3.0, -0.2, 1, 1},
    };
    for (const ZoomCase& c : cases) {
        PictureZoom z;
        // Start from a shifted picture: a zoom elsewhere first.
        z.ZoomAt(3, -0.4, 0.6);
        // The start values are compared with EXPECT_EQ, which leaves no room for rounding that
        // adds up from notch to notch.
        const int steps = z.Steps();
        const double shiftX = z.ShiftX();
        const double shiftY = z.ShiftY();
        // Each notch must really move: one swallowed at a limit would leave the way back longer
        // than the way in.
        for (int i = 0; i < c.notches; ++i) ASSERT_TRUE(z.ZoomAt(c.steps, c.x, c.y));
        EXPECT_NE(z.Steps(), steps);
        for (int i = 0; i < c.notches; ++i) ASSERT_TRUE(z.ZoomAt(-c.steps, c.x, c.y));
        EXPECT_EQ(z.Steps(), steps) << c.x << ", " << c.y;
        EXPECT_EQ(z.ShiftX(), shiftX) << c.x << ", " << c.y;
        EXPECT_EQ(z.ShiftY(), shiftY) << c.x << ", " << c.y;
    }
}

TEST(PictureZoom, ThePointZoomedAtKeepsItsPlace) {
    for (const ZoomCase& c :
         {ZoomCase{0.3, -0.7, 1, 9}, ZoomCase{-0.8, 0.1, -1, 5}, ZoomCase{0.5, 0.5, 3, 4}}) {
        PictureZoom z;
        z.ZoomAt(2, 0.9, -0.9);
        // The point of the unzoomed picture now under (x, y).
        const double bx = (c.x - z.ShiftX()) / PictureZoom::Factor(z.Steps());
        const double by = (c.y - z.ShiftY()) / PictureZoom::Factor(z.Steps());
        for (int i = 0; i < c.notches; ++i) {
            z.ZoomAt(c.steps, c.x, c.y);
            EXPECT_NEAR(Place(z, bx, true), c.x, 1e-12);
            EXPECT_NEAR(Place(z, by, false), c.y, 1e-12);
        }
    }
}

TEST(PictureZoom, StopsAtTheLimits) {
    PictureZoom z;
    // A request beyond the limit is cut to it and still returns true, since the zoom changed. The
    // next call has nothing left to change and returns false.
    EXPECT_TRUE(z.ZoomAt(1000, 0.5, 0.5));
    EXPECT_EQ(z.Steps(), kMaxZoomSteps);
    EXPECT_FALSE(z.ZoomAt(1, 0.5, 0.5)) << "nothing left to zoom in";
    EXPECT_TRUE(z.ZoomAt(-1000000, 0.5, 0.5));
    EXPECT_EQ(z.Steps(), kMinZoomSteps);
    // One step in is possible from the lower limit, so these two are refused because of the point
    // alone.
    EXPECT_FALSE(z.ZoomAt(1, std::nan(""), 0.0));
    EXPECT_FALSE(z.ZoomAt(1, 0.0, INFINITY));
    EXPECT_EQ(z.Steps(), kMinZoomSteps);
    // Reset keeps to the same limits and also clears the shift that zooming at (0.5, 0.5) left
    // behind.
    z.Reset(kMaxZoomSteps + 5);
    EXPECT_EQ(z.Steps(), kMaxZoomSteps);
    EXPECT_EQ(z.ShiftX(), 0.0);
    z.Reset(2);
    EXPECT_EQ(z.Steps(), 2);
}

TEST(PictureZoom, ScalesAndShiftsTheProjection) {
    Matrix4 fitted;
    for (int i = 0; i < Matrix4::kOrder; ++i) {
        // Sixteen different values, none of them 0, from 1/7 to 16/7, so a mixed-up row or column
        // shows in the sums.
        for (int j = 0; j < Matrix4::kOrder; ++j) fitted.At(i, j) = float(i * 4 + j + 1) / 7.0f;
    }
    PictureZoom z;
    const Matrix4 same = z.Apply(fitted);
    for (int k = 0; k < 16; ++k) EXPECT_EQ(same.m[k], fitted.m[k]) << "unzoomed: the same bits";

    // One doubling about (0.5, -0.25) gives shifts of 0.5 - 2 * 0.5 = -0.5 and -0.25 + 2 * 0.25 =
    // 0.25.
    z.ZoomAt(kZoomStepsPerDoubling, 0.5, -0.25);
    const Matrix4 zoomed = z.Apply(fitted);
    // Clip x and y of a point: twice the fitted ones, plus the shift times w.
    const float p[4] = {0.3f, -1.2f, 2.0f, 1.0f};
    auto row = [&](const Matrix4& m, int r) {
        double sum = 0.0;
        for (int j = 0; j < 4; ++j) sum += double(m.At(r, j)) * p[j];
        return sum;
    };
    // Here w is 33.1 / 7, about 4.73. As it is not 1, a shift added without multiplying by w would
    // fail the checks below.
    const double w = row(fitted, 3);
    EXPECT_NEAR(row(zoomed, 0) / w, 2.0 * row(fitted, 0) / w + z.ShiftX(), 1e-5);
    EXPECT_NEAR(row(zoomed, 1) / w, 2.0 * row(fitted, 1) / w + z.ShiftY(), 1e-5);
    EXPECT_NEAR(row(zoomed, 2), row(fitted, 2), 1e-6) << "depth is left alone";
    EXPECT_NEAR(row(zoomed, 3), w, 1e-6);
}

}  // namespace

}  // namespace sceneview
