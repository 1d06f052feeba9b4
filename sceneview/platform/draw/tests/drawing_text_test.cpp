// SPDX-License-Identifier: MIT

// Text through a drawing context: the cell, the glyphs as the font engine draws them, the
// background modes and the default font.

#include <gtest/gtest.h>
#include <sceneview/platform/draw/default_font.h>
#include <sceneview/platform/draw/drawing_context.h>
#include <sceneview/platform/draw/gdi_objects.h>
#include <sceneview/platform/draw/tests/drawing_canvas.h>
#include <sceneview/platform/draw/tests/drawing_test_colours.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QStaticText>
#include <QString>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ostream>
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

// --- Long texts ---

// A text many times longer than its target can show: one of 1,000,000 characters, made of a
// sentence repeated, with characters of one, two and three UTF-8 bytes.
std::string Repeated(const std::string& sentence, std::size_t characters) {
    const std::size_t perSentence = std::size_t(QString::fromStdString(sentence).size());
    std::string text;
    text.reserve(sentence.size() * (characters / perSentence + 1));
    for (std::size_t n = 0; n < characters; n += perSentence) text += sentence;
    return text;
}

struct LongTextCase {
    const char* name;
    const char* sentence;
    Point at;
    int bkMode;
};

// Named in test listings by its name alone.
void PrintTo(const LongTextCase& c, std::ostream* out) {
    *out << c.name;
}

class LongTextTest : public testing::TestWithParam<LongTextCase> {
  protected:
    static constexpr int kLongWidth = 200;
    static constexpr int kLongHeight = 50;
    static constexpr std::size_t kCharacters = 1000000;
    // Far more characters than reach past the bitmap's right edge from any case's start.
    static constexpr int kVisibleCharacters = 2000;
};

// Drawn whole, the long text gives the pixels Qt gives its first two thousand characters, which
// run well past the bitmap's edge: cutting it changes nothing that can be seen.
TEST_P(LongTextTest, GivesThePixelsOfItsVisiblePrefix) {
    const LongTextCase& c = GetParam();
    const std::string text = Repeated(c.sentence, kCharacters);
    Canvas canvas(kLongWidth, kLongHeight);
    canvas.dc.SetBkMode(c.bkMode);
    canvas.dc.SetBkColor(kYellow);
    canvas.dc.SetTextColor(kRed);
    ASSERT_EQ(canvas.dc.TextOut(c.at.x, c.at.y, text), TRUE);

    const FontSpec& face = GetDefaultFont();
    QFont font(QString::fromStdString(face.family));
    font.setPixelSize(face.pixelSize);
    font.setStyleHint(QFont::SansSerif, QFont::NoAntialias);
    const QString prefix = QString::fromStdString(text).left(kVisibleCharacters);
    const QFontMetrics metrics(font);
    const int prefixWidth = metrics.horizontalAdvance(prefix);
    ASSERT_GT(c.at.x + prefixWidth, 2 * kLongWidth);
    QImage reference(kLongWidth, kLongHeight, QImage::Format_RGB32);
    reference.fill(PixelBuffer::ToStored(kCanvasPaper));
    {
        QPainter painter(&reference);
        if (c.bkMode == OPAQUE) {
            painter.fillRect(QRect(c.at.x, c.at.y, prefixWidth, metrics.height()),
                             QColor(GetRValue(kYellow), GetGValue(kYellow), GetBValue(kYellow)));
        }
        painter.setFont(font);
        painter.setPen(QColor(GetRValue(kRed), GetGValue(kRed), GetBValue(kRed)));
        QStaticText laidOut{prefix};
        laidOut.setTextFormat(Qt::PlainText);
        painter.drawStaticText(QPoint(c.at.x, c.at.y), laidOut);
    }
    int ink = 0;
    for (int y = 0; y < kLongHeight; ++y) {
        for (int x = 0; x < kLongWidth; ++x) {
            const COLORREF expected = PixelBuffer::FromStored(reference.pixel(x, y));
            ASSERT_EQ(canvas.At(x, y), expected) << "pixel " << x << ", " << y;
            ink += expected == kRed;
        }
    }
    EXPECT_GT(ink, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LongTextTest,
    testing::Values(
        LongTextCase{
            "inside", "The quick brown fox jumps over the lazy dog. ", {3, 5}, TRANSPARENT},
        LongTextCase{"opaque", "The quick brown fox jumps over the lazy dog. ", {3, 5}, OPAQUE},
        LongTextCase{
            "startsFarLeft", "The quick brown fox jumps over the lazy dog. ", {-500, 10}, OPAQUE},
        LongTextCase{"startsThousandsOfPixelsLeft",
                     "The quick brown fox jumps over the lazy dog. ",
                     {-5000, 10},
                     TRANSPARENT},
        LongTextCase{"nearTheRightEdge",
                     "Pack my box with five dozen liquor jugs. ",
                     {190, 40},
                     TRANSPARENT},
        LongTextCase{"aboveAndLeft", "Pack my box with five dozen liquor jugs. ", {-3, -4}, OPAQUE},
        LongTextCase{"multibyte", "Grüße aus Ærøskøbing — 10 € für Ĳssel. ", {-40, 20}, OPAQUE}),
    [](const testing::TestParamInfo<LongTextCase>& info) { return std::string(info.param.name); });

// Draws a text whose scratch image must cover the whole 64 MB target, in a process whose address
// space is capped just above what it uses, and says how that went; the exit status is 0 when the
// call failed as it must.
int DrawWithCappedMemory() {
    constexpr int kTargetSide = 4096;
    constexpr int kHugeFont = 2000;
    constexpr long kSpareBytes = 32L << 20;
    Canvas canvas(kTargetSide, kTargetSide);
    SetDefaultFont(nullptr, kHugeFont);
    // The font itself is loaded before the cap.
    const BOOL first = canvas.dc.TextOut(0, 0, std::string("W"));
    long pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
        std::fclose(statm);
    }
    const rlim_t cap = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + kSpareBytes;
    const rlimit limit{cap, cap};
    const bool capped = pages > 0 && setrlimit(RLIMIT_AS, &limit) == 0;
    const BOOL second = canvas.dc.TextOut(0, 0, std::string("WW"));
    std::fprintf(stderr, "first %d, capped %d, second %d\n", first, capped, second);
    return first == TRUE && capped && second == FALSE ? EXIT_SUCCESS : EXIT_FAILURE;
}

// A scratch image that cannot be had makes the call fail, and nothing is read from it. The
// failure is a real one, in a child process (see DrawWithCappedMemory).
TEST(TextAllocationTest, AFailedScratchImageIsAFailedCall) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than any cap leaves";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than any cap leaves";
#endif
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(DrawWithCappedMemory()), testing::ExitedWithCode(EXIT_SUCCESS),
                "sceneview: text cannot be drawn: no memory for its [0-9]+ x [0-9]+ pixel "
                "scratch image\n(.*\n)*first 1, capped 1, second 0\n");
}

}  // namespace

}  // namespace sceneview
