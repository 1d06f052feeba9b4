// SPDX-License-Identifier: MIT

// The programs on X screens other than the one `make test` provides, each on a server of the
// test's own: the second screen of a two-screen display, and screens of 8, 15 and 16 bits.

#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/program_window.h"
#include "e2e/x_session.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPrograms[] = {"wavegrid", "boxview"};
constexpr const char* kScreen24 = "1280x1024x24";

// The lines a file holds.
std::vector<std::string> Lines(const fs::path& file) {
    std::vector<std::string> lines;
    std::istringstream text(Capture("cat '" + file.string() + "'"));
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
}

fs::path Scratch(const std::string& name) {
    return fs::temp_directory_path() / ("screens-e2e-" + std::to_string(::getpid()) + "-" + name);
}

// A drag on the second screen turns the scene: the pointer is asked of the screen the window is
// on, so the window is found under it.
TEST(ScreensOnX, ADragOnTheSecondScreenTurnsTheScene) {
    XServer server({kScreen24, kScreen24});
    ASSERT_TRUE(server.Running()) << "Xvfb with two screens did not start";
    const ScopedDisplay second(server.Display(1));
    ProgramWindow app(BinaryPath("boxview"), "Boxview");
    ASSERT_TRUE(app.Started()) << "Boxview's window did not appear on screen 1";

    // Boxview stands still until it is turned.
    const QImage before = app.Settle();
    EXPECT_EQ(CountDifferent(before, app.Settle()), 0);
    const QRect area = app.DrawingArea();
    Drag(app.ToScreen(QPoint(area.width() / 2, area.height() / 2)),
         app.ToScreen(QPoint(area.width() / 2 + area.width() / 4, area.height() / 2 + 30)));
    EXPECT_GT(CountDifferent(before, app.Settle()), 200) << "the drag did not turn the scene";
}

// A screen Qt's painting cannot draw on (8-bit PseudoColor) is refused as a missing display is:
// one line naming the program and the screen, and status 1.
TEST(ScreensOnX, AnEightBitScreenEndsTheProgramWithOneLine) {
    XServer server({"640x480x8"});
    ASSERT_TRUE(server.Running()) << "Xvfb with an 8-bit screen did not start";
    const ScopedDisplay display(server.Display());
    for (const std::string program : kPrograms) {
        const fs::path err = Scratch(program + "-stderr");
        const int status =
            e2e::Run("timeout 20 '" + BinaryPath(program) + "' 2>'" + err.string() + "'");
        const std::vector<std::string> lines = Lines(err);
        fs::remove(err);
        EXPECT_EQ(status, 1) << program;
        ASSERT_EQ(lines.size(), 1u) << program;
        EXPECT_EQ(lines[0].rfind(program + ": ", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find("8-bit PseudoColor"), std::string::npos) << lines[0];
    }
}

// A pixel reduced to the bits a screen of `redBits`, `greenBits` and `blueBits` keeps: the top
// bits of each channel, whatever the lower ones were. The 24-bit screen's pixel reduced is what a
// shallower screen shows of the same pixel (Qt truncates as it converts), and the shallower
// screen's pixel read back (import widens it again) reduces to itself.
QRgb Reduce(QRgb pixel, int redBits, int greenBits, int blueBits) {
    auto top = [](int channel, int bits) { return channel >> (8 - bits); };
    return qRgb(top(qRed(pixel), redBits), top(qGreen(pixel), greenBits),
                top(qBlue(pixel), blueBits));
}

// Boxview's drawing area on screens of 16 and 15 bits is the 24-bit one with each pixel reduced to
// the screen's bits. Boxview draws the same frame every time until it is turned, and each server
// is the same size, so the window lies at the same place on each.
TEST(ScreensOnX, ShallowScreensShowTheFrameReducedToTheirBits) {
    struct Case {
        const char* screen;
        int red, green, blue;
    };
    const Case cases[] = {{"1280x1024x16", 5, 6, 5}, {"1280x1024x15", 5, 5, 5}};

    QImage reference;
    {
        XServer server({kScreen24});
        ASSERT_TRUE(server.Running());
        const ScopedDisplay display(server.Display());
        ProgramWindow app(BinaryPath("boxview"), "Boxview");
        ASSERT_TRUE(app.Started()) << "Boxview did not start on a 24-bit screen";
        reference = app.Settle();
    }
    for (const Case& c : cases) {
        XServer server({c.screen});
        ASSERT_TRUE(server.Running()) << c.screen;
        const ScopedDisplay display(server.Display());
        ProgramWindow app(BinaryPath("boxview"), "Boxview");
        ASSERT_TRUE(app.Started()) << "Boxview did not start on " << c.screen;
        const QImage shown = app.Settle();
        ASSERT_EQ(shown.size(), reference.size()) << c.screen;
        int different = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (Reduce(shown.pixel(x, y), c.red, c.green, c.blue) !=
                    Reduce(reference.pixel(x, y), c.red, c.green, c.blue))
                    ++different;
        EXPECT_EQ(different, 0) << c.screen << ": of " << shown.width() * shown.height();
    }
}

}  // namespace
}  // namespace e2e
