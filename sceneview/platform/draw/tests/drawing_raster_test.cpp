// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>
#include <sceneview/platform/draw/pixel_buffer.h>
#include <sceneview/platform/draw/raster.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

namespace sceneview {

namespace {

// Draws lines, fills and block copies into small pixel buffers and compares the result pixel by
// pixel with literal lists, a second drawing or an independent formula. Most tests begin with a
// buffer filled with the paper colour, make one call, then read back the pixels of the ink or gap
// colour. Line tests also check the returned step count, which must match the visible pixels, so
// that far-reaching lines stay cheap. The three colours differ, so a pixel shows whether it was
// left alone, drawn or filled as a gap.
constexpr COLORREF kPaper = RGB(10, 20, 30);
constexpr COLORREF kInk = RGB(250, 0, 0);
constexpr COLORREF kGap = RGB(0, 0, 250);

// The background is itself laid down by FillRect, so the tests that start from here depend on it
// as well as on the call they check.
PixelBuffer Paper(int width, int height) {
    PixelBuffer buffer(width, height);
    FillRect(buffer, Rect{0, 0, width, height}, kPaper);
    return buffer;
}

// The pixels of one colour, row by row.
std::vector<Point> PixelsOf(const PixelBuffer& buffer, COLORREF colour) {
    // Points come out top to bottom and left to right. Lists compared with this result must have
    // the same order, which is what RowMajor is for.
    std::vector<Point> found;
    for (int y = 0; y < buffer.Height(); ++y) {
        for (int x = 0; x < buffer.Width(); ++x) {
            if (buffer.GetPixel(x, y) == colour) found.push_back(Point{x, y});
        }
    }
    return found;
}

// Takes its own copy, so the caller's list keeps its order. Points sort by y first: (5, 3) comes
// after (6, 2).
std::vector<Point> RowMajor(std::vector<Point> points) {
    std::sort(points.begin(), points.end(),
              [](Point a, Point b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    return points;
}

LineStyle Solid() {
    return LineStyle{{PS_SOLID, 1, kInk}, TRANSPARENT, kGap};
}
// An opaque line paints its gaps in kGap; a transparent one leaves what was there. The pen is one
// pixel wide, since wider pens ignore the dash pattern.
LineStyle Dashed(bool opaque) {
    return LineStyle{{PS_DASH, 1, kInk}, opaque ? OPAQUE : TRANSPARENT, kGap};
}

// --- Lines within the buffer: the classic pixel rules ---

struct LineCase {
    // Becomes the test's name suffix, so it must be unique within the table and contain only
    // characters valid in a test name.
    const char* name;
    Point from;
    Point to;
    // Listed in drawing order from the start pixel, without the end pixel; the test sorts them
    // before comparing.
    std::vector<Point> pixels;
};

class LinePixelsTest : public testing::TestWithParam<LineCase> {};

TEST_P(LinePixelsTest, SetsStartPixelNotEndPixel) {
    const LineCase& c = GetParam();
    PixelBuffer buffer = Paper(12, 12);
    const std::int64_t stepped = DrawLine(buffer, c.from, c.to, Solid(), nullptr);
    EXPECT_EQ(PixelsOf(buffer, kInk), RowMajor(c.pixels));
    EXPECT_EQ(stepped, std::int64_t(c.pixels.size()));
    // The same call always sets the same pixels.
    PixelBuffer again = Paper(12, 12);
    DrawLine(again, c.from, c.to, Solid(), nullptr);
    EXPECT_EQ(PixelsOf(again, kInk), PixelsOf(buffer, kInk));
}

// In "shallow" the line moves 5 in x and 2 in y, so y grows by round(i * 2 / 5): 0, 0, 1, 1, 2 for
// i = 0 to 4. In "halfwayRoundsUp" step 2 lies exactly at 0.5 and moves on to the next row. A
// zero-length line has no pixel, because its start is also its excluded end.
INSTANTIATE_TEST_SUITE_P(
    Octants, LinePixelsTest,
    testing::Values(
        LineCase{"shallow", {1, 1}, {6, 3}, {{1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 3}}},
        LineCase{"shallowBackwards", {6, 3}, {1, 1}, {{6, 3}, {5, 3}, {4, 2}, {3, 2}, {2, 1}}},
        LineCase{"steep", {2, 1}, {4, 6}, {{2, 1}, {2, 2}, {3, 3}, {3, 4}, {4, 5}}},
        LineCase{"horizontal", {2, 4}, {7, 4}, {{2, 4}, {3, 4}, {4, 4}, {5, 4}, {6, 4}}},
        LineCase{"verticalUp", {3, 8}, {3, 4}, {{3, 8}, {3, 7}, {3, 6}, {3, 5}}},
        LineCase{"diagonalUp", {0, 5}, {4, 1}, {{0, 5}, {1, 4}, {2, 3}, {3, 2}}},
        LineCase{"leftAndDown",
                 {8, 2},
                 {1, 5},
                 {{8, 2}, {7, 2}, {6, 3}, {5, 3}, {4, 4}, {3, 4}, {2, 5}}},
        LineCase{"halfwayRoundsUp", {0, 0}, {4, 1}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        LineCase{"oneStep", {5, 5}, {6, 5}, {{5, 5}}}, LineCase{"zeroLength", {5, 5}, {5, 5}, {}}),
    [](const testing::TestParamInfo<LineCase>& info) { return info.param.name; });

// --- Clipping: a clipped line sets exactly the pixels of the unclipped one ---

// A small deterministic generator, so every run tests the same lines.
class Lcg {
  public:
    // Both bounds are included: Next(-40, 80) takes the remainder by 121 and adds it to -40. The
    // state wraps modulo 2^64, which is well defined for unsigned values. Its low bits repeat
    // after short periods, so the shift drops them and keeps the upper 31. hi must not be below
    // lo.
    int Next(int lo, int hi) {
        constexpr std::uint64_t kMultiplier = 6364136223846793005ULL;  // Knuth's MMIX constants
        constexpr std::uint64_t kIncrement = 1442695040888963407ULL;
        state_ = state_ * kMultiplier + kIncrement;
        return lo + int((state_ >> 33) % std::uint64_t(hi - lo + 1));
    }

  private:
    // The fixed seed makes each new generator repeat the same sequence, so a failing line comes
    // back on the next run.
    std::uint64_t state_ = 12345;
};

// Draws each line twice: into a small buffer that cuts it off, and shifted by kOffset into one
// large enough to hold it whole. The window of the large buffer that corresponds to the small one
// must match it exactly, dash pattern included.
TEST(LineClipTest, ClippedLinesMatchTheSameLinesDrawnWhole) {
    constexpr int kWidth = 16;
    constexpr int kHeight = 12;
    constexpr int kOffset = 60;  // places every endpoint inside the large buffer
    constexpr int kLines = 3000;
    Lcg random;
    for (int n = 0; n < kLines; ++n) {
        // Braced initialisers are evaluated left to right, so x is drawn before y with any
        // compiler. As function arguments the two calls would have no fixed order.
        const Point from{random.Next(-40, 80), random.Next(-40, 80)};
        const Point to{random.Next(-40, 80), random.Next(-40, 80)};
        const int phase = random.Next(0, kDashPeriodPixels - 1);

        PixelBuffer small = Paper(kWidth, kHeight);
        int smallPhase = phase;
        // Opaque dashes matter here: ink and gaps both differ from the paper, so each stepped
        // pixel shows up in the count below. With transparent gaps the two numbers would differ.
        const std::int64_t stepped = DrawLine(small, from, to, Dashed(true), &smallPhase);

        // Endpoints from -40 to 80 land on 20 to 140 after the shift, well within 200.
        PixelBuffer whole = Paper(200, 200);
        int wholePhase = phase;
        DrawLine(whole, Point{from.x + kOffset, from.y + kOffset},
                 Point{to.x + kOffset, to.y + kOffset}, Dashed(true), &wholePhase);

        int changed = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                ASSERT_EQ(small.GetPixel(x, y), whole.GetPixel(x + kOffset, y + kOffset))
                    << "line " << from.x << "," << from.y << " -> " << to.x << "," << to.y
                    << " at pixel " << x << "," << y;
                if (small.GetPixel(x, y) != kPaper) ++changed;
            }
        }
        // The phase has to advance by the line's full length, clipped parts included, or the next
        // line of a dashed path would start at the wrong point of the pattern.
        ASSERT_EQ(smallPhase, wholePhase);
        ASSERT_EQ(stepped, changed) << "only visible pixels are stepped";
    }
}

// The pixels a line sets inside a width x height buffer, computed independently in 128 bits
// from the closed form: step i along the major axis, round(i * minor / major) half up along
// the minor one.
__extension__ typedef __int128 Wide;

// Walks the buffer's columns or rows and works back to the step that would reach each one. The
// cost therefore depends on the buffer's size, even for a line of four billion steps.
std::vector<Point> ExpectedPixels(Point from, Point to, int width, int height) {
    // Widening comes before the subtraction, since INT_MAX - INT_MIN does not fit in an int.
    const Wide dx = Wide(to.x) - from.x;
    const Wide dy = Wide(to.y) - from.y;
    const Wide adx = dx < 0 ? -dx : dx;
    const Wide ady = dy < 0 ? -dy : dy;
    const bool xMajor = adx >= ady;
    const Wide major = xMajor ? adx : ady;
    const Wide minor = xMajor ? ady : adx;
    const int majorSign = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const int minorSign = (xMajor ? dy : dx) < 0 ? -1 : 1;
    const Wide major0 = xMajor ? from.x : from.y;
    const Wide minor0 = xMajor ? from.y : from.x;
    std::vector<Point> pixels;
    const int majorLength = xMajor ? width : height;
    // The test on major skips zero-length lines, which have no pixels and would otherwise divide
    // by zero below.
    for (int m = 0; m < majorLength && major > 0; ++m) {
        // The sign turns a position into a distance from the start. For a line running left from x
        // = 6, column 5 gives (5 - 6) * -1 = step 1.
        const Wide i = (Wide(m) - major0) * majorSign;
        // Negative steps lie before the start. Step major is the end pixel, which a line does not
        // set.
        if (i < 0 || i >= major) continue;
        const Wide k = (2 * i * minor + major) / (2 * major);
        const Wide n = minor0 + minorSign * k;
        const int limit = xMajor ? height : width;
        if (n < 0 || n >= limit) continue;
        pixels.push_back(xMajor ? Point{m, int(n)} : Point{int(n), m});
    }
    // Lines that run mostly in x are gathered column by column, and if they climb they are not yet
    // in row order.
    return RowMajor(pixels);
}

struct FarLineCase {
    const char* name;
    Point from;
    Point to;
};

class FarLineTest : public testing::TestWithParam<FarLineCase> {};

// The endpoints may lie billions of pixels away. The step count must still equal the number of
// visible pixels, which rules out walking the line from its start.
TEST_P(FarLineTest, CostsOnlyTheVisiblePart) {
    constexpr int kWidth = 13;
    constexpr int kHeight = 7;
    const FarLineCase& c = GetParam();
    PixelBuffer buffer = Paper(kWidth, kHeight);
    const std::int64_t stepped = DrawLine(buffer, c.from, c.to, Solid(), nullptr);
    const std::vector<Point> expected = ExpectedPixels(c.from, c.to, kWidth, kHeight);
    EXPECT_EQ(PixelsOf(buffer, kInk), expected);
    EXPECT_EQ(stepped, std::int64_t(expected.size()));
}

// Both antiDiagonal lines run along x + y = -1, so they pass just beside pixel (0, 0) and must set
// nothing. "crossingCorner" starts and ends outside but runs along x + y = 13, which crosses the
// 13 x 7 buffer from (7, 6) to (12, 1).
INSTANTIATE_TEST_SUITE_P(
    IntExtremes, FarLineTest,
    testing::Values(FarLineCase{"minToMax", {INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}},
                    FarLineCase{"maxToMin", {INT_MAX, INT_MAX}, {INT_MIN, INT_MIN}},
                    FarLineCase{"acrossRow", {INT_MIN, 3}, {INT_MAX, 3}},
                    FarLineCase{"antiDiagonalMissing", {INT_MIN, INT_MAX}, {INT_MAX, INT_MIN}},
                    FarLineCase{"antiDiagonalBack", {INT_MAX, INT_MIN}, {INT_MIN, INT_MAX}},
                    FarLineCase{"nearlyFlat", {INT_MIN, -5}, {INT_MAX, 20}},
                    FarLineCase{"nearlyUpright", {0, INT_MIN}, {5, INT_MAX}},
                    FarLineCase{"billions", {-1000000000, 7}, {1000000000, 2}},
                    FarLineCase{"insideToFar", {3, 3}, {INT_MAX, 4}},
                    FarLineCase{"farToInside", {INT_MIN, INT_MIN}, {4, 2}},
                    FarLineCase{"crossingCorner", {-7, 20}, {20, -7}},
                    FarLineCase{"allOutsideLeft", {INT_MIN, 0}, {-1, 6}}),
    [](const testing::TestParamInfo<FarLineCase>& info) { return info.param.name; });

// States the expected pixels directly, so this extreme line is also checked without relying on
// ExpectedPixels.
TEST(FarLineTest, DiagonalAcrossTheIntRangeSetsOnlyTheDiagonal) {
    PixelBuffer buffer = Paper(8, 8);
    const std::int64_t stepped =
        DrawLine(buffer, Point{INT_MIN, INT_MIN}, Point{INT_MAX, INT_MAX}, Solid(), nullptr);
    EXPECT_EQ(stepped, 8);
    std::vector<Point> diagonal;
    for (int i = 0; i < 8; ++i) diagonal.push_back(Point{i, i});
    EXPECT_EQ(PixelsOf(buffer, kInk), diagonal);
}

// Solid lines with both ends inside take their own loop; it must set the closed form's pixels.
TEST(InsideLineTest, SolidLinesInsideSetTheClosedFormPixels) {
    constexpr int kWidth = 37;
    constexpr int kHeight = 23;
    constexpr int kLines = 3000;
    Lcg random;
    for (int n = 0; n < kLines; ++n) {
        // Next includes its upper bound, so the limits are one less than the size; otherwise an
        // endpoint could fall outside and the line would need clipping. Equal endpoints can occur
        // and must give an empty list.
        const Point from{random.Next(0, kWidth - 1), random.Next(0, kHeight - 1)};
        const Point to{random.Next(0, kWidth - 1), random.Next(0, kHeight - 1)};
        PixelBuffer buffer = Paper(kWidth, kHeight);
        const std::int64_t stepped = DrawLine(buffer, from, to, Solid(), nullptr);
        const std::vector<Point> expected = ExpectedPixels(from, to, kWidth, kHeight);
        ASSERT_EQ(PixelsOf(buffer, kInk), expected)
            << "line " << from.x << "," << from.y << " -> " << to.x << "," << to.y;
        ASSERT_EQ(stepped, std::int64_t(expected.size()));
    }
}

TEST(FarLineTest, EmptyBufferDrawsNothing) {
    PixelBuffer empty;
    EXPECT_EQ(DrawLine(empty, Point{0, 0}, Point{5, 5}, Solid(), nullptr), 0);
}

// --- Dashes ---

TEST(DashTest, OpaqueFillsGapsWithTheBackgroundColour) {
    PixelBuffer buffer = Paper(64, 1);
    int phase = 0;
    DrawLine(buffer, Point{0, 0}, Point{60, 0}, Dashed(true), &phase);
    for (int x = 0; x < 64; ++x) {
        const int position = x % kDashPeriodPixels;
        // The line ends at x = 60, and that pixel is excluded, so paper begins there. Before it,
        // the position within the period chooses ink or gap.
        const COLORREF expected = x >= 60 ? kPaper : (position < kDashOnPixels ? kInk : kGap);
        EXPECT_EQ(buffer.GetPixel(x, 0), expected) << "x " << x;
    }
    EXPECT_EQ(phase, 60 % kDashPeriodPixels);
}

TEST(DashTest, TransparentLeavesGapsAlone) {
    PixelBuffer buffer = Paper(64, 1);
    // Without a phase pointer the pattern starts at its beginning, as the expected x %
    // kDashPeriodPixels assumes.
    DrawLine(buffer, Point{0, 0}, Point{60, 0}, Dashed(false), nullptr);
    for (int x = 0; x < 64; ++x) {
        const bool on = x < 60 && x % kDashPeriodPixels < kDashOnPixels;
        EXPECT_EQ(buffer.GetPixel(x, 0), on ? kInk : kPaper) << "x " << x;
    }
}

TEST(DashTest, PhaseCarriesFromLineToLine) {
    PixelBuffer once = Paper(40, 1);
    DrawLine(once, Point{0, 0}, Point{37, 0}, Dashed(true), nullptr);

    PixelBuffer pieces = Paper(40, 1);
    int phase = 0;
    // The pieces are 11, 9 and 17 pixels long, 37 in all. Each one leaves out its end pixel and
    // the next begins on it, so the joints at 11 and 20 are drawn once and the pattern does not
    // slip.
    DrawLine(pieces, Point{0, 0}, Point{11, 0}, Dashed(true), &phase);
    DrawLine(pieces, Point{11, 0}, Point{20, 0}, Dashed(true), &phase);
    DrawLine(pieces, Point{20, 0}, Point{37, 0}, Dashed(true), &phase);
    EXPECT_EQ(PixelsOf(pieces, kInk), PixelsOf(once, kInk));
    EXPECT_EQ(PixelsOf(pieces, kGap), PixelsOf(once, kGap));
}

TEST(DashTest, PhaseOfAnInvisibleLineStillAdvances) {
    PixelBuffer buffer = Paper(4, 4);
    // The line is 10 steps long and wholly outside the buffer: 3 + 10 = 13, though nothing is
    // drawn.
    int phase = 3;
    DrawLine(buffer, Point{-100, -50}, Point{-90, -50}, Dashed(true), &phase);
    EXPECT_EQ(phase, 13);
    phase = -1;  // out-of-range phases are taken modulo the period
    // A phase of -1 stands for the last position of the period, so one step brings it round to 0.
    DrawLine(buffer, Point{-100, -50}, Point{-99, -50}, Dashed(true), &phase);
    EXPECT_EQ(phase, 0);
}

// --- Wide pens ---

TEST(WideLineTest, SpreadsAcrossTheMinorAxisAndIsSolid) {
    PixelBuffer buffer = Paper(12, 10);
    // A dashed, opaque style is chosen on purpose: if a wide pen followed the pattern, the gap
    // colour would appear. The width of 3 covers the line's row and one row on each side, 4 to 6.
    LineStyle paint = Dashed(true);
    paint.penWidth = 3;
    DrawLine(buffer, Point{2, 5}, Point{8, 5}, paint, nullptr);
    std::vector<Point> expected;
    for (int y = 4; y <= 6; ++y) {
        for (int x = 2; x < 8; ++x) expected.push_back(Point{x, y});
    }
    EXPECT_EQ(PixelsOf(buffer, kInk), expected);
    EXPECT_TRUE(PixelsOf(buffer, kGap).empty());
}

TEST(WideLineTest, FarAwayWideLineCostsItsVisiblePart) {
    PixelBuffer buffer = Paper(8, 8);
    LineStyle paint = Solid();
    paint.penWidth = INT_MAX;
    // The pen covers all 8 rows and the line all 8 columns, so the count is 64: pixels across the
    // width are counted too, but those outside the buffer are not.
    const std::int64_t stepped =
        DrawLine(buffer, Point{INT_MIN, 0}, Point{INT_MAX, 0}, paint, nullptr);
    EXPECT_EQ(stepped, 64);
    EXPECT_EQ(PixelsOf(buffer, kInk).size(), 64u);
}

// --- Fills ---

struct FillCase {
    const char* name;
    Rect rect;
    Rect filled;  // the part expected inside a 10 x 8 buffer
};

class FillTest : public testing::TestWithParam<FillCase> {};

TEST_P(FillTest, FillsOnlyTheClippedRectangle) {
    const FillCase& c = GetParam();
    PixelBuffer buffer = Paper(10, 8);
    FillRect(buffer, c.rect, kInk);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 10; ++x) {
            // The right and bottom edges lie outside a rectangle: {9, 7, 10, 8} holds the single
            // pixel (9, 7).
            const bool inside = PtInRect(c.filled, Point{x, y}) == TRUE;
            EXPECT_EQ(buffer.GetPixel(x, y), inside ? kInk : kPaper) << x << "," << y;
        }
    }
}

// An empty {} contains no point, so those rows expect untouched paper. "everything" and
// "wholeRows" span the int range, where right - left does not fit in an int, so clipping has to
// come before any width is computed.
INSTANTIATE_TEST_SUITE_P(
    Rects, FillTest,
    testing::Values(FillCase{"inside", {2, 3, 5, 4}, {2, 3, 5, 4}},
                    FillCase{"everything", {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {0, 0, 10, 8}},
                    FillCase{"wholeRows", {INT_MIN, 2, INT_MAX, 5}, {0, 2, 10, 5}},
                    FillCase{"topLeftCorner", {-3, -3, 2, 2}, {0, 0, 2, 2}},
                    FillCase{"lastPixel", {9, 7, INT_MAX, INT_MAX}, {9, 7, 10, 8}},
                    FillCase{"emptyWidth", {5, 5, 5, 9}, {}},
                    FillCase{"inverted", {6, 2, 3, 5}, {}},
                    FillCase{"beyondRight", {10, 0, 20, 8}, {}},
                    FillCase{"farAbove", {0, INT_MIN, 10, -1}, {}}),
    [](const testing::TestParamInfo<FillCase>& info) { return info.param.name; });

// Whole rows of a buffer drawn in memory owned elsewhere are not end to end: the owner's pixels
// between them stay as they were.
TEST(FillTest, WrappedRowsLeaveThePixelsBetweenThemAlone) {
    constexpr int kStride = 7;
    constexpr int kRows = 4;
    constexpr std::uint32_t kOwners = 0x12345678u;
    std::vector<std::uint32_t> memory(std::size_t(kStride * kRows), kOwners);
    PixelBuffer buffer;
    // Starting one word in, with rows of 5 and a stride of 7, leaves columns 0 and 6 of each
    // memory row to the owner. The vector must outlive the buffer that draws in it.
    buffer.Wrap(memory.data() + 1, 5, kRows, kStride);
    FillRect(buffer, Rect{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, kInk);
    for (int y = 0; y < kRows; ++y) {
        for (int x = 0; x < kStride; ++x) {
            const bool inside = x >= 1 && x < 6;
            // The memory is read directly, not through GetPixel, so the ink has to be converted to
            // its stored form before comparing.
            EXPECT_EQ(memory[std::size_t(y * kStride + x)],
                      inside ? PixelBuffer::ToStored(kInk) : kOwners)
                << x << "," << y;
        }
    }
}

// --- Block copies ---

// A source whose every pixel is different: red = x, green = y.
PixelBuffer Gradient(int width, int height) {
    PixelBuffer buffer(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Blue is fixed at 99 while the paper's blue is 30, so a copied pixel cannot be
            // mistaken for paper. Pixels differ from one another as long as neither side exceeds
            // 256.
            buffer.SetPixel(x, y, RGB(std::uint8_t(x), std::uint8_t(y), 99));
        }
    }
    return buffer;
}

struct BlitCase {
    const char* name;
    Point dest;
    Size size;
    Point source;
};

class BlitTest : public testing::TestWithParam<BlitCase> {};

TEST_P(BlitTest, CopiesTheOverlapOfBothBuffers) {
    const BlitCase& c = GetParam();
    const PixelBuffer source = Gradient(6, 5);
    PixelBuffer dest = Paper(8, 7);
    Blit(dest, c.dest, c.size, source, c.source);
    for (int y = 0; y < dest.Height(); ++y) {
        for (int x = 0; x < dest.Width(); ++x) {
            // Maps a destination pixel back to its source. The sums are in 64 bits because
            // subtracting INT_MIN would overflow an int. For "sourceOffset", pixel (1, 1) reads
            // source (3, 4).
            const std::int64_t sx = std::int64_t(x) - c.dest.x + c.source.x;
            const std::int64_t sy = std::int64_t(y) - c.dest.y + c.source.y;
            // A pixel is copied if it lies in the requested block and its source lies in the
            // source buffer. For "negativeSource" the first such pixel is (5, 4), which reads (0,
            // 0); the part of the block above and to the left of it stays paper.
            const bool copied = std::int64_t(x) >= c.dest.x && std::int64_t(y) >= c.dest.y &&
                                std::int64_t(x) < std::int64_t(c.dest.x) + c.size.cx &&
                                std::int64_t(y) < std::int64_t(c.dest.y) + c.size.cy && sx >= 0 &&
                                sy >= 0 && sx < source.Width() && sy < source.Height();
            const COLORREF expected = copied ? source.GetPixel(int(sx), int(sy)) : kPaper;
            EXPECT_EQ(dest.GetPixel(x, y), expected) << x << "," << y;
        }
    }
}

// In "farAway" the block ends at INT_MIN + INT_MAX = -1, just short of the buffer, so nothing is
// copied. A negative size copies nothing either.
INSTANTIATE_TEST_SUITE_P(
    Blocks, BlitTest,
    testing::Values(BlitCase{"whole", {1, 1}, {6, 5}, {0, 0}},
                    BlitCase{"pastRightAndBottom", {4, 3}, {6, 5}, {0, 0}},
                    BlitCase{"negativeDestination", {-2, -1}, {6, 5}, {0, 0}},
                    BlitCase{"negativeSource", {3, 3}, {4, 4}, {-2, -1}},
                    BlitCase{"sourceOffset", {0, 0}, {3, 2}, {2, 3}},
                    BlitCase{"hugeSize", {0, 0}, {INT_MAX, INT_MAX}, {0, 0}},
                    BlitCase{"farAway", {INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, {INT_MAX, 0}},
                    BlitCase{"negativeSize", {0, 0}, {-3, 4}, {0, 0}}),
    [](const testing::TestParamInfo<BlitCase>& info) { return info.param.name; });

TEST(BlitTest, OverlappingCopyWithinOneBufferReadsTheOldPixels) {
    // The shifts go both ways, since no single copying order suits them all: with (1, 1), going
    // from the top down would overwrite rows before they are read, and with (-1, -1), going from
    // the bottom up would. (2, 0) overlaps within each row.
    for (const Point shift : {Point{1, 1}, Point{-1, -1}, Point{2, 0}, Point{0, -2}}) {
        PixelBuffer buffer = Gradient(6, 5);
        const PixelBuffer before = buffer;
        Blit(buffer, shift, Size{6, 5}, buffer, Point{0, 0});
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 6; ++x) {
                const int sx = x - shift.x;
                const int sy = y - shift.y;
                // Pixels whose source would lie outside the buffer are not cleared; they keep
                // their old colour.
                const bool copied = sx >= 0 && sy >= 0 && sx < 6 && sy < 5;
                EXPECT_EQ(buffer.GetPixel(x, y),
                          copied ? before.GetPixel(sx, sy) : before.GetPixel(x, y))
                    << "shift " << shift.x << "," << shift.y << " pixel " << x << "," << y;
            }
        }
    }
}

TEST(MaskedImageTest, DrawsOnlyOpaquePixelsAndClips) {
    const PixelBuffer image = Gradient(3, 2);
    // One byte a pixel, row by row: 1, 0, 1 for the top row and 0, 1, 1 for the bottom one. Placed
    // at (-1, 2), image pixel (x, y) lands on (x - 1, y + 2).
    const std::uint8_t opaque[] = {1, 0, 1, 0, 1, 1};
    PixelBuffer buffer = Paper(4, 4);
    DrawMaskedImage(buffer, Point{-1, 2}, image, opaque);
    // Column 0 of the image falls off the left edge.
    EXPECT_EQ(buffer.GetPixel(0, 2), kPaper);                // image (1, 0): masked
    EXPECT_EQ(buffer.GetPixel(1, 2), image.GetPixel(2, 0));  // image (2, 0)
    EXPECT_EQ(buffer.GetPixel(0, 3), image.GetPixel(1, 1));
    EXPECT_EQ(buffer.GetPixel(1, 3), image.GetPixel(2, 1));
    EXPECT_EQ(buffer.GetPixel(2, 3), kPaper);
    // Four pixels are opaque, but (0, 0) is clipped away, so three of the 16 change.
    EXPECT_EQ(PixelsOf(buffer, kPaper).size(), 16u - 3u);

    PixelBuffer all = Paper(4, 4);
    // A null mask means the whole image is drawn, so (0, 0) and (2, 1) land on (1, 1) and (3, 2).
    DrawMaskedImage(all, Point{1, 1}, image, nullptr);
    EXPECT_EQ(all.GetPixel(1, 1), image.GetPixel(0, 0));
    EXPECT_EQ(all.GetPixel(3, 2), image.GetPixel(2, 1));
}

// A wrapped image whose rows lie wider apart than its width: the mask stays packed, one byte a
// pixel, so it is read by the width (reading it by the stride runs past its end).
TEST(MaskedImageTest, MaskIsPackedWhenImageRowsAreWider) {
    constexpr int kWidth = 3, kHeight = 3, kStride = 7;
    const PixelBuffer gradient = Gradient(kStride, kHeight);
    // The gradient is as wide as the stride, so its 21 pixels fill the rows completely. Wrapping 3
    // of the 7 columns leaves four real, differently coloured pixels after each image row.
    std::vector<std::uint32_t> rows(gradient.Data(),
                                    gradient.Data() + std::ptrdiff_t(kStride) * kHeight);
    PixelBuffer image;
    image.Wrap(rows.data(), kWidth, kHeight, kStride);
    // Heap-allocated to its exact size, so a read past it is caught by AddressSanitizer too.
    const std::vector<std::uint8_t> opaque{1, 1, 0, 0, 1, 1, 1, 0, 1};
    PixelBuffer buffer = Paper(kWidth, kHeight);
    DrawMaskedImage(buffer, Point{0, 0}, image, opaque.data());
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // Row 1 of the mask starts at byte 3, where the stride would put it at 7. The mask's
            // rows differ, so a wrong row start also shows in the pixels.
            const bool shown = opaque[std::size_t(y * kWidth + x)] != 0;
            EXPECT_EQ(buffer.GetPixel(x, y), shown ? image.GetPixel(x, y) : kPaper)
                << "pixel " << x << "," << y;
        }
    }
}

}  // namespace

}  // namespace sceneview
