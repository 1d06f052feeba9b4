// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>
#include <sceneview/scene/project_point.h>
#include <sceneview/scene/scene_view.h>

#include <bit>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace sceneview {

namespace {

// Same bits, so NaNs of the same payload and zeros of the same sign compare equal.
void ExpectSameBits(const Point4& a, const Point4& b) {
    EXPECT_EQ(std::bit_cast<std::uint32_t>(a.x), std::bit_cast<std::uint32_t>(b.x));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(a.y), std::bit_cast<std::uint32_t>(b.y));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(a.z), std::bit_cast<std::uint32_t>(b.z));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(a.w), std::bit_cast<std::uint32_t>(b.w));
}

TEST(ProjectPoint, ScalarFollowsFormulaRoundedAtEachStore) {
    // w = 3 exactly; x = (2 * 0.5 / 3 + 0.5) * 300 rounds once, from double, to float.
    Matrix4 m;
    m.At(0, 3) = 2.0f;
    m.At(3, 3) = 3.0f;
    const Point4 p = ProjectPointScalar(m, 300.0f, 200.0f, Point4(0, 0, 0));
    EXPECT_EQ(p.x, float((2.0 * 0.5 / 3.0 + 0.5) * 300.0));
    EXPECT_EQ(p.y, float((0.0 * 0.5 / 3.0 + 0.5) * 200.0));
    EXPECT_EQ(p.w, 3.0f);
}

#if defined(__SSE2__)

constexpr int kSamples = 20000;
constexpr std::uint32_t kSeed = 20240607;

// A matrix and a point in the ranges a fitted, rotated view sees.
struct Sample {
    Matrix4 m;
    float width, height;
    Point4 p;
};

Sample RandomSample(std::mt19937& rng) {
    std::uniform_real_distribution<float> element(-40.0f, 40.0f);
    std::uniform_real_distribution<float> coordinate(-2.0f, 2.0f);
    std::uniform_int_distribution<int> size(1, 2000);
    Sample s;
    for (float& e : s.m.m) {
        e = element(rng);
    }
    s.width = float(size(rng));
    s.height = float(size(rng));
    s.p = Point4(coordinate(rng), coordinate(rng), coordinate(rng), coordinate(rng));
    return s;
}

TEST(ProjectPoint, VectorMatchesScalarBitForBit) {
    std::mt19937 rng(kSeed);
    for (int i = 0; i < kSamples; ++i) {
        const Sample s = RandomSample(rng);
        ExpectSameBits(ProjectPointSse2(s.m, s.width, s.height, s.p),
                       ProjectPointScalar(s.m, s.width, s.height, s.p));
        if (testing::Test::HasFailure()) {
            FAIL() << "sample " << i;
        }
    }
}

TEST(ProjectPoint, VectorMatchesScalarOnNanInfinityAndHugeValues) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kMax = std::numeric_limits<float>::max();
    constexpr float kTiny = std::numeric_limits<float>::denorm_min();
    const std::vector<float> values{0.0f,  -0.0f, 1.0f,  -1.0f, kTiny,    -kTiny, kMax,
                                    -kMax, kInf,  -kInf, kNaN,  3.0e-20f, 7.0e20f};
    for (float v : values) {
        for (int slot = 0; slot < Matrix4::kElements; ++slot) {
            Matrix4 m;
            m.m[slot] = v;
            ExpectSameBits(ProjectPointSse2(m, 375.0f, 317.0f, Point4(0.5f, -0.25f, 2.0f)),
                           ProjectPointScalar(m, 375.0f, 317.0f, Point4(0.5f, -0.25f, 2.0f)));
        }
        const Point4 p(v, -v, v);
        Matrix4 m;
        ExpectSameBits(ProjectPointSse2(m, 640.0f, 480.0f, p),
                       ProjectPointScalar(m, 640.0f, 480.0f, p));
        ExpectSameBits(ProjectPointSse2(m, v, v, Point4(0.5f, 0.5f, 0.0f)),
                       ProjectPointScalar(m, v, v, Point4(0.5f, 0.5f, 0.0f)));
    }
}

