// SPDX-License-Identifier: MIT

// Hidden lines on tiny frames. The view is a flat one: world (x, y) lands on window pixel
// (x, y) exactly and the depth is z, so every fixture reads as a picture.

#include <gtest/gtest.h>
#include <sceneview/platform/draw/drawing_context.h>
#include <sceneview/platform/draw/gdi_objects.h>
#include <sceneview/platform/draw/recording_device.h>
#include <sceneview/platform/draw/tests/drawing_canvas.h>
#include <sceneview/scene/hidden_lines.h>
#include <sceneview/scene/hidden_lines_paths.h>
#include <sceneview/scene/scene_view.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace sceneview {

namespace {

constexpr COLORREF kInk = RGB(200, 200, 200);
// The box the flat views frame: depths 0 (near) to kFarthest.
constexpr float kFarthest = 10.0f;

// A view onto a width x height frame (powers of two keep the mapping exact) with window pixel
// (x, y) at world (x, y) and depth z.
SceneView FlatView(int width, int height) {
    SceneView view;
    view.SetViewport(0, 0, width, height);
    Matrix4 p;
    p.SetZero();
    p.At(0, 0) = 2.0f / float(width);
    p.At(0, 3) = -1.0f;
    p.At(1, 1) = 2.0f / float(height);
    p.At(1, 3) = -1.0f;
    p.At(2, 2) = 1.0f;
    p.At(3, 3) = 1.0f;
    view.projection = p;
    view.modelView.SetIdentity();
    view.combinedDirty = 1;
    view.boxMin = Point4(0, 0, 0);
    view.boxMax = Point4(float(width), float(height), kFarthest);
    return view;
}

// Two triangles: the rectangle from (left, top) to (right, bottom) at depth z.
std::vector<Point4> Rectangle(float left, float top, float right, float bottom, float z) {
    return {Point4(left, top, z), Point4(right, top, z),    Point4(right, bottom, z),
            Point4(left, top, z), Point4(right, bottom, z), Point4(left, bottom, z)};
}

// A canvas with the ink pen selected.
class InkCanvas : public Canvas {
  public:
    InkCanvas(int width, int height) : Canvas(width, height), pen(PS_SOLID, 1, kInk) {
        old = dc.SelectObject(&pen);
    }
    ~InkCanvas() { dc.SelectObject(old); }

    // The picture, a string a row: '#' where ink is, '.' elsewhere.
    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        for (int y = 0; y < Pixels().Height(); ++y) {
            std::string row;
            for (int x = 0; x < Pixels().Width(); ++x) row += At(x, y) == kInk ? '#' : '.';
            rows.push_back(row);
        }
        return rows;
    }

    Pen pen;
    Pen* old = nullptr;
};

// A recording context with the ink pen selected.
struct Recorder {
    explicit Recorder(int width, int height) : device(width, height) {
        dc.Attach(CreateDeviceDC(&device));
        old = dc.SelectObject(&pen);
    }
    ~Recorder() { dc.SelectObject(old); }

    // The lines drawn, each from its MoveTo's point to its LineTo's.
    std::vector<std::pair<Point, Point>> Lines() const {
        std::vector<std::pair<Point, Point>> lines;
        for (const RecordedCall& call : device.Calls())
            if (call.kind == RecordedKind::LineTo) lines.push_back({call.from, call.to});
        return lines;
    }

    RecordingDevice device;
    DrawingContext dc;
    Pen pen{PS_SOLID, 1, kInk};
    Pen* old = nullptr;
};

std::string Joined(const std::vector<std::string>& rows) {
    std::string text;
    for (const std::string& row : rows) text += row + "\n";
    return text;
}

// The depth buffer written the best way this processor has (AVX-512 where it has it) and the
// portable way: every test runs on both, and both must hide the same pixels.
enum class Path { Best, Portable };

std::string PathName(Path path) {
    return path == Path::Best ? "Best" : "Portable";
}

class OnPath {
  public:
    OnPath(const OnPath&) = delete;
    OnPath& operator=(const OnPath&) = delete;

  protected:
    explicit OnPath(Path path) { HiddenLinesForcePortable(path == Path::Portable); }
    ~OnPath() { HiddenLinesForcePortable(false); }
};

class HiddenLinesOnEachPath : public ::testing::TestWithParam<Path>, private OnPath {
  protected:
    HiddenLinesOnEachPath() : OnPath(GetParam()) {}
};

INSTANTIATE_TEST_SUITE_P(Paths, HiddenLinesOnEachPath,
                         ::testing::Values(Path::Best, Path::Portable),
                         [](const auto& info) { return PathName(info.param); });

