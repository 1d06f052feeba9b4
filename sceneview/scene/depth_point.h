// SPDX-License-Identifier: MIT

#pragma once

/// \file
/// Depth as hidden lines and depth cueing read it. A projected point's depth is its clip z over
/// the magnitude of its clip w, z / |w|: affine in window position across any flat face, so it
/// interpolates linearly along a drawn line and across a triangle, and larger means farther from
/// the eye for every perspective or orthographic projection with 0 < near < far. The magnitude
/// matters: the fitted projection (FitToBox) leaves the scene at negative w, where z / w itself
/// grows toward the eye.

#include <sceneview/scene/matrix4.h>
#include <sceneview/scene/point4.h>

#include <cstddef>

namespace sceneview {

class SceneView;

/// A projected point: the pixel a line to it is drawn to, and its depth.
struct DepthPoint {
    /// ToPixel of the window position Project gives.
    ///@{
    int x = 0;
    int y = 0;
    ///@}
    /// Clip z / |clip w|; not finite for a point in the eye's plane or for NaN input.
    float depth = 0.0f;
};

/// The depth of a point as Project returns it (window x, y, clip z, clip w).
float ClipDepth(Point4 projected);

/// A view's projection as one frame uses it, taken without changing the view: the view's
/// combined matrix and viewport size at the time it is made.
class DepthProjection {
  public:
    /// Projects nothing useful until made from a view.
    DepthProjection() = default;
    /// The view's projection as it stands now.
    explicit DepthProjection(const SceneView& view);

    /// What the view's Project gives for `world` (w ignored), bit for bit.
    Point4 Window(Point4 world) const;
    /// The pixel and depth of `world`.
    DepthPoint operator()(Point4 world) const;
    /// `count` points whose x, y and z lie at xyz, xyz + stride, ... (stride in floats, >= 3).
    void Many(const float* xyz, std::size_t strideFloats, std::size_t count, DepthPoint* out) const;

  private:
    Matrix4 matrix_;
    float width_ = 0.0f;
    float height_ = 0.0f;
};

/// The depths a scene spans.
struct DepthRange {
    float nearest = 0.0f;   ///< the smallest depth
    float farthest = 0.0f;  ///< the largest depth
};

/// The nearest and the farthest depth of the eight corners of the box from `boxMin` to `boxMax`;
/// NaN when a corner has no depth.
DepthRange BoxDepthRange(const DepthProjection& projection, Point4 boxMin, Point4 boxMax);

}  // namespace sceneview
