// SPDX-License-Identifier: MIT

#pragma once

/// \file
/// The per-point work of SceneView::Project: clip coordinates through a matrix, then the window
/// position. Every sum and quotient is formed in double and rounded to float where the value is
/// kept. Inline because it runs for every drawn vertex of every frame; on SSE2 the rows are
/// worked in pairs, lane by lane in the same order as the plain version, so both give the same
/// bits.

#include <sceneview/platform/draw/pixel.h>
#include <sceneview/scene/matrix4.h>
#include <sceneview/scene/point4.h>
#include <sceneview/scene_export.h>

#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sceneview {

/// Plain scalar projection; the definition the vector version must match bit for bit.
inline Point4 ProjectPointScalar(const Matrix4& m, float width, float height, Point4 p) {
    const double x = p.x, y = p.y, z = p.z;
    const float* e = m.m;
    const float clipX = float(e[0] * x + e[1] * y + e[2] * z + e[3]);
    const float clipY = float(e[4] * x + e[5] * y + e[6] * z + e[7]);
    const float clipZ = float(e[8] * x + e[9] * y + e[10] * z + e[11]);
    const float clipW = float(e[12] * x + e[13] * y + e[14] * z + e[15]);
    constexpr double kHalf = 0.5;
    const float windowX = float((clipX * kHalf / clipW + kHalf) * width);
    const float windowY = float((clipY * kHalf / clipW + kHalf) * height);
    return Point4(windowX, windowY, clipZ, clipW);
}

#if defined(__SSE2__)
/// A matrix and viewport made ready for the vector projection: the matrix's columns as doubles,
/// rows 0 and 1 side by side, then rows 2 and 3. Made once, it serves every point of a frame.
struct PreparedProjection {
    __m128d column01[4];  ///< column j of rows 0 and 1
    __m128d column23[4];  ///< column j of rows 2 and 3
    __m128d halfSize;     ///< half the width, then half the height
};

/// Makes `m` and the viewport ready for ProjectPrepared.
inline PreparedProjection PrepareProjection(const Matrix4& m, float width, float height) {
    const __m128 row0 = _mm_loadu_ps(m.m);
    const __m128 row1 = _mm_loadu_ps(m.m + 4);
    const __m128 row2 = _mm_loadu_ps(m.m + 8);
    const __m128 row3 = _mm_loadu_ps(m.m + 12);
    // Columns 0 and 1 of two rows, then columns 2 and 3.
    const __m128 left01 = _mm_unpacklo_ps(row0, row1);
    const __m128 right01 = _mm_unpackhi_ps(row0, row1);
    const __m128 left23 = _mm_unpacklo_ps(row2, row3);
    const __m128 right23 = _mm_unpackhi_ps(row2, row3);
    PreparedProjection s;
    s.column01[0] = _mm_cvtps_pd(left01);
    s.column01[1] = _mm_cvtps_pd(_mm_movehl_ps(left01, left01));
    s.column01[2] = _mm_cvtps_pd(right01);
    s.column01[3] = _mm_cvtps_pd(_mm_movehl_ps(right01, right01));
    s.column23[0] = _mm_cvtps_pd(left23);
    s.column23[1] = _mm_cvtps_pd(_mm_movehl_ps(left23, left23));
    s.column23[2] = _mm_cvtps_pd(right23);
    s.column23[3] = _mm_cvtps_pd(_mm_movehl_ps(right23, right23));
    s.halfSize = _mm_set_pd(0.5 * double(height), 0.5 * double(width));
    return s;
}

