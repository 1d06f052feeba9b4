// SPDX-License-Identifier: MIT

// Drawing in a program that made no Qt application object. Text makes the QGuiApplication it
// needs for the call alone and leaves nothing of it behind; where it cannot make one, it fails
// and says why once. Lines, fills and copies, which are our own raster, need nothing of Qt, and
// neither does SVG output but for its texts; PDF output, which needs the program's own
// application, refuses cleanly.

#include <gtest/gtest.h>
#include <sceneview/platform/draw/drawing_context.h>
#include <sceneview/platform/draw/tests/drawing_canvas.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <thread>

namespace sceneview {

namespace {

constexpr COLORREF kInk = RGB(250, 0, 0);
constexpr int kSide = 40;

// Text colour pixels inside the cell of `text` drawn at (1, 1), and changed pixels outside it.
struct Ink {
    int inside = 0;
    int outside = 0;
};

Ink DrawAndLook(Canvas& canvas, const std::string& text) {
    canvas.dc.SetBkMode(TRANSPARENT);
    canvas.dc.SetTextColor(kInk);
    EXPECT_EQ(canvas.dc.TextOut(1, 1, text), TRUE);
    const Size cell = canvas.dc.GetTextExtent(text);
    EXPECT_GT(cell.cx, 0);
    EXPECT_GT(cell.cy, 0);
    Ink ink;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const bool inside = x >= 1 && x < 1 + cell.cx && y >= 1 && y < 1 + cell.cy;
            if (inside) {
                ink.inside += canvas.At(x, y) == kInk;
            } else {
                ink.outside += canvas.At(x, y) != kCanvasPaper;
            }
        }
    }
    return ink;
}

TEST(NoApplicationTest, TextIsDrawnAndRasterStillDraws) {
    Canvas canvas(kSide, kSide);
    const Ink ink = DrawAndLook(canvas, "text");
    EXPECT_GT(ink.inside, 0) << "glyph pixels in the text colour";
    EXPECT_EQ(ink.outside, 0);
    EXPECT_EQ(QCoreApplication::instance(), nullptr) << "the application made for the call stays";
    canvas.dc.MoveTo(0, kSide - 1);
    EXPECT_EQ(canvas.dc.LineTo(5, kSide - 1), TRUE);
    EXPECT_EQ(canvas.At(4, kSide - 1), RGB(0, 0, 0));
}

// The C locale stays the program's: Qt sets it from the environment when the first application
// object of a process is made, so this runs in a fresh process.
TEST(NoApplicationTest, TheProgramsLocaleStaysItsOwn) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("LC_ALL", "C.UTF-8", 1);
            std::setlocale(LC_ALL, "C");
            Canvas canvas(kSide, kSide);
            const BOOL drawn = canvas.dc.TextOut(1, 1, std::string("locale"));
            const std::string after = std::setlocale(LC_ALL, nullptr);
            std::fprintf(stderr, "drawn %d, locale %s\n", drawn, after.c_str());
            std::exit(drawn == TRUE && after == "C" ? EXIT_SUCCESS : EXIT_FAILURE);
        },
        testing::ExitedWithCode(EXIT_SUCCESS), "^drawn 1, locale C\n$");
}

// An application the program makes later is the only one, on the platform the program chose,
// and text goes on working under it and after it.
TEST(NoApplicationTest, ALaterApplicationIsTheProgramsOwn) {
    ASSERT_EQ(setenv("QT_QPA_PLATFORM", "minimal", 1), 0);
    {
        Canvas canvas(kSide, kSide);
        EXPECT_GT(DrawAndLook(canvas, "before").inside, 0);
    }
    int argc = 1;
    char name[] = "drawing_no_app_tests";
    char* argv[] = {name, nullptr};
    {
        const QGuiApplication app(argc, argv);
        EXPECT_EQ(QGuiApplication::platformName().toStdString(), "minimal");
        Canvas canvas(kSide, kSide);
        EXPECT_GT(DrawAndLook(canvas, "during").inside, 0) << "text under the program's own";
    }
    Canvas canvas(kSide, kSide);
    EXPECT_GT(DrawAndLook(canvas, "after").inside, 0) << "and again once it is gone";
    unsetenv("QT_QPA_PLATFORM");
}