TEST_P(HiddenLinesOnEachPath, AQuadInFrontHidesExactlyTheStepsItCovers) {
    constexpr int kWidth = 16, kHeight = 6;
    const SceneView view = FlatView(kWidth, kHeight);
    HiddenLines hidden;
    hidden.Begin(view, kWidth, kHeight);
    const std::vector<Point4> quad = Rectangle(5, 0, 9, 5, 1.0f);
    hidden.AddTriangles(quad.data(), 2);

    // The line from (0, 0) to (15, 5) behind the quad; columns 5 to 9, edges included, hidden.
    const Point4 from(0, 0, 5), to(15, 5, 5);
    InkCanvas canvas(kWidth, kHeight);
    hidden.DrawLine(canvas.dc, from, to);
    const std::vector<std::string> expected = {
        "##..............",  //
        "..###...........",  //
        "................",  //
        "..........#.....",  //
        "...........###..",  //
        "..............#.",  //
    };
    EXPECT_EQ(Joined(canvas.Rows()), Joined(expected));

    // The same pixels unhidden, the covered ones included.
    InkCanvas whole(kWidth, kHeight);
    whole.dc.MoveTo(0, 0);
    whole.dc.LineTo(15, 5);
    const std::vector<std::string> unhidden = {
        "##..............",  //
        "..###...........",  //
        ".....###........",  //
        "........###.....",  //
        "...........###..",  //
        "..............#.",  //
    };
    EXPECT_EQ(Joined(whole.Rows()), Joined(unhidden));

    // No single line from either end sets the right stretch's pixels (0, 1, 1, 1, 2 steps off),
    // so it takes two; the left one takes one, drawn from its right end.
    Recorder recorder(kWidth, kHeight);
    hidden.DrawLine(recorder.dc, from, to);
    EXPECT_EQ(recorder.Lines().size(), 3u);
}

// Corners of a tilted quad and the depth of the plane through them at any (x, y).
struct Plane {
    const char* name;
    float depthAtOrigin;
    float perX;  // depth change a pixel to the right
    float perY;  // and a pixel down
    float At(float x, float y) const { return depthAtOrigin + perX * x + perY * y; }
    friend void PrintTo(const Plane& p, std::ostream* os) { *os << p.name; }
};

class LineOnSurface : public ::testing::TestWithParam<std::tuple<Plane, Path>>, private OnPath {
  protected:
    LineOnSurface() : OnPath(std::get<1>(GetParam())) {}
};

TEST_P(LineOnSurface, StaysVisible) {
    constexpr int kSide = 32;
    const Plane& plane = std::get<0>(GetParam());
    // A box of no depth: no part of the bias but the slope's and the rounding's.
    SceneView view = FlatView(kSide, kSide);
    view.boxMax.z = 0.0f;
    HiddenLines hidden;
    hidden.Begin(view, kSide, kSide);
    const auto on = [&](float x, float y) { return Point4(x, y, plane.At(x, y)); };
    const Point4 quad[] = {on(3, 2), on(29, 4), on(27, 29), on(3, 2), on(27, 29), on(2, 26)};
    hidden.AddTriangles(quad, 2);

    // The quad's edges, its diagonal and lines across it between points of its edges.
    const std::vector<std::pair<Point4, Point4>> lines = {
        {quad[0], quad[1]},      {quad[1], quad[2]},      {quad[2], quad[5]},
        {quad[5], quad[0]},      {quad[0], quad[2]},      {on(16, 3), on(15, 27)},
        {on(3, 14), on(28, 17)}, {on(10, 5), on(20, 28)}, {on(29, 4), on(2, 26)},
        {on(8, 8), on(9, 20)},
    };
    InkCanvas drawn(kSide, kSide), whole(kSide, kSide);
    for (const auto& [a, b] : lines) {
        hidden.DrawLine(drawn.dc, a, b);
        const DepthPoint pa = hidden.Projection()(a), pb = hidden.Projection()(b);
        whole.dc.MoveTo(pa.x, pa.y);
        whole.dc.LineTo(pb.x, pb.y);
    }
    EXPECT_EQ(Joined(drawn.Rows()), Joined(whole.Rows()));
}

INSTANTIATE_TEST_SUITE_P(
    Tilts, LineOnSurface,
    ::testing::Combine(::testing::Values(Plane{"Flat", 5.0f, 0.0f, 0.0f},
                                         Plane{"Gentle", 5.0f, 0.05f, -0.03f},
                                         Plane{"SteepAcross", 0.0f, 3.0f, 0.1f},
                                         Plane{"SteepDown", 90.0f, -0.2f, -2.5f},
                                         Plane{"SteepBoth", -40.0f, 2.0f, 2.0f}),
                       ::testing::Values(Path::Best, Path::Portable)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + "_" + PathName(std::get<1>(info.param));
    });

