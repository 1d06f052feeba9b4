// SPDX-License-Identifier: MIT

// A dialog's frame tick through the Qt event loop, as the programs run it (the tick stops the
// frame timer and starts it again), with nothing drawn: what the loop's turn for one tick costs
// and allocates, from the wake-up through the WM_TIMER to the re-arm. The timers on their timer
// files, the same on Qt's timers (where no timer file can be had), and a plain single-shot
// QTimer started again in its own slot, in one run.
//
// The time is the main thread's CPU time of each turn: the wait for the next tick costs none, so
// what is left is the dispatch and the re-arm. The allocations are counted over whole turns.

#include <benchmark/benchmark.h>
#include <sceneview/platform/draw/testing/allocation_counter.h>
#include <sceneview/platform/draw/testing/median_reporter.h>
#include <sceneview/platform/window/message_map.h>
#include <sceneview/platform/window/native/window_timers.h>
#include <sceneview/platform/window/tests/window_test_support.h>

#include <QApplication>
#include <QTimer>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <vector>

using namespace sceneview;
using namespace sceneview::window_test;

namespace {

constexpr UINT kFrameTimer = 1;
constexpr UINT kPeriodMs = 10;  // the shortest a timer has, for many ticks a second
constexpr int kTicks = 150;     // a repetition's worth
constexpr int kWarmTicks = 3;   // the first ticks make the timer's slot

// Stops and restarts its frame timer on every tick, as the programs' frame tick does.
class TickingDialog : public Dialog {
  public:
    TickingDialog() : Dialog(kBareTemplate) {}
    const MessageMap* GetMessageMap() const override {
        static constexpr MessageMapEntry kEntries[] = {OnTimerEntry<&TickingDialog::OnTimer>()};
        static const MessageMap map{Dialog::GetMessageMap(), kEntries};
        return &map;
    }
    void OnTimer(UINT id) {
        if (id != kFrameTimer) return;
        KillTimer(kFrameTimer);
        ++ticks;
        SetTimer(kFrameTimer, kPeriodMs);
    }
    int ticks = 0;
};

double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Runs the loop until `ticks` moves on; the CPU time that took.
double OneTick(const int& ticks) {
    const int before = ticks;
    const double start = ThreadSeconds();
    while (ticks == before) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return ThreadSeconds() - start;
}

void RunTicks(benchmark::State& state, const int& ticks, const std::function<void()>& stop) {
    for (int warm = 0; warm < kWarmTicks; ++warm) OneTick(ticks);
    const std::uint64_t before = HeapAllocations();
    for (auto _ : state) state.SetIterationTime(OneTick(ticks));
    state.counters["allocs/tick"] = double(HeapAllocations() - before) / double(state.iterations());
    stop();
}

void DialogTick(benchmark::State& state, bool timerFiles) {
    WindowTimers::UseTimerFiles(timerFiles);
    TickingDialog dialog;
    if (dialog.Create() != TRUE) {
        state.SkipWithError("the dialog could not be created");
        return;
    }
    dialog.SetTimer(kFrameTimer, kPeriodMs);
    RunTicks(state, dialog.ticks, [&dialog] { dialog.DestroyWindow(); });
    WindowTimers::UseTimerFiles(true);
}

void DialogTimerTick(benchmark::State& state) {
    DialogTick(state, true);
}
BENCHMARK(DialogTimerTick)->UseManualTime()->Iterations(kTicks);

void DialogTimerTickOnQtTimers(benchmark::State& state) {
    DialogTick(state, false);
}
BENCHMARK(DialogTimerTickOnQtTimers)->UseManualTime()->Iterations(kTicks);

void PlainQTimerTick(benchmark::State& state) {
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setSingleShot(true);
    int ticks = 0;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        timer.start(int(kPeriodMs));
    });
    timer.start(int(kPeriodMs));
    RunTicks(state, ticks, [&timer] { timer.stop(); });
}
BENCHMARK(PlainQTimerTick)->UseManualTime()->Iterations(kTicks);

std::string Manual(const char* name) {
    return std::string(name) + "/iterations:" + std::to_string(kTicks) + "/manual_time";
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const ScopedResources resources;
    // Repetitions interleaved at random, ratios of medians: a slow spell on the shared machine
    // falls on the timers and the reference alike. Flags given on the command line win.
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    static char repetitions[] = "--benchmark_repetitions=5";
    std::vector<char*> args{argv[0], interleave, repetitions};
    args.insert(args.end(), argv + 1, argv + argc);
    int argCount = int(args.size());
    benchmark::Initialize(&argCount, args.data());
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const std::string files = Manual("DialogTimerTick");
    const std::string qtTimers = Manual("DialogTimerTickOnQtTimers");
    const double reference = reporter.timeOf[Manual("PlainQTimerTick")];
    std::printf("heap allocations per frame tick: %.2f (goal: none)\n",
                reporter.counterOf[files]["allocs/tick"]);
    std::printf("heap allocations per frame tick on Qt's timers: %.2f\n",
                reporter.counterOf[qtTimers]["allocs/tick"]);
    std::printf("heap allocations per plain QTimer tick: %.2f\n",
                reporter.counterOf[Manual("PlainQTimerTick")]["allocs/tick"]);
    if (reference > 0) {
        std::printf("ratio: timer dispatch and re-arm / plain QTimer = %.2f (goal: at most 1)\n",
                    reporter.timeOf[files] / reference);
        std::printf("ratio: timer dispatch and re-arm on Qt's timers / plain QTimer = %.2f\n",
                    reporter.timeOf[qtTimers] / reference);
    }
    return EXIT_SUCCESS;
}
