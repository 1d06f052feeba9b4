// SPDX-License-Identifier: MIT

// What a program costs while nobody can see its window: its CPU time with the window unmapped
// (as a window manager unmaps a minimised window, or another program might) against its CPU time
// shown, in the same run, on an X server of the test's own. A ratio of the same program to
// itself, not a measure of speed.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "e2e/program_window.h"
#include "e2e/x_session.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// Long enough that a stray wake-up or a busy moment of the machine does not decide it.
constexpr int kWindowMs = 3000;
constexpr int kSettleMs = 500;
// The most a hidden window may cost of a shown one.
constexpr double kHiddenShare = 0.1;
// Back on the screen it costs what it did, give or take the machine's noise.
constexpr double kBackShare = 0.5;

// The CPU time of every thread of the process so far, in nanoseconds: the run time the scheduler
// gave each (the first field of /proc/PID/task/TID/schedstat), so Qt's own threads count too.
std::uint64_t CpuNs(pid_t pid) {
    std::uint64_t total = 0;
    std::error_code error;
    for (const auto& task :
         fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream stat(task.path() / "schedstat");
        std::uint64_t ns = 0;
        if (stat >> ns) total += ns;
    }
    return total;
}

// The program's CPU time over the next `ms`, in milliseconds a second.
double CpuRate(pid_t pid, int ms) {
    const std::uint64_t before = CpuNs(pid);
    SleepMs(ms);
    return double(CpuNs(pid) - before) / 1e6 / (ms / 1000.0);
}

class HiddenCost : public testing::TestWithParam<const char*> {};

TEST_P(HiddenCost, AnUnmappedWindowCostsATenthOfAShownOneAtMost) {
    const std::string title = GetParam();
    std::string binary = title;
    binary[0] = char(std::tolower(binary[0]));
    XServer server({"1280x1024x24"});
    ASSERT_TRUE(server.Running());
    const ScopedDisplay display(server.Display());
    ProgramWindow app(BinaryPath(binary), title);
    ASSERT_TRUE(app.Started()) << title << "'s window did not appear";
    const pid_t pid = app.program.Pid();
    SleepMs(kSettleMs);

    const double shown = CpuRate(pid, kWindowMs);
    ASSERT_EQ(e2e::Run("xdotool windowunmap " + std::to_string(app.window)), 0);
    SleepMs(kSettleMs);
    const double hidden = CpuRate(pid, kWindowMs);
    ASSERT_EQ(e2e::Run("xdotool windowmap " + std::to_string(app.window)), 0);
    SleepMs(kSettleMs);
    const double back = CpuRate(pid, kWindowMs);

    std::cout << title << ": CPU " << shown << " ms/s shown, " << hidden << " ms/s unmapped ("
              << hidden / shown << " of shown), " << back << " ms/s shown again\n";
    RecordProperty("shown_ms_per_s", std::to_string(shown));
    RecordProperty("hidden_ms_per_s", std::to_string(hidden));
    ASSERT_GT(shown, 0.0);
    EXPECT_LE(hidden, kHiddenShare * shown);
    EXPECT_GE(back, kBackShare * shown) << "the frames did not come back with the window";
    ASSERT_TRUE(app.program.Running());
}

INSTANTIATE_TEST_SUITE_P(Programs, HiddenCost, testing::Values("Wavegrid", "Boxview"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace e2e
