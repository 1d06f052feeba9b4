// SPDX-License-Identifier: MIT

// Projection of the wave grid through the view, beside a plain float 4x4 multiply and divide of
// the same points. The last line gives the cost of Project per point as a ratio to that
// reference; the goal is at most 2.

#include <benchmark/benchmark.h>
#include <sceneview/scene/scene_view.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

using namespace sceneview;

namespace {

// The wave grid: 50 by 50 vertices, x and y from -1 in steps of 0.04.
constexpr int kGridSide = 50;
constexpr int kGridPoints = kGridSide * kGridSide;
constexpr float kGridSpan = 2.0f;
constexpr float kGridOrigin = -1.0f;
// A wave height; the value does not change the cost.
constexpr double kWaveHeight = 0.25;
constexpr double kWaveNumber = 4.0;

// The placeholder the wave scene is drawn in, and its starting rotation.
constexpr int kAreaWidth = 375;
constexpr int kAreaHeight = 317;
constexpr float kFieldOfView = 45.0f;
constexpr float kStartX = 45.0f;
constexpr float kStartY = 10.0f;

std::vector<Point4> MakeGrid() {
    std::vector<Point4> grid;
    grid.reserve(kGridPoints);
    for (int i = 0; i < kGridSide; ++i) {
        for (int j = 0; j < kGridSide; ++j) {
            const float x = kGridSpan * (float(j) / kGridSide) + kGridOrigin;
            const float y = kGridSpan * (float(i) / kGridSide) + kGridOrigin;
            const float z =
                float(kWaveHeight * std::sin(kWaveNumber * x) * std::cos(kWaveNumber * y));
            // The wave mesh hands its vertices over with w = 0; Project ignores it.
            grid.emplace_back(x, y, z, 0.0f);
        }
    }
    return grid;
}

// The wave scene's view: fitted to the unit box on the placeholder, turned to its start.
SceneView MakeView() {
    SceneView view;
    view.SetViewport(0, 0, kAreaWidth, kAreaHeight);
    view.boxMin = Point4(-1.0f, -1.0f, -1.0f);
    view.boxMax = Point4(1.0f, 1.0f, 1.0f);
    view.FitToBox(kFieldOfView, float(double(kAreaWidth) / kAreaHeight));
    view.SetRotation(kStartX, kStartY, 0.0f, 1);
    return view;
}

// Reports time per point rather than per pass over the grid.
void CountPoints(benchmark::State& state) {
    state.counters["per_point"] =
        benchmark::Counter(double(state.iterations()) * kGridPoints,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Project(benchmark::State& state) {
    const std::vector<Point4> grid = MakeGrid();
    SceneView view = MakeView();
    std::vector<Point4> out(kGridPoints);
    for (auto _ : state) {
        for (int k = 0; k < kGridPoints; ++k) {
            out[k] = view.Project(grid[k]);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    CountPoints(state);
}
BENCHMARK(BM_Project);

// The same points through ProjectMany, the matrix made ready once for them all.
void BM_ProjectMany(benchmark::State& state) {
    const std::vector<Point4> grid = MakeGrid();
    SceneView view = MakeView();
    std::vector<Point4> out(kGridPoints);
    for (auto _ : state) {
        view.ProjectMany(grid.data(), out.data(), grid.size());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    CountPoints(state);
}
BENCHMARK(BM_ProjectMany);

// The grid as separate coordinate arrays, for the projections to pixels.
struct GridArrays {
    std::vector<float> x, y, z;
};

GridArrays MakeGridArrays() {
    GridArrays arrays;
    for (const Point4& p : MakeGrid()) {
        arrays.x.push_back(p.x);
        arrays.y.push_back(p.y);
        arrays.z.push_back(p.z);
    }
    return arrays;
}

using PixelsFunction = void (*)(const Matrix4&, float, float, const float*, const float*,
                                const float*, int*, int*, std::size_t);

// The grid's window pixels, the whole grid in one call, by the given version.
void BM_ProjectToPixels(benchmark::State& state, PixelsFunction project) {
#if defined(SCENEVIEW_PROJECT_AVX)
    if (project == ProjectToPixelsAvx && !ProjectionHasAvx()) {
        state.SkipWithError("no AVX on this processor");
        return;
    }
#endif
    const GridArrays grid = MakeGridArrays();
    SceneView view = MakeView();
    view.Project(Point4(0, 0, 0));  // forms the combined matrix
    std::vector<int> pixelX(kGridPoints), pixelY(kGridPoints);
    for (auto _ : state) {
        project(view.combined, view.viewport.width, view.viewport.height, grid.x.data(),
                grid.y.data(), grid.z.data(), pixelX.data(), pixelY.data(), kGridPoints);
        benchmark::DoNotOptimize(pixelX.data());
        benchmark::DoNotOptimize(pixelY.data());
        benchmark::ClobberMemory();
    }
    CountPoints(state);
}
BENCHMARK_CAPTURE(BM_ProjectToPixels, Scalar, ProjectToPixelsScalar);
#if defined(__SSE2__)
BENCHMARK_CAPTURE(BM_ProjectToPixels, Sse2, ProjectToPixelsSse2);
#endif
#if defined(SCENEVIEW_PROJECT_AVX)
BENCHMARK_CAPTURE(BM_ProjectToPixels, Avx, ProjectToPixelsAvx);
#endif

// The reference: the same combined matrix, all in float, no caching and no rounding steps.
void BM_PlainFloatReference(benchmark::State& state) {
    const std::vector<Point4> grid = MakeGrid();
    SceneView view = MakeView();
    view.Project(grid[0]);  // forms the combined matrix
    std::array<float, Matrix4::kElements> m;
    for (int e = 0; e < Matrix4::kElements; ++e) {
        m[e] = view.combined.m[e];
    }
    const float width = view.viewport.width;
    const float height = view.viewport.height;
    std::vector<Point4> out(kGridPoints);
    for (auto _ : state) {
        benchmark::DoNotOptimize(m.data());
        for (int k = 0; k < kGridPoints; ++k) {
            const Point4& p = grid[k];
            const float cx = m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3];
            const float cy = m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7];
            const float cz = m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11];
            const float cw = m[12] * p.x + m[13] * p.y + m[14] * p.z + m[15];
            out[k] =
                Point4((cx * 0.5f / cw + 0.5f) * width, (cy * 0.5f / cw + 0.5f) * height, cz, cw);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    CountPoints(state);
}
BENCHMARK(BM_PlainFloatReference);

// One frame of a drag: the rotation changes, so the first point forms the product again.
void BM_ProjectAfterRotation(benchmark::State& state) {
    const std::vector<Point4> grid = MakeGrid();
    SceneView view = MakeView();
    std::vector<Point4> out(kGridPoints);
    for (auto _ : state) {
        view.SetRotation(kStartX, kStartY, 0.0f, 1);
        for (int k = 0; k < kGridPoints; ++k) {
            out[k] = view.Project(grid[k]);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    CountPoints(state);
}
BENCHMARK(BM_ProjectAfterRotation);

// Prints as usual and keeps each benchmark's time, so the ratios can follow the table.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    RatioReporter() : benchmark::ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (!run.error_occurred && run.run_type == Run::RT_Iteration) {
                timeOf_[run.benchmark_name()] = run.GetAdjustedRealTime();
            }
        }
    }

    // Prints figure / reference for each figure that ran beside the reference.
    void PrintRatios() const {
        const auto reference = timeOf_.find("BM_PlainFloatReference");
        if (reference == timeOf_.end()) {
            return;
        }
        for (const char* figure : {"BM_Project", "BM_ProjectMany", "BM_ProjectAfterRotation"}) {
            const auto it = timeOf_.find(figure);
            if (it != timeOf_.end()) {
                std::printf("ratio %s / BM_PlainFloatReference = %.2f (goal <= 2)\n", figure,
                            it->second / reference->second);
            }
        }
    }

  private:
    std::map<std::string, double> timeOf_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