TEST(ProjectPoint, ManyPointsAreEachProjectedAsOne) {
    // One matrix made ready for a batch gives each point the bits of its own projection.
    std::mt19937 rng(kSeed);
    const Sample first = RandomSample(rng);
    std::vector<Point4> points;
    for (int i = 0; i < kSamples; ++i) points.push_back(RandomSample(rng).p);
    std::vector<Point4> out(points.size());
    ProjectPoints(first.m, first.width, first.height, points.data(), out.data(), points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        ExpectSameBits(out[i], ProjectPoint(first.m, first.width, first.height, points[i]));
        ExpectSameBits(out[i], ProjectPointScalar(first.m, first.width, first.height, points[i]));
        if (testing::Test::HasFailure()) FAIL() << "point " << i;
    }
}

#endif

}  // namespace

namespace {

using PixelsFunction = void (*)(const Matrix4&, float, float, const float*, const float*,
                                const float*, int*, int*, std::size_t);

struct PixelsVersion {
    const char* name;
    PixelsFunction project;
};

// Every version this build and processor can run, the one the view calls first.
std::vector<PixelsVersion> PixelsVersions() {
    std::vector<PixelsVersion> versions{{"ProjectToPixels", ProjectToPixels}};
#if defined(__SSE2__)
    versions.push_back({"Sse2", ProjectToPixelsSse2});
#endif
#if defined(SCENEVIEW_PROJECT_AVX)
    if (ProjectionHasAvx()) versions.push_back({"Avx", ProjectToPixelsAvx});
#endif
    return versions;
}

// Points as the coordinate arrays the pixel projection takes.
struct PointArrays {
    std::vector<float> x, y, z;

    void Add(float px, float py, float pz) {
        x.push_back(px);
        y.push_back(py);
        z.push_back(pz);
    }
    std::size_t Size() const { return x.size(); }
};

// Written past the end of the output, where no version may write.
constexpr int kUntouched = 0x5A5A5A5A;
constexpr std::size_t kGuard = 8;

struct Pixels {
    std::vector<int> x, y;
};

Pixels ProjectAll(PixelsFunction project, const Matrix4& m, float width, float height,
                  const PointArrays& points) {
    const std::size_t n = points.Size();
    Pixels out{std::vector<int>(n + kGuard, kUntouched), std::vector<int>(n + kGuard, kUntouched)};
    project(m, width, height, points.x.data(), points.y.data(), points.z.data(), out.x.data(),
            out.y.data(), n);
    return out;
}

// Every version gives the plain version's pixels and leaves the guard after them alone.
void ExpectSamePixelsAsScalar(const Matrix4& m, float width, float height,
                              const PointArrays& points) {
    const Pixels expected = ProjectAll(ProjectToPixelsScalar, m, width, height, points);
    for (const PixelsVersion& version : PixelsVersions()) {
        const Pixels got = ProjectAll(version.project, m, width, height, points);
        for (std::size_t i = 0; i < got.x.size(); ++i) {
            ASSERT_EQ(got.x[i], expected.x[i])
                << version.name << " x of point " << i << " of " << points.Size();
            ASSERT_EQ(got.y[i], expected.y[i])
                << version.name << " y of point " << i << " of " << points.Size();
        }
    }
}

// The wave scene's view: a fitted perspective, turned, on its placeholder.
Matrix4 WaveViewMatrix() {
    SceneView view;
    view.SetViewport(0, 0, 375, 317);
    view.boxMin = Point4(-1.0f, -1.0f, -1.0f);
    view.boxMax = Point4(1.0f, 1.0f, 1.0f);
    view.FitToBox(45.0f, 375.0f / 317.0f);
    view.SetRotation(45.0f, 10.0f, 0.0f, 1);
    view.Project(Point4(0, 0, 0));  // forms the combined matrix
    return view.combined;
}

TEST(ProjectToPixels, MatchesScalarForEveryBatchLength) {
    // Lengths around the vector widths (2 and 4 points) and the mesh's batch of 64, so whole
    // groups, padded rests and both together are all met.
    const std::vector<std::size_t> lengths{0,  1,  2,  3,  4,  5,  6,   7,   8,   9,
                                           15, 16, 17, 63, 64, 65, 127, 128, 129, 2500};
    const std::vector<Matrix4> matrices{WaveViewMatrix(), Matrix4()};
    std::mt19937 rng(20240611);
    std::uniform_real_distribution<float> coordinate(-2.0f, 2.0f);
    for (const Matrix4& m : matrices) {
        for (std::size_t length : lengths) {
            PointArrays points;
            for (std::size_t i = 0; i < length; ++i)
                points.Add(coordinate(rng), coordinate(rng), coordinate(rng));
            ExpectSamePixelsAsScalar(m, 375.0f, 317.0f, points);
        }
    }
}

TEST(ProjectToPixels, MatchesScalarOnNanInfinityAndHugeValues) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kMax = std::numeric_limits<float>::max();
    constexpr float kTiny = std::numeric_limits<float>::denorm_min();
    const std::vector<float> values{0.0f, -0.0f, 1.0f, -1.0f, 0.5f,  kTiny,  -kTiny,
                                    kMax, -kMax, kInf, -kInf, kNaN,  1e-30f, -1e-30f,
                                    4e7f, -4e7f, 3e9f, -3e9f, 1e20f, -7e20f, 2147483648.0f};
    // Every value in every coordinate, beside the others, so each meets every lane.
    PointArrays points;
    for (float a : values)
        for (float b : values) {
            points.Add(a, b, 0.25f);
            points.Add(0.25f, a, b);
            points.Add(b, 0.25f, a);
        }
    ExpectSamePixelsAsScalar(Matrix4(), 640.0f, 480.0f, points);
    ExpectSamePixelsAsScalar(WaveViewMatrix(), 375.0f, 317.0f, points);
    // w is z here, so the points with a z of 0 or nearly 0 divide by it.
    Matrix4 byDepth;
    byDepth.At(3, 2) = 1.0f;
    byDepth.At(3, 3) = 0.0f;
    ExpectSamePixelsAsScalar(byDepth, 375.0f, 317.0f, points);
    for (float v : values) {
        Matrix4 m = WaveViewMatrix();
        m.At(3, 3) = v;
        ExpectSamePixelsAsScalar(m, 375.0f, 317.0f, points);
        ExpectSamePixelsAsScalar(byDepth, v, -v, points);
    }
}

