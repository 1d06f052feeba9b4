// SPDX-License-Identifier: MIT

// The content model and its drawing off screen: bounds, grids, the framing of the view, and the
// pixels each item leaves on a small bitmap.

#include <gtest/gtest.h>
#include <sceneview/platform/draw/drawing_context.h>
#include <sceneview/platform/draw/gdi_objects.h>
#include <sceneview/platform/draw/pixel.h>
#include <sceneview/scene/scene_view.h>
#include <sceneview/widget/content_drawer.h>
#include <sceneview/widget/picture_zoom.h>
#include <sceneview/widget/scene_widget.h>
#include <sceneview/widget/view_framing.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace sceneview {

namespace {

// NaN marks a coordinate without a place. Ordered comparisons with it are false, so a range check
// written the wrong way round would let it through.
constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// Compares exactly, with no tolerance, which suits values that come straight from the inputs. A
// failure is reported at a line in here, so the text in what has to tell which call it was.
void ExpectPoint(const Point4& p, float x, float y, float z, const char* what) {
    EXPECT_EQ(p.x, x) << what;
    EXPECT_EQ(p.y, y) << what;
    EXPECT_EQ(p.z, z) << what;
}

TEST(SceneContentBounds, HoldEveryFinitePointOfTheData) {
    SceneContent content;
    ExpectPoint(content.FramedBounds().min, -1, -1, -1, "empty: the cube");
    ExpectPoint(content.FramedBounds().max, 1, 1, 1, "empty: the cube");

    // Row by row over x 0 to 4 and y 1 to 2, the heights put 0.5 at (0, 1), 3 at (0, 2) and -2 at
    // (4, 2). The vertex at (4, 1) has no place, yet x still reaches 4 through the last one.
    content.surfaces.push_back(
        GridSurface::FromHeights(2, 2, {0.5f, kNan, 3.0f, -2.0f}, 0, 4, 1, 2));
    // One coordinate that is not finite drops the whole point. Taken singly, the 100s here would
    // push the largest y and z to 100.
    content.lines.push_back(LineStrip{{Point4(-5, 1.5f, 0), Point4(kNan, 100, 100)}, kRed});
    // The infinite z must also discard the y of 7, or the largest y would be 7 and not 2.
    content.points.push_back(LabelledPoint{Point4(1, 7, INFINITY), "far", kRed});
    content.points.push_back(LabelledPoint{Point4(2, 1.5f, 9), "", kRed});
    // Heights that do not fit their grid are no surface and no bounds.
    content.surfaces.push_back(GridSurface::FromHeights(3, 3, {1000.0f}));
    // The smallest x, -5, comes from the strip, and the largest z, 9, from the last point. The
    // surface gives the remaining four limits: y from 1 to 2, the lowest z of -2 and the largest x
    // of 4.
    const Bounds b = content.FramedBounds();
    ExpectPoint(b.min, -5, 1, -2, "min");
    ExpectPoint(b.max, 4, 2, 9, "max");

    // Bounds that are set replace those of the data and are not merged with them: the largest x is
    // 1 although the data reaches 4.
    content.bounds = Bounds{Point4(-1, -2, -3), Point4(1, 2, 3)};
    ExpectPoint(content.FramedBounds().max, 1, 2, 3, "set bounds are used");
    // One box has its x limits the wrong way round, one has a NaN and one an infinity. In all
    // three cases framing falls back to the data.
    for (const Bounds& bad :
         {Bounds{Point4(1, 0, 0), Point4(0, 1, 1)}, Bounds{Point4(0, 0, kNan), Point4(1, 1, 1)},
          Bounds{Point4(0, 0, 0), Point4(1, INFINITY, 1)}}) {
        content.bounds = bad;
        ExpectPoint(content.FramedBounds().max, 4, 2, 9, "unusable set bounds: the data's");
    }
}

// Three columns over x 0 to 2 and two rows over y 10 to 11 give steps of 1. Vertex takes the
// column first and then the row, so Vertex(2, 1) is at (2, 11) with height 2 + 10 * 11 = 112.
TEST(GridSurface, SamplesTheFunctionOnTheGrid) {
    const GridSurface s = GridSurface::FromFunction([](float x, float y) { return x + 10.0f * y; },
                                                    3, 2, 0, 2, 10, 11);
    ASSERT_TRUE(s.IsValid());
    ASSERT_EQ(s.heights.size(), 6u);
    ExpectPoint(s.Vertex(0, 0), 0, 10, 100, "first");
    ExpectPoint(s.Vertex(1, 0), 1, 10, 101, "middle column");
    ExpectPoint(s.Vertex(2, 1), 2, 11, 112, "last");
    // Heights are stored at row * columns + column: 1 * 3 + 2 = 5 for the last of the six.
    EXPECT_EQ(s.heights[5], 112.0f) << "row by row";

    // With one column and one row there is no step to work out, as the count less one is 0. The
    // point must not end up at a NaN from dividing by it.
    const GridSurface single =
        GridSurface::FromFunction([](float, float) { return 1.0f; }, 1, 1, 3, 9, 4, 8);
    ExpectPoint(single.Vertex(0, 0), 3, 4, 1, "one point lies at the minimum corner");
    // A negative count becomes 0 columns, and no heights fit a grid of no points, so the empty
    // surface still counts as valid.
    const GridSurface negative =
        GridSurface::FromFunction([](float, float) { return 1.0f; }, -4, 3);
    EXPECT_EQ(negative.columns, 0);
    EXPECT_TRUE(negative.heights.empty());
    EXPECT_TRUE(negative.IsValid());
    // 5000 by 5000 asks for 25 million heights, which is refused by returning a surface without
    // heights.
    const GridSurface huge =
        GridSurface::FromFunction([](float, float) { return 1.0f; }, 5000, 5000);
    EXPECT_TRUE(huge.heights.empty()) << "too many points: no surface";
    // Four points need four heights. FromHeights keeps the mismatch, and IsValid reports it.
    EXPECT_FALSE(GridSurface::FromHeights(2, 2, {1, 2, 3}).IsValid());
}

// A bitmap of the given size, black, with a view framed onto it in the given angles.
class Picture {
  public:
    // Only the three angles are taken from the view state; its zoom steps are ignored here. The
    // same content's bounds must frame the view as are drawn later, or PixelOf and the drawing
    // would not suit the picture.
    Picture(int width, int height, const SceneContent& content, ViewState angles,
            bool keepProportions = false)
        : width_(width), height_(height) {
        dc_.CreateCompatibleDC(nullptr);
        bitmap_.CreateCompatibleBitmap(&dc_, width, height);
        // The bitmap has to be selected before the fill, which goes to whatever the context holds.
        // The black it leaves is what the tests later read as "nothing drawn".
        first_ = dc_.SelectObject(&bitmap_);
        dc_.FillSolidRect(0, 0, width, height, kBlack);
        view.mouse.angleX = angles.angleX;
        view.mouse.angleY = angles.angleY;
        view.mouse.angleZ = angles.angleZ;
        FrameView(view, width, height, content.FramedBounds(), keepProportions, zoom);
    }
    // A bitmap still selected into a context must not be deleted, so the one the context had first
    // goes back in before bitmap_ is released.
    ~Picture() {
        dc_.SelectObject(first_);
        bitmap_.DeleteObject();
    }
    // Prepare must see the same content just before Draw. Nothing is cleared here, so a second
    // call would draw over the first picture.
    void Draw(const SceneContent& content, int markRadius = 1, const DepthOptions& depth = {}) {
        drawer_.Prepare(content);
        drawer_.Draw(content, dc_, view, markRadius, depth);
    }
    COLORREF At(int x, int y) const { return bitmap_.Pixels().GetPixel(x, y); }
    // Goes through the same view the drawer uses, so tests name a place in the world and need not
    // know the framing.
    Point PixelOf(const Point4& world) {
        const Point4 p = view.Project(world);
        return Point{ToPixel(p.x), ToPixel(p.y)};
    }
    // The right and bottom edges are left out: from c - 2 to c + 3 is five pixels. The rectangle
    // is not clipped to the bitmap, so callers keep it inside.
    int Count(COLORREF colour, int left, int top, int right, int bottom) const {
        int n = 0;
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) n += At(x, y) == colour ? 1 : 0;
        }
        return n;
    }
    int Count(COLORREF colour) const { return Count(colour, 0, 0, width_, height_); }

    SceneView view;
    // Stays unzoomed in these tests, so FrameView gives the plain fitted picture.
    PictureZoom zoom;

  private:
    int width_, height_;
    DrawingContext dc_;
    Bitmap bitmap_;
    // Borrowed from the context, kept just to be selected again in the destructor.
    Bitmap* first_ = nullptr;
    ContentDrawer drawer_;
};