// The exit status of a child that makes two text calls which must fail: 0 when both did.
int TwoRefusedCalls() {
    Canvas canvas(kSide, kSide);
    const BOOL drawn = canvas.dc.TextOut(1, 1, std::string("refused"));
    const Size cell = canvas.dc.GetTextExtent("refused");
    const bool untouched = canvas.At(3, 5) == kCanvasPaper && canvas.At(8, 8) == kCanvasPaper;
    return drawn == FALSE && cell == Size{} && untouched ? EXIT_SUCCESS : EXIT_FAILURE;
}

struct RefusalCase {
    const char* name;
    // Makes the two calls where they must fail; returns the exit status.
    std::function<int()> run;
    // A word of the one line on stderr that says why.
    const char* why;
};

// Named in test listings by its name alone.
void PrintTo(const RefusalCase& c, std::ostream* out) {
    *out << c.name;
}

class RefusalTest : public testing::TestWithParam<RefusalCase> {};

// Each case runs in a fresh process: what is said once per process is said on the first failure.
TEST_P(RefusalTest, FailsAndSaysWhyOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string oneLine =
        std::string("^sceneview: text cannot be drawn: [^\n]*") + GetParam().why + "[^\n]*\n$";
    EXPECT_EXIT(std::exit(GetParam().run()), testing::ExitedWithCode(EXIT_SUCCESS), oneLine);
}

INSTANTIATE_TEST_SUITE_P(Where, RefusalTest,
                         testing::Values(RefusalCase{"workerThread",
                                                     [] {
                                                         int status = EXIT_FAILURE;
                                                         std::thread worker([&status] {
                                                             status = TwoRefusedCalls();
                                                         });
                                                         worker.join();
                                                         return status;
                                                     },
                                                     "main thread"},
                                         RefusalCase{"coreApplication",
                                                     [] {
                                                         int argc = 1;
                                                         char name[] = "drawing_no_app_tests";
                                                         char* argv[] = {name, nullptr};
                                                         const QCoreApplication app(argc, argv);
                                                         return TwoRefusedCalls();
                                                     },
                                                     "QCoreApplication"}),
                         [](const testing::TestParamInfo<RefusalCase>& info) {
                             return std::string(info.param.name);
                         });

// The application made for a call says nothing of itself: without a runtime folder, Qt's own
// start-up would complain about it on every text call.
TEST(NoApplicationTest, TextSaysNothingWhenItWorks) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            unsetenv("XDG_RUNTIME_DIR");
            Canvas canvas(kSide, kSide);
            const bool drawn = canvas.dc.TextOut(1, 1, std::string("quiet")) == TRUE &&
                               canvas.dc.TextOut(1, 1, std::string("still quiet")) == TRUE;
            std::exit(drawn ? EXIT_SUCCESS : EXIT_FAILURE);
        },
        testing::ExitedWithCode(EXIT_SUCCESS), "^$");
}

TEST(NoApplicationTest, NoPdfContext) {
    EXPECT_EQ(CreatePdfDC("/tmp/never.pdf"), nullptr);
}

// Our own SVG writer draws lines and fills with nothing of Qt running; its texts get an
// application for the call, as the raster's do.
TEST(NoApplicationTest, SvgTakesLinesFillsAndText) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("no-app-" + std::to_string(::getpid()) + ".svg");
    {
        DrawingContext dc;
        ASSERT_EQ(dc.Attach(CreateSvgDC(path.string(), Size{30, 20})), TRUE);
        dc.FillSolidRect(0, 0, 30, 20, RGB(0, 0, 0));
        dc.MoveTo(1, 2);
        EXPECT_EQ(dc.LineTo(20, 2), TRUE);
        EXPECT_EQ(dc.TextOut(1, 1, "text"), TRUE);
        EXPECT_EQ(EndDoc(dc.outputHandle), TRUE);
    }
    std::ifstream in(path);
    const std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    EXPECT_NE(svg.find("<rect x=\"0\" y=\"0\" width=\"30\" height=\"20\" fill=\"#000000\"/>"),
              std::string::npos);
    EXPECT_NE(svg.find("d=\"M1.5 2.5L20.5 2.5\""), std::string::npos);
    EXPECT_NE(svg.find(">text</text>"), std::string::npos);
    EXPECT_EQ(QCoreApplication::instance(), nullptr);
    EXPECT_NE(svg.find("</svg>"), std::string::npos);
}

}  // namespace

}  // namespace sceneview
