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

/// The drawing area in window pixels.
struct Viewport {
    /// Left edge; not used by the projection.
    float x;
    /// Top edge; not used by the projection.
    float y;
    /// Width in pixels.
    float width;
    /// Height in pixels.
    float height;
};

/// The view through which a program looks at its scene: projection, model-view rotation,
/// viewport, bounding box and the mouse controller that turns it.
///
/// **Which way is which.** Under the projection FitToBox (and so AttachWindow) builds, the eye
/// looks at the box from the negative z side: world +x points to the left of the picture, +y up,
/// and +z away from the eye, into the screen. Window pixels count right and down from the
/// top-left corner, as everywhere in the drawing layer. The mouse turns the model about the
/// world origin.
///
/// **Off screen or in a window.** Everything here works off screen, with SceneView::scene alone
/// (pkg-config `sceneview`): SetViewport, FitToBox, the transforms, Project, and DrawBoundingBox
/// into a memory context. Four calls need a window, because they measure its client area or
/// read the pointer over it through a context from Window::GetDC: AttachWindow, TrackMouse,
/// MouseRotator::Update and MouseRotator::ReadMouse. They live in the window half,
/// SceneView::scene_window (pkg-config `sceneview-window`, which brings in Qt Widgets and xcb);
/// a program linked without it finds them undefined. Off screen, call SetViewport and FitToBox
/// where AttachWindow would, and hand MouseRotator::Advance the pointer readings yourself.
class SCENEVIEW_SCENE_EXPORT SceneView {
  public:
    /// Projection matrix.
    Matrix4 projection;
    /// Rotation built by the most recent Rotate that changed anything.
    Matrix4 lastRotation;
    /// Model-view matrix.
    Matrix4 modelView;
    /// Drawing area in pixels.
    Viewport viewport;
    /// Minimum corner of the scene's bounding box.
    Point4 boxMin;
    /// Maximum corner of the scene's bounding box.
    Point4 boxMax;
    /// Cache of projection x modelView.
    Matrix4 combined;
    /// 1 when combined must be formed again before use. SetRotation and AttachWindow set it;
    /// Translate, Rotate, SetPerspective and FitToBox do not, so set it to 1 after them on a view
    /// that has projected since.
    int combinedDirty;
    /// The mouse rotation controller.
    MouseRotator mouse;

    /// Identity matrices, a 640 by 480 viewport, an empty box.
    SceneView();
    /// Destroys the controller; nothing else.
    virtual ~SceneView();

    /// Appends a translation in the model's own axes to modelView.
    void Translate(float x, float y, float z);
    /// Appends a turn by angle degrees about the axis (x, y, z) to modelView.
    void Rotate(float angle, float x, float y, float z);
    /// Sets the rotation about X, then Y, then Z (from the identity when reset is 1).
    void SetRotation(float angleX, float angleY, float angleZ, int reset);
    /// Turns the scene as a drag of `degreesRight` across and `degreesDown` down would
    /// (MouseRotator::Turn), for keys that turn it.
    void TurnBy(float degreesRight, float degreesDown);
    /// Turns the scene back to no rotation, as the right button does (MouseRotator::Reset).
    void ResetRotation();

    /// Carries a world point (w ignored) to window pixels; z and w are the clip z and w. Under
    /// the projection FitToBox builds, w is minus the depth: negative in front of the eye. Nothing
    /// is clipped; the drawing layer clips lines to the bitmap.
    Point4 Project(Point4 p);
    /// Projects `count` points into `out`, each exactly as Project would.
    void ProjectMany(const Point4* points, Point4* out, std::size_t count);
    /// Window pixels of `count` points given as x, y and z arrays: ToPixel of the x and y that
    /// Project gives each.
    void ProjectManyToPixels(const float* x, const float* y, const float* z, int* pixelX,
                             int* pixelY, std::size_t count);

    /// Sizes the viewport to dc's window and fits the projection to the box; 1 on success.
    ///
    /// Needs a window: `dc` comes from Window::GetDC or a paint context, and a memory context
    /// gives 0 with nothing changed. Stores the box, resets the mouse's angles and calls FitToBox
    /// with a vertical field of view of 45 degrees and the window's aspect, so the box is framed
    /// edge to edge; for a margin, fit again afterwards as FitToBox says. In the window half of
    /// the library (SceneView::scene_window).
    int AttachWindow(DrawingContext* dc, Point4 boxMin, Point4 boxMax);
    /// Stores the drawing area.
    void SetViewport(int x, int y, int width, int height);
    /// Builds a perspective projection; 0 (and nothing changed) for a zero aspect or depth range.
    int SetPerspective(float fovy, float aspect, float zNear, float zFar);
    /// Frames the bounding box in a perspective projection; the result of SetPerspective.
    ///
    /// `fovy` is the vertical field of view in degrees and `aspect` the picture's width over its
    /// height. The picture is centred on the box's x and y middle; z is not centred, so the box
    /// is expected to be centred on z = 0 (on the origin, if it is to turn in place).
    ///
    /// The fit leaves no margin. The eye goes where the larger of the box's x and y extents
    /// spans the picture's height exactly, at the depth of a face lying half the box's largest
    /// extent in front of z = 0: a cube's near face touches the top and bottom edges, and a cube
    /// that turns runs out of the picture. The width is measured against the vertical field of
    /// view too, so a picture wider than tall has room at the sides and a taller one cuts them
    /// off. A wider `fovy` gives no margin either: the eye simply moves closer.
    ///
    /// For a margin, set boxMin and boxMax to a larger box, fit, and set them back to the real
    /// box for DrawBoundingBox:
    /// - A box that stays still: the box scaled by s > 1 about its middle keeps it within 1 / s of
    ///   the picture's half-height and half-width (s = 1.2 leaves a sixth of each free).
    /// - A box that turns: the cube from (-R, -R, -R) to (R, R, R), R being the largest distance
    ///   of a box corner from the origin, keeps it within sqrt(f / (f + 2)) of both half-sizes
    ///   in every turn, where f = 1 / tan(fovy / 2): a quarter of each stays free at 45 degrees.
    ///
    /// In a picture taller than wide (aspect below 1), divide by the aspect as well: scale by
    /// s / aspect, or take R / aspect.
    ///
    /// Sets modelView to the identity and, like SetPerspective, leaves combinedDirty alone.
    int FitToBox(float fovy, float aspect);
    /// Cotangent of an angle in degrees; 0 where the sine is 0.
    float CotangentDeg(float degrees);

    /// Polls the mouse and rebuilds the rotation when the drag changed the angles.
    ///
    /// Needs a window, as MouseRotator::Update does: with a context that draws into none, nothing
    /// changes. In the window half of the library (SceneView::scene_window).
    void TrackMouse(DrawingContext* dc);

    /// Draws the box edges, and the axes and corner coordinates when their flag equals 1.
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

/// Distance at which the extent from b to a fills a field of view of fov degrees.
SCENEVIEW_SCENE_EXPORT double FitDistance(double fov, double a, double b);

/// The corner label "(x, y, z)" with one decimal each.
SCENEVIEW_SCENE_EXPORT std::string FormatCoordinates(float x, float y, float z);

}  // namespace sceneview
