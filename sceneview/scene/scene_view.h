// SPDX-License-Identifier: MIT

#pragma once

#include <sceneview/scene/matrix4.h>
#include <sceneview/scene/mouse_rotator.h>
#include <sceneview/scene/point4.h>
#include <sceneview/scene/project_point.h>
#include <sceneview/scene_export.h>

#include <cstddef>
#include <string>

namespace sceneview {

class DrawingContext;

// The drawing area in window pixels.
struct Viewport {
    // Left edge; not used by the projection.
    float x;
    // Top edge; not used by the projection.
    float y;
    // Width in pixels.
    float width;
    // Height in pixels.
    float height;
};

// The view through which a program looks at its scene: projection, model-view rotation,
// viewport, bounding box and the mouse controller that turns it.
class SCENEVIEW_SCENE_EXPORT SceneView {
  public:
    // Projection matrix.
    Matrix4 projection;
    // Rotation built by the most recent Rotate that changed anything.
    Matrix4 lastRotation;
    // Model-view matrix.
    Matrix4 modelView;
    // Drawing area in pixels.
    Viewport viewport;
    // Minimum corner of the scene's bounding box.
    Point4 boxMin;
    // Maximum corner of the scene's bounding box.
    Point4 boxMax;
    // Cache of projection x modelView.
    Matrix4 combined;
    // 1 when combined must be formed again before use.
    int combinedDirty;
    // The mouse rotation controller.
    MouseRotator mouse;

    // Identity matrices, a 640 by 480 viewport, an empty box.
    SceneView();
    // Destroys the controller; nothing else.
    virtual ~SceneView();

    // Appends a translation in the model's own axes to modelView.
    void Translate(float x, float y, float z);
    // Appends a turn by angle degrees about the axis (x, y, z) to modelView.
    void Rotate(float angle, float x, float y, float z);
    // Sets the rotation about X, then Y, then Z (from the identity when reset is 1).
    void SetRotation(float angleX, float angleY, float angleZ, int reset);

    // Carries a world point (w ignored) to window pixels; z and w are the clip z and w.
    Point4 Project(Point4 p);
    // Projects `count` points into `out`, each exactly as Project would.
    void ProjectMany(const Point4* points, Point4* out, std::size_t count);
    // Window pixels of `count` points given as x, y and z arrays: ToPixel of the x and y that
    // Project gives each.
    void ProjectManyToPixels(const float* x, const float* y, const float* z, int* pixelX,
                             int* pixelY, std::size_t count);

    // Sizes the viewport to dc's window and fits the projection to the box; 1 on success.
    int AttachWindow(DrawingContext* dc, Point4 boxMin, Point4 boxMax);
    // Stores the drawing area.
    void SetViewport(int x, int y, int width, int height);
    // Builds a perspective projection; 0 (and nothing changed) for a zero aspect or depth range.
    int SetPerspective(float fovy, float aspect, float zNear, float zFar);
    // Frames the bounding box in a perspective projection; the result of SetPerspective.
    int FitToBox(float fovy, float aspect);
    // Cotangent of an angle in degrees; 0 where the sine is 0.
    float CotangentDeg(float degrees);

    // Polls the mouse and rebuilds the rotation when the drag changed the angles.
    void TrackMouse(DrawingContext* dc);

    // Draws the box edges, and the axes and corner coordinates when their flag equals 1.
    void DrawBoundingBox(DrawingContext* dc, int showAxes, int showCoordinates);

  private:
    // Forms combined from projection and modelView and marks it current.
    void FormCombined();
    // Appends a translation (x, y, z) to m: only column 3 changes.
    static void ApplyTranslation(Matrix4& m, float x, float y, float z);
};

inline void SceneView::ProjectMany(const Point4* points, Point4* out, std::size_t count) {
    if (combinedDirty == 1) {
        FormCombined();
    }
    ProjectPoints(combined, viewport.width, viewport.height, points, out, count);
}

inline void SceneView::ProjectManyToPixels(const float* x, const float* y, const float* z,
                                           int* pixelX, int* pixelY, std::size_t count) {
    if (combinedDirty == 1) {
        FormCombined();
    }
    ProjectToPixels(combined, viewport.width, viewport.height, x, y, z, pixelX, pixelY, count);
}

inline Point4 SceneView::Project(Point4 p) {
    if (combinedDirty == 1) {
        FormCombined();
    }
    return ProjectPoint(combined, viewport.width, viewport.height, p);
}

// Distance at which the extent from b to a fills a field of view of fov degrees.
SCENEVIEW_SCENE_EXPORT double FitDistance(double fov, double a, double b);

// The corner label "(x, y, z)" with one decimal each.
SCENEVIEW_SCENE_EXPORT std::string FormatCoordinates(float x, float y, float z);

}  // namespace sceneview
