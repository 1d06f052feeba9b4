// SPDX-License-Identifier: MIT

// The windowing tests' main: a QApplication on the offscreen platform, so the real widgets run
// headless (or on xcb, for the tests of an X server's own paths), and a check that every test gives
// back the device contexts its windows made.

#include <gtest/gtest.h>
#include <sceneview/platform/draw/gdi_objects.h>

#include <QApplication>
#include <cstdlib>

#ifndef SCENEVIEW_TEST_PLATFORM
#define SCENEVIEW_TEST_PLATFORM "offscreen"
#endif

using namespace sceneview;

namespace {

class ContextLeakCheck : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { atStart_ = GdiLiveCounts(); }
    void OnTestEnd(const testing::TestInfo&) override {
        const GdiCounts now = GdiLiveCounts();
        EXPECT_EQ(now.deviceContexts, atStart_.deviceContexts) << "device contexts leaked";
        EXPECT_EQ(now.pens, atStart_.pens) << "pens leaked";
        EXPECT_EQ(now.bitmaps, atStart_.bitmaps) << "bitmaps leaked";
    }
    GdiCounts atStart_;
};

}  // namespace

int main(int argc, char** argv) {
    // Chosen by the test, never by the programs: no display needed, but for the tests of what
    // only an X server does.
    setenv("QT_QPA_PLATFORM", SCENEVIEW_TEST_PLATFORM, 1);
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new ContextLeakCheck);
    return RUN_ALL_TESTS();
}
