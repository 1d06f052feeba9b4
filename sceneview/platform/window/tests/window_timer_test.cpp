// SPDX-License-Identifier: MIT

// Window timers on their timer files and on Qt's timers (where no timer file can be had), through
// the event loop: a timer stopped and started again in its own handler ticks once a period, one
// stopped there ticks no more, ticks go on inside a nested modal loop; on timer files the frame
// tick allocates nothing, a file wakes the loop once an expiry, and the files go with their
// window.

#include <gtest/gtest.h>
#include <sceneview/platform/draw/testing/allocation_counter.h>
#include <sceneview/platform/window/native/native_window.h>
#include <sceneview/platform/window/native/window_timers.h>
#include <sceneview/platform/window/tests/window_test_dialog.h>
#include <sceneview/platform/window/tests/window_test_support.h>

#include <QCoreApplication>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace sceneview {

namespace {

using namespace window_test;
using Clock = std::chrono::steady_clock;

constexpr UINT kFrameTimer = 1;
constexpr UINT kPeriodMs = 20;

const WindowTimers& TimersOf(Window& window) {
    return NativeWindow::FromWidget(WidgetOf(&window))->Timers();
}

// Starts the timers of the test on timer files or on Qt's timers, and puts the default back.
class TimerWays : public testing::TestWithParam<bool> {
  protected:
    TimerWays() { WindowTimers::UseTimerFiles(GetParam()); }
    ~TimerWays() override { WindowTimers::UseTimerFiles(true); }
    ScopedResources resources;
};

INSTANTIATE_TEST_SUITE_P(Ways, TimerWays, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& way) {
                             return way.param ? "TimerFiles" : "QtTimers";
                         });

// The frame tick's way: stop, then start again with the same period.
TEST_P(TimerWays, RestartedInItsOwnHandlerTicksOnceAPeriod) {
    TestDialog dialog;
    ASSERT_TRUE(dialog.Create());
    std::vector<Clock::time_point> ticks;
    dialog.onTimer = [&](UINT id) {
        ticks.push_back(Clock::now());
        dialog.KillTimer(id);
        dialog.SetTimer(id, kPeriodMs);
    };
    ASSERT_EQ(dialog.SetTimer(kFrameTimer, kPeriodMs), kFrameTimer);
    EXPECT_EQ(TimersOf(dialog).TimerFileCount(), GetParam() ? 1 : 0);
    ASSERT_TRUE(WaitFor([&] { return ticks.size() >= 8; }));
    // Each restart waits a whole period: never two ticks in one.
    for (std::size_t i = 1; i < ticks.size(); ++i)
        EXPECT_GE(ticks[i] - ticks[i - 1], std::chrono::milliseconds(kPeriodMs - 1)) << i;
    // Restarts reuse the timer's slot.
    EXPECT_EQ(TimersOf(dialog).TimerFileCount(), GetParam() ? 1 : 0);
    dialog.DestroyWindow();
}

TEST_P(TimerWays, StoppedInItsOwnHandlerTicksNoMore) {
    TestDialog dialog;
    ASSERT_TRUE(dialog.Create());
    dialog.onTimer = [&](UINT id) { dialog.KillTimer(id); };
    ASSERT_EQ(dialog.SetTimer(kFrameTimer, kPeriodMs), kFrameTimer);
    ASSERT_TRUE(WaitFor([&] { return dialog.ticks >= 1; }));
    RunEventsFor(6 * kPeriodMs);
    EXPECT_EQ(dialog.ticks, 1);
    EXPECT_FALSE(dialog.KillTimer(kFrameTimer));
    dialog.DestroyWindow();
}

TEST_P(TimerWays, ATimerStartedAgainAfterAStopWithAnotherIdentifierTicksWithIt) {
    TestDialog dialog;
    ASSERT_TRUE(dialog.Create());
    std::vector<UINT> ids;
    dialog.onTimer = [&](UINT id) { ids.push_back(id); };
    ASSERT_EQ(dialog.SetTimer(1, kPeriodMs), 1u);
    ASSERT_TRUE(dialog.KillTimer(1));
    ASSERT_EQ(dialog.SetTimer(2, kPeriodMs), 2u);  // takes the stopped timer's slot
    ASSERT_TRUE(WaitFor([&] { return ids.size() >= 3; }));
    EXPECT_EQ(ids, std::vector<UINT>(ids.size(), 2u));
    dialog.DestroyWindow();
}

TEST_P(TimerWays, KeepsTickingInsideANestedModalLoopOfItsHandler) {
    constexpr int kTicksWanted = 4;
    TestDialog outer;
    TestDialog nested(kNestedTemplate);
    bool nestedOpen = false;
    int ticksWhileNested = 0;
    int nestedResult = 0;
    outer.onInit = [&] { outer.SetTimer(kFrameTimer, kPeriodMs); };
    outer.onTimer = [&](UINT) {
        if (nestedOpen) {
            if (++ticksWhileNested == kTicksWanted) nested.EndDialog(IDOK);
            return;
        }
        if (nestedResult != 0) return;
        // The frame tick's way, with the about box opened in the middle of it.
        outer.KillTimer(kFrameTimer);
        outer.SetTimer(kFrameTimer, kPeriodMs);
        nestedOpen = true;
        nestedResult = nested.DoModal();
        nestedOpen = false;
        outer.EndDialog(IDOK);
    };
    EXPECT_EQ(outer.DoModal(), IDOK);
    EXPECT_EQ(nestedResult, IDOK);
    EXPECT_EQ(ticksWhileNested, kTicksWanted);
}

