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

// z / |w|, the one definition of depth.
inline float DepthOf(float z, float w) {
    const double magnitude = std::fabs(double(w));
    // Written so that a NaN w gives no depth either.
    if (!(magnitude > 0.0)) return std::isnan(z) ? z : kInfinity;
    return ToFloat(double(z) / magnitude);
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
    return DepthOf(projected.z, projected.w);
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
    // A batch at a time, gathered into arrays of x, y and z: the pixels come from the view's own
    // ProjectToPixels (so they are Project's, bit for bit), the depths from rows 2 and 3 of the
    // matrix summed in the order ProjectPointScalar sums them.
    constexpr std::size_t kBatch = 64;
    float x[kBatch], y[kBatch], z[kBatch];
    int pixelX[kBatch], pixelY[kBatch];
    const float* e = matrix_.m;
    // Read through bytes: the floats of one point need not be elements of one array.
    const unsigned char* at = reinterpret_cast<const unsigned char*>(xyz);
    const std::size_t stride = strideFloats * sizeof(float);
    for (std::size_t first = 0; first < count; first += kBatch) {
        const std::size_t n = std::min(kBatch, count - first);
        for (std::size_t k = 0; k < n; ++k) {
            const unsigned char* point = at + (first + k) * stride;
            std::memcpy(&x[k], point, sizeof(float));
            std::memcpy(&y[k], point + sizeof(float), sizeof(float));
            std::memcpy(&z[k], point + 2 * sizeof(float), sizeof(float));
        }
        ProjectToPixels(matrix_, width_, height_, x, y, z, pixelX, pixelY, n);
        for (std::size_t k = 0; k < n; ++k) {
            const double px = x[k], py = y[k], pz = z[k];
            const float clipZ = float(e[8] * px + e[9] * py + e[10] * pz + e[11]);
            const float clipW = float(e[12] * px + e[13] * py + e[14] * pz + e[15]);
            out[first + k] = DepthPoint{pixelX[k], pixelY[k], DepthOf(clipZ, clipW)};
        }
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
