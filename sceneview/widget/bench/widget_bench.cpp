// SPDX-License-Identifier: MIT

// SceneWidget's cost, beside a reference measured in the same run:
//  - a drag frame of a 200 by 200 surface in a shown widget, from the mouse event to the frame
//    painted into the window, beside the same frame drawn off screen into a bitmap with the
//    same view and drawer (the widget's own cost is the difference);
//  - the widget left idle: the frames it draws a second, which must be none.
// Each case runs in repetitions interleaved at random, and the ratio is of medians. After the
// run the figures are printed as "ratio:" and "idle:" lines.

#include <benchmark/benchmark.h>
#include <sceneview/platform/draw/drawing_context.h>
#include <sceneview/platform/draw/gdi_objects.h>
#include <sceneview/platform/draw/testing/median_reporter.h>
#include <sceneview/scene/scene_view.h>
#include <sceneview/widget/content_drawer.h>
#include <sceneview/widget/picture_zoom.h>
#include <sceneview/widget/scene_widget.h>
#include <sceneview/widget/view_framing.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMouseEvent>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace sceneview;

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kSurfaceSide = 200;
// The drag moves this far and back, a turn of a few degrees each frame.
constexpr int kDragStep = 8;
constexpr int kIdleMilliseconds = 1000;

SceneContent BenchContent() {
    SceneContent content;
    content.surfaces.push_back(GridSurface::FromFunction(
        [](float x, float y) { return 0.5f * std::sin(4.0f * x) * std::cos(3.0f * y); },
        kSurfaceSide, kSurfaceSide));
    content.box.axes = true;
    return content;
}

SceneWidget* theWidget = nullptr;

void SendMouse(QWidget& w, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(at), w.mapToGlobal(QPointF(at)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(&w, &event);
}

// One frame a turn: a move of the held left button, and the paint it asks for.
void WidgetDragFrame(benchmark::State& state) {
    SceneWidget& w = *theWidget;
    const QPoint start(kWidth / 2, kHeight / 2);
    SendMouse(w, QEvent::MouseButtonPress, start, Qt::LeftButton);
    QApplication::processEvents();
    const std::uint64_t renders = w.RenderCount();
    int frame = 0;
    for (auto _ : state) {
        const QPoint at = start + QPoint((frame++ & 1) != 0 ? 0 : kDragStep, 0);
        SendMouse(w, QEvent::MouseMove, at, Qt::LeftButton);
        QApplication::processEvents();
    }
    const double drawn = double(w.RenderCount() - renders);
    SendMouse(w, QEvent::MouseButtonRelease, start, Qt::NoButton);
    QApplication::processEvents();
    state.counters["renders/frame"] =
        drawn / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
}
BENCHMARK(WidgetDragFrame)->Unit(benchmark::kMicrosecond);

// The same frames drawn off screen: the same turn, framing, fill and drawing into a bitmap.
void OffscreenFrame(benchmark::State& state) {
    const SceneContent content = BenchContent();
    ContentDrawer drawer;
    drawer.Prepare(content);
    const Bounds bounds = content.FramedBounds();
    const PictureZoom zoom;
    SceneView view;
    view.mouse.angleX = theWidget->View().angleX;
    view.mouse.angleY = theWidget->View().angleY;
    view.mouse.angleZ = theWidget->View().angleZ;
    DrawingContext dc;
    dc.CreateCompatibleDC(nullptr);
    Bitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, kWidth, kHeight);
    Bitmap* first = dc.SelectObject(&bitmap);
    FrameView(view, kWidth, kHeight, bounds, false, zoom);
    const float turn = float(kDragStep / double(view.mouse.pixelsPerDegreeX));
    int frame = 0;
    for (auto _ : state) {
        view.mouse.TurnBy((frame++ & 1) != 0 ? -turn : turn, 0.0f);
        FrameView(view, kWidth, kHeight, bounds, false, zoom);
        dc.FillSolidRect(0, 0, kWidth, kHeight, RGB(0, 0, 0));
        drawer.Draw(content, dc, view, 1);
        benchmark::DoNotOptimize(bitmap.Pixels().Data());
        benchmark::ClobberMemory();
    }
    dc.SelectObject(first);
    bitmap.DeleteObject();
}
BENCHMARK(OffscreenFrame)->Unit(benchmark::kMicrosecond);

// The widget shown and left alone: the event loop runs, nothing changes.
void IdleWidget(benchmark::State& state) {
    double frames = 0.0;
    double seconds = 0.0;
    for (auto _ : state) {
        const std::uint64_t before = theWidget->RenderCount();
        QElapsedTimer clock;
        clock.start();
        QEventLoop loop;
        QTimer::singleShot(kIdleMilliseconds, &loop, &QEventLoop::quit);
        loop.exec();
        seconds += double(clock.nsecsElapsed()) * 1e-9;
        frames += double(theWidget->RenderCount() - before);
    }
    state.counters["frames/s"] = seconds > 0.0 ? frames / seconds : 0.0;
}
BENCHMARK(IdleWidget)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    static char repetitions[] = "--benchmark_repetitions=5";
    static char minTime[] = "--benchmark_min_time=0.2";
    std::vector<char*> args{argv[0], interleave, repetitions, minTime};
    args.insert(args.end(), argv + 1, argv + argc);
    int argCount = int(args.size());
    benchmark::Initialize(&argCount, args.data());

    SceneWidget widget;
    widget.resize(kWidth, kHeight);
    widget.SetContent(BenchContent());
    widget.show();
    QElapsedTimer shown;
    shown.start();
    while (widget.RenderCount() == 0 && shown.elapsed() < 5000) QApplication::processEvents();
    if (widget.RenderCount() == 0 || widget.devicePixelRatioF() != 1.0) {
        std::fprintf(stderr, "the widget was not shown at pixel ratio 1\n");
        return EXIT_FAILURE;
    }
    theWidget = &widget;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    theWidget = nullptr;

    const double frame = reporter.timeOf["WidgetDragFrame"];
    const double reference = reporter.timeOf["OffscreenFrame"];
    if (frame > 0.0 && reference > 0.0) {
        std::printf(
            "ratio: widget drag frame, %dx%d surface / the same frame off screen = %.2f "
            "(goal: at most 2)\n",
            kSurfaceSide, kSurfaceSide, frame / reference);
        std::printf("frames drawn a drag event: %.2f (goal: 1)\n",
                    reporter.counterOf["WidgetDragFrame"]["renders/frame"]);
    }
    const auto idle = reporter.counterOf.find("IdleWidget/iterations:1");
    if (idle != reporter.counterOf.end()) {
        std::printf("idle: widget frames a second = %.2f (goal: 0)\n", idle->second["frames/s"]);
    }
    return EXIT_SUCCESS;
}
