// SPDX-License-Identifier: MIT

// End to end on a real X server: the probe dialog reports the pointer that xdotool moves and the
// left button it holds, including a press made outside the dialog, and ends with Escape.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>

extern char** environ;

namespace sceneview {

namespace {

constexpr int kStartLimitMs = 15000;
constexpr int kReportLimitMs = 5000;
constexpr unsigned kLeftDown = 0x8000;

// One line of the probe's report.
struct Report {
    int areaLeft = 0, areaTop = 0, areaRight = 0, areaBottom = 0;
    int x = 0, y = 0;
    int clientX = 0, clientY = 0;
    unsigned left = 0, right = 0;
    int over = 0;
    unsigned queries = 0;  // X server round trips the poll waited for
};

std::optional<Report> Parse(const std::string& line) {
    Report r;
    const int fields = std::sscanf(
        line.c_str(), "area=%d,%d,%d,%d pos=%d,%d client=%d,%d left=%x right=%x over=%d queries=%u",
        &r.areaLeft, &r.areaTop, &r.areaRight, &r.areaBottom, &r.x, &r.y, &r.clientX, &r.clientY,
        &r.left, &r.right, &r.over, &r.queries);
    constexpr int kFields = 12;
    if (fields != kFields) return std::nullopt;
    return r;
}

int Run(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void Xdotool(const std::string& arguments) {
    ASSERT_EQ(Run("xdotool " + arguments + " >/dev/null 2>&1"), 0) << arguments;
}

// The probe program with its standard output on a pipe.
class Probe {
  public:
    Probe() {
        int fds[2];
        if (pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        std::string path = E2E_POINTER_PROBE;  // posix_spawn takes writable strings
        char* argv[] = {path.data(), nullptr};
        if (posix_spawn(&pid_, E2E_POINTER_PROBE, &actions, nullptr, argv, environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        output_ = fds[0];
        fcntl(output_, F_SETFL, O_NONBLOCK);
    }
    ~Probe() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (output_ >= 0) close(output_);
    }

    bool Started() const { return pid_ > 0; }

    // The next line, or empty after `limitMs`.
    std::optional<std::string> NextLine(int limitMs) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
        for (;;) {
            const auto newline = buffer_.find('\n');
            if (newline != std::string::npos) {
                std::string line = buffer_.substr(0, newline);
                buffer_.erase(0, newline + 1);
                return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return std::nullopt;
            pollfd waiting{output_, POLLIN, 0};
            if (poll(&waiting, 1, int(left.count())) <= 0) continue;
            char chunk[512];
            const ssize_t n = read(output_, chunk, sizeof chunk);
            if (n <= 0) return std::nullopt;  // the probe has ended
            buffer_.append(chunk, std::size_t(n));
        }
    }

    // The first report that satisfies `wanted`, or empty after `limitMs`.
    std::optional<Report> WaitFor(const std::function<bool(const Report&)>& wanted,
                                  int limitMs = kReportLimitMs) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
        while (std::chrono::steady_clock::now() < deadline) {
            const auto line = NextLine(limitMs);
            if (!line) return std::nullopt;
            const auto report = Parse(*line);
            // The cursor and both buttons of one poll come from what the X server sent before the
            // poll: no poll waits on it, during a drag or outside the dialog.
            if (report) {
                EXPECT_EQ(report->queries, 0u) << *line;
            }
            if (report && wanted(*report)) return report;
        }
        return std::nullopt;
    }

    // The exit status once the probe ends, or empty after `limitMs`.
    std::optional<int> WaitForExit(int limitMs) {
        for (int waited = 0; waited < limitMs; waited += kPollMs) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
        }
        return std::nullopt;
    }

  private:
    static constexpr int kPollMs = 20;
    pid_t pid_ = -1;
    int output_ = -1;
    bool exited_ = false;
    std::string buffer_;
};

TEST(PointerEndToEnd, ReportsThePointerAndTheLeftButtonAlsoOutsideTheDialog) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X server (DISPLAY unset)";
    // Start with the pointer somewhere known and the buttons up.
    Xdotool("mousemove 5 5");
    Xdotool("mouseup 1");
    Probe probe;
    ASSERT_TRUE(probe.Started());
    EXPECT_EQ(probe.NextLine(kStartLimitMs),
              std::optional<std::string>("name=PointerProbe version=1.2.3.4"));
    const auto first = probe.WaitFor([](const Report&) { return true; }, kStartLimitMs);
    ASSERT_TRUE(first) << "the probe reported nothing";
    const int areaWidth = first->areaRight - first->areaLeft;
    const int areaHeight = first->areaBottom - first->areaTop;
    ASSERT_GT(areaWidth, 0);
    ASSERT_GT(areaHeight, 0);

    // Outside the dialog: left of the drawing area by far, above it.
    const int outsideX = first->areaLeft / 2;
    const int outsideY = first->areaTop / 2;
    ASSERT_GT(outsideX, 0) << "the dialog is not centred on the screen";
    Xdotool("mousemove " + std::to_string(outsideX) + " " + std::to_string(outsideY));
    auto report =
        probe.WaitFor([&](const Report& r) { return r.x == outsideX && r.y == outsideY; });
    ASSERT_TRUE(report);
    EXPECT_EQ(report->left & kLeftDown, 0u);
    EXPECT_EQ(report->clientX, outsideX - first->areaLeft);
    EXPECT_EQ(report->clientY, outsideY - first->areaTop);

    // A press outside the dialog counts.
    Xdotool("mousedown 1");
    report = probe.WaitFor([](const Report& r) { return (r.left & kLeftDown) != 0; });
    ASSERT_TRUE(report) << "the press outside the dialog was not seen";
    EXPECT_EQ(report->x, outsideX);
    EXPECT_EQ(report->y, outsideY);

    // Held while the pointer moves into the drawing area.
    const int insideX = first->areaLeft + areaWidth / 3;
    const int insideY = first->areaTop + areaHeight / 4;
    Xdotool("mousemove " + std::to_string(insideX) + " " + std::to_string(insideY));
    report = probe.WaitFor([&](const Report& r) { return r.x == insideX && r.y == insideY; });
    ASSERT_TRUE(report);
    EXPECT_NE(report->left & kLeftDown, 0u);
    EXPECT_EQ(report->clientX, areaWidth / 3);
    EXPECT_EQ(report->clientY, areaHeight / 4);

    Xdotool("mouseup 1");
    report = probe.WaitFor([](const Report& r) { return (r.left & kLeftDown) == 0; });
    ASSERT_TRUE(report);
    EXPECT_EQ(report->x, insideX);

    // A press inside is reported down too.
    Xdotool("mousedown 1");
    report = probe.WaitFor([](const Report& r) { return (r.left & kLeftDown) != 0; });
    ASSERT_TRUE(report) << "the press inside the drawing area was not seen";
    Xdotool("mouseup 1");
    ASSERT_TRUE(probe.WaitFor([](const Report& r) { return (r.left & kLeftDown) == 0; }));

    // Escape is the Cancel command: the dialog ends and with it the program, through main.
    Xdotool("search --name '^Pointer probe$' windowfocus --sync");
    Xdotool("key Escape");
    const auto ended = probe.NextLine(kReportLimitMs);
    bool sawEnd = false;
    for (auto line = ended; line; line = probe.NextLine(kReportLimitMs)) {
        if (*line == "ended=2") {
            sawEnd = true;
            break;
        }
    }
    EXPECT_TRUE(sawEnd);
    EXPECT_EQ(probe.WaitForExit(kReportLimitMs), std::optional<int>(0));
}

// A press inside holds the pointer: dragged out of the dialog it still reports where it is and
// the button down, its release outside is seen, and afterwards the pointer is followed outside
// and back in; no poll waits on the server.
TEST(PointerEndToEnd, ADragThatLeavesTheDialogIsFollowedUntilItsReleaseOutside) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X server (DISPLAY unset)";
    Xdotool("mousemove 5 5");
    Xdotool("mouseup 1");
    Probe probe;
    ASSERT_TRUE(probe.Started());
    probe.NextLine(kStartLimitMs);
    const auto first = probe.WaitFor([](const Report&) { return true; }, kStartLimitMs);
    ASSERT_TRUE(first) << "the probe reported nothing";
    const int insideX = (first->areaLeft + first->areaRight) / 2;
    const int insideY = (first->areaTop + first->areaBottom) / 2;
    const auto moveTo = [](int x, int y) {
        Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y));
    };
    const auto at = [](int x, int y) {
        return [x, y](const Report& r) { return r.x == x && r.y == y; };
    };

    moveTo(insideX, insideY);
    auto report = probe.WaitFor([&](const Report& r) { return at(insideX, insideY)(r) && r.over; });
    ASSERT_TRUE(report) << "the pointer in the dialog was not seen over it";
    Xdotool("mousedown 1");
    report = probe.WaitFor([](const Report& r) { return (r.left & kLeftDown) != 0; });
    ASSERT_TRUE(report);
    EXPECT_EQ(report->over, 1);

    // Out of the dialog with the button held, twice: each place is reported exactly.
    struct Place {
        int x, y;
    };
    const Place outside[] = {{first->areaLeft / 2, first->areaTop / 2},
                             {first->areaLeft / 3, first->areaTop / 2 + 7}};
    for (const Place& place : outside) {
        moveTo(place.x, place.y);
        report = probe.WaitFor(at(place.x, place.y));
        ASSERT_TRUE(report) << "the drag outside was not followed to " << place.x << "," << place.y;
        EXPECT_NE(report->left & kLeftDown, 0u);
        EXPECT_EQ(report->over, 0);
        EXPECT_EQ(report->clientX, place.x - first->areaLeft);
    }

    // Released outside: seen, where it happened.
    Xdotool("mouseup 1");
    report = probe.WaitFor([](const Report& r) { return (r.left & kLeftDown) == 0; });
    ASSERT_TRUE(report) << "the release outside the dialog was not seen";
    EXPECT_EQ(report->x, outside[1].x);
    EXPECT_EQ(report->y, outside[1].y);
    EXPECT_EQ(report->over, 0);

    // With no button and no grab the pointer is still followed outside, and back in.
    moveTo(outside[0].x, outside[0].y);
    report = probe.WaitFor(at(outside[0].x, outside[0].y));
    ASSERT_TRUE(report) << "the pointer outside was not followed after the release";
    EXPECT_EQ(report->left & kLeftDown, 0u);
    moveTo(insideX + 3, insideY + 2);
    report =
        probe.WaitFor([&](const Report& r) { return at(insideX + 3, insideY + 2)(r) && r.over; });
    ASSERT_TRUE(report) << "the pointer back in the dialog was not seen over it";
    EXPECT_EQ(report->left & kLeftDown, 0u);
}

}  // namespace

}  // namespace sceneview