struct PixelCase {
    Point4 point;
    int x, y;
};

TEST(ProjectToPixels, TruncatesAndSaturatesAsToPixel) {
    // w = z, on a 100 by 80 area: x = (px / pz + 1) * 50 and y = (py / pz + 1) * 40.
    Matrix4 m;
    m.At(3, 2) = 1.0f;
    m.At(3, 3) = 0.0f;
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const std::vector<PixelCase> cases{
        {Point4(0.5f, -0.5f, 1.0f), 75, 20},
        // Toward zero, not down: -0.4999.. gives 0 and -25.5 gives -25.
        {Point4(-1.01f, -1.6375f, 1.0f), 0, -25},
        // Rounded to float before it is truncated: 2000000050 is the float 2e9.
        {Point4(4e7f, 0.0f, 1.0f), 2000000000, 40},
        // Past the int range, either way.
        {Point4(4.3e7f, -5.4e7f, 1.0f), INT_MAX, INT_MIN},
        {Point4(1.0f, -1.0f, 1e-30f), INT_MAX, INT_MIN},
        // Division by a zero w: infinities, and 0 / 0 a NaN.
        {Point4(1.0f, -1.0f, 0.0f), INT_MAX, INT_MIN},
        {Point4(0.0f, 0.0f, 0.0f), 0, 0},
        // A NaN, or an infinity times one of the matrix's zeros, makes every sum NaN.
        {Point4(kNaN, 1.0f, 1.0f), 0, 0},
        {Point4(kInf, 1.0f, 1.0f), 0, 0},
    };
    PointArrays points;
    for (const PixelCase& c : cases) points.Add(c.point.x, c.point.y, c.point.z);
    std::vector<PixelsVersion> versions = PixelsVersions();
    versions.push_back({"Scalar", ProjectToPixelsScalar});
    for (const PixelsVersion& version : versions) {
        const Pixels got = ProjectAll(version.project, m, 100.0f, 80.0f, points);
        for (std::size_t i = 0; i < cases.size(); ++i) {
            EXPECT_EQ(got.x[i], cases[i].x) << version.name << " case " << i;
            EXPECT_EQ(got.y[i], cases[i].y) << version.name << " case " << i;
        }
    }
}

}  // namespace

}  // namespace sceneview
