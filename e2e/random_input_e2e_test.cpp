// SPDX-License-Identifier: MIT

// Both real programs on a real X server under thirty seconds of seeded random pointer input:
// moves, drags, right clicks and left clicks (Wavegrid's check boxes among them, never "Close").
// Afterwards each must still run, still draw, and still end with status 0 through "Close".
//
// The seed is printed; RANDOM_INPUT_SEED=<seed> replays a run.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "e2e/program_window.h"

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kInputTime = std::chrono::seconds(30);
constexpr int kMaxActions = 2000;
constexpr int kLivenessEvery = 10;  // actions between checks that the program still runs
constexpr int kEdgeMargin = 3;      // pixels kept clear of the drawing area's frame
constexpr int kCloseMargin = 6;     // pixels kept clear around "Close"
constexpr int kMaxPauseMs = 40;     // longest pause between the parts of an action
constexpr int kMaxDragSteps = 12;
constexpr int kMaxStepMs = 30;

// What each action does; the weights are out of their sum.
enum class Action { Move, Drag, RightClick, LeftClick, ControlClick, Count };
constexpr int kWeights[] = {35, 30, 10, 10, 15};

// After the input: how much the drawing area must change to count as drawing.
constexpr int kAnimationPixels = 100;
constexpr int kDragPixels = 500;
constexpr int kSettleMs = 400;
constexpr int kAnimationGapMs = 500;
constexpr QPoint kCheckDrag(60, 40);

std::uint64_t ChooseSeed() {
    if (const char* fixed = std::getenv("RANDOM_INPUT_SEED"))
        return std::strtoull(fixed, nullptr, 10);
    return std::random_device{}() ^ std::uint64_t(Clock::now().time_since_epoch().count());
}

class RandomUser {
  public:
    RandomUser(ProgramWindow& app, std::uint64_t seed, std::vector<QPoint> controls)
        : app_(app), random_(seed), controls_(std::move(controls)) {
        const QRect area = app.DrawingArea();
        inside_ = area.adjusted(kEdgeMargin, kEdgeMargin, -kEdgeMargin, -kEdgeMargin);
        window_ = WindowGeometry(app.window);
        const QPoint closeTopLeft =
            app.DialogUnitsToScreen(kCloseButtonDu.left(), kCloseButtonDu.top());
        const QPoint closeBottomRight =
            app.DialogUnitsToScreen(kCloseButtonDu.right(), kCloseButtonDu.bottom());
        close_ = QRect(closeTopLeft, closeBottomRight)
                     .adjusted(-kCloseMargin, -kCloseMargin, kCloseMargin, kCloseMargin);
    }

    // One random action; what it was.
    Action Act() {
        const Action action = Pick();
        switch (action) {
            case Action::Move: {
                const QPoint p = InWindow();
                MoveTo(p.x(), p.y());
                Pause();
                break;
            }
            case Action::Drag: {
                const QPoint from = InArea();
                const QPoint to = InWindow();
                const int steps = Between(1, kMaxDragSteps);
                const int stepMs = Between(0, kMaxStepMs);
                MoveTo(from.x(), from.y());
                Pause();
                Press(1);
                Pause();
                for (int s = 1; s <= steps; ++s) {
                    const QPoint p = from + (to - from) * s / steps;
                    MoveTo(p.x(), p.y());
                    SleepMs(stepMs);
                }
                Release(1);
                break;
            }
            case Action::RightClick:
                // Only inside the drawing area: on the dialog's own background it opens the
                // window menu, whose items include "Close".
                ClickAt(InArea(), 3);
                break;
            case Action::LeftClick:
                ClickAt(InWindow(), 1);
                break;
            case Action::ControlClick: {
                const QPoint du = controls_[std::size_t(Between(0, int(controls_.size()) - 1))];
                ClickAt(app_.DialogUnitsToScreen(du.x(), du.y()), 1);
                break;
            }
            case Action::Count:
                break;
        }
        return action;
    }

  private:
    Action Pick() {
        int total = 0;
        for (int k = 0; k < int(Action::Count); ++k) total += Weight(Action(k));
        int r = Between(0, total - 1);
        for (int k = 0; k < int(Action::Count); ++k) {
            r -= Weight(Action(k));
            if (r < 0) return Action(k);
        }
        return Action::Move;
    }

    int Weight(Action action) const {
        if (action == Action::ControlClick && controls_.empty()) return 0;
        return kWeights[int(action)];
    }

    void ClickAt(QPoint p, int button) {
        MoveTo(p.x(), p.y());
        Pause();
        Press(button);
        Pause();
        Release(button);
    }

