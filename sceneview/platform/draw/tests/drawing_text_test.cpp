// SPDX-License-Identifier: MIT

// Text through a drawing context: the cell, the glyphs as the font engine draws them, the
// background modes and the default font.

#include <gtest/gtest.h>
#include <sceneview/platform/draw/default_font.h>
#include <sceneview/platform/draw/drawing_context.h>
#include <sceneview/platform/draw/gdi_objects.h>
#include <sceneview/platform/draw/tests/drawing_canvas.h>
#include <sceneview/platform/draw/tests/drawing_test_colours.h>

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QStaticText>
#include <QString>
#include <climits>
#include <string>

namespace sceneview {

namespace {

// --- Text (needs the test main's QGuiApplication) ---

class TextTest : public testing::Test {
  protected:
    static constexpr int kWidth = 80;
    static constexpr int kHeight = 30;
    static constexpr Point kAt{5, 4};

    // Counts pixels inside and outside the cell of `text` at kAt.
    struct Census {
        int outsideChanged = 0;
        int insidePaper = 0;
        int insideBackground = 0;
        int insideInk = 0;
    };
    Census Look(const Canvas& canvas, const std::string& text) const {
        const Size cell = canvas.dc.GetTextExtent(text);
        Census census;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const bool inside =
                    x >= kAt.x && x < kAt.x + cell.cx && y >= kAt.y && y < kAt.y + cell.cy;
                const COLORREF c = canvas.At(x, y);
                if (!inside) {
                    census.outsideChanged += c != kCanvasPaper;
                } else {
                    census.insidePaper += c == kCanvasPaper;
                    census.insideBackground += c == kYellow;
                    census.insideInk += c == kRed;
                }
            }
        }
        return census;
    }
};

TEST_F(TextTest, OpaqueFillsTheCellThenDrawsTheGlyphs) {
    Canvas canvas(kWidth, kHeight);
    canvas.dc.SetBkColor(kYellow);
    canvas.dc.SetTextColor(kRed);
    ASSERT_EQ(canvas.dc.TextOut(kAt.x, kAt.y, "Hi", 2), TRUE);
    const Size cell = canvas.dc.GetTextExtent("Hi");
    ASSERT_GT(cell.cx, 0);
    ASSERT_GT(cell.cy, 0);
    const Census census = Look(canvas, "Hi");
    EXPECT_EQ(census.outsideChanged, 0);
    EXPECT_EQ(census.insidePaper, 0) << "the whole cell is filled";
    EXPECT_GT(census.insideBackground, 0);
    EXPECT_GT(census.insideInk, 0) << "the upright strokes are solid text colour";
}

// The glyph pixels are Qt's own: the same as QPainter drawing the text in the same font straight
// into an image, also where the text is cut off at the edges.
TEST_F(TextTest, GlyphsAreTheFontEnginesPixels) {
    const FontSpec& face = GetDefaultFont();
    QFont font(QString::fromStdString(face.family));
    font.setPixelSize(face.pixelSize);
    font.setStyleHint(QFont::SansSerif, QFont::NoAntialias);
    const char* texts[] = {"Drag mouse to rotate...", "(-1.0, 1.0, -1.0)", "+X", "* <1, 1, 1>"};
    const Point positions[] = {kAt, {-7, -3}, {kWidth - 9, kHeight - 6}};
    for (const char* text : texts) {
        for (Point at : positions) {
            Canvas canvas(kWidth, kHeight);
            canvas.dc.SetBkMode(TRANSPARENT);
            canvas.dc.SetTextColor(kRed);
            canvas.dc.TextOut(at.x, at.y, std::string(text));

            QImage reference(kWidth, kHeight, QImage::Format_RGB32);
            reference.fill(PixelBuffer::ToStored(kCanvasPaper));
            {
                QPainter painter(&reference);
                painter.setFont(font);
                painter.setPen(QColor(GetRValue(kRed), GetGValue(kRed), GetBValue(kRed)));
                QStaticText laidOut{QString::fromUtf8(text)};
                laidOut.setTextFormat(Qt::PlainText);
                painter.drawStaticText(QPoint(at.x, at.y), laidOut);
            }
            int ink = 0;
            for (int y = 0; y < kHeight; ++y) {
                for (int x = 0; x < kWidth; ++x) {
                    const COLORREF expected = PixelBuffer::FromStored(reference.pixel(x, y));
                    ASSERT_EQ(canvas.At(x, y), expected)
                        << text << " at " << at.x << ", " << at.y << ": pixel " << x << ", " << y;
                    ink += expected == kRed;
                }
            }
            EXPECT_GT(ink, 0) << text << " at " << at.x << ", " << at.y;
        }
    }
}

TEST_F(TextTest, TransparentDrawsOnlyTheGlyphs) {
    Canvas canvas(kWidth, kHeight);
    canvas.dc.SetBkColor(kYellow);
    canvas.dc.SetBkMode(TRANSPARENT);
    canvas.dc.SetTextColor(kRed);
    canvas.dc.TextOut(kAt.x, kAt.y, std::string("Hi"));
    const Census census = Look(canvas, "Hi");
    EXPECT_EQ(census.outsideChanged, 0);
    EXPECT_EQ(census.insideBackground, 0);
    EXPECT_GT(census.insideInk, 0);
    EXPECT_GT(census.insidePaper, 0);
}

TEST_F(TextTest, OnlyTheGivenLengthIsDrawn) {
    Canvas whole(kWidth, kHeight);
    whole.dc.TextOut(kAt.x, kAt.y, "Hi", 2);
    Canvas prefix(kWidth, kHeight);
    prefix.dc.TextOut(kAt.x, kAt.y, "Hi there", 2);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) ASSERT_EQ(prefix.At(x, y), whole.At(x, y));
    }
}

TEST_F(TextTest, BadArgumentsAndFarPositionsAreSafe) {
    Canvas canvas(kWidth, kHeight);
    EXPECT_EQ(canvas.dc.TextOut(0, 0, "x", -1), FALSE);
    EXPECT_EQ(canvas.dc.TextOut(0, 0, nullptr, 3), FALSE);
    EXPECT_EQ(canvas.dc.TextOut(0, 0, "", 0), TRUE);
    EXPECT_EQ(canvas.dc.TextOut(INT_MAX, INT_MAX, "far"), TRUE);
    EXPECT_EQ(canvas.dc.TextOut(INT_MIN, INT_MIN, "far"), TRUE);
    EXPECT_EQ(canvas.dc.TextOut(-3, -3, "partly"), TRUE);
    EXPECT_EQ(canvas.At(kWidth - 1, kHeight - 1), kCanvasPaper);
}

TEST_F(TextTest, DefaultFontSetsTheCellSize) {
    Canvas canvas(kWidth, kHeight);
    const Size normal = canvas.dc.GetTextExtent("Hi");
    const FontSpec saved = GetDefaultFont();
    SetDefaultFont(nullptr, saved.pixelSize * 2);
    const Size doubled = canvas.dc.GetTextExtent("Hi");
    SetDefaultFont(saved.family.c_str(), saved.pixelSize);
    EXPECT_GT(doubled.cy, normal.cy);
    EXPECT_GT(doubled.cx, normal.cx);
    EXPECT_EQ(canvas.dc.GetTextExtent("Hi"), normal);
}

}  // namespace

}  // namespace sceneview
