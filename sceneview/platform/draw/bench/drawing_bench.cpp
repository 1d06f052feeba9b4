// SPDX-License-Identifier: MIT

// Drawing benchmarks, each beside a reference measured in the same run:
//  - our raster drawing one frame's 4902 wireframe segments, beside QPainter::drawLine of the
//    same segments on a QImage of the same size;
//  - one BufferedDC of the placeholder's size opened, filled and closed onto a bitmap, beside a
//    plain memcpy of the same bytes;
//  - a frame's texts through TextOut, beside the same texts drawn with nothing cached;
//  - one TextOut of 1,000,000 characters into a 200 x 50 bitmap, beside one of 1,000: a text is
//    cut to what the bitmap can show first, so both cost the same.
//  - one frame of the Wavegrid view written as an SVG and as a PDF file, beside the same frame
//    on our raster.
// After the run the ratios are printed as "ratio:" lines.

#include <benchmark/benchmark.h>
#include <sceneview/platform/draw/bench/wireframe.h>
#include <sceneview/platform/draw/buffered_dc.h>
#include <sceneview/platform/draw/default_font.h>
#include <sceneview/platform/draw/drawing_context.h>
#include <sceneview/platform/draw/gdi_objects.h>
#include <sceneview/platform/draw/pixel_buffer.h>
#include <sceneview/platform/draw/pixel_image.h>
#include <sceneview/platform/draw/raster.h>
#include <sceneview/platform/draw/testing/allocation_counter.h>
#include <sceneview/platform/draw/tests/drawing_canvas.h>
#include <unistd.h>

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <vector>

using namespace sceneview;