// In this view x runs to the right, y up and z along the line of sight, which lets the tests below
// place things on the bitmap by x and y alone.
const ViewState kTop = StandardViewAngles(StandardView::Top);

// The box is 8 by 1 by 0.5 and off the origin, so a framing that assumed a cube or a centre at 0
// would fail. Both wide and tall pictures are tried.
TEST(FrameView, KeepsTheTurningBoxInsideThePicture) {
    SceneContent content;
    content.bounds = Bounds{Point4(-3, 10, 0), Point4(5, 11, 0.5f)};
    for (const auto& [width, height] :
         {std::pair{300, 200}, std::pair{200, 300}, std::pair{50, 50}}) {
        for (bool keep : {false, true}) {
            // Twenty angles from -350 to 353. The factors 0.7 and 1.3 turn the three axes by
            // different amounts, so the corners pass through many mixed positions.
            for (float a = -350.0f; a < 360.0f; a += 37.0f) {
                Picture picture(width, height, content, ViewState{a, a * 0.7f, a * 1.3f, 0}, keep);
                const Bounds& b = *content.bounds;
                // The three bits of the corner number pick the upper or lower limit of x, y and z.
                // Corner 5, binary 101, takes the largest x, the smallest y and the largest z.
                for (int corner = 0; corner < 8; ++corner) {
                    const Point4 p = picture.view.Project(Point4(corner & 1 ? b.max.x : b.min.x,
                                                                 corner & 2 ? b.max.y : b.min.y,
                                                                 corner & 4 ? b.max.z : b.min.z));
                    EXPECT_GE(p.x, 0.0f) << width << "x" << height << " at " << a;
                    EXPECT_LE(p.x, float(width)) << width << "x" << height << " at " << a;
                    EXPECT_GE(p.y, 0.0f) << width << "x" << height << " at " << a;
                    EXPECT_LE(p.y, float(height)) << width << "x" << height << " at " << a;
                }
                // The middle of the box: (-3 + 5) / 2 = 1, (10 + 11) / 2 = 10.5 and 0.5 / 2 =
                // 0.25. In a picture 300 wide it has to land at x 150.
                const Point4 middle = picture.view.Project(Point4(1, 10.5f, 0.25f));
                EXPECT_NEAR(middle.x, width / 2.0, 1e-3) << "the box turns about its middle";
                EXPECT_NEAR(middle.y, height / 2.0, 1e-3);
            }
        }
    }
}

