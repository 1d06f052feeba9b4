// The whole Wavegrid frame as the frame tick runs it (poll the mouse, then DrawFrame with its
// BufferedDC and the one copy to the placeholder), on the real dialog off screen, beside a plain
// loop that does the same work by hand: clear a buffer of the placeholder's size, project the
// same 2500 points with a float 4 by 4 matrix and draw the same 4902 segments with Bresenham.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "platform/draw/bench/allocation_counter.h"
#include "wavegrid/demo_dialog.h"
#include "wavegrid/wavegrid_resources.h"

namespace {

wavegrid::DemoDialog* theDialog = nullptr;

// Runs frames as the frame tick does, and counts what they allocate.
void RunFrames(benchmark::State& state) {
    wavegrid::DemoDialog& dialog = *theDialog;
    Window* placeholder = dialog.GetDlgItem(IDC_PLACEHOLDER);
    const std::uint64_t before = HeapAllocations();
    for (auto _ : state) {
        DrawingContext* dc = placeholder->GetDC();
        dialog.view.TrackMouse(dc);
        placeholder->ReleaseDC(dc);
        dialog.DrawFrame();
    }
    state.counters["allocs/frame"] =
        double(HeapAllocations() - before) / double(state.iterations());
}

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

void PlainReference(benchmark::State& state) {
    Rect client;
    theDialog->GetDlgItem(IDC_PLACEHOLDER)->GetClientRect(&client);
    const int width = client.Width(), height = client.Height();
    std::vector<std::uint32_t> pixels(std::size_t(width) * std::size_t(height));
    SceneView view = theDialog->view;
    view.Project(Point4(0, 0, 0));  // forms the combined matrix
    float m[16];
    for (int k = 0; k < 16; ++k) m[k] = view.combined.m[k];
    constexpr int kSide = 50;
    std::vector<float> x(kSide * kSide), y(kSide * kSide), z(kSide * kSide);
    for (int i = 0; i < kSide; ++i)
        for (int j = 0; j < kSide; ++j) {
            x[i * kSide + j] = 2.0f * j / kSide - 1.0f;
            y[i * kSide + j] = 2.0f * i / kSide - 1.0f;
            z[i * kSide + j] = 0.5f * (std::cos(i * 0.1f) + std::sin(j * 0.1f));
        }
    std::vector<int> sx(kSide * kSide), sy(kSide * kSide);
    const std::uint32_t grey = 0xFF808080u;
    for (auto _ : state) {
        std::fill(pixels.begin(), pixels.end(), 0xFF000000u);
        for (int k = 0; k < kSide * kSide; ++k) {
            const float cx = m[0] * x[k] + m[1] * y[k] + m[2] * z[k] + m[3];
            const float cy = m[4] * x[k] + m[5] * y[k] + m[6] * z[k] + m[7];
            const float cw = m[12] * x[k] + m[13] * y[k] + m[14] * z[k] + m[15];
            sx[k] = int((cx * 0.5f / cw + 0.5f) * width);
            sy[k] = int((cy * 0.5f / cw + 0.5f) * height);
        }
        auto line = [&](int a, int b) {
            Bresenham(pixels.data(), width, height, sx[a], sy[a], sx[b], sy[b], grey);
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
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(PlainReference);

// Passes the runs to the console and keeps each one's time and allocations per frame.
class FrameReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
            timeOf[run.benchmark_name()] = run.GetAdjustedRealTime();
            const auto allocs = run.counters.find("allocs/frame");
            if (allocs != run.counters.end())
                allocationsOf[run.benchmark_name()] = allocs->second.value;
        }
    }
    std::map<std::string, double> timeOf;
    std::map<std::string, double> allocationsOf;
};

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    SetResources(&wavegrid::kResources);
    benchmark::Initialize(&argc, argv);
    wavegrid::DemoDialog dialog;
    if (dialog.Create() != TRUE) {
        std::fprintf(stderr, "the Wavegrid dialog could not be created\n");
        return EXIT_FAILURE;
    }
    dialog.KillTimer(FRAME_TIMER);  // the benchmark drives the frames itself
    theDialog = &dialog;
    FrameReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double frame = reporter.timeOf["WavegridFrame"];
    const double reference = reporter.timeOf["PlainReference"];
    if (reference > 0) {
        std::printf("ratio: Wavegrid frame / plain loop = %.2f (goal: at most 2)\n",
                    frame / reference);
        std::printf("ratio: Wavegrid frame with the whole overlay / plain loop = %.2f\n",
                    reporter.timeOf["WavegridFrameWithOverlay"] / reference);
    }
    std::printf(
        "heap allocations per Wavegrid frame: %.2f (goal: none beyond the surface's bitmap)\n",
        reporter.allocationsOf["WavegridFrame"]);
    std::printf("heap allocations per frame with the overlay: %.2f\n",
                reporter.allocationsOf["WavegridFrameWithOverlay"]);
    theDialog = nullptr;
    dialog.DestroyWindow();
    return EXIT_SUCCESS;
}