namespace {

// The placeholder of the programs' main dialogs.
constexpr int kWidth = 375;
constexpr int kHeight = 317;
constexpr COLORREF kGrey = RGB(128, 128, 128);
constexpr COLORREF kBlack = RGB(0, 0, 0);

const std::vector<Segment>& Wireframe() {
    static const std::vector<Segment> segments = MakeWireframe(kWidth, kHeight);
    return segments;
}

void WireframeRaster(benchmark::State& state) {
    PixelBuffer buffer(kWidth, kHeight);
    const LineStyle style{{PS_SOLID, 1, kGrey}, TRANSPARENT, kBlack};
    for (auto _ : state) {
        for (const Segment& s : Wireframe()) DrawLine(buffer, s.from, s.to, style, nullptr);
        benchmark::DoNotOptimize(buffer.Data());
        benchmark::ClobberMemory();
    }
    state.counters["segments"] = double(Wireframe().size());
}
BENCHMARK(WireframeRaster);

// The same segments through the drawing context, as the program draws them: pen selected,
// MoveTo and LineTo per segment.
void WireframeContext(benchmark::State& state) {
    Canvas canvas(kWidth, kHeight);
    DrawingContext& dc = canvas.dc;
    for (auto _ : state) {
        Pen pen(PS_SOLID, 1, kGrey);
        Pen* oldPen = dc.SelectObject(&pen);
        for (const Segment& s : Wireframe()) {
            dc.MoveTo(s.from.x, s.from.y);
            dc.LineTo(s.to.x, s.to.y);
        }
        dc.SelectObject(oldPen);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(WireframeContext);

// Reference: Qt's raster engine, one painter per frame as a paint would have.
void WireframeQPainter(benchmark::State& state) {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::black);
    const QPen pen(QColor(128, 128, 128), 0);
    for (auto _ : state) {
        QPainter painter(&image);
        painter.setPen(pen);
        for (const Segment& s : Wireframe()) {
            painter.drawLine(QPoint(s.from.x, s.from.y), QPoint(s.to.x, s.to.y));
        }
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(WireframeQPainter);

// One frame's surface: open over the target, fill black as DrawFrame does, close (one copy).
void BufferedFrame(benchmark::State& state, bool pooled) {
    Bitmap::SetStoragePooling(pooled);
    Canvas target(kWidth, kHeight);
    const Rect area{0, 0, kWidth, kHeight};
    const std::uint64_t allocationsBefore = HeapAllocations();
    for (auto _ : state) {
        BufferedDC surface(&target.dc, &area);
        surface.FillSolidRect(area, kBlack);
    }
    const std::uint64_t allocations = HeapAllocations() - allocationsBefore;
    state.counters["heap_allocs_per_frame"] =
        double(allocations) / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    Bitmap::SetStoragePooling(true);
}
BENCHMARK_CAPTURE(BufferedFrame, pooled, true);
BENCHMARK_CAPTURE(BufferedFrame, unpooled, false);

// Reference: the bytes of one frame copied once.
void FrameMemcpy(benchmark::State& state) {
    std::vector<std::uint32_t> from(std::size_t(kWidth) * kHeight, 0);
    std::vector<std::uint32_t> to(from.size(), 0);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size() * sizeof(std::uint32_t));
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(FrameMemcpy);

// A frame's texts: the hint, three axis labels and eight corner coordinates.
const std::vector<std::string>& FrameTexts() {
    static const std::vector<std::string> texts = {"Drag mouse to rotate...",
                                                   "+X",
                                                   "+Y",
                                                   "+Z",
                                                   "(-1.0, -1.0, -1.0)",
                                                   "(1.0, -1.0, -1.0)",
                                                   "(1.0, 1.0, -1.0)",
                                                   "(-1.0, 1.0, -1.0)",
                                                   "(-1.0, -1.0, 1.0)",
                                                   "(1.0, -1.0, 1.0)",
                                                   "(1.0, 1.0, 1.0)",
                                                   "(-1.0, 1.0, 1.0)"};
    return texts;
}

// Where the texts go: spread over the frame.
Point TextPosition(std::size_t i) {
    constexpr int kColumnStep = 90;
    constexpr int kRowStep = 40;
    constexpr int kColumns = 4;
    return Point{1 + int(i % kColumns) * kColumnStep, 1 + int(i / kColumns) * kRowStep};
}

void FrameTextContext(benchmark::State& state) {
    Canvas canvas(kWidth, kHeight);
    DrawingContext& dc = canvas.dc;
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(255, 25, 255));
    const std::uint64_t allocationsBefore = HeapAllocations();
    for (auto _ : state) {
        for (std::size_t i = 0; i < FrameTexts().size(); ++i) {
            const Point at = TextPosition(i);
            dc.TextOut(at.x, at.y, FrameTexts()[i]);
        }
        benchmark::ClobberMemory();
    }
    state.counters["heap_allocs_per_text"] =
        double(HeapAllocations() - allocationsBefore) /
        double(std::max<benchmark::IterationCount>(state.iterations(), 1)) /
        double(FrameTexts().size());
}
BENCHMARK(FrameTextContext);

// Reference: the same texts drawn with nothing kept between them, a wrapper image, a font and
// a painter made for each text.
void FrameTextUncached(benchmark::State& state) {
    PixelBuffer buffer(kWidth, kHeight);
    const FontSpec& face = GetDefaultFont();
    for (auto _ : state) {
        for (std::size_t i = 0; i < FrameTexts().size(); ++i) {
            QImage image = ImageOf(buffer);
            QFont font(QString::fromStdString(face.family));
            font.setPixelSize(face.pixelSize);
            font.setStyleStrategy(QFont::NoAntialias);
            QPainter painter(&image);
            painter.setFont(font);
            painter.setPen(QColor(255, 25, 255));
            const Point at = TextPosition(i);
            painter.drawText(QPoint(at.x, at.y + painter.fontMetrics().ascent()),
                             QString::fromStdString(FrameTexts()[i]));
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(FrameTextUncached);

// One TextOut of state.range(0) characters into a small bitmap, most of them past its right edge.
void LongText(benchmark::State& state) {
    constexpr int kTextWidth = 200;
    constexpr int kTextHeight = 50;
    const std::string sentence = "The quick brown fox jumps over the lazy dog. ";
    std::string text;
    while (text.size() < std::size_t(state.range(0))) text += sentence;
    text.resize(std::size_t(state.range(0)));
    Canvas canvas(kTextWidth, kTextHeight);
    canvas.dc.SetBkMode(TRANSPARENT);
    for (auto _ : state) {
        benchmark::DoNotOptimize(canvas.dc.TextOut(2, 2, text));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(LongText)->Arg(1000)->Arg(1000000);
// One frame of the Wavegrid view as the program draws it: the black fill, the hint and the
// 4902 wireframe segments in the grey pen.
void DrawViewFrame(DrawingContext& dc) {
    dc.FillSolidRect(0, 0, kWidth, kHeight, kBlack);
    dc.SetTextColor(RGB(255, 255, 0));
    dc.SetBkMode(OPAQUE);
    dc.TextOut(1, 1, FrameTexts()[0]);
    Pen pen(PS_SOLID, 1, kGrey);
    Pen* oldPen = dc.SelectObject(&pen);
    for (const Segment& s : Wireframe()) {
        dc.MoveTo(s.from.x, s.from.y);
        dc.LineTo(s.to.x, s.to.y);
    }
    dc.SelectObject(oldPen);
}

// Reference: the frame on our raster.
void ViewFrameRaster(benchmark::State& state) {
    Canvas canvas(kWidth, kHeight);
    for (auto _ : state) {
        DrawViewFrame(canvas.dc);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(ViewFrameRaster)->Unit(benchmark::kMillisecond);

// The same frame written as a file through a printing context: made, drawn, finished.
void ViewFrameDocument(benchmark::State& state, HDC (*make)(const std::string&, Size),
                       const char* suffix) {
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("drawing-bench-" + std::to_string(::getpid()) + suffix);
    std::uintmax_t bytes = 0;
    for (auto _ : state) {
        DrawingContext dc;
        if (dc.Attach(make(path.string(), Size{kWidth, kHeight})) != TRUE) {
            state.SkipWithError("cannot write the file");
            break;
        }
        DrawViewFrame(dc);
        EndDoc(dc.outputHandle);
        state.PauseTiming();
        // A new file each time, as a user writes one: rewriting the same one would time the
        // file system's flush of the replaced blocks.
        std::error_code error;
        bytes = std::filesystem::file_size(path, error);
        std::filesystem::remove(path, error);
        state.ResumeTiming();
    }
    state.counters["file_bytes"] = double(bytes);
}
BENCHMARK_CAPTURE(ViewFrameDocument, svg, &CreateSvgDC, ".svg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ViewFrameDocument, pdf, &CreatePdfDC, ".pdf")->Unit(benchmark::kMillisecond);

// Passes the runs to the console and keeps each benchmark's real time per iteration.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    // Colour codes only for a terminal: a reporter made here keeps the options it is given,
    // whatever --benchmark_color says.
    RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) != 0 ? OO_Defaults : OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                timeOf[run.benchmark_name()] = run.GetAdjustedRealTime();
            }
        }
    }
    std::map<std::string, double> timeOf;
};

// A benchmark's time per iteration in milliseconds, beside a goal.
void PrintMilliseconds(const RatioReporter& r, const char* label, const std::string& name,
                       const char* goal) {
    const auto a = r.timeOf.find(name);
    if (a == r.timeOf.end()) return;
    // The reporter keeps times in the benchmark's own unit, milliseconds here.
    std::printf("time: %s = %.2f ms (%s)\n", label, a->second, goal);
}

void PrintRatio(const RatioReporter& r, const char* label, const std::string& slow,
                const std::string& fast, const char* goal) {
    const auto a = r.timeOf.find(slow);
    const auto b = r.timeOf.find(fast);
    if (a == r.timeOf.end() || b == r.timeOf.end() || b->second <= 0.0) return;
    std::printf("ratio: %s = %.2f (%s)\n", label, a->second / b->second, goal);
}

}  // namespace

int main(int argc, char** argv) {
    // QPainter's text and font set-up need an application; no display is needed.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    PrintRatio(reporter, "QPainter::drawLine / our raster, 4902 segments", "WireframeQPainter",
               "WireframeRaster", "goal: at least 20");
    PrintRatio(reporter, "QPainter::drawLine / our drawing context, 4902 segments",
               "WireframeQPainter", "WireframeContext", "goal: at least 20");
    PrintRatio(reporter, "BufferedDC frame / memcpy of the frame's bytes", "BufferedFrame/pooled",
               "FrameMemcpy", "goal: at most 3");
    PrintRatio(reporter, "uncached QPainter text / our TextOut, a frame's 12 texts",
               "FrameTextUncached", "FrameTextContext", "above 1: the caches pay");
    PrintRatio(reporter, "TextOut of 1,000,000 / of 1,000 characters into 200 x 50",
               "LongText/1000000", "LongText/1000", "about 1: the cost follows the target");
    PrintMilliseconds(reporter, "SVG file of the 50x50 view's frame", "ViewFrameDocument/svg",
                      "goal: under 20 ms");
    PrintMilliseconds(reporter, "PDF file of the 50x50 view's frame", "ViewFrameDocument/pdf",
                      "goal: under 20 ms");
    PrintRatio(reporter, "SVG file / raster, the 50x50 view's frame", "ViewFrameDocument/svg",
               "ViewFrameRaster", "the cost of a vector copy");
    PrintRatio(reporter, "PDF file / raster, the 50x50 view's frame", "ViewFrameDocument/pdf",
               "ViewFrameRaster", "the cost of a vector copy");
    PrintRatio(reporter, "BufferedDC frame without the storage pool / with it",
               "BufferedFrame/unpooled", "BufferedFrame/pooled", "above 1: the pool pays");
    return 0;
}
