// SPDX-License-Identifier: MIT

#include <sceneview/platform/draw/win_types.h>
#include <sceneview/scene/angles.h>
#include <sceneview/scene/mouse_rotator.h>

namespace sceneview {

namespace {

// The angles as the record the caller applies: (angleX, angleY, angleZ, 0).
Point4 AnglesOf(const MouseRotator& r) {
    return Point4(r.angleX, r.angleY, r.angleZ, 0.0f);
}

// Writes a result record when the caller asked for it.
void Store(Point4* record, const Point4& value) {
    if (record != nullptr) {
        *record = value;
    }
}

}  // namespace

MouseRotator::MouseRotator()
    : lastX(0),
      lastY(0),
      dragging(0),
      angleX(0.0f),
      angleY(0.0f),
      angleZ(0.0f),
      width(0),
      height(0),
      // Nothing reads the scales before a window is attached; zero keeps them defined.
      pixelsPerDegreeX(0.0f),
      pixelsPerDegreeY(0.0f) {}

MouseRotator::~MouseRotator() = default;

int MouseRotator::Advance(const MouseReading& reading, Point4* motion, Point4* angles) {
    // Outside the window nothing changes, so leaving it neither ends nor advances a drag.
    const Rect window{0, 0, width, height};
    if (reading.overWindow == 0 || !PtInRect(window, Point{reading.cursorX, reading.cursorY})) {
        return 0;
    }
    if (reading.rightDown == 1) {
        return Reset(motion, angles);
    }
    if (reading.leftDown == 0) {
        dragging = 0;
        lastX = lastY = 0;
        Store(motion, Point4());
        Store(angles, AnglesOf(*this));
        return 0;
    }
    if (dragging == 0) {
        // The first poll with the button down only records where the drag starts.
        dragging = 1;
        lastX = reading.cursorX;
        lastY = reading.cursorY;
        Store(motion, Point4());
        Store(angles, AnglesOf(*this));
        return 0;
    }
    if (reading.cursorX == lastX && reading.cursorY == lastY) {
        return 0;
    }
    // Both positions lie inside the window, so the differences cannot overflow.
    const std::int32_t dx = reading.cursorX - lastX;
    const std::int32_t dy = reading.cursorY - lastY;
    Turn(float(dx / double(pixelsPerDegreeX)), float(dy / double(pixelsPerDegreeY)), motion,
         angles);
    lastX = reading.cursorX;
    lastY = reading.cursorY;
    return 1;
}

void MouseRotator::SetSize(std::int32_t width, std::int32_t height) {
    this->width = width;
    this->height = height;
    pixelsPerDegreeX = float(width * double(kOneOver180));
    pixelsPerDegreeY = float(height * double(kOneOver180));
}

void MouseRotator::TurnBy(float acrossDegrees, float downDegrees) {
    angleX = ReducedDegrees(double(angleX) - downDegrees);
    angleY = ReducedDegrees(double(acrossDegrees) + angleY);
    angleZ = ReducedDegrees(angleZ);
}

int MouseRotator::Turn(float degreesRight, float degreesDown, Point4* motion, Point4* angles) {
    TurnBy(degreesRight, degreesDown);
    Store(angles, AnglesOf(*this));
    Store(motion, Point4(degreesDown, degreesRight, 0.0f, 0.0f));
    return 1;
}

int MouseRotator::Reset(Point4* motion, Point4* angles) {
    angleX = angleY = angleZ = 0.0f;
    dragging = 0;
    lastX = lastY = 0;
    Store(motion, Point4());
    Store(angles, Point4());
    return 1;
}

}  // namespace sceneview
