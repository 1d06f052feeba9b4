// SPDX-License-Identifier: MIT

// Fits a view to a box, projects a corner, and draws the box onto a small off-screen bitmap:
// prints what it saw, and fails when the installed library gives anything else.

#include <sceneview/platform/draw/drawing_context.h>
#include <sceneview/platform/draw/gdi_objects.h>
#include <sceneview/scene/scene_view.h>

#include <cstdio>
#include <cstdlib>

using namespace sceneview;

int main() {
    SceneView view;
    view.SetViewport(0, 0, 400, 400);
    view.boxMin = Point4(-1, -1, -1);
    view.boxMax = Point4(1, 1, 1);
    if (view.FitToBox(45.0f, 1.0f) != 1) return EXIT_FAILURE;
    const Point4 p = view.Project(Point4(1, 1, 1));
    std::printf("projected (1, 1, 1) to (%.2f, %.2f)\n", double(p.x), double(p.y));
    if (p.x < 90.5f || p.x > 90.7f || p.y < 90.5f || p.y > 90.7f) return EXIT_FAILURE;

    DrawingContext dc;
    dc.CreateCompatibleDC(nullptr);
    Bitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, 400, 400);
    Bitmap* old = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, 400, 400, RGB(0, 0, 0));
    view.DrawBoundingBox(&dc, 0, 0);
    const COLORREF corner = bitmap.Pixels().GetPixel(90, 90);
    dc.SelectObject(old);
    std::printf("pixel at the projected corner: %06X\n", unsigned(corner));
    return corner == RGB(255, 255, 255) ? EXIT_SUCCESS : EXIT_FAILURE;
}
