// SPDX-License-Identifier: MIT

#include <sceneview/scene/project_point.h>

#include <algorithm>

#if defined(SCENEVIEW_PROJECT_AVX)
#include <immintrin.h>
#endif

namespace sceneview {

namespace {

#if defined(__SSE2__)
// The window position needs rows 0, 1 and 3 alone: their elements at these offsets in m.m.
constexpr int kRowX = 0;
// Matrix4 is row-major, so row i starts at element 4 * i: row 1 at 4 and row 3 at 12. Row 2,
// elements 8 to 11, gives only the clip depth, which no pixel position needs.
constexpr int kRowY = 4;
constexpr int kRowW = 12;
// Points taken per step by both vector kernels. They load four floats and store four ints at a
// time, so the count they are given must be a multiple of this.
constexpr std::size_t kGroup = 4;

using GroupsFunction = void (*)(const Matrix4& m, float width, float height, const float* x,
                                const float* y, const float* z, int* pixelX, int* pixelY,
                                std::size_t count);

// Runs `groups` on the whole groups of four, then on the rest padded to four with copies of its
// first point (real inputs, so the padding raises no flag the points themselves would not).
void InGroupsOfFour(GroupsFunction groups, const Matrix4& m, float width, float height,
                    const float* x, const float* y, const float* z, int* pixelX, int* pixelY,
                    std::size_t count) {
    // For 10 points whole is 8 and rest is 2. For 3 points whole is 0, the first call loops over
    // nothing, and the padded group does all the work.
    const std::size_t whole = count - count % kGroup;
    groups(m, width, height, x, y, z, pixelX, pixelY, whole);
    const std::size_t rest = count - whole;
    if (rest == 0) return;
    float px[kGroup], py[kGroup], pz[kGroup];
    int outX[kGroup], outY[kGroup];
    // Fills all four lanes first, then overwrites the leading ones with the real points. With 10
    // points px ends as x[8], x[9], x[8], x[8].
    std::fill_n(px, kGroup, x[whole]);
    std::fill_n(py, kGroup, y[whole]);
    std::fill_n(pz, kGroup, z[whole]);
    std::copy_n(x + whole, rest, px);
    std::copy_n(y + whole, rest, py);
    std::copy_n(z + whole, rest, pz);
    // A group always stores four pixels, so the last one goes to local arrays and only rest
    // results are copied out. Storing straight to pixelX + whole would write up to three ints past
    // the caller's count.
    groups(m, width, height, px, py, pz, outX, outY, kGroup);
    std::copy_n(outX, rest, pixelX + whole);
    std::copy_n(outY, rest, pixelY + whole);
}

// A row's sum for two points, one in each lane, formed as ProjectPointScalar forms it and kept
// as a float.
inline __m128d ClipPair(const __m128d* row, __m128d x, __m128d y, __m128d z) {
    // The terms are added strictly left to right, x, y, z and then the constant, because
    // floating-point addition regrouped may round differently and break the match with the scalar
    // pixels.
    __m128d sum = _mm_mul_pd(row[0], x);
    sum = _mm_add_pd(sum, _mm_mul_pd(row[1], y));
    sum = _mm_add_pd(sum, _mm_mul_pd(row[2], z));
    sum = _mm_add_pd(sum, row[3]);
    // Narrowing to float and widening again is deliberate: the scalar version stores each clip
    // coordinate as a float before dividing, and the extra double bits would change the quotient.
    return _mm_cvtps_pd(_mm_cvtpd_ps(sum));
}

// Whole groups of four points, two to a register. The window position is formed as in
// ProjectPrepared, (c / w + 1) * (0.5 * size), which gives the scalar bits.
void Sse2Groups(const Matrix4& m, float width, float height, const float* x, const float* y,
                const float* z, int* pixelX, int* pixelY, std::size_t count) {
    __m128d rowX[4], rowY[4], rowW[4];
    // Each element is copied to both lanes because a lane holds a whole point, not a matrix row.
    // This is done once per call, ahead of the loop.
    for (int c = 0; c < 4; ++c) {
        rowX[c] = _mm_set1_pd(double(m.m[kRowX + c]));
        rowY[c] = _mm_set1_pd(double(m.m[kRowY + c]));
        rowW[c] = _mm_set1_pd(double(m.m[kRowW + c]));
    }
    const __m128d one = _mm_set1_pd(1.0);
    const __m128d halfWidth = _mm_set1_pd(0.5 * double(width));
    const __m128d halfHeight = _mm_set1_pd(0.5 * double(height));
    for (std::size_t i = 0; i < count; i += kGroup) {
        // Unaligned loads, so the coordinate arrays need no more than float alignment.
        const __m128 x4 = _mm_loadu_ps(x + i);
        const __m128 y4 = _mm_loadu_ps(y + i);
        const __m128 z4 = _mm_loadu_ps(z + i);
        __m128 windowX[2], windowY[2];
        for (int half = 0; half < 2; ++half) {
            // The conversion widens only the two low floats, so for the second half points 2 and 3
            // are first moved down.
            const __m128d xd = _mm_cvtps_pd(half == 0 ? x4 : _mm_movehl_ps(x4, x4));
            const __m128d yd = _mm_cvtps_pd(half == 0 ? y4 : _mm_movehl_ps(y4, y4));
            const __m128d zd = _mm_cvtps_pd(half == 0 ? z4 : _mm_movehl_ps(z4, z4));
            const __m128d clipX = ClipPair(rowX, xd, yd, zd);
            const __m128d clipY = ClipPair(rowY, xd, yd, zd);
            const __m128d clipW = ClipPair(rowW, xd, yd, zd);
            // With clipX 1, clipW 2 and width 800 this gives (0.5 + 1) * 400 = 600, as the scalar
            // (0.25 + 0.5) * 800 does. A clipW of zero is not singled out: the quotient becomes
            // infinite or NaN and goes on to ToPixels.
            windowX[half] =
                _mm_cvtpd_ps(_mm_mul_pd(_mm_add_pd(_mm_div_pd(clipX, clipW), one), halfWidth));
            windowY[half] =
                _mm_cvtpd_ps(_mm_mul_pd(_mm_add_pd(_mm_div_pd(clipY, clipW), one), halfHeight));
        }
        // Each half left its two results in the low lanes; joining them restores the input order,
        // points i to i + 3.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pixelX + i),
                         ToPixels(_mm_movelh_ps(windowX[0], windowX[1])));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pixelY + i),
                         ToPixels(_mm_movelh_ps(windowY[0], windowY[1])));
    }
}
#endif

