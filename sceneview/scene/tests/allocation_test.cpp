// SPDX-License-Identifier: MIT

// The per-frame paths must not allocate: the allocations made around the code under test are
// counted by the program's counting operator new.

#include <gtest/gtest.h>
#include <sceneview/platform/draw/drawing_context.h>
#include <sceneview/platform/draw/gdi_objects.h>
#include <sceneview/platform/draw/testing/allocation_counter.h>
#include <sceneview/scene/depth_cue.h>
#include <sceneview/scene/hidden_lines.h>
#include <sceneview/scene/scene_view.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace sceneview {

namespace {

// Counts the allocations made while it lives.
class AllocationCount {
  public:
    AllocationCount() : start_(HeapAllocations()) {}
    int Made() const { return int(HeapAllocations() - start_); }

  private:
    std::uint64_t start_;
};

}  // namespace

namespace {

// The wave scene's placeholder and grid.
constexpr int kWidth = 375;
constexpr int kHeight = 317;
constexpr int kGridSide = 50;
constexpr float kGridStep = 2.0f / kGridSide;

// The wave scene's view, fitted and turned to its start.
void FitWaveView(SceneView& view) {
    view.SetViewport(0, 0, kWidth, kHeight);
    view.boxMin = Point4(-1, -1, -1);
    view.boxMax = Point4(1, 1, 1);
    view.FitToBox(45.0f, float(kWidth) / kHeight);
}

TEST(PerFrameAllocations, ProjectAndDragAllocateNothing) {
    SceneView view;
    FitWaveView(view);
    view.mouse.width = kWidth;
    view.mouse.height = kHeight;
    view.mouse.pixelsPerDegreeX = 2.0f;
    view.mouse.pixelsPerDegreeY = 2.0f;

    AllocationCount count;
    view.SetRotation(45.0f, 10.0f, 0.0f, 1);
    float sum = 0.0f;
    for (int row = 0; row < kGridSide; ++row) {
        for (int column = 0; column < kGridSide; ++column) {
            const Point4 vertex(column * kGridStep - 1.0f, row * kGridStep - 1.0f, 0.1f, 0.0f);
            sum += view.Project(vertex).x;
        }
    }
    MouseReading reading;
    reading.leftDown = 1;
    reading.cursorX = 10;
    reading.cursorY = 10;
    Point4 motion, angles;
    view.mouse.Advance(reading, &motion, &angles);
    reading.cursorX = 30;
    EXPECT_EQ(view.mouse.Advance(reading, &motion, &angles), 1);
    EXPECT_EQ(count.Made(), 0);
    EXPECT_GT(sum, 0.0f);
}

TEST(PerFrameAllocations, OverlayAllocatesNothingOnABitmap) {
    DrawingContext memory;
    ASSERT_EQ(memory.CreateCompatibleDC(nullptr), TRUE);
    Bitmap bitmap;
    ASSERT_EQ(bitmap.CreateCompatibleBitmap(&memory, kWidth, kHeight), TRUE);
    Bitmap* old = memory.SelectObject(&bitmap);
    SceneView view;
    FitWaveView(view);
    view.SetRotation(45.0f, 10.0f, 0.0f, 1);
    view.DrawBoundingBox(&memory, 1, 1);  // any first-use set-up of the drawing layer

    int made = 0;
    {
        AllocationCount count;
        view.DrawBoundingBox(&memory, 1, 1);
        made = count.Made();
    }
    EXPECT_EQ(made, 0);
    memory.SelectObject(old);
}

// Hidden lines and depth cueing on the wave's grid: the first frame sizes the depth buffer and
// the grid's stores, and later frames of that size allocate nothing.
TEST(PerFrameAllocations, HiddenLinesAllocateOnlyInTheFirstFrame) {
    DrawingContext memory;
    ASSERT_EQ(memory.CreateCompatibleDC(nullptr), TRUE);
    Bitmap bitmap;
    ASSERT_EQ(bitmap.CreateCompatibleBitmap(&memory, kWidth, kHeight), TRUE);
    Bitmap* old = memory.SelectObject(&bitmap);
    SceneView view;
    FitWaveView(view);
    view.SetRotation(45.0f, 10.0f, 0.0f, 1);
    std::vector<float> grid;
    for (int row = 0; row < kGridSide; ++row) {
        for (int column = 0; column < kGridSide; ++column) {
            const float x = column * kGridStep - 1.0f, y = row * kGridStep - 1.0f;
            grid.insert(grid.end(), {x, y, 0.5f * (std::sin(3.0f * x) + std::cos(3.0f * y))});
        }
    }
    HiddenLines hidden;
    const DepthCue cue = DepthCue::ForBox(view);
    const auto frame = [&] {
        hidden.Begin(view, kWidth, kHeight);
        hidden.AddGrid(grid.data(), 3, kGridSide, kGridSide);
        hidden.DrawGridLines(memory);
        hidden.DrawGridLines(memory, cue, PS_SOLID, 1, RGB(128, 128, 128));
        hidden.DrawLine(memory, Point4(-1, -1, 1), Point4(1, 1, -1));
    };
    frame();
    int made = 0;
    {
        AllocationCount count;
        frame();
        made = count.Made();
    }
    EXPECT_EQ(made, 0);
    memory.SelectObject(old);
}

}  // namespace

}  // namespace sceneview
