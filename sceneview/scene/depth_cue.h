// SPDX-License-Identifier: MIT

#pragma once

/// \file
/// Depth cueing: lines fade with distance, so that a wireframe reads front to back. A line keeps
/// its full colour at the nearest depth of the scene and a chosen fraction of it at the farthest,
/// linear in depth (ClipDepth) between. It is a choice of pen colour, so every device, raster,
/// PDF or SVG, gets the same colours.

#include <sceneview/platform/draw/win_types.h>
#include <sceneview/scene/depth_point.h>

namespace sceneview {

class SceneView;

/// How a colour fades with depth.
class DepthCue {
  public:
    /// The fraction of its colour the farthest line keeps unless told otherwise.
    static constexpr float kDefaultFarFraction = 0.4f;

    /// Off: every depth keeps the full colour.
    DepthCue() = default;
    /// Full colour at `nearDepth` and nearer, `farFraction` (taken into [0, 1]) of it at
    /// `farDepth` and farther. Off when the range is empty or not finite, or the fraction is 1 or
    /// NaN.
    DepthCue(float nearDepth, float farDepth, float farFraction);
    /// Over the depth range of the view's bounding box: the nearest and the farthest of its eight
    /// corners as the view projects them now.
    static DepthCue ForBox(const SceneView& view, float farFraction = kDefaultFarFraction);

    /// True when some depth fades.
    bool IsOn() const { return on_; }
    /// What a colour at `depth` is multiplied by: 1 at the near end, the far fraction at the far
    /// end; 1 for a depth that is not a number.
    float Factor(float depth) const;
    /// `colour` at `depth`: each channel times Factor, rounded to the nearest.
    COLORREF Fade(COLORREF colour, float depth) const;
    /// The colour of a line from `a` to `b`: one colour a line, that of its midpoint, whose depth
    /// is the mean of its ends' (depth is affine along the drawn line).
    COLORREF FadeLine(COLORREF colour, const DepthPoint& a, const DepthPoint& b) const;

  private:
    float near_ = 0.0f;
    float far_ = 0.0f;
    float farFraction_ = 1.0f;
    bool on_ = false;
};

}  // namespace sceneview