// A grid of rows x columns vertices over x in [left, right] and y in [top, bottom], its depth
// given column by column.
std::vector<float> Grid(int rows, float left, float top, float right, float bottom,
                        const std::vector<float>& columnDepth) {
    const int columns = int(columnDepth.size());
    std::vector<float> xyz;
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            xyz.push_back(left + (right - left) * float(j) / float(columns - 1));
            xyz.push_back(top + (bottom - top) * float(i) / float(rows - 1));
            xyz.push_back(columnDepth[std::size_t(j)]);
        }
    }
    return xyz;
}

TEST_P(HiddenLinesOnEachPath, ALineBehindAGridShowsWhereTheGridDoesNotCover) {
    constexpr int kWidth = 32, kHeight = 16;
    const SceneView view = FlatView(kWidth, kHeight);
    HiddenLines hidden;
    hidden.Begin(view, kWidth, kHeight);
    const std::vector<float> grid = Grid(3, 8, 2, 24, 10, {1, 1, 1, 1, 1});
    hidden.AddGrid(grid.data(), 3, 3, 5);
    InkCanvas canvas(kWidth, kHeight);
    hidden.DrawLine(canvas.dc, Point4(2, 6, 5), Point4(30, 6, 5));
    //                                   columns 8 to 24 covered
    EXPECT_EQ(canvas.Rows()[6], "..######.................#####..");
    EXPECT_EQ(canvas.Rows()[5], std::string(kWidth, '.'));
}

TEST_P(HiddenLinesOnEachPath, AFoldedGridHidesOnlyWhereItIsNearerThanTheLineByTheBias) {
    constexpr int kWidth = 32, kHeight = 16;
    const SceneView view = FlatView(kWidth, kHeight);
    HiddenLines hidden;
    hidden.Begin(view, kWidth, kHeight);
    // Columns at x = 8 and 16 lie at depth 1, the one at x = 24 at depth 9: from x = 16 on the
    // grid recedes by one a pixel and passes the line's depth 5 at x = 20.
    const std::vector<float> grid = Grid(2, 8, 2, 24, 10, {1, 1, 9});
    hidden.AddGrid(grid.data(), 3, 2, 3);
    InkCanvas canvas(kWidth, kHeight);
    const float lineDepth = 5.0f;
    hidden.DrawLine(canvas.dc, Point4(2, 6, lineDepth), Point4(30, 6, lineDepth));

    // The documented rule: hidden where the line is farther than the surface by more than the
    // bias, kDepthBias of the box's depth range plus kSlopeBias pixels of the surface's slope
    // plus the rounding term.
    std::string expected;
    for (int x = 0; x < kWidth; ++x) {
        bool hiddenHere = false;
        if (x >= 8 && x <= 24) {
            const float depth = x <= 16 ? 1.0f : 1.0f + float(x - 16);
            const float slope = x < 16 ? 0.0f : 1.0f;  // x = 16 lies on both halves' edge
            const float bias =
                HiddenLines::kDepthBias * kFarthest + HiddenLines::kSlopeBias * slope;
            hiddenHere = lineDepth > depth + bias + HiddenLines::kRoundingBias * 9.0f;
        }
        expected += (x >= 2 && x < 30 && !hiddenHere) ? '#' : '.';
    }
    EXPECT_EQ(canvas.Rows()[6], expected);
    // Visible from x = 19, one pixel before the crossing: the slope term of the bias.
    EXPECT_EQ(expected, "..######...........###########..");
}

// The reference pixels of the line from a to b, each with its step along the line.
struct StepPixel {
    Point at;
    long step;
};

std::vector<StepPixel> LinePixels(Point a, Point b, int width, int height) {
    InkCanvas canvas(width, height);
    canvas.dc.MoveTo(a);
    canvas.dc.LineTo(b);
    const bool xMajor = std::abs(b.x - a.x) >= std::abs(b.y - a.y);
    std::vector<StepPixel> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (canvas.At(x, y) == kInk)
                pixels.push_back({{x, y}, xMajor ? std::abs(x - a.x) : std::abs(y - a.y)});
    return pixels;
}

// The pixels of a stretch of a line, in the order the line steps through them.
using Stretch = std::vector<Point>;

