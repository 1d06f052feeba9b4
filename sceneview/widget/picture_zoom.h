// SPDX-License-Identifier: MIT

#pragma once

// The zoom of a widget's picture: a whole number of steps and the shift that keeps the point
// zoomed at in place. Points and shifts are in the projection's own units, -1 to 1 across the
// picture, so they hold at any pixel size and export scale. Not installed.

#include <sceneview/scene/matrix4.h>

namespace sceneview {

class PictureZoom {
  public:
    // The scale of a number of steps: 2 to the power steps / kZoomStepsPerDoubling, worked
    // from the whole number each time, so a count that comes back gives the same scale back.
    static double Factor(int steps);

    int Steps() const { return steps_; }
    double ShiftX() const { return shiftX_; }
    double ShiftY() const { return shiftY_; }

    // Zooms by `steps` (clamped to the limits) about the picture point (x, y), which keeps its
    // place; false when the zoom stays as it was. Zooms at the same point in a row all work from
    // the state before the first, so n steps in and n out give that state back exactly.
    bool ZoomAt(int steps, double x, double y);
    // `steps` about the picture's middle, unshifted.
    void Reset(int steps);

    // `fitted` with the picture scaled about its middle and shifted: the projection to draw with.
    Matrix4 Apply(const Matrix4& fitted) const;

  private:
    int steps_ = 0;
    double shiftX_ = 0.0;
    double shiftY_ = 0.0;
    // Where the zooms in a row are worked from: the point and the state before the first.
    bool anchored_ = false;
    double anchorX_ = 0.0;
    double anchorY_ = 0.0;
    int anchorSteps_ = 0;
    double anchorShiftX_ = 0.0;
    double anchorShiftY_ = 0.0;
};

}  // namespace sceneview
