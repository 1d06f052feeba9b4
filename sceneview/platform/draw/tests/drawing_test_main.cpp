// SPDX-License-Identifier: MIT

// The drawing tests' main: a headless QGuiApplication for text and PDF output, and a check that
// every test gives back the pens, bitmaps and device contexts it made.

#include <gtest/gtest.h>
#include <sceneview/platform/draw/gdi_objects.h>

#include <QGuiApplication>
#include <cstdlib>

using namespace sceneview;

namespace {

class LiveCountCheck : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { atStart_ = GdiLiveCounts(); }
    void OnTestEnd(const testing::TestInfo&) override {
        const GdiCounts now = GdiLiveCounts();
        EXPECT_EQ(now.pens, atStart_.pens) << "pens leaked";
        EXPECT_EQ(now.bitmaps, atStart_.bitmaps) << "bitmaps leaked";
        EXPECT_EQ(now.deviceContexts, atStart_.deviceContexts) << "device contexts leaked";
    }
    GdiCounts atStart_;
};

}  // namespace

int main(int argc, char** argv) {
    // Chosen by the test, never by the programs: no display needed.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new LiveCountCheck);
    return RUN_ALL_TESTS();
}