std::vector<Point> Sorted(std::vector<Point> points) {
    std::sort(points.begin(), points.end(),
              [](Point a, Point b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    return points;
}

// True when some line from either end of the stretch, as many steps long as the stretch has
// pixels, sets exactly its pixels: tried on the raster itself, end by end.
bool OneLineSets(const Stretch& stretch, bool xMajor, int width, int height) {
    const int m = int(stretch.size());
    const std::vector<Point> wanted = Sorted(stretch);
    for (const bool forward : {true, false}) {
        const Point start = forward ? stretch.front() : stretch.back();
        for (int majorSign : {-1, 1}) {
            for (int e = -m; e <= m; ++e) {
                const Point end = xMajor ? Point{start.x + majorSign * m, start.y + e}
                                         : Point{start.x + e, start.y + majorSign * m};
                std::vector<Point> got;
                for (const StepPixel& p : LinePixels(start, end, width, height))
                    got.push_back(p.at);
                if (Sorted(got) == wanted) return true;
            }
        }
    }
    return false;
}

// Every line from the middle of a frame to a point of its border and back, behind and through
// a triangle: the hidden drawing sets exactly the line's own pixels that the depth test leaves;
// the recorded lines, drawn again one by one, set the same pixels; and a visible stretch that
// one line can set is drawn as one line.
TEST_P(HiddenLinesOnEachPath, TheLinesDrawnSetExactlyTheVisiblePixelsOfTheLine) {
    constexpr int kSide = 33;
    constexpr int kCentre = 16;
    const SceneView view = FlatView(kSide + 31, kSide + 31);  // the frame's corner 33 x 33
    HiddenLines hidden;
    hidden.Begin(view, kSide, kSide);
    const Point4 triangle[] = {Point4(6, 3, 4), Point4(29, 12, 4), Point4(9, 28, 6)};
    hidden.AddTriangles(triangle, 1);

    std::vector<Point> border;
    for (int t = 0; t < kSide - 1; ++t) {
        border.push_back({t, 0});
        border.push_back({kSide - 1, t});
        border.push_back({kSide - 1 - t, kSide - 1});
        border.push_back({0, kSide - 1 - t});
    }
    int lines = 0, cut = 0, stretches = 0, pieces = 0;
    for (const Point end : border) {
        for (const bool outward : {true, false}) {
            const Point a = outward ? Point{kCentre, kCentre} : end;
            const Point b = outward ? end : Point{kCentre, kCentre};
            const bool xMajor = std::abs(b.x - a.x) >= std::abs(b.y - a.y);
            // From in front of the triangle at one end to behind it at the other.
            const DepthPoint pa{a.x, a.y, outward ? 2.0f : 8.0f};
            const DepthPoint pb{b.x, b.y, outward ? 8.0f : 2.0f};
            std::vector<StepPixel> own = LinePixels(a, b, kSide, kSide);
            std::sort(own.begin(), own.end(),
                      [](const StepPixel& p, const StepPixel& q) { return p.step < q.step; });
            const long count = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y));
            std::vector<std::string> expected(kSide, std::string(kSide, '.'));
            std::vector<Stretch> visible;
            long previous = -2;
            for (const StepPixel& p : own) {
                const float depth = float(double(pa.depth) + (double(pb.depth) - pa.depth) *
                                                                 double(p.step) / double(count));
                if (hidden.IsHidden(p.at.x, p.at.y, depth)) continue;
                expected[std::size_t(p.at.y)][std::size_t(p.at.x)] = '#';
                if (p.step != previous + 1) visible.emplace_back();
                visible.back().push_back(p.at);
                previous = p.step;
            }
            InkCanvas drawn(kSide, kSide);
            hidden.DrawLine(drawn.dc, pa, pb);
            ASSERT_EQ(Joined(drawn.Rows()), Joined(expected))
                << a.x << "," << a.y << " to " << b.x << "," << b.y;

            Recorder recorder(kSide, kSide);
            hidden.DrawLine(recorder.dc, pa, pb);
            InkCanvas again(kSide, kSide);
            std::vector<int> linesOf(visible.size(), 0);
            for (const auto& [from, to] : recorder.Lines()) {
                again.dc.MoveTo(from);
                again.dc.LineTo(to);
                for (std::size_t s = 0; s < visible.size(); ++s)
                    if (std::find(visible[s].begin(), visible[s].end(), from) != visible[s].end())
                        ++linesOf[s];
            }
            ASSERT_EQ(Joined(again.Rows()), Joined(expected));
            ++lines;
            const bool whole = visible.size() == 1 && visible[0].size() == own.size();
            if (whole) {
                EXPECT_EQ(recorder.Lines().size(), 1u);
                EXPECT_EQ(recorder.Lines()[0], std::make_pair(a, b));
                continue;
            }
            if (visible.empty()) {
                EXPECT_TRUE(recorder.Lines().empty());
                continue;
            }
            ++cut;
            for (std::size_t s = 0; s < visible.size(); ++s) {
                ++stretches;
                pieces += linesOf[s];
                if (linesOf[s] > 1) {
                    EXPECT_FALSE(OneLineSets(visible[s], xMajor, kSide, kSide))
                        << "drawn as " << linesOf[s] << " lines: " << a.x << "," << a.y << " to "
                        << b.x << "," << b.y;
                }
            }
        }
    }
    // The fixture cuts most lines, and most stretches take one line.
    EXPECT_GT(cut, lines / 2);
    EXPECT_LT(pieces, stretches * 3 / 2);
}

