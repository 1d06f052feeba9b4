// SPDX-License-Identifier: MIT

// SCENEVIEW_CHECK as the sanitizer and fuzz builds compile it, in any build: this target defines
// SCENEVIEW_CHECKS, and builds the library's pens (gdi_objects.cpp) with it too. A broken check
// prints its file, line and condition and aborts; one that holds says nothing; with the checks
// off the condition is not even evaluated.

#include <gtest/gtest.h>
#include <sceneview/platform/draw/check.h>
#include <sceneview/platform/draw/gdi_objects.h>
#include <sceneview/platform/draw/tests/check_off_probe.h>

#include <csignal>
#include <cstdlib>
#include <string>

#ifndef SCENEVIEW_CHECKS
#error "check_tests is built with SCENEVIEW_CHECKS defined"
#endif

namespace sceneview {

namespace {

// A pen whose resource is given back once too often, as a bookkeeping bug would.
class OverReleasedPen : public Pen {
  public:
    using Pen::Pen;
    void ReleaseAgain() { ReleaseResource(); }
};

TEST(CheckDeathTest, ABrokenCheckPrintsFileLineAndConditionThenAborts) {
    const int count = -1;
    const int line = __LINE__ + 1;
    EXPECT_EXIT(SCENEVIEW_CHECK(count >= 0), testing::KilledBySignal(SIGABRT),
                "check_test\\.cpp:" + std::to_string(line) + ": check failed: count >= 0");
}

TEST(CheckDeathTest, AHeldCheckIsSilent) {
    const int count = 0;
    EXPECT_EXIT(
        {
            SCENEVIEW_CHECK(count >= 0);
            std::exit(EXIT_SUCCESS);
        },
        testing::ExitedWithCode(EXIT_SUCCESS), "^$");
}

TEST(CheckTest, TheConditionIsEvaluatedOnceWhenOnAndNeverWhenOff) {
    int evaluations = 0;
    SCENEVIEW_CHECK(check_test::CountEvaluation(&evaluations));
    EXPECT_EQ(evaluations, 1);
    EXPECT_EQ(check_test::EvaluationsWithChecksOff(), 0);
    // Off, a broken check does not stop the program.
    check_test::BrokenCheckWithChecksOff();
}

TEST(CheckDeathTest, APenReleasedTwiceBreaksTheLivePenCount) {
    EXPECT_EXIT(
        {
            OverReleasedPen pen(PS_SOLID, 1, RGB(0, 0, 0));
            // However many pens the process holds, the count goes below zero on the way.
            for (int held = LivePenCount(); held >= 0; --held) pen.ReleaseAgain();
        },
        testing::KilledBySignal(SIGABRT), "gdi_objects\\.cpp:[0-9]+: check failed: livePens > 0");
}

TEST(CheckDeathTest, PensMadeAndDeletedKeepTheCountsSilently) {
    EXPECT_EXIT(
        {
            {
                Pen solid(PS_SOLID, 1, RGB(1, 2, 3));
                Pen dashed;
                dashed.CreatePen(PS_DASH, 1, RGB(4, 5, 6));
                dashed.DeleteObject();
                dashed.CreatePen(PS_SOLID, 2, RGB(7, 8, 9));
            }
            std::exit(LivePenCount() == 0 ? EXIT_SUCCESS : EXIT_FAILURE);
        },
        testing::ExitedWithCode(EXIT_SUCCESS), "^$");
}

}  // namespace

}  // namespace sceneview
