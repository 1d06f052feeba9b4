/*
 * Checks the projection of a point to the viewport against a hand-worked case, then holds the SSE2
 * version to the scalar one bit for bit. The scalar function is the reference: random samples,
 * special float values and a whole batch are all compared with it. The comparisons that need SSE2
 * are compiled only where the compiler targets it.
 */
#include "scene/project_point.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace {

// Same bits, so NaNs of the same payload and zeros of the same sign compare equal.
void ExpectSameBits(const Point4& a, const Point4& b) {
    // A plain float comparison would reject a NaN against itself and let 0.0f pass for -0.0f.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(a.x), std::bit_cast<std::uint32_t>(b.x));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(a.y), std::bit_cast<std::uint32_t>(b.y));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(a.z), std::bit_cast<std::uint32_t>(b.z));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(a.w), std::bit_cast<std::uint32_t>(b.w));
}

TEST(ProjectPoint, ScalarFollowsFormulaRoundedAtEachStore) {
    // w = 3 exactly; x = (2 * 0.5 / 3 + 0.5) * 300 rounds once, from double, to float.
    Matrix4 m;
    // With the point at the origin, only the matrix elements that its w multiplies reach the
    // result.
    m.At(0, 3) = 2.0f;
    m.At(3, 3) = 3.0f;
    const Point4 p = ProjectPointScalar(m, 300.0f, 200.0f, Point4(0, 0, 0));
    // About 250 for x, as (1/3 + 0.5) * 300, and 100 for y, as 0.5 * 200. The comparison is exact,
    // so an extra rounding to float on the way could show in the last bit.
    EXPECT_EQ(p.x, float((2.0 * 0.5 / 3.0 + 0.5) * 300.0));
    EXPECT_EQ(p.y, float((0.0 * 0.5 / 3.0 + 0.5) * 200.0));
    EXPECT_EQ(p.w, 3.0f);
}

#if defined(__SSE2__)

constexpr int kSamples = 20000;
// A fixed seed repeats the same samples on each run of a build, so a reported index can be looked
// up again.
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
    // Sizes start at 1, so a random viewport is never empty.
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
        // EXPECT failures don't stop a test, so the loop ends itself at the first bad sample,
        // naming its index instead of reporting thousands.
        if (testing::Test::HasFailure()) {
            FAIL() << "sample " << i;
        }
    }
}

TEST(ProjectPoint, VectorMatchesScalarOnSpecialValues) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kMax = std::numeric_limits<float>::max();
    constexpr float kTiny = std::numeric_limits<float>::denorm_min();
    const std::vector<float> values{0.0f,  -0.0f, 1.0f,  -1.0f, kTiny,    -kTiny, kMax,
                                    -kMax, kInf,  -kInf, kNaN,  3.0e-20f, 7.0e20f};
    for (float v : values) {
        // Puts the value in one matrix element at a time, leaving the others as the default
        // constructor sets them, so a mismatch can be traced to a single element.
        for (int slot = 0; slot < Matrix4::kElements; ++slot) {
            Matrix4 m;
            m.m[slot] = v;
            ExpectSameBits(ProjectPointSse2(m, 375.0f, 317.0f, Point4(0.5f, -0.25f, 2.0f)),
                           ProjectPointScalar(m, 375.0f, 317.0f, Point4(0.5f, -0.25f, 2.0f)));
        }
        // The same values then go through the point's coordinates and, below, through the
        // viewport's width and height.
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
    // Draws a whole sample for each point but keeps only its coordinates; the matrix and viewport
    // stay those of the first sample.
    for (int i = 0; i < kSamples; ++i) points.push_back(RandomSample(rng).p);
    // Sized beforehand, because ProjectPoints gets only a bare pointer to write through.
    std::vector<Point4> out(points.size());
    ProjectPoints(first.m, first.width, first.height, points.data(), out.data(), points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        ExpectSameBits(out[i], ProjectPoint(first.m, first.width, first.height, points[i]));
        // Comparing with the scalar version too catches an error that the batch and the single
        // call might share.
        ExpectSameBits(out[i], ProjectPointScalar(first.m, first.width, first.height, points[i]));
        if (testing::Test::HasFailure()) FAIL() << "point " << i;
    }
}

#endif

}  // namespace