TEST_P(HiddenLinesOnEachPath, LinesThatNothingHidesAreDrawnAsPlainLines) {
    constexpr int kSide = 32;
    const SceneView view = FlatView(kSide, kSide);
    const std::vector<float> grid = Grid(4, 4, 4, 28, 28, {6, 6, 6, 6});
    const std::vector<std::pair<Point4, Point4>> lines = {
        {Point4(1, 1, 5), Point4(30, 20, 5)},
        {Point4(-40, 3, 0), Point4(50, 30, 1)},  // far outside the frame at both ends
        {Point4(7, 30, 2), Point4(7, 30, 2)},    // no length
    };
    for (const Hiding hiding : {Hiding::On, Hiding::Off}) {
        HiddenLines hidden;
        hidden.Begin(view, kSide, kSide, hiding);
        hidden.AddGrid(grid.data(), 3, 4, 4);  // behind every line
        Recorder plain(kSide, kSide), drawn(kSide, kSide);
        for (const auto& [a, b] : lines) {
            hidden.DrawLine(drawn.dc, a, b);
            const DepthPoint pa = hidden.Projection()(a), pb = hidden.Projection()(b);
            plain.dc.MoveTo(pa.x, pa.y);
            plain.dc.LineTo(pb.x, pb.y);
        }
        EXPECT_EQ(drawn.Lines(), plain.Lines());
        EXPECT_EQ(drawn.device.Count(RecordedKind::MoveTo), int(lines.size()));
    }
}

TEST_P(HiddenLinesOnEachPath, SurfacesHideNothingWithHidingOff) {
    constexpr int kSide = 16;
    const SceneView view = FlatView(kSide, kSide);
    HiddenLines hidden;
    hidden.Begin(view, kSide, kSide, Hiding::Off);
    const std::vector<Point4> quad = Rectangle(0, 0, 15, 15, 0.0f);
    hidden.AddTriangles(quad.data(), 2);
    EXPECT_FALSE(hidden.IsHidden(8, 8, kFarthest));
    InkCanvas canvas(kSide, kSide);
    hidden.DrawLine(canvas.dc, Point4(0, 8, kFarthest), Point4(16, 8, kFarthest));
    EXPECT_EQ(canvas.Rows()[8], std::string(kSide, '#'));

    // The next frame with hiding on starts from a clear buffer all the same.
    hidden.Begin(view, kSide, kSide);
    EXPECT_FALSE(hidden.IsHidden(8, 8, kFarthest));
    hidden.AddTriangles(quad.data(), 2);
    EXPECT_TRUE(hidden.IsHidden(8, 8, kFarthest));
}

TEST_P(HiddenLinesOnEachPath, EachFrameForgetsThePreviousFramesSurfaces) {
    constexpr int kSide = 16;
    const SceneView view = FlatView(kSide, kSide);
    HiddenLines hidden;
    hidden.Begin(view, kSide, kSide);
    const std::vector<Point4> left = Rectangle(1, 1, 6, 14, 0.0f);
    hidden.AddTriangles(left.data(), 2);
    EXPECT_TRUE(hidden.IsHidden(3, 3, 1.0f));
    hidden.Begin(view, kSide, kSide);
    const std::vector<Point4> right = Rectangle(9, 1, 14, 14, 0.0f);
    hidden.AddTriangles(right.data(), 2);
    EXPECT_FALSE(hidden.IsHidden(3, 3, 1.0f));
    EXPECT_TRUE(hidden.IsHidden(12, 3, 1.0f));
    // A frame of another size starts clear too.
    hidden.Begin(view, kSide / 2, kSide);
    EXPECT_FALSE(hidden.IsHidden(3, 3, 1.0f));
}

