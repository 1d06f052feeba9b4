// SPDX-License-Identifier: MIT

#include "wavegrid/wave_mesh.h"

#include <gtest/gtest.h>
#include <sceneview/platform/draw/drawing_context.h>
#include <sceneview/platform/draw/pixel.h>
#include <sceneview/platform/draw/recording_device.h>
#include <sceneview/scene/scene_view.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using namespace sceneview;

namespace wavegrid {
namespace {

// The grid with its state, as the dialog holds it.
class Grid : public ::testing::Test {
  protected:
    void SetUp() override { CreateGrid(vertices, columns, rows); }
    void TearDown() override { ReleaseVertices(vertices); }
    // Vertices lie row after row, so At(3, 7) on the 50-column grid is element 157. The index uses
    // the fixture's own column count and does not fit a grid computed with another one.
    const MeshVertex& At(int i, int j) const { return vertices[i * columns + j]; }

    MeshVertex* vertices = nullptr;
    int columns = 0;
    int rows = 0;
};

// The fixture starts both counts at 0, so the 50s prove that CreateGrid writes them through its
// arguments.
TEST_F(Grid, IsFiftyByFiftyAndZeroFilled) {
    EXPECT_EQ(columns, 50);
    EXPECT_EQ(rows, 50);
    for (int k = 0; k < rows * columns; ++k) {
        const MeshVertex& v = vertices[k];
        ASSERT_EQ(v.x, 0.0f);
        ASSERT_EQ(v.y, 0.0f);
        ASSERT_EQ(v.z, 0.0f);
        ASSERT_EQ(v.screenX, 0);
        ASSERT_EQ(v.screenY, 0);
    }
}

TEST_F(Grid, HeightsAtPhaseZero) {
    ComputeHeights(vertices, columns, rows, 0);
    struct Case {
        int i, j;
        float z;
    };
    // At phase 0 the height is half of cos(6i) + sin(6j), in degrees. (0, 15) gives (1 + 1) / 2 =
    // 1, (30, 0) gives (-1 + 0) / 2 = -0.5, and (15, 45) gives (0 - 1) / 2 = -0.5.
    const Case cases[] = {{0, 0, 0.5f}, {0, 15, 1.0f}, {30, 0, -0.5f}, {15, 45, -0.5f}};
    for (const Case& c : cases) {
        EXPECT_NEAR(At(c.i, c.j).z, c.z, 1e-6f) << "vertex (" << c.i << ", " << c.j << ")";
    }
}

TEST_F(Grid, PositionsRunFromMinusOneToJustBelowOne) {
    ComputeHeights(vertices, columns, rows, 0);
    EXPECT_EQ(At(0, 0).x, -1.0f);
    EXPECT_EQ(At(0, 0).y, -1.0f);
    // The index is divided by the count, not by the count less one, so the last vertex stops at 2
    // * 49 / 50 - 1 = 0.96 and never reaches 1.
    EXPECT_EQ(At(49, 49).x, 0.9599999785f);
    EXPECT_EQ(At(49, 49).y, 0.9599999785f);
    // x follows the column, y the row.
    EXPECT_FLOAT_EQ(At(3, 7).x, -0.72f);
    EXPECT_FLOAT_EQ(At(3, 7).y, -0.88f);
}

// Every height is exactly the per-vertex formula's value, at every phase of the cycle.
TEST_F(Grid, HeightsMatchThePerVertexFormulaBitForBit) {
    // 3 / 50 * 100 makes six degrees an index, narrowed to float before it is used.
    const float columnFactor = float((3.0 / columns) * 100.0);
    const float rowFactor = float((3.0 / rows) * 100.0);
    for (int phase : {0, 1, 59, 180, 358, 359}) {
        ComputeHeights(vertices, columns, rows, phase);
        for (int i = 0; i < rows; ++i) {
            for (int j = 0; j < columns; ++j) {
                const int a = (phase + i) % 360, b = (phase + j) % 360;
                // The widths matter because the comparison is exact: the angle and the sine are
                // worked out in double, the sine is narrowed to float, and the sum with the double
                // cosine is narrowed once more after halving. Another order of narrowing could
                // change the last bit.
                const float s = float(std::sin(double(b) * columnFactor * 0.017453292f));
                const float z = float((std::cos(double(a) * rowFactor * 0.017453292f) + s) * 0.5);
                ASSERT_EQ(At(i, j).z, z)
                    << "phase " << phase << " vertex (" << i << ", " << j << ")";
                ASSERT_EQ(At(i, j).x, float(2.0 * (double(j) / columns) - 1.0));
                ASSERT_EQ(At(i, j).y, float(2.0 * (double(i) / rows) - 1.0));
            }
        }
    }
}

// Phases outside the cycle, up to the int limits, count as their place in it.
TEST_F(Grid, AnyPhaseCountsAsItsPlaceInTheCycle) {
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    // The remainder takes the sign of the dividend, so a negative phase needs 360 added: -361 %
    // 360 is -1, which becomes 359. The int maximum lands on 127 and the minimum on -128 + 360 =
    // 232.
    const struct {
        int phase;
        int inCycle;
    } cases[] = {{360, 0},
                 {719, 359},
                 {-1, 359},
                 {-360, 0},
                 {-361, 359},
                 {kMax, kMax % 360},
                 {kMin, kMin % 360 + 360},
                 {kMax - 1, (kMax - 1) % 360}};
    for (const auto& c : cases) {
        ComputeHeights(vertices, columns, rows, c.inCycle);
        // Copied because the next ComputeHeights call writes into the same buffer.
        std::vector<MeshVertex> expected(vertices, vertices + std::ptrdiff_t(rows) * columns);
        ComputeHeights(vertices, columns, rows, c.phase);
        for (int k = 0; k < rows * columns; ++k) {
            ASSERT_EQ(vertices[k].z, expected[std::size_t(k)].z)
                << "phase " << c.phase << " vertex " << k;
        }
        // The int maximum has to give 128, so the phase must be reduced to the cycle before one is
        // added; adding first would overflow.
        EXPECT_EQ(NextPhase(c.phase), (c.inCycle + 1) % 360) << "phase " << c.phase;
    }
}

TEST_F(Grid, PhaseWrapsWithoutAJump) {
    EXPECT_EQ(NextPhase(0), 1);
    EXPECT_EQ(NextPhase(358), 359);
    EXPECT_EQ(NextPhase(359), 0);

    // 360 steps of 6 degrees are whole turns, so phase 359 is one frame before phase 0 and
    // the wave repeats every 60 frames.
    ComputeHeights(vertices, columns, rows, 359);
    std::vector<float> at359;
    for (int k = 0; k < rows * columns; ++k) at359.push_back(vertices[k].z);
    ComputeHeights(vertices, columns, rows, 59);
    // Phases 59 and 359 are 300 steps apart, which is 1800 degrees or five whole turns. The angles
    // handed to sine and cosine still differ, so the heights agree only up to rounding.
    for (int k = 0; k < rows * columns; ++k) ASSERT_NEAR(vertices[k].z, at359[k], 1e-5f);

    ComputeHeights(vertices, columns, rows, NextPhase(359));
    std::vector<float> at0;
    for (int k = 0; k < rows * columns; ++k) at0.push_back(vertices[k].z);
    ComputeHeights(vertices, columns, rows, 0);
    for (int k = 0; k < rows * columns; ++k) ASSERT_EQ(vertices[k].z, at0[k]);
    // The step from 359 to 0 is as small as any other step of the wave.
    double largest = 0;
    for (int k = 0; k < rows * columns; ++k)
        largest = std::max(largest, double(std::fabs(at0[k] - at359[k])));
    // A six-degree step changes a sine or cosine by at most 2 * sin(3 degrees), about 0.105, and
    // half the sum of two such changes is no larger. The lower bound rules out a wave that stands
    // still.
    EXPECT_LT(largest, 0.11);
    EXPECT_GT(largest, 0.0);
}

TEST_F(Grid, ReleaseTwiceAndRecreate) {
    ReleaseVertices(vertices);
    EXPECT_EQ(vertices, nullptr);
    // This release gets a null pointer and must leave it null.
    ReleaseVertices(vertices);
    EXPECT_EQ(vertices, nullptr);
    CreateGrid(vertices, columns, rows);
    ASSERT_NE(vertices, nullptr);
    // Creating again over a live buffer replaces it (the old one is freed: the sanitizer run
    // would report a leak otherwise).
    CreateGrid(vertices, columns, rows);
    ASSERT_NE(vertices, nullptr);
}

TEST_F(Grid, ProjectionTruncatesTowardZero) {
    SceneView view;  // identity matrices, 640 by 480 viewport
    ComputeHeights(vertices, columns, rows, 0);
    ProjectVertices(view, vertices, columns, rows);
    for (int k = 0; k < rows * columns; ++k) {
        const MeshVertex& v = vertices[k];
        const Point4 p = view.Project(Point4(v.x, v.y, v.z));
        // Truncation and rounding part here: column 1 has x = -0.96, which lands at 0.02 * 640 =
        // 12.8 and must give pixel 12, not 13.
        ASSERT_EQ(v.screenX, int(std::trunc(p.x)));
        ASSERT_EQ(v.screenY, int(std::trunc(p.y)));
    }
    // (-1, -1) lands on the origin exactly under the identity view.
    EXPECT_EQ(At(0, 0).screenX, 0);
    EXPECT_EQ(At(0, 0).screenY, 0);
}

TEST_F(Grid, EveryVertexGetsThePixelOfItsOwnProjection) {
    // The dialog's kind of view, where z counts; grids whose vertex counts end a batch of 64,
    // or a group of four, part way, as well as the full one.
    SceneView view;
    view.SetViewport(0, 0, 375, 317);
    view.boxMin = Point4(-1.0f, -1.0f, -1.0f);
    view.boxMax = Point4(1.0f, 1.0f, 1.0f);
    // The aspect ratio passed is that of the viewport set above, and the box is set first because
    // the fit depends on it.
    view.FitToBox(45.0f, 375.0f / 317.0f);
    view.SetRotation(45.0f, 10.0f, 0.0f, 1);
    struct Size {
        int columns, rows;
    };
    // 2500 vertices are 39 batches of 64 and 4 over, 21 are five groups of four and 1 over, 65 are
    // one batch and 1 over, and a single vertex fills neither. The smaller grids reuse the front
    // of the 50 x 50 buffer.
    for (const Size size : {Size{kMeshColumns, kMeshRows}, Size{7, 3}, Size{13, 5}, Size{1, 1}}) {
        ComputeHeights(vertices, size.columns, size.rows, 17);
        ProjectVertices(view, vertices, size.columns, size.rows);
        // Indexed by k, since At() would apply the fixture's 50 columns to the smaller grids.
        for (int k = 0; k < size.rows * size.columns; ++k) {
            const MeshVertex& v = vertices[k];
            const Point4 p = view.Project(Point4(v.x, v.y, v.z));
            ASSERT_EQ(v.screenX, ToPixel(p.x))
                << "vertex " << k << " of " << size.columns << "x" << size.rows;
            ASSERT_EQ(v.screenY, ToPixel(p.y))
                << "vertex " << k << " of " << size.columns << "x" << size.rows;
        }
    }
}

// The wireframe's exact move and line sequence, on a grid whose screen positions encode (i, j).
TEST_F(Grid, WireframeDrawsEveryEdgeOnceInOrder) {
    // Each vertex gets a point of its own, x from 0 to 49 and y from 100 to 149, so a recorded
    // point names its vertex and stays inside the 200 x 200 device.
    auto encode = [](int i, int j) { return Point{j, 100 + i}; };
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j) {
            vertices[i * columns + j].screenX = encode(i, j).x;
            vertices[i * columns + j].screenY = encode(i, j).y;
        }
    // Declared before the context, so the device is still there when the context is destroyed.
    RecordingDevice device(200, 200);
    DrawingContext dc;
    ASSERT_EQ(dc.Attach(CreateDeviceDC(&device)), TRUE);
    DrawWireframe(dc, vertices, columns, rows);

