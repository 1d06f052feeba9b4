// SPDX-License-Identifier: MIT

// The box overlay drawn off screen by a program that made no Qt application object, as a user's
// first program does: its labels are there, in the label colour, each where it belongs.

#include <gtest/gtest.h>
#include <sceneview/platform/draw/drawing_context.h>
#include <sceneview/platform/draw/gdi_objects.h>
#include <sceneview/platform/draw/pixel.h>
#include <sceneview/scene/scene_view.h>

#include <QCoreApplication>
#include <ostream>
#include <string>
#include <vector>

namespace sceneview {

namespace {

// Draws the box overlay into a memory bitmap, then scans the bitmap for label-coloured pixels and
// matches them against rectangles worked out separately. The fixture prepares context, bitmap and
// view; the test draws first, then asks Expected for texts and positions from the same view, so
// the view must not change in between. Each label needs some ink within its text extent, and no
// label-coloured pixel may lie outside all of them.
constexpr int kSide = 400;
constexpr COLORREF kPaper = RGB(0, 0, 0);
constexpr COLORREF kLabelColour = RGB(255, 25, 255);
// The box is fitted grown by this factor, so that the labels of its right-hand corners fit.
constexpr float kMargin = 2.2f;

// A label the overlay must write: its text and its top-left corner.
struct Label {
    std::string text;
    Point at;
};

Point PixelOf(SceneView& view, Point4 world) {
    const Point4 p = view.Project(world);
    return Point{ToPixel(p.x), ToPixel(p.y)};
}

// The two flags go straight to DrawBoundingBox, and Expected reads the same values, with 1 meaning
// on.
struct FlagCase {
    const char* name;
    int showAxes;
    int showCoordinates;
};

// Named in test listings by its name alone.
void PrintTo(const FlagCase& c, std::ostream* out) {
    *out << c.name;
}

class BoxLabelsWithoutApplication : public testing::TestWithParam<FlagCase> {
  protected:
    void SetUp() override {
        // An application object already living in this process would defeat the test's premise, so
        // the fixture stops here.
        ASSERT_EQ(QCoreApplication::instance(), nullptr);
        ASSERT_EQ(dc.CreateCompatibleDC(nullptr), TRUE);
        ASSERT_EQ(bitmap.CreateCompatibleBitmap(&dc, kSide, kSide), TRUE);
        old = dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, kSide, kSide, kPaper);
        view.SetViewport(0, 0, kSide, kSide);
        // The projection is fitted to the larger box and kept when the box shrinks to the unit one
        // below. Fitting again after that would lose the room for the labels.
        view.boxMin = Point4(-kMargin, -kMargin, -kMargin);
        view.boxMax = Point4(kMargin, kMargin, kMargin);
        ASSERT_EQ(view.FitToBox(45.0f, 1.0f), 1);
        view.boxMin = Point4(-1, -1, -1);
        view.boxMax = Point4(1, 1, 1);
        view.SetRotation(20.0f, 30.0f, 0.0f, 1);
    }
    // The bitmap is declared after the context and so destroyed before it; it has to be deselected
    // first.
    void TearDown() override { dc.SelectObject(old); }

    std::vector<Label> Expected(const FlagCase& flags) {
        std::vector<Label> labels;
        if (flags.showAxes == 1) {
            labels.push_back({"+X", PixelOf(view, Point4(1, 0, 0))});
            labels.push_back({"+Y", PixelOf(view, Point4(0, 1, 0))});
            labels.push_back({"+Z", PixelOf(view, Point4(0, 0, 1))});
        }
        if (flags.showCoordinates == 1) {
            for (float z : {-1.0f, 1.0f}) {
                // The first element spells out std::pair because the list's type cannot be deduced
                // from bare braces.
                for (const auto& [x, y] :
                     {std::pair{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}}) {
                    labels.push_back({FormatCoordinates(x, y, z), PixelOf(view, Point4(x, y, z))});
                }
            }
        }
        return labels;
    }

    // The cell is half-open: a label at x = 10 that is 20 wide covers columns 10 to 29.
    bool InCell(const Label& label, int x, int y) const {
        const Size cell = dc.GetTextExtent(label.text);
        return x >= label.at.x && x < label.at.x + cell.cx && y >= label.at.y &&
               y < label.at.y + cell.cy;
    }

    DrawingContext dc;
    Bitmap bitmap;
    Bitmap* old = nullptr;
    SceneView view;
};

TEST_P(BoxLabelsWithoutApplication, EachLabelIsDrawnInItsCell) {
    view.DrawBoundingBox(&dc, GetParam().showAxes, GetParam().showCoordinates);
    EXPECT_EQ(QCoreApplication::instance(), nullptr) << "no application object is left behind";
    const std::vector<Label> labels = Expected(GetParam());
    std::vector<int> ink(labels.size(), 0);
    int stray = 0;
    const PixelBuffer& pixels = bitmap.Pixels();
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            // The match is exact, so a pixel blended with another colour counts neither as ink nor
            // as stray.
            if (pixels.GetPixel(x, y) != kLabelColour) continue;
            bool placed = false;
            // There is no early exit: where cells overlap, a pixel counts for each of them.
            for (std::size_t i = 0; i < labels.size(); ++i) {
                if (InCell(labels[i], x, y)) {
                    ++ink[i];
                    placed = true;
                }
            }
            stray += !placed;
        }
    }
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const Size cell = dc.GetTextExtent(labels[i].text);
        ASSERT_GT(cell.cx, 0);
        // Equality is allowed: at x = 380 a width of 20 ends in column 399, the last one.
        ASSERT_LE(labels[i].at.x + cell.cx, kSide) << labels[i].text << " is not wholly inside";
        EXPECT_GT(ink[i], 0) << labels[i].text << " at " << labels[i].at.x << ", "
                             << labels[i].at.y;
    }
    // With both flags off there are no cells, so a single label-coloured pixel fails here.
    EXPECT_EQ(stray, 0) << "label-coloured pixels outside every label's cell";
}

INSTANTIATE_TEST_SUITE_P(Flags, BoxLabelsWithoutApplication,
                         testing::Values(FlagCase{"coordinates", 0, 1}, FlagCase{"axes", 1, 0},
                                         FlagCase{"both", 1, 1}, FlagCase{"neither", 0, 0}),
                         [](const testing::TestParamInfo<FlagCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace

}  // namespace sceneview