/// The same projection with rows 0 and 1, and rows 2 and 3, side by side in double lanes.
inline Point4 ProjectPrepared(const PreparedProjection& s, Point4 p) {
    __m128 point;
    std::memcpy(&point, &p.x, sizeof point);
    const __m128d xy = _mm_cvtps_pd(point);
    const __m128d zw = _mm_cvtps_pd(_mm_movehl_ps(point, point));
    const __m128d x = _mm_unpacklo_pd(xy, xy);
    const __m128d y = _mm_unpackhi_pd(xy, xy);
    const __m128d z = _mm_unpacklo_pd(zw, zw);

    __m128d sum01 = _mm_mul_pd(s.column01[0], x);
    sum01 = _mm_add_pd(sum01, _mm_mul_pd(s.column01[1], y));
    sum01 = _mm_add_pd(sum01, _mm_mul_pd(s.column01[2], z));
    sum01 = _mm_add_pd(sum01, s.column01[3]);
    __m128d sum23 = _mm_mul_pd(s.column23[0], x);
    sum23 = _mm_add_pd(sum23, _mm_mul_pd(s.column23[1], y));
    sum23 = _mm_add_pd(sum23, _mm_mul_pd(s.column23[2], z));
    sum23 = _mm_add_pd(sum23, s.column23[3]);

    // The clip coordinates are kept as floats, and used as such below.
    const __m128 clipXY = _mm_cvtpd_ps(sum01);
    const __m128 clipZW = _mm_cvtpd_ps(sum23);
    const __m128d clipXYd = _mm_cvtps_pd(clipXY);
    const __m128d clipWd = _mm_unpackhi_pd(_mm_cvtps_pd(clipZW), _mm_cvtps_pd(clipZW));

    // (c * 0.5 / w + 0.5) * size equals (c / w + 1) * (0.5 * size) bit for bit: scaling by a
    // power of two is exact at every step for float-sized inputs, and it takes one multiply off
    // the chain the next point waits behind.
    const __m128d one = _mm_set1_pd(1.0);
    const __m128d window = _mm_mul_pd(_mm_add_pd(_mm_div_pd(clipXYd, clipWd), one), s.halfSize);
    const __m128 windowXY = _mm_cvtpd_ps(window);

    Point4 result;
    _mm_storeu_ps(&result.x, _mm_movelh_ps(windowXY, clipZW));
    return result;
}

/// One point: the matrix worked into lanes as the point goes, which for a single call keeps
/// everything in registers (going through PreparedProjection costs Project a fifth more, measured
/// with scene_bench). The same steps as ProjectPrepared, so the same bits.
inline Point4 ProjectPointSse2(const Matrix4& m, float width, float height, Point4 p) {
    const __m128 row0 = _mm_loadu_ps(m.m);
    const __m128 row1 = _mm_loadu_ps(m.m + 4);
    const __m128 row2 = _mm_loadu_ps(m.m + 8);
    const __m128 row3 = _mm_loadu_ps(m.m + 12);
    // Columns 0 and 1 of two rows, then columns 2 and 3.
    const __m128 left01 = _mm_unpacklo_ps(row0, row1);
    const __m128 right01 = _mm_unpackhi_ps(row0, row1);
    const __m128 left23 = _mm_unpacklo_ps(row2, row3);
    const __m128 right23 = _mm_unpackhi_ps(row2, row3);

    __m128 point;
    std::memcpy(&point, &p.x, sizeof point);
    const __m128d xy = _mm_cvtps_pd(point);
    const __m128d zw = _mm_cvtps_pd(_mm_movehl_ps(point, point));
    const __m128d x = _mm_unpacklo_pd(xy, xy);
    const __m128d y = _mm_unpackhi_pd(xy, xy);
    const __m128d z = _mm_unpacklo_pd(zw, zw);

    __m128d sum01 = _mm_mul_pd(_mm_cvtps_pd(left01), x);
    sum01 = _mm_add_pd(sum01, _mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(left01, left01)), y));
    sum01 = _mm_add_pd(sum01, _mm_mul_pd(_mm_cvtps_pd(right01), z));
    sum01 = _mm_add_pd(sum01, _mm_cvtps_pd(_mm_movehl_ps(right01, right01)));
    __m128d sum23 = _mm_mul_pd(_mm_cvtps_pd(left23), x);
    sum23 = _mm_add_pd(sum23, _mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(left23, left23)), y));
    sum23 = _mm_add_pd(sum23, _mm_mul_pd(_mm_cvtps_pd(right23), z));
    sum23 = _mm_add_pd(sum23, _mm_cvtps_pd(_mm_movehl_ps(right23, right23)));

    // The clip coordinates are kept as floats, and used as such below.
    const __m128 clipXY = _mm_cvtpd_ps(sum01);
    const __m128 clipZW = _mm_cvtpd_ps(sum23);
    const __m128d clipXYd = _mm_cvtps_pd(clipXY);
    const __m128d clipWd = _mm_unpackhi_pd(_mm_cvtps_pd(clipZW), _mm_cvtps_pd(clipZW));

    // (c * 0.5 / w + 0.5) * size equals (c / w + 1) * (0.5 * size) bit for bit: scaling by a
    // power of two is exact at every step for float-sized inputs, and it takes one multiply off
    // the chain the next point waits behind.
    const __m128d one = _mm_set1_pd(1.0);
    const __m128d halfSize = _mm_set_pd(0.5 * double(height), 0.5 * double(width));
    const __m128d window = _mm_mul_pd(_mm_add_pd(_mm_div_pd(clipXYd, clipWd), one), halfSize);
    const __m128 windowXY = _mm_cvtpd_ps(window);

    Point4 result;
    _mm_storeu_ps(&result.x, _mm_movelh_ps(windowXY, clipZW));
    return result;
}
#endif

