// SPDX-License-Identifier: MIT

// The vector pages: the SVG picture holds exactly what the raster draws (one piece of a path
// per line, dashes in the raster's pattern and phase, texts with their strings on the screen's
// baseline, fills and images), page-sized and clipped to the page; the PDF page is the size it
// is made to.

#include <gtest/gtest.h>
#include <sceneview/platform/draw/default_font.h>
#include <sceneview/platform/draw/device_context.h>
#include <sceneview/platform/draw/drawing_context.h>
#include <sceneview/platform/draw/gdi_objects.h>
#include <sceneview/platform/draw/pdf_device.h>
#include <sceneview/platform/draw/raster.h>
#include <sceneview/platform/draw/recording_device.h>
#include <sceneview/platform/draw/svg_device.h>
#include <sceneview/platform/draw/testing/vector_reader.h>
#include <sceneview/platform/draw/tests/drawing_canvas.h>
#include <sceneview/platform/draw/tests/drawing_test_colours.h>
#include <sceneview/platform/draw/text_renderer.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace sceneview {

namespace {

constexpr int kPageWidth = 120;
constexpr int kPageHeight = 80;
constexpr Size kPage{kPageWidth, kPageHeight};
constexpr COLORREF kGrey = RGB(128, 128, 128);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kMagenta = RGB(255, 25, 255);
// The writer keeps two decimals.
constexpr double kWritten = 0.006;

// Texts with everything XML must escape, and characters beyond ASCII.
const std::string kMarkupText = "a & b < c > d \"e\" 'f'";
const std::string kUnicodeText = "\xC3\xA9t\xC3\xA9 \xE2\x86\x92 \xCE\xB1";  // "été → α"

std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The scene every test here draws: a fill, texts (one OPAQUE, one partly and one wholly off
// the page), solid lines with a polyline among them, wide pens of odd and even width, dashed
// pens in both background modes with the phase carried from line to line, lines that leave the
// page, one of no length, an image with a mask and a block copy.
void DrawScene(DrawingContext& dc, const PixelBuffer& block) {
    dc.FillSolidRect(0, 0, kPageWidth, kPageHeight, kBlack);
    dc.SetBkColor(kBlue);
    dc.SetBkMode(OPAQUE);
    dc.SetTextColor(kYellow);
    dc.TextOut(1, 1, kMarkupText);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(kMagenta);
    dc.TextOut(4, 60, kUnicodeText);
    dc.TextOut(100, 70, "off the edge");
    dc.TextOut(200, 10, "gone");

    Pen grey(PS_SOLID, 1, kGrey);
    Pen* old = dc.SelectObject(&grey);
    dc.MoveTo(10, 10);
    dc.LineTo(50, 20);
    dc.LineTo(60, 60);  // goes on from the last line
    dc.MoveTo(5, 70);
    dc.LineTo(100, 72);
    dc.MoveTo(-30, 10);  // leaves the page on both sides
    dc.LineTo(140, 60);
    dc.MoveTo(40, 40);
    dc.LineTo(40, 40);  // no length: nothing drawn

    Pen even(PS_SOLID, 2, kRed);
    dc.SelectObject(&even);
    dc.MoveTo(20, 30);
    dc.LineTo(90, 35);
    Pen odd(PS_SOLID, 3, kRed);
    dc.SelectObject(&odd);
    dc.MoveTo(30, 50);
    dc.LineTo(35, 78);

    Pen dash(PS_DASH, 1, kYellow);
    dc.SelectObject(&dash);
    dc.SetBkMode(OPAQUE);
    dc.SetBkColor(kGreen);
    dc.MoveTo(5, 44);
    dc.LineTo(115, 40);
    dc.LineTo(115, 78);  // the pattern goes on round the corner
    dc.SetBkMode(TRANSPARENT);
    dc.MoveTo(100, 5);
    dc.LineTo(60, 75);
    dc.SelectObject(old);

    PixelBuffer icon(3, 2);
    FillRect(icon, Rect{0, 0, 3, 2}, kMagenta);
    icon.SetPixel(1, 0, kGreen);
    const std::uint8_t mask[] = {1, 1, 0, 0, 1, 1};
    dc.DrawImage(60, 2, icon, mask);

    DrawingContext source;
    source.CreateCompatibleDC(&dc);
    Bitmap bitmap;
    bitmap.CreateCompatibleBitmap(&source, block.Width(), block.Height());
    Blit(bitmap.Pixels(), Point{0, 0}, Size{block.Width(), block.Height()}, block, Point{0, 0});
    Bitmap* oldBitmap = source.SelectObject(&bitmap);
    dc.BitBlt(110, 1, block.Width(), block.Height(), &source, 0, 0, SRCCOPY);
    source.SelectObject(oldBitmap);
}

PixelBuffer Block() {
    PixelBuffer block(14, 3);  // runs off the page's right edge
    for (int x = 0; x < block.Width(); ++x) {
        for (int y = 0; y < block.Height(); ++y) {
            block.SetPixel(x, y, RGB(std::uint8_t(x * 17), std::uint8_t(y * 80), 200));
        }
    }
    return block;
}

class VectorPageTest : public testing::Test {
  protected:
    void TearDown() override {
        for (const auto& path : paths_) std::filesystem::remove(path);
    }
    std::filesystem::path NewPath(const std::string& stem, const char* suffix) {
        auto path = std::filesystem::temp_directory_path() /
                    (stem + "-" + std::to_string(::getpid()) + suffix);
        paths_.push_back(path);
        return path;
    }
    // The scene as an SVG file, read back.
    SvgPicture SceneSvg(const std::string& stem) {
        const auto path = NewPath(stem, ".svg");
        {
            DrawingContext dc;
            EXPECT_EQ(dc.Attach(CreateSvgDC(path.string(), kPage)), TRUE);
            DrawScene(dc, Block());
            EXPECT_EQ(EndDoc(dc.outputHandle), TRUE);
        }
        SvgPicture picture = ReadSvgFile(path.string());
        EXPECT_EQ(picture.error, "");
        return picture;
    }

  private:
    std::vector<std::filesystem::path> paths_;
};

template <class Element>
std::vector<Element> All(const SvgPicture& picture) {
    std::vector<Element> found;
    for (const SvgElement& e : picture.elements) {
        if (const auto* element = std::get_if<Element>(&e)) found.push_back(*element);
    }
    return found;
}

TEST_F(VectorPageTest, SvgPageIsThePictureAndClipsEverythingToIt) {
    const SvgPicture picture = SceneSvg("vector-page");
    EXPECT_EQ(picture.width, kPageWidth);
    EXPECT_EQ(picture.height, kPageHeight);
    EXPECT_EQ(picture.viewBox, "0 0 120 80");
    EXPECT_EQ(picture.clip, (Rect{0, 0, kPageWidth, kPageHeight}));
    // The reader takes elements only from the group clipped to the page.
    EXPECT_FALSE(picture.elements.empty());
}

// The picture drawn again from the file with our raster is the raster's own, pixel for pixel:
// every line, dash, fill, text, image and copy is in the file where the raster put it.
TEST_F(VectorPageTest, SvgDrawnAgainIsTheRastersPictureExactly) {
    Canvas canvas(kPageWidth, kPageHeight);
    DrawScene(canvas.dc, Block());
    const SvgPicture picture = SceneSvg("vector-redrawn");
    const RedrawnSvg redrawn = RedrawWithRaster(picture, kCanvasPaper);
    EXPECT_EQ(redrawn.inexactPieces, 0);
    int differing = 0;
    for (int y = 0; y < kPageHeight; ++y) {
        for (int x = 0; x < kPageWidth; ++x) {
            if (redrawn.pixels.GetPixel(x, y) != canvas.At(x, y)) {
                if (++differing <= 5) ADD_FAILURE() << "pixel " << x << "," << y << " differs";
            }
        }
    }
    EXPECT_EQ(differing, 0);
}

struct Line {
    Point from;
    Point to;
    LineStyle style;
};

// Every line the context hands a device, as the recording device lists them.
std::vector<Line> RecordedLines() {
    RecordingDevice recorder(kPageWidth, kPageHeight, TRUE);
    DrawingContext dc;
    dc.Attach(CreateDeviceDC(&recorder));
    DrawScene(dc, Block());
    std::vector<Line> lines;
    for (const RecordedCall& call : recorder.Calls()) {
        if (call.kind == RecordedKind::LineTo) lines.push_back(Line{call.from, call.to, call.line});
    }
    return lines;
}

// One piece of a path per line drawn, in order, from the centre of its start pixel to the
// centre of its end pixel (an even wide pen half a pixel to the side), in the line's pen.
TEST_F(VectorPageTest, SvgHasOnePieceForEachLineDrawn) {
    const SvgPicture picture = SceneSvg("vector-lines");
    struct Stroked {
        SvgPiece piece;
        const SvgPath* path;
    };
    std::vector<Stroked> strokes;
    std::vector<Stroked> gaps;
    const std::vector<SvgPath> paths = All<SvgPath>(picture);
    for (const SvgPath& path : paths) {
        for (const SvgPiece& piece : path.pieces)
            (path.gaps ? gaps : strokes).push_back(Stroked{piece, &path});
    }
    std::size_t next = 0;
    std::size_t nextGap = 0;
    for (const Line& line : RecordedLines()) {
        if (line.from == line.to) continue;  // no pixel, no piece
        SCOPED_TRACE(testing::Message() << "line " << line.from.x << "," << line.from.y << " to "
                                        << line.to.x << "," << line.to.y);
        ASSERT_LT(next, strokes.size()) << "no piece for the line";
        const Stroked& s = strokes[next++];
        const bool xMajor = std::abs(line.to.x - line.from.x) >= std::abs(line.to.y - line.from.y);
        const double lean = line.style.penWidth > 1 && line.style.penWidth % 2 == 0 ? 0.5 : 0.0;
        const double leanX = xMajor ? 0.0 : lean;
        const double leanY = xMajor ? lean : 0.0;
        EXPECT_NEAR(s.piece.x0, line.from.x + 0.5 + leanX, kWritten);
        EXPECT_NEAR(s.piece.y0, line.from.y + 0.5 + leanY, kWritten);
        EXPECT_NEAR(s.piece.x1, line.to.x + 0.5 + leanX, kWritten);
        EXPECT_NEAR(s.piece.y1, line.to.y + 0.5 + leanY, kWritten);
        EXPECT_EQ(s.path->stroke, line.style.penColour);
        EXPECT_EQ(s.path->width, double(std::max(1, line.style.penWidth)));
        const bool dashed = line.style.penStyle == PS_DASH && line.style.penWidth <= 1;
        EXPECT_EQ(s.path->dashed, dashed);
        if (dashed && line.style.bkMode == OPAQUE) {
            ASSERT_LT(nextGap, gaps.size()) << "no gaps for an OPAQUE dashed line";
            const Stroked& g = gaps[nextGap++];
            EXPECT_EQ(g.path->stroke, line.style.bkColour);
            EXPECT_NEAR(g.piece.x0, s.piece.x0, kWritten);
            EXPECT_NEAR(g.piece.y1, s.piece.y1, kWritten);
            EXPECT_NEAR(g.path->dashOn, s.path->dashOff, kWritten);
        }
    }
    EXPECT_EQ(next, strokes.size()) << "pieces for lines never drawn";
    EXPECT_EQ(nextGap, gaps.size());
}

// Where a pixel centre along a dashed piece falls in its pattern must say what the raster does
// with that pixel, for every slope and every start phase, and across lines.
struct DashCase {
    const char* name;
    Point from;
    Point to;
    int phase;
};

// Names the case in failure messages.
void PrintTo(const DashCase& c, std::ostream* os) {
    *os << c.name;
}

class SvgDashTest : public VectorPageTest, public testing::WithParamInterface<DashCase> {};

TEST_P(SvgDashTest, EachPixelCentreIsInADashExactlyWhereTheRasterSetsIt) {
    const DashCase& c = GetParam();
    const LineStyle style{{PS_DASH, 1, kYellow}, OPAQUE, kGreen};
    PixelBuffer screen(kPageWidth, kPageHeight);
    FillRect(screen, Rect{0, 0, kPageWidth, kPageHeight}, kBlack);
    int screenPhase = c.phase;
    DrawLine(screen, c.from, c.to, style, &screenPhase);

    const auto path = NewPath(std::string("vector-dash-") + c.name, ".svg");
    int pagePhase = c.phase;
    {
        SvgDevice page(path.string(), kPage);
        page.Line(c.from, c.to, style, &pagePhase);
        ASSERT_EQ(page.EndDocument(), TRUE);
    }
    EXPECT_EQ(pagePhase, screenPhase) << "the phase goes on to the next line alike";
    const SvgPicture picture = ReadSvgFile(path.string());
    ASSERT_EQ(picture.error, "");
    const std::vector<SvgPath> paths = All<SvgPath>(picture);
    ASSERT_EQ(paths.size(), 2u) << "gaps, then dashes";
    const SvgPath& dashes = paths[1];
    ASSERT_TRUE(dashes.dashed);
    ASSERT_EQ(dashes.pieces.size(), 1u);
    const SvgPiece& piece = dashes.pieces[0];

    const int dx = c.to.x - c.from.x;
    const int dy = c.to.y - c.from.y;
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    const int major = std::max(std::abs(dx), std::abs(dy));
    const double length = std::hypot(piece.x1 - piece.x0, piece.y1 - piece.y0);
    const double period = dashes.dashOn + dashes.dashOff;
    for (int s = 0; s < major; ++s) {
        // The raster's pixel of step s: the one pixel of the line in that row or column.
        const int along = (xMajor ? c.from.x : c.from.y) + s * ((xMajor ? dx : dy) < 0 ? -1 : 1);
        COLORREF colour = kBlack;
        for (int across = 0; across < (xMajor ? kPageHeight : kPageWidth); ++across) {
            const COLORREF p =
                xMajor ? screen.GetPixel(along, across) : screen.GetPixel(across, along);
            if (p != kBlack) colour = p;
        }
        const double at = std::fmod(dashes.dashOffset + length * s / major, period);
        const bool inDash = at < dashes.dashOn;
        EXPECT_EQ(inDash, colour == kYellow) << "step " << s;
        EXPECT_TRUE(colour == kYellow || colour == kGreen) << "step " << s;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Slopes, SvgDashTest,
    testing::Values(DashCase{"right", {2, 5}, {100, 5}, 0}, DashCase{"left", {100, 9}, {3, 9}, 7},
                    DashCase{"down", {4, 2}, {4, 78}, 17}, DashCase{"up", {9, 78}, {9, 1}, 18},
                    DashCase{"diagonal", {2, 2}, {77, 77}, 23},
                    DashCase{"shallow", {1, 10}, {111, 40}, 5},
                    DashCase{"steepBack", {60, 79}, {45, 0}, -7},
                    DashCase{"largePhase", {0, 0}, {119, 30}, INT_MAX}),
    [](const testing::TestParamInfo<DashCase>& info) { return info.param.name; });

// A line that reaches far off the page is cut near it, on its own course, and still moves the
// dash phase by its whole length.
TEST_F(VectorPageTest, FarLinesAreCutNearThePageOnTheirCourse) {
    const auto path = NewPath("vector-far", ".svg");
    const LineStyle style{{PS_DASH, 1, kYellow}, TRANSPARENT, kGreen};
    const Point from{INT_MIN, 20};
    const Point to{INT_MAX, 60};
    int pagePhase = 3;
    {
        SvgDevice page(path.string(), kPage);
        page.Line(from, to, style, &pagePhase);
        ASSERT_EQ(page.EndDocument(), TRUE);
    }
    PixelBuffer screen(1, 1);
    int screenPhase = 3;
    DrawLine(screen, from, to, style, &screenPhase);
    EXPECT_EQ(pagePhase, screenPhase);
    const SvgPicture picture = ReadSvgFile(path.string());
    ASSERT_EQ(picture.error, "");
    const std::vector<SvgPath> paths = All<SvgPath>(picture);
    ASSERT_EQ(paths.size(), 1u);
    ASSERT_EQ(paths[0].pieces.size(), 1u);
    const SvgPiece& p = paths[0].pieces[0];
    for (const double x : {p.x0, p.x1}) {
        EXPECT_GE(x, -double(kPageWidth) - kWritten);
        EXPECT_LE(x, 2.0 * kPageWidth + kWritten);
    }
    // On the line through the two pixel centres: y goes 40 in 2^32 - 1 of x.
    const double slope = 40.0 / (double(INT_MAX) - double(INT_MIN));
    for (const auto& [x, y] : {std::pair{p.x0, p.y0}, std::pair{p.x1, p.y1}}) {
        const double expected = 20.5 + (x - (double(INT_MIN) + 0.5)) * slope;
        EXPECT_NEAR(y, expected, kWritten);
    }
}

// The screen's baseline: where the rows of a capital letter, drawn from the top of its cell,
// end.
int RasterBaseline() {
    PixelBuffer buffer(40, 40);
    FillRect(buffer, Rect{0, 0, 40, 40}, kBlack);
    TextRenderer::Instance().Draw(buffer, Point{0, 0}, "H", 1, TextStyle{kYellow, TRANSPARENT, 0});
    int below = 0;
    for (int y = 0; y < buffer.Height(); ++y) {
        for (int x = 0; x < buffer.Width(); ++x) {
            if (buffer.GetPixel(x, y) == kYellow) below = y + 1;
        }
    }
    return below;
}

struct TextCase {
    const char* name;
    std::string drawn;
    std::string read;  // what the file holds, entities resolved
};

// Names the case in failure messages.
void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.name;
}

class SvgTextTest : public VectorPageTest, public testing::WithParamInterface<TextCase> {};

TEST_P(SvgTextTest, TextHoldsItsStringOnTheScreensBaseline) {
    const TextCase& c = GetParam();
    const auto path = NewPath(std::string("vector-text-") + c.name, ".svg");
    constexpr Point kAt{7, 20};
    {
        DrawingContext dc;
        ASSERT_EQ(dc.Attach(CreateSvgDC(path.string(), kPage)), TRUE);
        dc.SetBkMode(OPAQUE);
        dc.SetBkColor(kBlue);
        dc.SetTextColor(kYellow);
        EXPECT_EQ(dc.TextOut(kAt.x, kAt.y, c.drawn), TRUE);
    }
    const SvgPicture picture = ReadSvgFile(path.string());
    ASSERT_EQ(picture.error, "") << "the file is well-formed XML";
    const std::vector<SvgText> texts = All<SvgText>(picture);
    ASSERT_EQ(texts.size(), 1u);
    const SvgText& text = texts[0];
    EXPECT_EQ(text.text, c.read);
    EXPECT_TRUE(text.preservesSpace);
    EXPECT_EQ(text.x, kAt.x);
    EXPECT_EQ(text.y - kAt.y, RasterBaseline());
    EXPECT_EQ(text.fill, kYellow);
    EXPECT_EQ(text.family, GetDefaultFont().family);
    EXPECT_EQ(text.pixelSize, GetDefaultFont().pixelSize);
    // The OPAQUE cell, as the screen fills it, before the text; cut at the page's edge.
    const std::vector<SvgRect> cells = All<SvgRect>(picture);
    ASSERT_EQ(cells.size(), 1u);
    ASSERT_TRUE(std::holds_alternative<SvgRect>(picture.elements[0]));
    const Size cell = TextRenderer::Instance().Measure(c.drawn.data(), int(c.drawn.size()));
    EXPECT_EQ(cells[0].rect,
              (Rect{kAt.x, kAt.y, std::min(kAt.x + cell.cx, kPageWidth), kAt.y + cell.cy}));
    EXPECT_EQ(cells[0].fill, kBlue);
}

INSTANTIATE_TEST_SUITE_P(
    Strings, SvgTextTest,
    testing::Values(TextCase{"plain", "Drag mouse to rotate...", "Drag mouse to rotate..."},
                    TextCase{"markup", kMarkupText, kMarkupText},
                    TextCase{"entityLookalike", "&amp; &#60;", "&amp; &#60;"},
                    TextCase{"unicode", kUnicodeText, kUnicodeText},
                    TextCase{"spaces", "  two  spaces ", "  two  spaces "},
                    TextCase{"brokenUtf8",
                             "a\xFF"
                             "b",
                             "a\xEF\xBF\xBD"
                             "b"},
                    TextCase{"controlCharacter",
                             "a\x01"
                             "b",
                             "ab"}),
    [](const testing::TestParamInfo<TextCase>& info) { return info.param.name; });

TEST_F(VectorPageTest, TextsOffThePageAreLeftOutAndTextsAcrossItsEdgeKept) {
    const SvgPicture picture = SceneSvg("vector-offpage");
    std::vector<std::string> strings;
    for (const SvgText& text : All<SvgText>(picture)) strings.push_back(text.text);
    EXPECT_EQ(strings, (std::vector<std::string>{kMarkupText, kUnicodeText, "off the edge"}));
}

TEST_F(VectorPageTest, SameDrawingSameBytes) {
    const auto first = NewPath("vector-bytes-1", ".svg");
    const auto second = NewPath("vector-bytes-2", ".svg");
    for (const auto& path : {first, second}) {
        DrawingContext dc;
        ASSERT_EQ(dc.Attach(CreateSvgDC(path.string(), kPage)), TRUE);
        DrawScene(dc, Block());
    }
    const std::string bytes = ReadBytes(first);
    EXPECT_GT(bytes.size(), 1000u);
    EXPECT_EQ(bytes, ReadBytes(second));
}

TEST_F(VectorPageTest, SvgContextIsMadeForAPageAndAWritableFileAndFinishesOnce) {
    const auto nowhere =
        std::filesystem::temp_directory_path() / "no-such-folder-for-vector-tests" / "x.svg";
    EXPECT_EQ(CreateSvgDC(nowhere.string(), kPage), nullptr);
    const auto path = NewPath("vector-finish", ".svg");
    EXPECT_EQ(CreateSvgDC(path.string(), Size{0, 10}), nullptr);
    EXPECT_EQ(CreateSvgDC(path.string(), Size{10, -1}), nullptr);
    DrawingContext dc;
    ASSERT_EQ(dc.Attach(CreateSvgDC(path.string(), kPage)), TRUE);
    EXPECT_EQ(dc.IsPrinting(), TRUE);
    Rect clip;
    dc.GetClipBox(&clip);
    EXPECT_EQ(clip, (Rect{0, 0, kPageWidth, kPageHeight}));
    dc.MoveTo(1, 1);
    dc.LineTo(20, 1);
    EXPECT_EQ(EndDoc(dc.outputHandle), TRUE);
    EXPECT_EQ(EndDoc(dc.outputHandle), FALSE) << "finished once";
    const std::string finished = ReadBytes(path);
    dc.LineTo(30, 30);
    dc.FillSolidRect(0, 0, 5, 5, kRed);
    EXPECT_EQ(dc.TextOut(0, 0, "late"), FALSE);
    EXPECT_EQ(ReadBytes(path), finished) << "nothing is drawn after the end";
    EXPECT_EQ(ParseSvg(finished).error, "");
}

struct PageCase {
    const char* name;
    Size page;
    const char* expected;  // as pdfinfo states it
};

// Names the case in failure messages.
void PrintTo(const PageCase& c, std::ostream* os) {
    *os << c.name;
}

class PdfPageTest : public VectorPageTest, public testing::WithParamInterface<PageCase> {};

TEST_P(PdfPageTest, PageIsTheSizeItIsMadeTo) {
    const PageCase& c = GetParam();
    const auto path = NewPath(std::string("vector-pdf-") + c.name, ".pdf");
    {
        DrawingContext dc;
        ASSERT_EQ(dc.Attach(CreatePdfDC(path.string(), c.page)), TRUE);
        Rect clip;
        dc.GetClipBox(&clip);
        const Size expectedUnits = c.page.cx > 0 && c.page.cy > 0 ? c.page : PdfDevice::kA4Page;
        EXPECT_EQ(clip, (Rect{0, 0, expectedUnits.cx, expectedUnits.cy}));
        dc.FillSolidRect(0, 0, 10, 10, kRed);
        ASSERT_EQ(EndDoc(dc.outputHandle), TRUE);
    }
    EXPECT_EQ(PdfPageSize(path.string()), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PdfPageTest,
                         testing::Values(PageCase{"wavegridArea", {438, 317}, "438 x 317 pts"},
                                         PageCase{"odd", {375, 1}, "375 x 1 pts"},
                                         PageCase{"noSizeIsA4", {}, "595 x 842 pts (A4)"}),
                         [](const testing::TestParamInfo<PageCase>& info) {
                             return info.param.name;
                         });

}  // namespace

}  // namespace sceneview