// The box is ten times as long in x as in y. Stretched, both half lengths come out equal on the
// bitmap, a ratio of 1; in proportion the ratio is 10.
TEST(FrameView, StretchesEachAxisOrKeepsProportions) {
    SceneContent content;
    content.bounds = Bounds{Point4(-10, -1, -1), Point4(10, 1, 1)};
    for (bool keep : {false, true}) {
        Picture picture(200, 200, content, kTop, keep);
        const Point4 centre = picture.view.Project(Point4(0, 0, 0));
        const Point4 alongX = picture.view.Project(Point4(10, 0, 0));
        const Point4 alongY = picture.view.Project(Point4(0, 1, 0));
        const double x = alongX.x - centre.x;
        // Subtracted the other way round from x because pixel rows count downwards.
        const double y = centre.y - alongY.y;
        EXPECT_GT(x, 0.0) << "top view: x to the right";
        EXPECT_GT(y, 0.0) << "top view: y up";
        EXPECT_NEAR(x / y, keep ? 10.0 : 1.0, 1e-3) << (keep ? "in proportion" : "a cube");
    }
}

TEST(ContentDrawer, LineStripsBreakAtPointsWithoutAPlace) {
    SceneContent content;
    content.box.visible = false;
    content.bounds = Bounds{Point4(-1, -1, -1), Point4(1, 1, 1)};
    // Both segments that touch the NaN point are dropped, which leaves -1 to -0.2 and 0.2 to 1
    // with a gap around 0.
    content.lines.push_back(LineStrip{{Point4(-1, 0, 0), Point4(-0.2f, 0, 0), Point4(kNan, 0, 0),
                                       Point4(0.2f, 0, 0), Point4(1, 0, 0)},
                                      kGreen});
    Picture picture(201, 201, content, kTop);
    picture.Draw(content);
    // Halfway along the left piece, (-1 - 0.2) / 2 = -0.6, well clear of its ends.
    const Point left = picture.PixelOf(Point4(-0.6f, 0, 0));
    const Point middle = picture.PixelOf(Point4(0, 0, 0));
    const Point right = picture.PixelOf(Point4(0.6f, 0, 0));
    EXPECT_EQ(picture.At(left.x, left.y), kGreen);
    EXPECT_EQ(picture.At(right.x, right.y), kGreen);
    EXPECT_EQ(picture.At(middle.x, middle.y), kBlack) << "no line through the hole";
    // With the rows below and above the middle both free of green, the strip fills a single row.
    EXPECT_EQ(picture.Count(kGreen, 0, middle.y + 1, 201, 201), 0) << "one pixel wide";
    EXPECT_EQ(picture.Count(kGreen, 0, 0, 201, middle.y), 0) << "one pixel wide";
}

