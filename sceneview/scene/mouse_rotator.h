// SPDX-License-Identifier: MIT

#pragma once

#include <sceneview/scene/point4.h>
#include <sceneview/scene_export.h>

#include <cstdint>

namespace sceneview {

class DrawingContext;

/// One poll of the pointer: the two buttons and the cursor in client pixels.
struct MouseReading {
    /// 1 while the left button is down.
    std::int32_t leftDown = 0;
    /// 1 when the left button was pressed since the previous query.
    std::int32_t leftPressed = 0;
    /// 1 while the right button is down.
    std::int32_t rightDown = 0;
    /// 1 when the right button was pressed since the previous query.
    std::int32_t rightPressed = 0;
    /// Cursor x in client pixels.
    std::int32_t cursorX = 0;
    /// Cursor y in client pixels.
    std::int32_t cursorY = 0;
    /// 0 when another top-level window lies over the scene's window at the cursor: the cursor
    /// then counts as outside, so a drag on that window turns nothing.
    std::int32_t overWindow = 1;
};

/// Turns left-button drags inside the scene's window into rotation angles; the right button
/// resets them. Polled once per frame, it handles no messages.
///
/// ReadMouse and Update read the real pointer over a window and live in the window half of the
/// library (SceneView::scene_window); Advance and the state work off screen, with
/// SceneView::scene alone.
class SCENEVIEW_SCENE_EXPORT MouseRotator {
  public:
    /// Cursor x at the start of the drag or its last rotating move; 0 when idle.
    std::int32_t lastX;
    /// Cursor y at the start of the drag or its last rotating move; 0 when idle.
    std::int32_t lastY;
    /// 1 while a left-button drag is under way.
    std::int32_t dragging;
    /// Rotation about X, degrees.
    float angleX;
    /// Rotation about Y, degrees.
    float angleY;
    /// Rotation about Z, degrees; only reset and reduced modulo 360 by the mouse.
    float angleZ;
    /// Client width of the scene's window, pixels.
    std::int32_t width;
    /// Client height of the scene's window, pixels.
    std::int32_t height;
    /// Pixels of horizontal drag per degree: width / 180.
    float pixelsPerDegreeX;
    /// Pixels of vertical drag per degree: height / 180.
    float pixelsPerDegreeY;

    /// Idle, no angles, no window yet.
    MouseRotator();
    /// Releases nothing.
    virtual ~MouseRotator();

    /// Reads the cursor (client pixels of dc's window) and both buttons; 0 and nothing written
    /// when dc is null, draws into no window, or the cursor cannot be read. Needs a window; in
    /// the window half of the library.
    int ReadMouse(std::int32_t* leftDown, std::int32_t* leftPressed, std::int32_t* rightDown,
                  std::int32_t* rightPressed, std::int32_t* cursorX, std::int32_t* cursorY,
                  DrawingContext* dc);
    /// Polls the pointer through dc and advances the drag; 1 when angles must be applied. Needs a
    /// window, as ReadMouse does; in the window half of the library.
    int Update(DrawingContext* dc, Point4* motion, Point4* angles);
    /// Advances the drag by one poll already read; 1 when angles must be applied. Works off
    /// screen: the readings may come from anywhere.
    int Advance(const MouseReading& reading, Point4* motion, Point4* angles);

    /// Sets the area drags are measured against, in pixels: width, height and the pixels per
    /// degree, so that a drag across the whole width or height turns 180 degrees. AttachWindow
    /// calls it with the window's client size; off screen, call it where AttachWindow would.
    void SetSize(std::int32_t width, std::int32_t height);
    /// Turns the angles exactly as a drag would that moves the cursor `acrossDegrees` worth of
    /// pixels to the right and `downDegrees` worth down: angleY grows with the first, angleX
    /// shrinks with the second, each reduced modulo 360. The drag's own state is left alone.
    void TurnBy(float acrossDegrees, float downDegrees);
    /// Turns as a drag would that makes `degreesRight` degrees across and `degreesDown` degrees
    /// down (negative: left, up), with the same arithmetic, so keys can turn the scene as drags
    /// do; the drag under way, if any, goes on from where it is. Writes the records as Advance
    /// does and returns 1: the angles must be applied.
    int Turn(float degreesRight, float degreesDown, Point4* motion, Point4* angles);
    /// Turns back to no rotation and ends any drag, as the right button does; returns 1.
    int Reset(Point4* motion, Point4* angles);
};

}  // namespace sceneview