/// The projection the view uses: the vector version where there is one.
inline Point4 ProjectPoint(const Matrix4& m, float width, float height, Point4 p) {
#if defined(__SSE2__)
    return ProjectPointSse2(m, width, height, p);
#else
    return ProjectPointScalar(m, width, height, p);
#endif
}

/// Projects `count` points with one matrix and viewport, as ProjectPoint does each of them; the
/// matrix is made ready once instead of for every point.
inline void ProjectPoints(const Matrix4& m, float width, float height, const Point4* points,
                          Point4* out, std::size_t count) {
#if defined(__SSE2__)
    const PreparedProjection prepared = PrepareProjection(m, width, height);
    for (std::size_t i = 0; i < count; ++i) out[i] = ProjectPrepared(prepared, points[i]);
#else
    for (std::size_t i = 0; i < count; ++i)
        out[i] = ProjectPointScalar(m, width, height, points[i]);
#endif
}

/// Window pixels of `count` points held as separate x, y and z arrays: ToPixel of ProjectPoint's
/// window x and y for each. A mesh's whole frame goes through here, so the vector versions put a
/// point in each lane rather than a row, and need only the rows for x, y and w; every version
/// gives the plain one's pixels.
SCENEVIEW_SCENE_EXPORT void ProjectToPixels(const Matrix4& m, float width, float height,
                                            const float* x, const float* y, const float* z,
                                            int* pixelX, int* pixelY, std::size_t count);

/// The plain version, which the others must match.
inline void ProjectToPixelsScalar(const Matrix4& m, float width, float height, const float* x,
                                  const float* y, const float* z, int* pixelX, int* pixelY,
                                  std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const Point4 p = ProjectPointScalar(m, width, height, Point4(x[i], y[i], z[i]));
        pixelX[i] = ToPixel(p.x);
        pixelY[i] = ToPixel(p.y);
    }
}

#if defined(__SSE2__)
/// Two points to a register.
SCENEVIEW_SCENE_EXPORT void ProjectToPixelsSse2(const Matrix4& m, float width, float height,
                                                const float* x, const float* y, const float* z,
                                                int* pixelX, int* pixelY, std::size_t count);
#endif

// The build itself stays plain x86-64: the AVX version is compiled for AVX on its own (GCC's and
// Clang's target attribute) and chosen at run time.
#if defined(__SSE2__) && defined(__GNUC__)
/// Defined where ProjectToPixelsAvx and ProjectionHasAvx exist.
#define SCENEVIEW_PROJECT_AVX 1
/// Four points to a register; call it only where ProjectionHasAvx() is true.
SCENEVIEW_SCENE_EXPORT void ProjectToPixelsAvx(const Matrix4& m, float width, float height,
                                               const float* x, const float* y, const float* z,
                                               int* pixelX, int* pixelY, std::size_t count);
/// True where the processor and the system run AVX code.
SCENEVIEW_SCENE_EXPORT bool ProjectionHasAvx();
#endif

}  // namespace sceneview
