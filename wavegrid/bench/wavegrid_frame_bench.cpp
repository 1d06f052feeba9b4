// SPDX-License-Identifier: MIT

// The whole Wavegrid frame as the frame tick runs it (poll the mouse, then DrawFrame with its
// BufferedDC and the one copy to the placeholder), on the real dialog off screen, beside a plain
// loop that does the same work by hand: clear a buffer of the placeholder's size, move the wave
// on a phase, project the same 2500 points with a float 4 by 4 matrix and draw the same 4902
// segments with Bresenham.
//
// The plain loop moves its wave as the frame does. Drawn still, the same 4902 lines every time,
// it runs about a quarter faster: the branch predictor learns the picture, which no frame of
// the moving wave lets it do. That figure is kept beside the others, as "still".

#include <benchmark/benchmark.h>
#include <sceneview/platform/draw/testing/allocation_counter.h>
#include <sceneview/platform/draw/testing/median_reporter.h>
#include <sceneview/scene/depth_cue.h>
#include <sceneview/scene/hidden_lines.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "wavegrid/demo_dialog.h"
#include "wavegrid/wavegrid_resources.h"

using namespace sceneview;

namespace {

wavegrid::DemoDialog* theDialog = nullptr;

// Runs frames as the frame tick does, and counts what they allocate.
void RunFrames(benchmark::State& state) {
    wavegrid::DemoDialog& dialog = *theDialog;
    const std::uint64_t before = HeapAllocations();
    for (auto _ : state) dialog.TickFrame();
    state.counters["allocs/frame"] =
        double(HeapAllocations() - before) / double(state.iterations());
}

// A frame after the 25 ms the frame timer waits: the caches and the core's clock are as a real
// frame finds them. Each frame is timed on its own, the pause left out.
constexpr auto kFramePause = std::chrono::milliseconds(25);
constexpr int kPausedFrames = 100;  // a repetition's worth

template <class Frame>
void RunPaused(benchmark::State& state, Frame&& frame) {
    for (auto _ : state) {
        std::this_thread::sleep_for(kFramePause);
        const auto start = std::chrono::steady_clock::now();
        frame();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}

void TickOnce() {
    theDialog->TickFrame();
}

void WavegridFrameAfterPause(benchmark::State& state) {
    RunPaused(state, TickOnce);
}
BENCHMARK(WavegridFrameAfterPause)->UseManualTime()->Iterations(kPausedFrames);

// Sets all three check boxes.
void SetOverlay(int check) {
    theDialog->boundingBoxCheck.SetCheck(check);
    theDialog->axesCheck.SetCheck(check);
    theDialog->coordinatesCheck.SetCheck(check);
}

void WavegridFrame(benchmark::State& state) {
    RunFrames(state);
}
BENCHMARK(WavegridFrame);

void WavegridFrameWithOverlay(benchmark::State& state) {
    SetOverlay(BST_CHECKED);
    RunFrames(state);
    SetOverlay(BST_UNCHECKED);
}
BENCHMARK(WavegridFrameWithOverlay);

// The same frame with the wave hiding its own far lines, and with depth cueing: the options'
// cost beside the classic frame, measured in the same run.
void WavegridFrameHiddenLines(benchmark::State& state) {
    theDialog->hiddenLines = true;
    RunFrames(state);
    theDialog->hiddenLines = false;
}
BENCHMARK(WavegridFrameHiddenLines);

void WavegridFrameDepthCue(benchmark::State& state) {
    theDialog->depthCueFar = DepthCue::kDefaultFarFraction;
    RunFrames(state);
    theDialog->depthCueFar = 1.0f;
}
BENCHMARK(WavegridFrameDepthCue);

void WavegridFrameHiddenLinesAndDepthCue(benchmark::State& state) {
    theDialog->hiddenLines = true;
    theDialog->depthCueFar = DepthCue::kDefaultFarFraction;
    RunFrames(state);
    theDialog->hiddenLines = false;
    theDialog->depthCueFar = 1.0f;
}
BENCHMARK(WavegridFrameHiddenLinesAndDepthCue);

// The hidden-line work of a frame (new heights, the depth buffer, the grid as surface, its edges
// drawn through it) on a mesh of `side` x `side` vertices in the drawing area's size, given per
// segment: it should cost as much a segment on a mesh of 400 x 400 as on the wave's 50 x 50.
void HiddenMeshPerSegment(benchmark::State& state) {
    const int side = int(state.range(0));
    Rect client;
    theDialog->GetDlgItem(IDC_PLACEHOLDER)->GetClientRect(&client);
    DrawingContext dc;
    dc.CreateCompatibleDC(nullptr);
    Bitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, client.Width(), client.Height());
    Bitmap* old = dc.SelectObject(&bitmap);
    Pen pen(PS_SOLID, 1, RGB(128, 128, 128));
    Pen* oldPen = dc.SelectObject(&pen);
    std::vector<wavegrid::MeshVertex> mesh(std::size_t(side) * std::size_t(side));
    const SceneView& view = theDialog->view;
    HiddenLines hidden;
    int phase = 0;
    for (auto _ : state) {
        wavegrid::ComputeHeights(mesh.data(), side, side, phase);
        phase = wavegrid::NextPhase(phase);
        hidden.Begin(view, client.Width(), client.Height());
        hidden.AddGrid(&mesh[0].x, sizeof(wavegrid::MeshVertex) / sizeof(float), side, side);
        hidden.DrawGridLines(dc);
    }
    benchmark::DoNotOptimize(bitmap.Pixels().Data());
    const double segments = 2.0 * side * (side - 1);
    state.counters["segments"] = segments;
    state.counters["per segment"] =
        benchmark::Counter(segments * double(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    dc.SelectObject(oldPen);
    dc.SelectObject(old);
}
BENCHMARK(HiddenMeshPerSegment)->Arg(50)->Arg(400);

// The mesh steps of a frame alone, to see where a frame's time goes.
void MeshHeights(benchmark::State& state) {
    wavegrid::DemoDialog& d = *theDialog;
    for (auto _ : state) wavegrid::ComputeHeights(d.vertices, d.columns, d.rows, d.phase);
}
BENCHMARK(MeshHeights);

void MeshProjection(benchmark::State& state) {
    wavegrid::DemoDialog& d = *theDialog;
    for (auto _ : state) wavegrid::ProjectVertices(d.view, d.vertices, d.columns, d.rows);
}
BENCHMARK(MeshProjection);

// The reference: the frame's work written as one plain loop.
void Bresenham(std::uint32_t* pixels, int width, int height, int x0, int y0, int x1, int y1,
               std::uint32_t colour) {
    const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    while (x0 != x1 || y0 != y1) {
        if (x0 >= 0 && y0 >= 0 && x0 < width && y0 < height) pixels[y0 * width + x0] = colour;
        const int e2 = 2 * err;
        if (e2 >= dy) err += dy, x0 += sx;
        if (e2 <= dx) err += dx, y0 += sy;
    }
}

// The plain loop's buffers and inputs, made once.
class PlainLoop {
  public:
    // `shown`: the drawn buffer is then copied whole to a second one, as a program that shows
    // its frame copies it to the window's store.
    explicit PlainLoop(bool moving, bool shown = false) : moving_(moving), shown_(shown) {
        Rect client;
        theDialog->GetDlgItem(IDC_PLACEHOLDER)->GetClientRect(&client);
        width_ = client.Width();
        height_ = client.Height();
        pixels_.resize(std::size_t(width_) * std::size_t(height_));
        if (shown_) shownPixels_.resize(pixels_.size());
        SceneView view = theDialog->view;
        view.Project(Point4(0, 0, 0));  // forms the combined matrix
        for (int k = 0; k < 16; ++k) m_[k] = view.combined.m[k];
        for (int i = 0; i < kSide; ++i)
            for (int j = 0; j < kSide; ++j) {
                x_[i * kSide + j] = 2.0f * j / kSide - 1.0f;
                y_[i * kSide + j] = 2.0f * i / kSide - 1.0f;
            }
        Wave();
    }

    // One frame: clear, move the wave on, project, draw.
    void Run() {
        std::fill(pixels_.begin(), pixels_.end(), 0xFF000000u);
        if (moving_) {
            phase_ = (phase_ + 1) % 360;
            Wave();
        }
        const float* m = m_;
        for (int k = 0; k < kSide * kSide; ++k) {
            const float cx = m[0] * x_[k] + m[1] * y_[k] + m[2] * z_[k] + m[3];
            const float cy = m[4] * x_[k] + m[5] * y_[k] + m[6] * z_[k] + m[7];
            const float cw = m[12] * x_[k] + m[13] * y_[k] + m[14] * z_[k] + m[15];
            sx_[k] = int((cx * 0.5f / cw + 0.5f) * width_);
            sy_[k] = int((cy * 0.5f / cw + 0.5f) * height_);
        }
        const std::uint32_t grey = 0xFF808080u;
        auto line = [&](int a, int b) {
            Bresenham(pixels_.data(), width_, height_, sx_[a], sy_[a], sx_[b], sy_[b], grey);
        };
        for (int i = 0; i < kSide - 1; ++i)
            for (int j = 0; j < kSide - 1; ++j) {
                line(i * kSide + j, i * kSide + j + 1);
                line(i * kSide + j, (i + 1) * kSide + j);
            }
        for (int j = 0; j < kSide - 1; ++j)
            line((kSide - 1) * kSide + j, (kSide - 1) * kSide + j + 1);
        for (int i = 0; i < kSide - 1; ++i)
            line(i * kSide + kSide - 1, (i + 1) * kSide + kSide - 1);
        if (shown_) {
            std::copy(pixels_.begin(), pixels_.end(), shownPixels_.begin());
            benchmark::DoNotOptimize(shownPixels_.data());
        }
        benchmark::DoNotOptimize(pixels_.data());
        benchmark::ClobberMemory();
    }

  private:
    static constexpr int kSide = 50;

    // The frame's wave: half the sum of a sine along the columns and a cosine along the rows,
    // six degrees an index, both shifted by the phase.
    void Wave() {
        constexpr float kRadiansPerIndex = 6.0f * 0.017453292f;
        float sines[kSide];
        for (int j = 0; j < kSide; ++j)
            sines[j] = std::sin(float((phase_ + j) % 360) * kRadiansPerIndex);
        for (int i = 0; i < kSide; ++i) {
            const float cosine = std::cos(float((phase_ + i) % 360) * kRadiansPerIndex);
            for (int j = 0; j < kSide; ++j) z_[i * kSide + j] = 0.5f * (cosine + sines[j]);
        }
    }

    bool moving_;
    bool shown_;
    int phase_ = 0;
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint32_t> pixels_;
    std::vector<std::uint32_t> shownPixels_;
    float m_[16] = {};
    float x_[kSide * kSide] = {}, y_[kSide * kSide] = {}, z_[kSide * kSide] = {};
    int sx_[kSide * kSide] = {}, sy_[kSide * kSide] = {};
};

void PlainReference(benchmark::State& state) {
    PlainLoop loop(true);
    for (auto _ : state) loop.Run();
}
BENCHMARK(PlainReference);

void PlainReferenceStill(benchmark::State& state) {
    PlainLoop loop(false);
    for (auto _ : state) loop.Run();
}
BENCHMARK(PlainReferenceStill);

void PlainReferenceAfterPause(benchmark::State& state) {
    PlainLoop loop(true);
    RunPaused(state, [&loop] { loop.Run(); });
}
BENCHMARK(PlainReferenceAfterPause)->UseManualTime()->Iterations(kPausedFrames);

// The plain loop that also copies its frame out, as a program that shows it must: how much of
// the paused frame's cost is that copy's.
void PlainReferenceShownAfterPause(benchmark::State& state) {
    PlainLoop loop(true, true);
    RunPaused(state, [&loop] { loop.Run(); });
}
BENCHMARK(PlainReferenceShownAfterPause)->UseManualTime()->Iterations(kPausedFrames);

// What the pause costs on this machine, without our code: one fill of the drawing area's bytes,
// back to back and after the pause. While the thread sleeps its core runs other work, and the
// area's memory is no longer cached when the frame comes; after a pause the frame writes two
// such areas (its bitmap, and the copy that is shown), the plain loop one.
std::vector<std::uint32_t> DrawingAreaBytes() {
    Rect client;
    theDialog->GetDlgItem(IDC_PLACEHOLDER)->GetClientRect(&client);
    return std::vector<std::uint32_t>(std::size_t(client.Width()) * std::size_t(client.Height()));
}

void BareFill(benchmark::State& state) {
    std::vector<std::uint32_t> area = DrawingAreaBytes();
    for (auto _ : state) {
        std::fill(area.begin(), area.end(), 0xFF000000u);
        benchmark::DoNotOptimize(area.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BareFill);

void BareFillAfterPause(benchmark::State& state) {
    std::vector<std::uint32_t> area = DrawingAreaBytes();
    RunPaused(state, [&area] {
        std::fill(area.begin(), area.end(), 0xFF000000u);
        benchmark::DoNotOptimize(area.data());
        benchmark::ClobberMemory();
    });
}
BENCHMARK(BareFillAfterPause)->UseManualTime()->Iterations(kPausedFrames);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    SetResources(&wavegrid::kResources);
    // Each benchmark runs in repetitions interleaved at random with the others', and the ratios
    // are of medians: on a shared machine a single run can be a quarter off, and interleaving
    // spreads a slow spell over frame and reference alike. Flags given on the command line win.
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    static char repetitions[] = "--benchmark_repetitions=5";
    static char minTime[] = "--benchmark_min_time=0.2";
    std::vector<char*> args{argv[0], interleave, repetitions, minTime};
    args.insert(args.end(), argv + 1, argv + argc);
    int argCount = int(args.size());
    benchmark::Initialize(&argCount, args.data());
    wavegrid::DemoDialog dialog;
    if (dialog.Create() != TRUE) {
        std::fprintf(stderr, "the Wavegrid dialog could not be created\n");
        return EXIT_FAILURE;
    }
    dialog.KillTimer(FRAME_TIMER);  // the benchmark drives the frames itself
    // Drawn, not shown: the frame lands in the drawing area's own surface, and what showing it
    // costs is measured with the whole program on an X server (tools/program-cost.sh).
    dialog.ShowWindow(SW_HIDE);
    // A frame that is not drawn would time nothing but the look at the drawing area.
    if (dialog.TickFrame() != wavegrid::DemoDialog::TickResult::Drawn) {
        std::fprintf(stderr, "the Wavegrid frame tick drew no frame\n");
        return EXIT_FAILURE;
    }
    theDialog = &dialog;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double frame = reporter.timeOf["WavegridFrame"];
    const double reference = reporter.timeOf["PlainReference"];
    if (reference > 0) {
        std::printf("ratio: Wavegrid frame / plain loop = %.2f (goal: at most 1.5)\n",
                    frame / reference);
        std::printf("ratio: Wavegrid frame with the whole overlay / plain loop = %.2f\n",
                    reporter.timeOf["WavegridFrameWithOverlay"] / reference);
        const double still = reporter.timeOf["PlainReferenceStill"];
        if (still > 0)
            std::printf("ratio: Wavegrid frame / plain loop drawing a still wave = %.2f\n",
                        frame / still);
    }
    const double hiddenLines = reporter.timeOf["WavegridFrameHiddenLines"];
    if (frame > 0 && hiddenLines > 0) {
        std::printf("ratio: Wavegrid frame with hidden lines / without = %.2f (goal: at most 2)\n",
                    hiddenLines / frame);
        std::printf("ratio: Wavegrid frame with depth cueing / without = %.2f\n",
                    reporter.timeOf["WavegridFrameDepthCue"] / frame);
        std::printf("ratio: Wavegrid frame with both / without = %.2f\n",
                    reporter.timeOf["WavegridFrameHiddenLinesAndDepthCue"] / frame);
    }
    const double small = reporter.timeOf["HiddenMeshPerSegment/50"];
    const double large = reporter.timeOf["HiddenMeshPerSegment/400"];
    if (small > 0 && large > 0) {
        constexpr double kSmallSegments = 2.0 * 50 * 49, kLargeSegments = 2.0 * 400 * 399;
        std::printf(
            "ratio: hidden-line time per segment, 400 x 400 mesh / 50 x 50 = %.2f (goal: at most "
            "1.5)\n",
            (large / kLargeSegments) / (small / kSmallSegments));
    }
    const double pausedReference =
        reporter.timeOf["PlainReferenceAfterPause/iterations:100/manual_time"];
    if (pausedReference > 0) {
        std::printf(
            "ratio after a 25 ms pause: Wavegrid frame / plain loop = %.2f (goal: at most 1.5)\n",
            reporter.timeOf["WavegridFrameAfterPause/iterations:100/manual_time"] /
                pausedReference);
    }
    const double shownReference =
        reporter.timeOf["PlainReferenceShownAfterPause/iterations:100/manual_time"];
    if (shownReference > 0) {
        std::printf(
            "ratio after a 25 ms pause: Wavegrid frame / plain loop that copies its frame out = "
            "%.2f\n",
            reporter.timeOf["WavegridFrameAfterPause/iterations:100/manual_time"] / shownReference);
    }
    const double bareFill = reporter.timeOf["BareFill"];
    const double pausedFill = reporter.timeOf["BareFillAfterPause/iterations:100/manual_time"];
    if (bareFill > 0 && pausedFill > 0) {
        std::printf(
            "a bare fill of the drawing area's bytes: %.1f us after a 25 ms pause, %.1f us back to "
            "back\n",
            pausedFill / 1000.0, bareFill / 1000.0);
    }
    std::printf(
        "heap allocations per Wavegrid frame: %.2f (goal: none beyond the surface's bitmap)\n",
        reporter.counterOf["WavegridFrame"]["allocs/frame"]);
    std::printf("heap allocations per frame with the overlay: %.2f\n",
                reporter.counterOf["WavegridFrameWithOverlay"]["allocs/frame"]);
    std::printf("heap allocations per frame with hidden lines and depth cueing: %.2f, %.2f\n",
                reporter.counterOf["WavegridFrameHiddenLines"]["allocs/frame"],
                reporter.counterOf["WavegridFrameDepthCue"]["allocs/frame"]);
    theDialog = nullptr;
    dialog.DestroyWindow();
    return EXIT_SUCCESS;
}
