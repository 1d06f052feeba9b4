// SPDX-License-Identifier: MIT

// The programs ended from outside, each on an X server of the test's own: by a signal (the session
// ending, Ctrl+C in the terminal, the terminal going away) while a modal loop runs inside the main
// dialog's, and by another program destroying one of their windows.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/program_window.h"
#include "e2e/x_session.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

constexpr const char* kScreen = "1280x1024x24";
// How soon a signalled program must be gone.
constexpr std::chrono::milliseconds kEndWithin{500};
constexpr int kOpenMs = 5000;

struct Subject {
    const char* binary;
    const char* title;
};
constexpr Subject kWavegrid{"wavegrid", "Wavegrid"};
constexpr Subject kBoxview{"boxview", "Boxview"};

// How many windows of the process are on the screen (a popup menu counts as one).
int VisibleWindowsOf(Program& program) {
    std::istringstream ids(Capture("xdotool search --onlyvisible --pid " +
                                   std::to_string(program.Pid()) + " 2>/dev/null"));
    int count = 0;
    for (unsigned long id = 0; ids >> id;) ++count;
    return count;
}

bool WaitForWindowCount(Program& program, int count) {
    for (int waited = 0; waited < kOpenMs; waited += 50) {
        if (VisibleWindowsOf(program) == count) return true;
        SleepMs(50);
    }
    return false;
}

// The window menu, opened from the keyboard; its about item with its access key.
void OpenWindowMenu() {
    Key("shift+F10");
}
void PickAbout() {
    Key("a");
}

// What is open inside the main dialog's loop when the signal comes.
enum class Open { WindowMenu, AboutBox };

struct SignalCase {
    Subject subject;
    Open open;
    int signal;
    const char* signalName;
};

void PrintTo(const SignalCase& c, std::ostream* os) {
    *os << c.subject.binary << (c.open == Open::AboutBox ? " about box " : " window menu ")
        << c.signalName;
}

class EndedBySignal : public testing::TestWithParam<SignalCase> {};

// Every loop unwinds: the program exits with status 0 within half a second, its windows gone.
TEST_P(EndedBySignal, ExitsAtOnceWithEveryModalLoopOpen) {
    const SignalCase& c = GetParam();
    XServer server({kScreen});
    ASSERT_TRUE(server.Running());
    const ScopedDisplay display(server.Display());
    Program program(BinaryPath(c.subject.binary));
    ASSERT_TRUE(program.WaitForWindow(c.subject.title).has_value()) << "no main window";
    SleepMs(300);

    OpenWindowMenu();
    ASSERT_TRUE(WaitForWindowCount(program, 2)) << "the window menu did not open";
    if (c.open == Open::AboutBox) {
        PickAbout();
        const std::string about = std::string("About ") + c.subject.title;
        ASSERT_TRUE(WaitForTitle(about, kOpenMs, &program).has_value()) << "no about box";
        ASSERT_TRUE(WaitForWindowCount(program, 2)) << "the about box is not beside the dialog";
    }

    const auto sent = std::chrono::steady_clock::now();
    program.Signal(c.signal);
    const std::optional<int> status = program.WaitForExit(int(kEndWithin.count()) * 10);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - sent);
    ASSERT_TRUE(status.has_value()) << "still running " << took.count() << " ms after the signal";
    EXPECT_EQ(*status, 0);
    EXPECT_LE(took.count(), kEndWithin.count());
}

std::vector<SignalCase> SignalCases() {
    struct Named {
        int signal;
        const char* name;
    };
    std::vector<SignalCase> cases;
    for (const Subject& subject : {kWavegrid, kBoxview})
        for (const Open open : {Open::WindowMenu, Open::AboutBox})
            for (const Named s :
                 {Named{SIGTERM, "SIGTERM"}, Named{SIGINT, "SIGINT"}, Named{SIGHUP, "SIGHUP"}})
                cases.push_back({subject, open, s.signal, s.name});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, EndedBySignal, testing::ValuesIn(SignalCases()),
                         [](const auto& info) {
                             const SignalCase& c = info.param;
                             return std::string(c.subject.title) +
                                    (c.open == Open::AboutBox ? "AboutBox" : "WindowMenu") +
                                    c.signalName;
                         });

struct DestroyedCase {
    Subject subject;
    bool aboutBox;  // the about box is destroyed, else the main dialog
};

void PrintTo(const DestroyedCase& c, std::ostream* os) {
    *os << c.subject.binary << (c.aboutBox ? " about box" : " main dialog");
}

class WindowDestroyed : public testing::TestWithParam<DestroyedCase> {};

// A window destroyed by another program (xdotool windowclose destroys the X window) ends the
// program with one line naming it, and status 1.
TEST_P(WindowDestroyed, EndsTheProgramWithOneLine) {
    const DestroyedCase& c = GetParam();
    XServer server({kScreen});
    ASSERT_TRUE(server.Running());
    const ScopedDisplay display(server.Display());
    const fs::path err = fs::temp_directory_path() / ("ending-e2e-" + std::to_string(::getpid()) +
                                                      "-" + c.subject.binary + "-stderr");
    Program program(BinaryPath(c.subject.binary), {}, err.string());
    const std::optional<unsigned long> main = program.WaitForWindow(c.subject.title);
    ASSERT_TRUE(main.has_value()) << "no main window";
    SleepMs(300);
    unsigned long victim = *main;
    if (c.aboutBox) {
        OpenWindowMenu();
        ASSERT_TRUE(WaitForWindowCount(program, 2)) << "the window menu did not open";
        PickAbout();
        const auto about = WaitForTitle(std::string("About ") + c.subject.title, kOpenMs, &program);
        ASSERT_TRUE(about.has_value()) << "no about box";
        victim = *about;
    }

    ASSERT_EQ(e2e::Run("xdotool windowclose " + std::to_string(victim)), 0);
    const std::optional<int> status = program.WaitForExit(5000);
    std::vector<std::string> lines;
    std::istringstream text(Capture("cat '" + err.string() + "'"));
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    fs::remove(err);
    ASSERT_TRUE(status.has_value()) << "still running without its window";
    EXPECT_EQ(*status, 1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], std::string(c.subject.binary) +
                            ": a window of the program was destroyed by another program");
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowDestroyed,
                         testing::Values(DestroyedCase{kWavegrid, false},
                                         DestroyedCase{kBoxview, false},
                                         DestroyedCase{kWavegrid, true}),
                         [](const auto& info) {
                             return std::string(info.param.subject.title) +
                                    (info.param.aboutBox ? "AboutBox" : "MainDialog");
                         });

}  // namespace
}  // namespace e2e