TEST(ContentDrawer, SurfacesLeaveHolesAtHeightsWithoutAPlace) {
    SceneContent content;
    content.box.visible = false;
    // The fifth of nine heights is the middle vertex. The outer ring of eight stays and the edges
    // into the middle go.
    GridSurface s = GridSurface::FromHeights(3, 3, {0, 0, 0, 0, kNan, 0, 0, 0, 0});
    s.colour = kBlue;
    content.surfaces.push_back(s);
    content.bounds = Bounds{Point4(-1, -1, -1), Point4(1, 1, 1)};
    Picture picture(201, 201, content, kTop);
    picture.Draw(content);
    const Point corner = picture.PixelOf(Point4(-1, -1, 0));
    const Point edge = picture.PixelOf(Point4(0, 1, 0));
    const Point halfway = picture.PixelOf(Point4(-0.5f, 0, 0));
    EXPECT_EQ(picture.At(corner.x, corner.y), kBlue) << "the ring around the hole";
    EXPECT_EQ(picture.At(edge.x, edge.y), kBlue);
    EXPECT_EQ(picture.At(halfway.x, halfway.y), kBlack) << "no edge to the missing height";
    const Point middle = picture.PixelOf(Point4(0, 0, 0));
    // A square of 41 by 41 pixels about the hole, to catch an edge that comes in from another
    // side.
    EXPECT_EQ(picture.Count(kBlue, middle.x - 20, middle.y - 20, middle.x + 21, middle.y + 21), 0);
}

TEST(ContentDrawer, MarksPointsLabelsThemAndRunsTheHookLast) {
    SceneContent content;
    content.box.visible = false;
    content.bounds = Bounds{Point4(-1, -1, -1), Point4(1, 1, 1)};
    content.points.push_back(LabelledPoint{Point4(-0.5f, 0.5f, 0), "label", kRed});
    content.points.push_back(LabelledPoint{Point4(0.5f, -0.5f, 0), "", kGreen});
    Point hookSaw{-1, -1};
    content.paint = [&](DrawingContext& dc, SceneView& view) {
        // The hook gets the drawer's own view and context, so its projection has to agree with
        // PixelOf below.
        const Point4 p = view.Project(Point4(0.5f, -0.5f, 0));
        hookSaw = Point{ToPixel(p.x), ToPixel(p.y)};
        dc.FillSolidRect(hookSaw.x, hookSaw.y, 1, 1, kBlue);
    };
    Picture picture(201, 201, content, kTop);
    picture.Draw(content, 2);
    const Point red = picture.PixelOf(content.points[0].position);
    const Point green = picture.PixelOf(content.points[1].position);
    // A radius of 2 gives a side of 2 * 2 + 1 = 5 pixels, so the square is full at 25.
    EXPECT_EQ(picture.Count(kRed, red.x - 2, red.y - 2, red.x + 3, red.y + 3), 25)
        << "a 5 by 5 mark";
    // One pixel wider all round and still 25: the mark is no larger, and the label leaves a gap
    // beside it.
    EXPECT_EQ(picture.Count(kRed, red.x - 3, red.y - 3, red.x + 4, red.y + 4), 25);
    EXPECT_GT(picture.Count(kRed, red.x + 3, red.y - 15, red.x + 60, red.y + 15), 10) << "a label";
    EXPECT_EQ(picture.Count(kRed, 0, 0, red.x - 3, 201), 0) << "the label is to the right";
    EXPECT_EQ(hookSaw.x, green.x) << "the hook projects through the same view";
    EXPECT_EQ(hookSaw.y, green.y);
    EXPECT_EQ(picture.At(green.x, green.y), kBlue) << "the hook draws over the marks";
    // The mark has 25 pixels and the hook painted one of them blue, which leaves 24. It also shows
    // that an empty label draws no text.
    EXPECT_EQ(picture.Count(kGreen), 24) << "an unlabelled mark, one pixel of it under the hook's";
}