    struct Step {
        RecordedKind kind;
        Point to;
    };
    std::vector<Step> expected;
    auto move = [&](int i, int j) { expected.push_back({RecordedKind::MoveTo, encode(i, j)}); };
    auto line = [&](int i, int j) { expected.push_back({RecordedKind::LineTo, encode(i, j)}); };
    // Each cell draws its edge to the right and its edge to the next row, both from the same
    // corner. That leaves out the edges along the last row and the last column, which the two runs
    // below add.
    for (int i = 0; i < rows - 1; ++i)
        for (int j = 0; j < columns - 1; ++j) {
            move(i, j);
            line(i, j + 1);
            move(i, j);
            line(i + 1, j);
        }
    move(rows - 1, 0);
    // Starts at column 0, where the pen already stands, so the first line of the run has no
    // length. The last column's run begins the same way.
    for (int j = 0; j < columns; ++j) line(rows - 1, j);
    move(0, columns - 1);
    for (int i = 0; i < rows; ++i) line(i, columns - 1);

    // 49 * 49 cells with two moves each, plus one move for each closing run, make 4804. The lines
    // are 4802 from the cells and 50 from each run.
    EXPECT_EQ(device.Count(RecordedKind::MoveTo), 4804);
    EXPECT_EQ(device.Count(RecordedKind::LineTo), 4902);
    const auto& calls = device.Calls();
    ASSERT_EQ(calls.size(), expected.size());
    int zeroLength = 0;
    for (std::size_t k = 0; k < calls.size(); ++k) {
        ASSERT_EQ(calls[k].kind, expected[k].kind) << "call " << k;
        ASSERT_EQ(calls[k].to, expected[k].to) << "call " << k;
        if (calls[k].kind == RecordedKind::LineTo && calls[k].from == calls[k].to) ++zeroLength;
    }
    // Without these two, 4900 lines remain, which is 2 * 50 * 49: the number of edges in the grid.
    EXPECT_EQ(zeroLength, 2);
}

}  // namespace
}  // namespace wavegrid