// Surfaces that cannot stand for anything on the screen hide nothing and cost nothing.
TEST_P(HiddenLinesOnEachPath, DegenerateSurfacesHideNothing) {
    constexpr int kSide = 16;
    const SceneView view = FlatView(kSide, kSide);
    const float nan = std::nanf("");
    const std::vector<Point4> triangles = {
        Point4(0, 0, 0),     Point4(15, 15, 0), Point4(7, 7, 0),   // on one line
        Point4(0, 0, nan),   Point4(15, 0, 0),  Point4(0, 15, 0),  // no depth
        Point4(-1e9f, 0, 0), Point4(15, 0, 0),  Point4(0, 15, 0),  // about the eye's plane
        Point4(3, 3, 0),     Point4(3, 3, 0),   Point4(3, 3, 0),   // one point
    };
    HiddenLines hidden;
    hidden.Begin(view, kSide, kSide);
    hidden.AddTriangles(triangles.data(), triangles.size() / 3);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) ASSERT_FALSE(hidden.IsHidden(x, y, kFarthest)) << x << y;
}

// The depth buffer against a plain reference, for triangles narrow and wide, whole and partly
// outside the frame: at each pixel, the least over the triangles covering it (edges included) of
// the plane's depth there plus the documented bias.
TEST_P(HiddenLinesOnEachPath, TheBufferHoldsTheNearestCoveringDepthPlusItsBias) {
    constexpr int kSide = 24;
    const SceneView view = FlatView(32, 32);
    std::srand(7);
    const auto random = [](int lo, int hi) { return lo + std::rand() % (hi - lo + 1); };
    for (int round = 0; round < 20; ++round) {
        std::vector<DepthPoint> corners;
        for (int t = 0; t < 12; ++t) {
            const int size = random(1, 20);
            const int x = random(-6, kSide), y = random(-6, kSide);
            for (int k = 0; k < 3; ++k) {
                corners.push_back(DepthPoint{x + random(0, size), y + random(0, size),
                                             float(random(0, 1000)) / 100.0f});
            }
        }
        HiddenLines hidden;
        hidden.Begin(view, kSide, kSide);
        std::vector<Point4> world;
        for (const DepthPoint& c : corners)
            world.push_back(Point4(float(c.x), float(c.y), c.depth));
        hidden.AddTriangles(world.data(), world.size() / 3);

        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                double nearest = INFINITY;
                for (std::size_t t = 0; t < corners.size(); t += 3) {
                    const DepthPoint& a = corners[t];
                    const DepthPoint& b = corners[t + 1];
                    const DepthPoint& c = corners[t + 2];
                    const auto cross = [](const DepthPoint& p, const DepthPoint& q, int px,
                                          int py) {
                        return (q.x - p.x) * (py - p.y) - (q.y - p.y) * (px - p.x);
                    };
                    const int area = cross(a, b, c.x, c.y);
                    if (area == 0) continue;
                    const int s = area > 0 ? 1 : -1;
                    if (s * cross(a, b, x, y) < 0 || s * cross(b, c, x, y) < 0 ||
                        s * cross(c, a, x, y) < 0)
                        continue;
                    const double gx =
                        ((b.depth - a.depth) * (c.y - a.y) - (c.depth - a.depth) * (b.y - a.y)) /
                        area;
                    const double gy =
                        ((b.x - a.x) * (c.depth - a.depth) - (c.x - a.x) * (b.depth - a.depth)) /
                        area;
                    const double largest =
                        std::max({std::fabs(a.depth), std::fabs(b.depth), std::fabs(c.depth)});
                    const double bias = HiddenLines::kDepthBias * kFarthest +
                                        HiddenLines::kSlopeBias * (std::fabs(gx) + std::fabs(gy)) +
                                        HiddenLines::kRoundingBias * largest;
                    nearest = std::min(nearest, a.depth + gx * (x - a.x) + gy * (y - a.y) + bias);
                }
                if (nearest == INFINITY) {
                    ASSERT_FALSE(hidden.IsHidden(x, y, 1e30f)) << x << "," << y;
                    continue;
                }
                constexpr double kRounding = 1e-4;
                ASSERT_TRUE(hidden.IsHidden(x, y, float(nearest + kRounding))) << x << "," << y;
                ASSERT_FALSE(hidden.IsHidden(x, y, float(nearest - kRounding))) << x << "," << y;
            }
        }
    }
}