TEST(ContentDrawer, DrawsTheBoxOnlyWhenAsked) {
    SceneContent content;
    content.bounds = Bounds{Point4(-1, -1, -1), Point4(1, 1, 1)};
    constexpr COLORREF kBoxWhite = RGB(255, 255, 255);
    for (bool visible : {false, true}) {
        content.box.visible = visible;
        Picture picture(120, 90, content, ViewState{30, 40, 10, 0});
        picture.Draw(content);
        const Point corner = picture.PixelOf(Point4(-1, -1, -1));
        // Comparing with visible makes one line serve both passes: white must be there when the
        // box is on and absent when it is off.
        EXPECT_EQ(picture.At(corner.x, corner.y) == kBoxWhite, visible);
        EXPECT_EQ(picture.Count(kBoxWhite) > 100, visible);
    }
}

// A flat surface at z = 0 over the whole box, with a strip and a mark below it and above it.
SceneContent LayeredContent() {
    SceneContent content;
    content.box.visible = false;
    content.bounds = Bounds{Point4(-1, -1, -1), Point4(1, 1, 1)};
    // The 25 vertices lie 0.5 apart. The strips at y 0.1 and -0.1 and the marks at y 0.6 and -0.6
    // fall between the grid lines, so the floor's edges do not cover them lengthwise.
    GridSurface floor = GridSurface::FromHeights(5, 5, std::vector<float>(25, 0.0f));
    floor.colour = kBlue;
    content.surfaces.push_back(floor);
    content.lines.push_back(
        LineStrip{{Point4(-0.9f, 0.1f, -0.5f), Point4(0.9f, 0.1f, -0.5f)}, kRed});
    content.lines.push_back(
        LineStrip{{Point4(-0.9f, -0.1f, 0.5f), Point4(0.9f, -0.1f, 0.5f)}, kGreen});
    content.points.push_back(LabelledPoint{Point4(0.3f, 0.6f, -0.5f), "", kRed});
    content.points.push_back(LabelledPoint{Point4(0.3f, -0.6f, 0.5f), "", kGreen});
    return content;
}

TEST(ContentDrawer, SurfacesHideWhatLiesBehindThemWhenAsked) {
    const SceneContent content = LayeredContent();
    // A far brightness of 1 switches the fading off, so colours stay exact and can be counted.
    const DepthOptions hiding{true, 1.0f};
    // From above the lower strip and mark lie behind the floor; from below, the upper ones.
    const ViewState below{180.0f, 180.0f, 0.0f, 0};
    for (const auto& [view, behind, before] :
         {std::tuple{kTop, kRed, kGreen}, std::tuple{below, kGreen, kRed}}) {
        Picture plain(201, 201, content, view);
        plain.Draw(content);
        // Guards the zero below, which would also hold if the strip and mark had not been drawn in
        // the first place.
        EXPECT_GT(plain.Count(behind), 20) << "drawn whole without hiding";
        Picture hidden(201, 201, content, view);
        hidden.Draw(content, 1, hiding);
        EXPECT_EQ(hidden.Count(behind), 0) << "hidden behind the floor";
        EXPECT_EQ(hidden.Count(before), plain.Count(before)) << "what lies in front stays whole";
        // The floor's own edges stay, and show where the hidden strip crossed them.
        EXPECT_GE(hidden.Count(kBlue), plain.Count(kBlue));
        // Hiding can uncover at most one floor pixel for each pixel of the strip and mark that it
        // removes.
        EXPECT_LE(hidden.Count(kBlue), plain.Count(kBlue) + plain.Count(behind));
    }
}

