// SPDX-License-Identifier: MIT

#include <sceneview/platform/draw/pixel.h>
#include <sceneview/scene/depth_point.h>
#include <sceneview/scene/project_point.h>
#include <sceneview/scene/scene_view.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace sceneview {

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();

// A double as the nearest float, infinite beyond the float range: the plain conversion of such
// a value is undefined.
float ToFloat(double v) {
    constexpr double kLargest = double(std::numeric_limits<float>::max());
    if (v > kLargest) return kInfinity;
    if (v < -kLargest) return -kInfinity;
    return float(v);
}

Matrix4 CombinedOf(const SceneView& view) {
    if (view.combinedDirty != 1) return view.combined;
    Matrix4 combined;
    combined.SetProduct(view.projection, view.modelView);
    return combined;
}

DepthPoint ToDepthPoint(Point4 projected) {
    return DepthPoint{ToPixel(projected.x), ToPixel(projected.y), ClipDepth(projected)};
}

}  // namespace

float ClipDepth(Point4 projected) {
    const double w = std::fabs(double(projected.w));
    // Written so that a NaN w gives no depth either.
    if (!(w > 0.0)) return std::isnan(projected.z) ? projected.z : kInfinity;
    return ToFloat(double(projected.z) / w);
}

DepthProjection::DepthProjection(const SceneView& view)
    : matrix_(CombinedOf(view)), width_(view.viewport.width), height_(view.viewport.height) {}

Point4 DepthProjection::Window(Point4 world) const {
    return ProjectPoint(matrix_, width_, height_, world);
}

DepthPoint DepthProjection::operator()(Point4 world) const {
    return ToDepthPoint(Window(world));
}

void DepthProjection::Many(const float* xyz, std::size_t strideFloats, std::size_t count,
                           DepthPoint* out) const {
    // Read through bytes: the floats of one point need not be elements of one array.
    const unsigned char* at = reinterpret_cast<const unsigned char*>(xyz);
    const std::size_t stride = strideFloats * sizeof(float);
#if defined(__SSE2__)
    const PreparedProjection prepared = PrepareProjection(matrix_, width_, height_);
#endif
    for (std::size_t i = 0; i < count; ++i, at += stride) {
        Point4 world(0.0f, 0.0f, 0.0f);
        std::memcpy(&world.x, at, sizeof(float));
        std::memcpy(&world.y, at + sizeof(float), sizeof(float));
        std::memcpy(&world.z, at + 2 * sizeof(float), sizeof(float));
#if defined(__SSE2__)
        out[i] = ToDepthPoint(ProjectPrepared(prepared, world));
#else
        out[i] = ToDepthPoint(ProjectPointScalar(matrix_, width_, height_, world));
#endif
    }
}

DepthRange BoxDepthRange(const DepthProjection& projection, Point4 boxMin, Point4 boxMax) {
    constexpr int kCorners = 8;
    DepthRange range{kInfinity, -kInfinity};
    for (int i = 0; i < kCorners; ++i) {
        const Point4 corner((i & 1) != 0 ? boxMax.x : boxMin.x, (i & 2) != 0 ? boxMax.y : boxMin.y,
                            (i & 4) != 0 ? boxMax.z : boxMin.z);
        const float depth = projection(corner).depth;
        if (std::isnan(depth)) return DepthRange{depth, depth};
        range.nearest = std::min(range.nearest, depth);
        range.farthest = std::max(range.farthest, depth);
    }
    return range;
}

}  // namespace sceneview