// Coordinates at the ends of the int range, depths that are not numbers, corners about the eye's
// plane: nothing is undefined (the sanitizer build runs this too), and what is drawn is still a
// part of the line's own pixels outside the quad that hides.
TEST_P(HiddenLinesOnEachPath, ExtremeInputsDrawOnlyVisiblePixelsOfTheLine) {
    constexpr int kSide = 16;
    const SceneView view = FlatView(kSide, kSide);
    HiddenLines hidden;
    hidden.Begin(view, kSide, kSide);
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<Point4> quad = Rectangle(4, 4, 11, 11, 1.0f);
    hidden.AddTriangles(quad.data(), 2);
    const std::vector<Point4> wild = {
        Point4(-3e9f, 8, 1),    Point4(3e9f, 9, 1),     Point4(8, 3e9f, 1),  // far out
        Point4(1e7f, -1e7f, 0), Point4(-1e7f, 1e7f, 0), Point4(9, 9, 0),     // large, near
        Point4(1, 1, inf),      Point4(14, 1, 0),       Point4(1, 14, 0),    // no depth
        Point4(nan, 1, 0),      Point4(14, nan, 0),     Point4(1, 14, nan),  // no position
    };
    hidden.AddTriangles(wild.data(), wild.size() / 3);
    const int extremes[] = {INT_MIN, INT_MIN + 1, -1, 0, 7, kSide, INT_MAX - 1, INT_MAX};
    for (const int x0 : extremes) {
        for (const int y1 : extremes) {
            const DepthPoint a{x0, 7, 5.0f}, b{kSide - 1 - x0 / 2, y1, 5.0f};
            InkCanvas drawn(kSide, kSide), whole(kSide, kSide);
            hidden.DrawLine(drawn.dc, a, b);
            whole.dc.MoveTo(a.x, a.y);
            whole.dc.LineTo(b.x, b.y);
            const std::vector<std::string> got = drawn.Rows(), all = whole.Rows();
            for (int y = 0; y < kSide; ++y) {
                for (int x = 0; x < kSide; ++x) {
                    if (got[std::size_t(y)][std::size_t(x)] != '#') continue;
                    ASSERT_EQ(all[std::size_t(y)][std::size_t(x)], '#') << x0 << " " << y1;
                    ASSERT_FALSE(x >= 4 && x <= 11 && y >= 4 && y <= 11) << x0 << " " << y1;
                }
            }
        }
    }
    // Depths that are not numbers draw the line whole; frames of no size hide nothing.
    InkCanvas canvas(kSide, kSide);
    hidden.DrawLine(canvas.dc, DepthPoint{0, 8, nan}, DepthPoint{16, 8, 5.0f});
    EXPECT_EQ(canvas.Rows()[8], std::string(kSide, '#'));
    for (const int size : {0, -5, INT_MIN}) {
        hidden.Begin(view, size, kSide);
        hidden.AddTriangles(quad.data(), 2);
        EXPECT_FALSE(hidden.IsHidden(8, 8, kFarthest));
    }
    hidden.Begin(view, INT_MAX, INT_MAX);  // more pixels than a depth buffer may have
    hidden.AddTriangles(quad.data(), 2);
    EXPECT_FALSE(hidden.IsHidden(8, 8, kFarthest));
}

TEST_P(HiddenLinesOnEachPath, GridLinesAreEveryEdgeOnce) {
    constexpr int kSide = 32;
    const SceneView view = FlatView(kSide, kSide);
    const std::vector<float> grid = Grid(3, 2, 2, 26, 20, {5, 5, 5, 5});
    HiddenLines hidden;
    hidden.Begin(view, kSide, kSide);
    hidden.AddGrid(grid.data(), 3, 3, 4);
    Recorder recorder(kSide, kSide);
    hidden.DrawGridLines(recorder.dc);
    // 3 rows of 3 edges and 4 columns of 2.
    std::vector<std::pair<Point, Point>> lines = recorder.Lines();
    EXPECT_EQ(lines.size(), 17u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto& [a, b] = lines[i];
        EXPECT_TRUE((a.x == b.x) != (a.y == b.y)) << i;  // along a row or a column
        EXPECT_EQ(std::abs(b.x - a.x) + std::abs(b.y - a.y), a.x == b.x ? 9 : 8) << i;
        for (std::size_t k = 0; k < i; ++k) EXPECT_NE(lines[k], lines[i]) << i;
    }
}

// The buffer value at (x, y) as the smallest non-negative depth IsHidden calls hidden (the next
// float above the value), by bisection on the float's bits; UINT32_MAX where none is.
std::uint32_t FirstHiddenDepth(const HiddenLines& hidden, int x, int y) {
    const auto hides = [&](std::uint32_t bits) {
        return hidden.IsHidden(x, y, std::bit_cast<float>(bits));
    };
    constexpr std::uint32_t kInfinityBits = 0x7f800000u;
    if (!hides(kInfinityBits)) return UINT32_MAX;
    std::uint32_t low = 0, high = kInfinityBits;  // hides(high), and low is below the answer
    while (low < high) {
        const std::uint32_t mid = low + (high - low) / 2;
        if (hides(mid)) {
            high = mid;
        } else {
            low = mid + 1;
        }
    }
    return low;
}

