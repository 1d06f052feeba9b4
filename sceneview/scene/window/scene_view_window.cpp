// SPDX-License-Identifier: MIT

// The part of the view that reaches a window: sizing to its client area and the mouse that
// turns it. Kept apart so that a program drawing off screen links no windowing layer.

#include <sceneview/platform/draw/drawing_context.h>
#include <sceneview/platform/window/window.h>
#include <sceneview/scene/scene_view.h>

namespace sceneview {

namespace {

// The vertical field of view a window's view is fitted with, degrees.
constexpr float kAttachFieldOfView = 45.0f;

}  // namespace

int SceneView::AttachWindow(DrawingContext* dc, Point4 boxMin, Point4 boxMax) {
    if (dc == nullptr) {
        return 0;
    }
    // Nothing here is meant to throw; should the platform do so, the view keeps what was set.
    try {
        // A context that draws into no window (a memory context) has nothing to measure.
        const Window* window = WindowFromDC(dc->outputHandle);
        if (window == nullptr) {
            return 0;
        }
        Rect client;
        window->GetClientRect(&client);
        if (IsRectEmpty(client)) {
            return 0;
        }
        const int width = client.right - client.left;
        const int height = client.bottom - client.top;

        combinedDirty = 1;
        SetViewport(0, 0, width, height);
        mouse.SetSize(width, height);
        mouse.dragging = 0;
        mouse.angleX = mouse.angleY = mouse.angleZ = 0.0f;
        this->boxMin = boxMin;
        this->boxMax = boxMax;
        // A box the projection cannot frame leaves the previous projection; the window is
        // attached all the same.
        FitToBox(kAttachFieldOfView, float(double(width) / height));
        return 1;
    } catch (...) {
        return 0;
    }
}

void SceneView::TrackMouse(DrawingContext* dc) {
    Point4 motion;
    Point4 angles;
    if (mouse.Update(dc, &motion, &angles) == 1) {
        SetRotation(angles.x, angles.y, angles.z, 1);
    }
}

}  // namespace sceneview
