// SPDX-License-Identifier: MIT

#include <sceneview/widget/picture_zoom.h>
#include <sceneview/widget/view_text.h>

#include <algorithm>
#include <cmath>

namespace sceneview {

double PictureZoom::Factor(int steps) {
    return std::exp2(double(steps) / kZoomStepsPerDoubling);
}

bool PictureZoom::ZoomAt(int steps, double x, double y) {
    const int target = std::clamp(
        steps_ + std::clamp(steps, kMinZoomSteps - kMaxZoomSteps, kMaxZoomSteps - kMinZoomSteps),
        kMinZoomSteps, kMaxZoomSteps);
    if (target == steps_ || !std::isfinite(x) || !std::isfinite(y)) return false;
    if (!anchored_ || x != anchorX_ || y != anchorY_) {
        anchored_ = true;
        anchorX_ = x;
        anchorY_ = y;
        anchorSteps_ = steps_;
        anchorShiftX_ = shiftX_;
        anchorShiftY_ = shiftY_;
    }
    // The point's place before the first zoom, p = s * b + t, stays p for the new scale: the
    // shift moves by (p - t) times (1 - s' / s), which is exactly 0 back at the first count.
    const double keep = 1.0 - Factor(target - anchorSteps_);
    shiftX_ = anchorShiftX_ + (anchorX_ - anchorShiftX_) * keep;
    shiftY_ = anchorShiftY_ + (anchorY_ - anchorShiftY_) * keep;
    steps_ = target;
    return true;
}

void PictureZoom::Reset(int steps) {
    steps_ = std::clamp(steps, kMinZoomSteps, kMaxZoomSteps);
    shiftX_ = shiftY_ = 0.0;
    anchored_ = false;
}

Matrix4 PictureZoom::Apply(const Matrix4& fitted) const {
    // Clip x' = s x + tx w, so that after the divide by w the picture point is s p + tx.
    Matrix4 zoom;
    const float scale = float(Factor(steps_));
    zoom.At(0, 0) = scale;
    zoom.At(1, 1) = scale;
    zoom.At(0, 3) = float(shiftX_);
    zoom.At(1, 3) = float(shiftY_);
    Matrix4 result;
    result.SetProduct(zoom, fitted);
    return result;
}

}  // namespace sceneview