TEST(ContentDrawer, DepthCueingFadesFarLines) {
    SceneContent content;
    content.box.visible = false;
    content.bounds = Bounds{Point4(-1, -1, -1), Point4(1, 1, 1)};
    LineStrip deep{{}, kGreen};
    // Twenty short segments run the whole depth of the box, so the strip has a near and a far end
    // in the tilted view below.
    for (int i = 0; i <= 20; ++i) deep.points.push_back(Point4(0.2f, -1.0f + 0.1f * i, 0.3f));
    content.lines.push_back(deep);
    auto greens = [&](const DepthOptions& depth) {
        Picture picture(201, 201, content, ViewState{60, 180, -30, 0});
        picture.Draw(content, 1, depth);
        // Both start outside 0 to 255, so the first lit pixel replaces them. If nothing is drawn
        // they stay at 256 and -1, and the checks below fail.
        int least = 256, most = -1;
        for (int y = 0; y < 201; ++y) {
            for (int x = 0; x < 201; ++x) {
                const COLORREF c = picture.At(x, y);
                if (c == kBlack) continue;
                EXPECT_EQ(GetRValue(c) + GetBValue(c), 0) << "only the strip's colour, faded";
                least = std::min<int>(least, GetGValue(c));
                most = std::max<int>(most, GetGValue(c));
            }
        }
        return std::pair{least, most};
    };
    EXPECT_EQ(greens(DepthOptions{}), (std::pair{255, 255}));
    // At 0.4 the darkest green is about 0.4 * 255 = 102. The limit of 100 leaves a little room for
    // rounding.
    const auto [least, most] = greens(DepthOptions{false, 0.4f});
    EXPECT_GT(most, 200) << "its near end nearly whole";
    EXPECT_LT(least, 150) << "its far end faded towards 40 %";
    EXPECT_GE(least, 100) << "never below 40 % of the colour";
}

TEST(ContentDrawer, HolesStayHolesWithHidingAndCueing) {
    SceneContent content;
    content.box.visible = false;
    GridSurface s = GridSurface::FromHeights(3, 3, {0, 0, 0, 0, kNan, 0, 0, 0, 0});
    s.colour = kBlue;
    content.surfaces.push_back(s);
    // The only two segments both end at the point without a place, so the strip contributes
    // nothing.
    content.lines.push_back(
        LineStrip{{Point4(-1, 0.5f, 0), Point4(kNan, 0, 0), Point4(1, 0.5f, 0)}, kGreen});
    content.bounds = Bounds{Point4(-1, -1, -1), Point4(1, 1, 1)};
    // Hiding alone, fading alone and both together, as the options may take different ways through
    // the drawing.
    for (const DepthOptions& depth :
         {DepthOptions{true, 1.0f}, DepthOptions{false, 0.5f}, DepthOptions{true, 0.5f}}) {
        Picture picture(201, 201, content, kTop);
        picture.Draw(content, 1, depth);
        const Point corner = picture.PixelOf(Point4(-1, -1, 0));
        const Point middle = picture.PixelOf(Point4(0, 0, 0));
        // Tested against black and not blue, because fading may have darkened the edge.
        EXPECT_NE(picture.At(corner.x, corner.y), kBlack) << "the ring around the hole";
        EXPECT_EQ(picture.Count(kBlack, middle.x - 20, middle.y - 20, middle.x + 21, middle.y + 21),
                  41 * 41)
            << "no edge to the missing height";
        // A NaN turned into a pixel could come out as 0, which would pull lines towards this
        // corner.
        EXPECT_EQ(picture.Count(kBlack, 0, 0, 40, 40), 40 * 40) << "nothing drawn to pixel (0, 0)";
        EXPECT_EQ(picture.Count(kGreen), 0) << "a strip through a point without a place: no line";
    }
}

}  // namespace

}  // namespace sceneview