#if defined(SCENEVIEW_PROJECT_AVX)
// The helper needs the target attribute itself, since AVX intrinsics compile only in a function
// built for AVX. Order of sums and rounding to float are those of ClipPair.
__attribute__((target("avx"))) inline __m256d ClipFour(const __m256d* row, __m256d x, __m256d y,
                                                       __m256d z) {
    __m256d sum = _mm256_mul_pd(row[0], x);
    sum = _mm256_add_pd(sum, _mm256_mul_pd(row[1], y));
    sum = _mm256_add_pd(sum, _mm256_mul_pd(row[2], z));
    sum = _mm256_add_pd(sum, row[3]);
    return _mm256_cvtps_pd(_mm256_cvtpd_ps(sum));
}

// Sse2Groups with four points to a register. Only "avx": with FMA the compiler could fuse the
// sums, and they would round differently.
__attribute__((target("avx"))) void AvxGroups(const Matrix4& m, float width, float height,
                                              const float* x, const float* y, const float* z,
                                              int* pixelX, int* pixelY, std::size_t count) {
    __m256d rowX[4], rowY[4], rowW[4];
    for (int c = 0; c < 4; ++c) {
        rowX[c] = _mm256_set1_pd(double(m.m[kRowX + c]));
        rowY[c] = _mm256_set1_pd(double(m.m[kRowY + c]));
        rowW[c] = _mm256_set1_pd(double(m.m[kRowW + c]));
    }
    const __m256d one = _mm256_set1_pd(1.0);
    const __m256d halfWidth = _mm256_set1_pd(0.5 * double(width));
    const __m256d halfHeight = _mm256_set1_pd(0.5 * double(height));
    for (std::size_t i = 0; i < count; i += kGroup) {
        // Four floats widen to fill one 256-bit register, so the group needs no split into halves.
        const __m256d xd = _mm256_cvtps_pd(_mm_loadu_ps(x + i));
        const __m256d yd = _mm256_cvtps_pd(_mm_loadu_ps(y + i));
        const __m256d zd = _mm256_cvtps_pd(_mm_loadu_ps(z + i));
        const __m256d clipX = ClipFour(rowX, xd, yd, zd);
        const __m256d clipY = ClipFour(rowY, xd, yd, zd);
        const __m256d clipW = ClipFour(rowW, xd, yd, zd);
        const __m128 windowX = _mm256_cvtpd_ps(
            _mm256_mul_pd(_mm256_add_pd(_mm256_div_pd(clipX, clipW), one), halfWidth));
        const __m128 windowY = _mm256_cvtpd_ps(
            _mm256_mul_pd(_mm256_add_pd(_mm256_div_pd(clipY, clipW), one), halfHeight));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pixelX + i), ToPixels(windowX));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pixelY + i), ToPixels(windowY));
    }
}
#endif

}  // namespace

#if defined(__SSE2__)
void ProjectToPixelsSse2(const Matrix4& m, float width, float height, const float* x,
                         const float* y, const float* z, int* pixelX, int* pixelY,
                         std::size_t count) {
    InGroupsOfFour(Sse2Groups, m, width, height, x, y, z, pixelX, pixelY, count);
}
#endif

#if defined(SCENEVIEW_PROJECT_AVX)
// Does not test the processor itself; the caller must have done so, as ProjectToPixels does.
void ProjectToPixelsAvx(const Matrix4& m, float width, float height, const float* x, const float* y,
                        const float* z, int* pixelX, int* pixelY, std::size_t count) {
    InGroupsOfFour(AvxGroups, m, width, height, x, y, z, pixelX, pixelY, count);
}

bool ProjectionHasAvx() {
    return __builtin_cpu_supports("avx");
}
#endif

// The paths differ in speed, not in pixels, so the choice may vary from machine to machine without
// moving a vertex.
void ProjectToPixels(const Matrix4& m, float width, float height, const float* x, const float* y,
                     const float* z, int* pixelX, int* pixelY, std::size_t count) {
#if defined(SCENEVIEW_PROJECT_AVX)
    if (ProjectionHasAvx()) {
        ProjectToPixelsAvx(m, width, height, x, y, z, pixelX, pixelY, count);
        return;
    }
#endif
#if defined(__SSE2__)
    // SSE2 is settled at compile time, so unlike AVX it needs no run-time test.
    ProjectToPixelsSse2(m, width, height, x, y, z, pixelX, pixelY, count);
#else
    ProjectToPixelsScalar(m, width, height, x, y, z, pixelX, pixelY, count);
#endif
}

}  // namespace sceneview
