// The per-frame paths must not allocate: a counting global operator new for this test program,
// switched on only around the code under test.

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "platform/draw/drawing_context.h"
#include "platform/draw/gdi_objects.h"
#include "scene/scene_view.h"

namespace {

bool counting = false;
int allocations = 0;

// Counts the allocations made while it lives.
class AllocationCount {
  public:
    AllocationCount() {
        allocations = 0;
        counting = true;
    }
    ~AllocationCount() { counting = false; }
    int Made() const { return allocations; }
};

}  // namespace

void* operator new(std::size_t size) {
    if (counting) {
        ++allocations;
    }
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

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

}  // namespace
