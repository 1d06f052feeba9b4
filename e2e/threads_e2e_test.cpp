// SPDX-License-Identifier: MIT

// The threads a program keeps once it has started and drawn some frames, against those of a
// plain Qt dialog that draws as often (plain_dialog), on an X server of the test's own. Qt's
// thread pool must not leave workers idling behind the programs' first paint.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <system_error>

#include "e2e/program_window.h"
#include "e2e/x_session.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// Start-up, the first paint of every window and some forty frames.
constexpr int kSettleMs = 1000;

int ThreadCount(pid_t pid) {
    int count = 0;
    std::error_code error;
    for (const auto& task :
         fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        (void)task;
        ++count;
    }
    return count;
}

// The threads of `binary` once its window titled `title` has shown and settled; -1 when it did
// not show.
int SettledThreads(const std::string& binary, const std::string& title) {
    Program program(BinaryPath(binary));
    if (!program.WaitForWindow(title)) return -1;
    SleepMs(kSettleMs);
    return program.Running() ? ThreadCount(program.Pid()) : -1;
}

class Threads : public testing::TestWithParam<const char*> {};

TEST_P(Threads, NoMoreThanAPlainQtDialogAfterStartUpAndFrames) {
    const std::string title = GetParam();
    std::string binary = title;
    binary[0] = char(std::tolower(binary[0]));
    XServer server({"1280x1024x24"});
    ASSERT_TRUE(server.Running());
    const ScopedDisplay display(server.Display());

    const int plain = SettledThreads("plain_dialog", "Plain dialog");
    ASSERT_GT(plain, 0) << "the plain dialog did not show";
    const int ours = SettledThreads(binary, title);
    ASSERT_GT(ours, 0) << title << "'s window did not show";
    EXPECT_LE(ours, plain) << title << " keeps " << ours << " threads, a plain Qt dialog " << plain;
}

INSTANTIATE_TEST_SUITE_P(Programs, Threads, testing::Values("Wavegrid", "Boxview"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

}  // namespace
}  // namespace e2e
