// SPDX-License-Identifier: MIT

// The programs started where they cannot run: no display, an X display nobody serves, a Wayland
// display whose compositor is gone, a window system Qt has no plugin for, an application object
// that throws. Each must end with one line on stderr naming itself and what is missing, and
// status 1, instead of Qt's abort. Needs no X server.

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/program_window.h"
#include "e2e/x_session.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kPrograms[] = {"wavegrid", "boxview"};
constexpr const char* kProbe = "app_start_probe";
// ctest's skip code, with which tools/with-locale.sh says it could not make the locale.
constexpr int kSkipped = 77;
// X display numbers well above those tools/with-xvfb.sh hands out.
constexpr int kFirstFreeDisplay = 500;
constexpr int kLastFreeDisplay = 600;

// What a run left on stderr, line by line, and its exit status.
struct Outcome {
    std::vector<std::string> stderrLines;
    std::string stdoutText;
    int status = -1;
};

// Runs a shell command line, keeping its stdout and stderr apart.
Outcome RunCapturing(const std::string& command, const fs::path& scratch) {
    const fs::path err = scratch / "stderr";
    const fs::path out = scratch / "stdout";
    Outcome outcome;
    outcome.status = e2e::Run("(" + command + ") >'" + out.string() + "' 2>'" + err.string() + "'");
    outcome.stdoutText = e2e::Capture("cat '" + out.string() + "'");
    std::istringstream lines(e2e::Capture("cat '" + err.string() + "'"));
    for (std::string line; std::getline(lines, line);) outcome.stderrLines.push_back(line);
    return outcome;
}

std::string FreeDisplay() {
    for (int n = kFirstFreeDisplay; n <= kLastFreeDisplay; ++n) {
        const std::string number = std::to_string(n);
        if (!fs::exists("/tmp/.X11-unix/X" + number) && !fs::exists("/tmp/.X" + number + "-lock"))
            return ":" + number;
    }
    return "";
}

// A private runtime folder (mode 0700, as Qt wants it) and scratch files for one test.
class StartFailure : public testing::Test {
  protected:
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("start-e2e-" + std::to_string(::getpid()) + "-" +
                  testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder);
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
        display = FreeDisplay();
        ASSERT_FALSE(display.empty()) << "no free X display number";
    }
    void TearDown() override { fs::remove_all(folder); }

    // `env` arguments that leave only the variables of the case: the display variables are
    // unset unless the case sets them.
    std::string Environment(const std::string& settings) const {
        return "env -u DISPLAY -u WAYLAND_DISPLAY -u WAYLAND_SOCKET -u QT_QPA_PLATFORM "
               "-u XDG_SESSION_TYPE XDG_RUNTIME_DIR='" +
               folder.string() + "' " + settings;
    }

    fs::path folder;
    std::string display;
};

struct DisplayCase {
    const char* name;
    const char* settings;  // variables for env; {display} is a display no X server has
    const char* message;   // after "<program>: "; {display} as above
};

// Names the case in failure messages.
void PrintTo(const DisplayCase& c, std::ostream* os) {
    *os << c.name;
}

const std::vector<DisplayCase> kDisplayCases{
    {"NoDisplay", "", "no display to open (neither DISPLAY nor WAYLAND_DISPLAY is set)"},
    {"UnusedXDisplay", "DISPLAY={display}",
     "cannot open the display \"{display}\" (is an X server or Wayland compositor running?)"},
    {"StaleWaylandDisplay", "QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=wayland-gone",
     "cannot open the Wayland display \"wayland-gone\" (is a Wayland compositor running?)"},
    {"WindowSystemWithoutPlugin", "QT_QPA_PLATFORM=nosuchplatform",
     "cannot start the window system \"nosuchplatform\" (no Qt platform plugin for it could be "
     "started)"},
};

std::string WithDisplay(std::string text, const std::string& display) {
    const std::string token = "{display}";
    for (std::size_t at = text.find(token); at != std::string::npos; at = text.find(token))
        text.replace(at, token.size(), display);
    return text;
}

class ProgramsWithoutDisplay : public StartFailure,
                               public testing::WithParamInterface<DisplayCase> {};

TEST_P(ProgramsWithoutDisplay, OneLineAndStatusOne) {
    const DisplayCase& c = GetParam();
    for (const char* program : kPrograms) {
        SCOPED_TRACE(program);
        const std::string path = e2e::BinaryPath(program);
        ASSERT_TRUE(fs::exists(path)) << path;
        const Outcome outcome =
            RunCapturing(Environment(WithDisplay(c.settings, display)) + " '" + path + "'", folder);
        EXPECT_EQ(outcome.status, 1);
        ASSERT_EQ(outcome.stderrLines.size(), 1u) << ::testing::PrintToString(outcome.stderrLines);
        EXPECT_EQ(outcome.stderrLines[0],
                  std::string(program) + ": " + WithDisplay(c.message, display));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ProgramsWithoutDisplay, testing::ValuesIn(kDisplayCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartFailure, ExceptionOutOfTheApplicationObjectIsOneLine) {
    const std::string probe = e2e::BinaryPath(kProbe);
    const Outcome outcome =
        RunCapturing(Environment("QT_QPA_PLATFORM=offscreen") + " '" + probe + "' throw", folder);
    EXPECT_EQ(outcome.status, 1);
    ASSERT_EQ(outcome.stderrLines.size(), 1u) << ::testing::PrintToString(outcome.stderrLines);
    EXPECT_EQ(outcome.stderrLines[0], std::string(kProbe) + ": stopped: the probe's start failed");
}

TEST_F(StartFailure, NameComesFromArgumentZero) {
    const std::string probe = e2e::BinaryPath(kProbe);
    const Outcome outcome = RunCapturing(
        Environment("") + " bash -c 'exec -a /some/folder/renamed-probe \"$0\"' '" + probe + "'",
        folder);
    EXPECT_EQ(outcome.status, 1);
    ASSERT_EQ(outcome.stderrLines.size(), 1u) << ::testing::PrintToString(outcome.stderrLines);
    EXPECT_EQ(outcome.stderrLines[0],
              "renamed-probe: no display to open (neither DISPLAY nor WAYLAND_DISPLAY is set)");
}

// Qt sets the C locale from the environment; the program must still write 1.5 with a point,
// while the rest of the locale stays the user's.
TEST_F(StartFailure, NumbersStayInTheCLocaleUnderAGermanEnvironment) {
    const std::string probe = e2e::BinaryPath(kProbe);
    const Outcome outcome =
        RunCapturing(std::string(E2E_SOURCE_DIR) + "/tools/with-locale.sh de_DE.UTF-8 " +
                         Environment("QT_QPA_PLATFORM=offscreen") + " '" + probe + "' number",
                     folder);
    if (outcome.status == kSkipped) GTEST_SKIP() << "the locale de_DE.UTF-8 cannot be made here";
    EXPECT_EQ(outcome.status, 0) << ::testing::PrintToString(outcome.stderrLines);
    EXPECT_EQ(outcome.stdoutText, "de_DE.UTF-8 1.5\n");
}

}  // namespace
