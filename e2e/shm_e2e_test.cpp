// SPDX-License-Identifier: MIT

// The two ways a frame reaches the X server, side by side: through shared memory into the drawing
// area's own X window, and through Qt's backing store (SCENEVIEW_NO_SHM=1, or a server without
// MIT-SHM). The screen shows the same pixels either way, at pixel ratios 1 and 2.

#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <memory>
#include <string>

#include "e2e/program_window.h"

namespace e2e {
namespace {

constexpr const char* kNoShm = "SCENEVIEW_NO_SHM";

struct Shown {
    QImage screen;
    int children = -1;  // X windows inside the dialog's own
};

// How many child windows the X window has, as xwininfo counts them.
int ChildrenOf(unsigned long window) {
    const std::string out =
        Capture("xwininfo -children -id " + std::to_string(window) + " 2>/dev/null");
    const std::size_t at = out.find(" child");
    if (at == std::string::npos) return -1;
    std::size_t from = out.rfind(' ', at - 1);
    from = from == std::string::npos ? 0 : from + 1;
    const std::string count = out.substr(from, at - from);
    return count == "no" ? 0 : std::atoi(count.c_str());
}

// Boxview (its picture stays still) on the display DISPLAY names, with SCENEVIEW_NO_SHM set
// for it when `noShm`, and the whole screen once its frames have settled.
Shown ShowBoxview(bool noShm, const char* scale) {
    if (noShm) setenv(kNoShm, "1", 1);
    setenv("QT_SCALE_FACTOR", scale, 1);
    ProgramWindow app(BinaryPath("boxview"), "Boxview");
    unsetenv(kNoShm);
    unsetenv("QT_SCALE_FACTOR");
    Shown shown;
    if (!app.Started()) return shown;
    app.Settle();
    shown.screen = Screenshot();
    shown.children = ChildrenOf(app.window);
    return shown;
}

class BothPaths : public testing::TestWithParam<const char*> {};

TEST_P(BothPaths, ShowTheSamePixels) {
    const Shown shm = ShowBoxview(false, GetParam());
    const Shown old = ShowBoxview(true, GetParam());
    ASSERT_FALSE(shm.screen.isNull()) << "Boxview did not start";
    ASSERT_FALSE(old.screen.isNull()) << "Boxview did not start with " << kNoShm;
    // The drawing area has an X window of its own on the shared-memory path alone.
    EXPECT_EQ(shm.children, 1);
    EXPECT_EQ(old.children, 0);
    ASSERT_EQ(shm.screen.size(), old.screen.size());
    EXPECT_EQ(CountDifferent(shm.screen, old.screen), 0);
}

INSTANTIATE_TEST_SUITE_P(Ratios, BothPaths, testing::Values("1", "2"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string("ratio_") + info.param;
                         });

// A server without the extension (as a remote one is, to our memory) gets the frames through Qt,
// and the screen shows what the shared-memory path shows on a server with it.
TEST(ServerWithoutShm, ShowsTheFramesThroughQt) {
    const Shown shm = ShowBoxview(false, "1");
    ASSERT_FALSE(shm.screen.isNull()) << "Boxview did not start";
    XServer plain({"1280x1024x24"}, {"-extension", "MIT-SHM"});
    ASSERT_TRUE(plain.Running()) << "no Xvfb without MIT-SHM";
    ScopedDisplay onPlain(plain.Display());
    const Shown old = ShowBoxview(false, "1");
    ASSERT_FALSE(old.screen.isNull()) << "Boxview did not start on the server without MIT-SHM";
    EXPECT_EQ(old.children, 0);
    ASSERT_EQ(shm.screen.size(), old.screen.size());
    EXPECT_EQ(CountDifferent(shm.screen, old.screen), 0);
}

}  // namespace
}  // namespace e2e