    // A point of the drawing area, clear of its frame.
    QPoint InArea() {
        return {Between(inside_.left(), inside_.right()), Between(inside_.top(), inside_.bottom())};
    }

    // A point of the window anywhere but on or near "Close".
    QPoint InWindow() {
        for (;;) {
            const QPoint p(Between(window_.left(), window_.right()),
                           Between(window_.top(), window_.bottom()));
            if (!close_.contains(p)) return p;
        }
    }

    void Pause() { SleepMs(Between(0, kMaxPauseMs)); }

    int Between(int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random_);
    }

    ProgramWindow& app_;
    std::mt19937_64 random_;
    std::vector<QPoint> controls_;
    QRect inside_;
    QRect window_;
    QRect close_;
};

struct InputRun {
    int actions = 0;
    int counts[int(Action::Count)] = {};
    bool diedEarly = false;
};

// Random input for kInputTime or kMaxActions actions, whichever ends first; stops early when the
// program is gone.
InputRun RandomInput(ProgramWindow& app, std::uint64_t seed, const std::vector<QPoint>& controls) {
    RandomUser user(app, seed, controls);
    InputRun run;
    const auto end = Clock::now() + kInputTime;
    while (Clock::now() < end && run.actions < kMaxActions) {
        ++run.counts[int(user.Act())];
        ++run.actions;
        if (run.actions % kLivenessEvery == 0 && !app.program.Running()) {
            run.diedEarly = true;
            break;
        }
    }
    // Nothing stays held, whatever the last action was.
    Release(1);
    Release(3);
    return run;
}

void Print(const char* program, std::uint64_t seed, const InputRun& run) {
    std::cout << program << ": seed " << seed << " (replay with RANDOM_INPUT_SEED=" << seed
              << "): " << run.actions << " actions: " << run.counts[int(Action::Move)] << " moves, "
              << run.counts[int(Action::Drag)] << " drags, " << run.counts[int(Action::RightClick)]
              << " right clicks, " << run.counts[int(Action::LeftClick)] << " left clicks, "
              << run.counts[int(Action::ControlClick)] << " control clicks" << std::endl;
}

void CloseEndsWithStatusZero(ProgramWindow& app) {
    app.ClickDialogUnits(kCloseDu.x(), kCloseDu.y());
    const auto status = app.program.WaitForExit(10000);
    ASSERT_TRUE(status.has_value()) << "the program did not end after Close";
    EXPECT_EQ(*status, 0);
}

TEST(RandomInputOnX, WavegridSurvivesAndStillAnimates) {
    ProgramWindow app(BinaryPath("wavegrid"), "Wavegrid");
    ASSERT_TRUE(app.Started()) << "Wavegrid's window did not appear";
    const std::uint64_t seed = ChooseSeed();
    SCOPED_TRACE("seed " + std::to_string(seed));
    const InputRun run = RandomInput(app, seed, {kBoundingBoxDu, kAxesDu, kCoordinatesDu});
    Print("wavegrid", seed, run);
    ASSERT_FALSE(run.diedEarly) << "Wavegrid ended during the input, after " << run.actions
                                << " actions";
    ASSERT_TRUE(app.program.Running()) << "Wavegrid ended during the input";

    const QImage a = app.Settle(kSettleMs);
    SleepMs(kAnimationGapMs);
    const QImage b = app.Capture();
    EXPECT_GT(CountDifferent(a, b), kAnimationPixels) << "the drawing area no longer changes";
    CloseEndsWithStatusZero(app);
}

TEST(RandomInputOnX, BoxviewSurvivesAndStillTurns) {
    ProgramWindow app(BinaryPath("boxview"), "Boxview");
    ASSERT_TRUE(app.Started()) << "Boxview's window did not appear";
    const std::uint64_t seed = ChooseSeed();
    SCOPED_TRACE("seed " + std::to_string(seed));
    // Boxview has no control to click but "Close".
    const InputRun run = RandomInput(app, seed, {});
    Print("boxview", seed, run);
    ASSERT_FALSE(run.diedEarly) << "Boxview ended during the input, after " << run.actions
                                << " actions";
    ASSERT_TRUE(app.program.Running()) << "Boxview ended during the input";

    const QRect area = app.DrawingArea();
    const QPoint centre(area.width() / 2, area.height() / 2);
    const QImage before = app.Settle(kSettleMs);
    Drag(app.ToScreen(centre), app.ToScreen(centre + kCheckDrag));
    const QImage after = app.Settle(kSettleMs);
    EXPECT_GT(CountDifferent(before, after), kDragPixels) << "a drag no longer turns the box";
    CloseEndsWithStatusZero(app);
}

}  // namespace
}  // namespace e2e
