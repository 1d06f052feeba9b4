// SPDX-License-Identifier: MIT

#include <sceneview/platform/draw/pixel.h>
#include <sceneview/scene/depth_point.h>
#include <sceneview/scene/project_point.h>
#include <sceneview/scene/scene_view.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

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

#if defined(__SSE2__) && defined(__GNUC__)
#define SCENEVIEW_DEPTHS_AVX512 1
// GCC 12 takes the undefined pass-through lanes inside these intrinsics for uninitialised use.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
// A row of the matrix (four floats from r) applied to eight points in double, summed as Many's
// scalar loop sums it, then rounded to float: the clip z or w, as a double again.
__attribute__((target("avx512f"))) inline __m512d ClipRow(const float* r, __m512d px, __m512d py,
                                                          __m512d pz) {
    const __m512d sum =
        _mm512_add_pd(_mm512_add_pd(_mm512_add_pd(_mm512_mul_pd(_mm512_set1_pd(double(r[0])), px),
                                                  _mm512_mul_pd(_mm512_set1_pd(double(r[1])), py)),
                                    _mm512_mul_pd(_mm512_set1_pd(double(r[2])), pz)),
                      _mm512_set1_pd(double(r[3])));
    return _mm512_cvtps_pd(_mm512_cvtpd_ps(sum));
}

// Many's depths eight points at a time, lane for lane as the scalar loop forms them (the file is
// built without contraction): the sums in double, the conversions to float with DepthOf's and
// ToFloat's rules. Returns how many points it did, a multiple of eight.
__attribute__((target("avx512f"), noinline)) std::size_t DepthsAvx512(
    const float* e, const float* x, const float* y, const float* z, const int* pixelX,
    const int* pixelY, std::size_t n, DepthPoint* out) {
    std::size_t k = 0;
    for (; k + 8 <= n; k += 8) {
        const __m512d px = _mm512_cvtps_pd(_mm256_loadu_ps(x + k));
        const __m512d py = _mm512_cvtps_pd(_mm256_loadu_ps(y + k));
        const __m512d pz = _mm512_cvtps_pd(_mm256_loadu_ps(z + k));
        const __m512d clipZ = ClipRow(e + 8, px, py, pz);
        const __m512d magnitude = _mm512_abs_pd(ClipRow(e + 12, px, py, pz));
        const __m512d largest = _mm512_set1_pd(double(std::numeric_limits<float>::max()));
        const __m512d v = _mm512_div_pd(clipZ, magnitude);
        __m256 d = _mm512_cvtpd_ps(v);
        d = _mm256_blendv_ps(d, _mm256_set1_ps(kInfinity),
                             _mm256_castsi256_ps(_mm512_cvtepi64_epi32(_mm512_maskz_set1_epi64(
                                 _mm512_cmp_pd_mask(v, largest, _CMP_GT_OQ), -1))));
        d = _mm256_blendv_ps(
            d, _mm256_set1_ps(-kInfinity),
            _mm256_castsi256_ps(_mm512_cvtepi64_epi32(_mm512_maskz_set1_epi64(
                _mm512_cmp_pd_mask(v, _mm512_sub_pd(_mm512_setzero_pd(), largest), _CMP_LT_OQ),
                -1))));
        alignas(32) float depths[8];
        alignas(64) double zs[8];
        _mm256_store_ps(depths, d);
        _mm512_store_pd(zs, clipZ);
        const __mmask8 noDepth =
            _mm512_cmp_pd_mask(magnitude, _mm512_setzero_pd(), _CMP_NGT_UQ);  // !(m > 0)
        for (int j = 0; j < 8; ++j) {
            float depth = depths[j];
            if ((noDepth >> j) & 1) depth = std::isnan(zs[j]) ? float(zs[j]) : kInfinity;
            out[k + j] = DepthPoint{pixelX[k + j], pixelY[k + j], depth};
        }
    }
    return k;
}
#pragma GCC diagnostic pop
#endif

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
        std::size_t k = 0;
#if defined(SCENEVIEW_DEPTHS_AVX512)
        static const bool avx512 = __builtin_cpu_supports("avx512f");
        if (avx512) k = DepthsAvx512(e, x, y, z, pixelX, pixelY, n, out + first);
#endif
        for (; k < n; ++k) {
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