// Both paths write the very same buffer, float for float, for the wave: their sums must round
// alike (no fused multiply-add on one of them), cell by cell and in each group of cells set up
// together.
// A wave over a 128 x 96 frame, its corners between pixels and its cells sloping every way; its
// first row and its first and last columns stick out of the frame. With a fold of 2 its cells stay
// narrower than eight pixels; with 6 some of them fold over others.
constexpr int kWaveWidth = 128, kWaveHeight = 96;
constexpr int kWaveRows = 23, kWaveColumns = 29;  // 28 cells a row: three groups of eight and four

std::vector<float> WaveGrid(float fold) {
    std::vector<float> grid;
    for (int i = 0; i < kWaveRows; ++i) {
        for (int j = 0; j < kWaveColumns; ++j) {
            const float x = float(j), y = float(i);
            grid.push_back(-3.3f + 4.7f * x + fold * std::sin(0.9f * x + 0.2f * y));
            grid.push_back(-2.1f + 4.3f * y + 0.9f * fold * std::sin(0.8f * y + 0.1f * x));
            grid.push_back(5.0f + 3.5f * std::sin(0.45f * y + 0.6f * x));
        }
    }
    return grid;
}

TEST(HiddenLinesPaths, BothWriteTheSameBufferForAWaveGrid) {
    if (!HiddenLinesHasAvx512()) GTEST_SKIP() << "one path only on this processor";
    constexpr int kWidth = kWaveWidth, kHeight = kWaveHeight;
    constexpr int kRows = kWaveRows, kColumns = kWaveColumns;
    const SceneView view = FlatView(kWidth, kHeight);
    const std::vector<float> grid = WaveGrid(2.0f);
    std::vector<std::uint32_t> buffers[2];
    for (const Path path : {Path::Best, Path::Portable}) {
        HiddenLinesForcePortable(path == Path::Portable);
        HiddenLines hidden;
        hidden.Begin(view, kWidth, kHeight);
        hidden.AddGrid(grid.data(), 3, kRows, kColumns);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                buffers[int(path)].push_back(FirstHiddenDepth(hidden, x, y));
    }
    HiddenLinesForcePortable(false);
    EXPECT_NE(std::count(buffers[1].begin(), buffers[1].end(), UINT32_MAX), kWidth * kHeight);
    for (int k = 0; k < kWidth * kHeight; ++k)
        ASSERT_EQ(buffers[0][k], buffers[1][k]) << "pixel " << k % kWidth << ", " << k / kWidth;
}

// Both paths draw the folded wave's edges as the very same lines, in the same order: the edges
// walked side by side find the hidden steps DrawLine finds one edge at a time.
TEST(HiddenLinesPaths, BothDrawTheSameGridLinesForAFoldedWave) {
    if (!HiddenLinesHasAvx512()) GTEST_SKIP() << "one path only on this processor";
    const SceneView view = FlatView(kWaveWidth, kWaveHeight);
    const std::vector<float> grid = WaveGrid(6.0f);
    const auto draw = [&](Path path, Hiding hiding) {
        HiddenLinesForcePortable(path == Path::Portable);
        HiddenLines hidden;
        hidden.Begin(view, kWaveWidth, kWaveHeight, hiding);
        hidden.AddGrid(grid.data(), 3, kWaveRows, kWaveColumns);
        Recorder recorder(kWaveWidth, kWaveHeight);
        hidden.DrawGridLines(recorder.dc);
        HiddenLinesForcePortable(false);
        return recorder.Lines();
    };
    const std::vector<std::pair<Point, Point>> lines[2] = {draw(Path::Best, Hiding::On),
                                                           draw(Path::Portable, Hiding::On)};
    // Edges hidden, and edges partly hidden: runs that are no edge of the grid.
    const std::vector<std::pair<Point, Point>> edges = draw(Path::Portable, Hiding::Off);
    EXPECT_LT(lines[1].size(), edges.size());
    EXPECT_TRUE(std::any_of(lines[1].begin(), lines[1].end(), [&](const auto& line) {
        return std::find(edges.begin(), edges.end(), line) == edges.end();
    }));
    ASSERT_EQ(lines[0].size(), lines[1].size());
    for (std::size_t k = 0; k < lines[0].size(); ++k) EXPECT_EQ(lines[0][k], lines[1][k]) << k;
}

}  // namespace

}  // namespace sceneview