TEST_P(TimerWays, ManyWindowsTickEachTheirOwnTimers) {
    constexpr int kWindows = 4;
    TestDialog dialogs[kWindows];
    std::vector<int> ticks[kWindows];
    for (int w = 0; w < kWindows; ++w) {
        ASSERT_TRUE(dialogs[w].Create());
        dialogs[w].onTimer = [&ticks, w](UINT id) { ticks[w].push_back(int(id)); };
        for (UINT id = 1; id <= 3; ++id) ASSERT_EQ(dialogs[w].SetTimer(id, kPeriodMs * id), id);
    }
    auto allTicked = [&] {
        for (const auto& got : ticks)
            for (int id = 1; id <= 3; ++id)
                if (std::find(got.begin(), got.end(), id) == got.end()) return false;
        return true;
    };
    EXPECT_TRUE(WaitFor(allTicked));
    for (TestDialog& dialog : dialogs) dialog.DestroyWindow();
}

// The timer files open in this process, of any window. Other files are left out: Qt opens
// descriptors of its own on first use.
int OpenTimerFiles() {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        if (std::filesystem::read_symlink(entry.path(), error).string() == "anon_inode:[timerfd]")
            ++count;
    }
    return count;
}

// Lets the windows whose deletion waited for their handlers go.
void RunDeferredDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    RunEventsFor(10);
}

TEST(TimerFileTest, TheFilesCloseWithTheirWindow) {
    ScopedResources resources;
    RunDeferredDeletes();
    const int before = OpenTimerFiles();
    {
        TestDialog dialog;
        ASSERT_TRUE(dialog.Create());
        for (UINT id = 1; id <= 3; ++id) ASSERT_EQ(dialog.SetTimer(id, kPeriodMs), id);
        ASSERT_TRUE(WaitFor([&] { return dialog.ticks >= 3; }));
        EXPECT_EQ(TimersOf(dialog).TimerFileCount(), 3);
        EXPECT_GE(OpenTimerFiles(), before + 3);
        dialog.DestroyWindow();
    }
    // And a modal one that ends from its own tick, where the window's deletion waits.
    TestDialog modal;
    modal.onInit = [&] { modal.SetTimer(kFrameTimer, kPeriodMs); };
    modal.onTimer = [&](UINT) { modal.EndDialog(IDOK); };
    EXPECT_EQ(modal.DoModal(), IDOK);
    RunDeferredDeletes();
    EXPECT_EQ(OpenTimerFiles(), before);
}

TEST(TimerFileTest, TheFrameTickAllocatesNothing) {
    ScopedResources resources;
    TestDialog dialog;
    ASSERT_TRUE(dialog.Create());
    dialog.onTimer = [&](UINT id) {
        dialog.KillTimer(id);
        dialog.SetTimer(id, 10);
    };
    ASSERT_EQ(dialog.SetTimer(kFrameTimer, 10), kFrameTimer);
    ASSERT_TRUE(WaitFor([&] { return dialog.ticks >= 3; }));  // the slot is made
    const int ticksBefore = dialog.ticks;
    const std::uint64_t before = HeapAllocations();
    while (dialog.ticks < ticksBefore + 20)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_EQ(HeapAllocations() - before, 0u);
    dialog.DestroyWindow();
}

// Lets the loop run until `done` holds; how many times it woke up for that.
int WakeUpsUntil(const std::function<bool()>& done) {
    int wakeUps = 0;
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        ++wakeUps;
    }
    return wakeUps;
}

// The file is read on every expiry: one left readable would wake the loop again at once, for
// ever. A timer left running ticks once a period, and a stopped timer's file runs out once and is
// then still.
TEST(TimerFileTest, TheLoopWakesOnceAnExpiry) {
    ScopedResources resources;
    TestDialog dialog;
    ASSERT_TRUE(dialog.Create());
    constexpr int kPeriods = 10;
    RunEventsFor(50);  // what the new window has to do
    ASSERT_EQ(dialog.SetTimer(kFrameTimer, kPeriodMs), kFrameTimer);
    const Clock::time_point start = Clock::now();
    const int running = WakeUpsUntil([&] { return dialog.ticks >= kPeriods; });
    const auto elapsed = Clock::now() - start;
    EXPECT_LE(running, 2 * kPeriods + 10);
    EXPECT_GE(elapsed, std::chrono::milliseconds(kPeriods * kPeriodMs - 1));
    ASSERT_TRUE(dialog.KillTimer(kFrameTimer));
    bool over = false;
    QTimer::singleShot(int(5 * kPeriodMs), [&] { over = true; });
    const int stopped = WakeUpsUntil([&] { return over; });
    EXPECT_LE(stopped, 10);
    EXPECT_EQ(dialog.ticks, kPeriods);
    dialog.DestroyWindow();
}

}  // namespace

}  // namespace sceneview
