// SPDX-License-Identifier: MIT

// The programs on a real Wayland compositor: a headless Weston (tools/with-weston.sh), read back
// through its screenshot protocol with weston-screenshooter. Weston's headless backend takes no
// input, so the window is closed as a desktop session closes it, with SIGTERM; the pointer on
// Wayland is tested through the platform's pointer state in the widget tests.

#include <gtest/gtest.h>
#include <signal.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <optional>
#include <ostream>
#include <string>

#include "e2e/program_window.h"
#include "e2e/x_session.h"

namespace e2e {
namespace {

constexpr unsigned kBlack = 0x000000;
constexpr unsigned kYellow = 0xFFFF00;
constexpr unsigned kWhite = 0xFFFFFF;
constexpr unsigned kGrey = 0x808080;
constexpr int kShotWaitMs = 10000;

// The compositor's whole screen, as weston-screenshooter writes it into its working folder.
QImage WaylandScreenshot() {
    QTemporaryDir folder;
    if (!folder.isValid()) return {};
    Run("cd '" + folder.path().toStdString() + "' && weston-screenshooter >/dev/null 2>&1");
    const QStringList shots = QDir(folder.path()).entryList({"*.png"}, QDir::Files);
    if (shots.isEmpty()) return {};
    return QImage(folder.filePath(shots.first())).convertToFormat(QImage::Format_RGB32);
}

// The drawing area: the rows of the screen with a long run of pure black, and the extent of
// those runs. Nothing else on Weston's desktop has one (its icons are small).
QRect BlackArea(const QImage& screen) {
    constexpr int kLongRun = 100;
    int left = screen.width(), top = -1, right = -1, bottom = -1;
    for (int y = 0; y < screen.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(screen.constScanLine(y));
        for (int x = 0; x < screen.width(); ++x) {
            if ((row[x] & 0xFFFFFF) != kBlack) continue;
            int end = x;
            while (end + 1 < screen.width() && (row[end + 1] & 0xFFFFFF) == kBlack) ++end;
            if (end - x + 1 >= kLongRun) {
                left = std::min(left, x);
                right = std::max(right, end);
                if (top < 0) top = y;
                bottom = y;
            }
            x = end;
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// Waits until the screen shows a drawing area with the hint in its top-left corner.
std::optional<QRect> WaitForFirstFrame(Program& program) {
    for (int waited = 0; waited < kShotWaitMs && program.Running(); waited += 250) {
        const QImage screen = WaylandScreenshot();
        const QRect area = BlackArea(screen);
        if (area.width() > 100 && area.height() > 100 &&
            CountColour(screen, QRect(area.topLeft(), QSize(160, 16)), kYellow) > 10)
            return area;
        SleepMs(250);
    }
    return std::nullopt;
}

struct WaylandCase {
    const char* binary;
    unsigned sceneColour;  // Wavegrid's grey wire, Boxview's white box and marker
    bool animates;
};

void PrintTo(const WaylandCase& c, std::ostream* os) {
    *os << c.binary;
}

class ProgramOnWayland : public testing::TestWithParam<WaylandCase> {};

TEST_P(ProgramOnWayland, ShowsItsFirstFrameAndEndsCleanlyWhenClosed) {
    const WaylandCase& c = GetParam();
    Program program(BinaryPath(c.binary));
    const std::optional<QRect> area = WaitForFirstFrame(program);
    ASSERT_TRUE(area.has_value()) << c.binary << " showed no drawing area with its hint";

    const QImage first = WaylandScreenshot().copy(*area);
    // The scene in its colours.
    EXPECT_GT(CountColour(first, first.rect(), c.sceneColour), 100);
    if (c.animates) {
        SleepMs(1000);
        const QImage later = WaylandScreenshot().copy(*area);
        EXPECT_GT(CountDifferent(first, later), 500) << "the wave did not move in a second";
    }

    program.Signal(SIGTERM);
    const std::optional<int> status = program.WaitForExit(10000);
    ASSERT_TRUE(status.has_value()) << c.binary << " did not end when its window was closed";
    EXPECT_EQ(*status, 0);
    EXPECT_FALSE(BlackArea(WaylandScreenshot()).width() > 100) << "the window is still shown";
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramOnWayland,
                         testing::Values(WaylandCase{"wavegrid", kGrey, true},
                                         WaylandCase{"boxview", kWhite, false}),
                         [](const auto& info) { return std::string(info.param.binary); });

}  // namespace
}  // namespace e2e
