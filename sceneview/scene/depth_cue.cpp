// SPDX-License-Identifier: MIT

#include <sceneview/scene/depth_cue.h>
#include <sceneview/scene/scene_view.h>

#include <cmath>

namespace sceneview {

namespace {

// Turns depths into faded colours. Construction decides once whether fading applies and stores the
// reciprocal of the depth range. Factor then maps a depth to a multiplier, Fade applies it to each
// channel, and FadeLine hands Fade the midpoint depth.
constexpr double kHalf = 0.5;

std::uint8_t Scaled(std::uint8_t channel, float factor) {
    // factor lies in [0, 1], so the sum stays in [0.5, 255.5] and the conversion is defined.
    return std::uint8_t(double(channel) * double(factor) + kHalf);
}

}  // namespace

DepthCue::DepthCue(float nearDepth, float farDepth, float farFraction)
    : near_(nearDepth), far_(farDepth) {
    // NaN would pass through both comparisons below unchanged; 1 turns the cue off instead.
    if (std::isnan(farFraction)) farFraction = 1.0f;
    farFraction_ = farFraction < 0.0f ? 0.0f : (farFraction > 1.0f ? 1.0f : farFraction);
    const double range = double(farDepth) - double(nearDepth);
    // A NaN or infinite range, as from a box corner without a finite depth, fails here, and range
    // > 0 keeps the division below defined.
    on_ = farFraction_ < 1.0f && std::isfinite(range) && range > 0.0;
    perDepth_ = on_ ? 1.0 / range : 0.0;
}

DepthCue DepthCue::ForBox(const SceneView& view, float farFraction) {
    const DepthRange range = BoxDepthRange(DepthProjection(view), view.boxMin, view.boxMax);
    return DepthCue(range.nearest, range.farthest, farFraction);
}

float DepthCue::Factor(float depth) const {
    if (!on_ || std::isnan(depth)) return 1.0f;
    // Near 2, far 6, fraction 0.4: depth 5 gives t = 0.75 and the factor 1 - 0.75 * 0.6 = 0.55.
    const double t = (double(depth) - near_) * perDepth_;
    const double clamped = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
    return float(1.0 - clamped * (1.0 - double(farFraction_)));
}

COLORREF DepthCue::Fade(COLORREF colour, float depth) const {
    if (!on_) return colour;
    const float f = Factor(depth);
    return RGB(Scaled(GetRValue(colour), f), Scaled(GetGValue(colour), f),
               Scaled(GetBValue(colour), f));
}

COLORREF DepthCue::FadeLine(COLORREF colour, const DepthPoint& a, const DepthPoint& b) const {
    // Halved before the sum, so that two finite depths never sum beyond the float range.
    return Fade(colour, float(double(a.depth) * kHalf + double(b.depth) * kHalf));
}

}  // namespace sceneview
