// SPDX-License-Identifier: MIT

// Renders a program's main dialog on Qt's offscreen platform after a number of frames and writes
// the whole dialog as a PNG. It serves the README pictures, `make run` without a display, and
// the tests. An OUT ending in .pdf or .svg gets the last frame drawn through a printing context
// instead: the drawing area's lines, dashes and texts as vectors in its colours on a page the
// drawing area's size, one page unit a screen pixel (the dialog's controls are Qt's and stay
// out). The same options give the same PNG, byte for byte, on every run, with or without a
// display: the picture is always made off screen, on the processor.
//
// With --scale R the dialog is shown on a screen of pixel ratio R (QT_SCALE_FACTOR), so the PNG
// is the dialog as a high-density screen shows it, R times larger. --view AX,AY,AZ turns the
// scene to those angles in degrees about X, then Y, then Z (SceneView::SetRotation), in place
// of the program's starting view. --hidden-lines hides the lines of Wavegrid's wave behind
// its surface, and --depth-cue[=F] fades them with distance to F of their colour at the far end
// (0.4 when not given).
//
//   snapshot boxview|wavegrid OUT.png|OUT.pdf|OUT.svg [--frames N] [--scale R]
//            [--view AX,AY,AZ] [--bounding-box] [--axes] [--coordinates]
//            [--hidden-lines] [--depth-cue[=F]]

#include <sceneview/platform/draw/drawing_context.h>
#include <sceneview/platform/window/testing/widget_of.h>
#include <sceneview/scene/depth_cue.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QWidget>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>

#include "boxview/boxview_resources.h"
#include "boxview/demo_dialog.h"
#include "wavegrid/demo_dialog.h"
#include "wavegrid/wavegrid_resources.h"

using namespace sceneview;

namespace {

constexpr int kDefaultFrames = 3;
constexpr int kCaptureFailed = 3;
// Pixel ratios a screen could have.
constexpr double kSmallestScale = 0.5;
constexpr double kLargestScale = 8.0;
// What every PNG states as its resolution, 96 dots per inch, whatever screen drew it.
constexpr int kPngDotsPerMeter = 3780;

enum class OutputKind { Png, Pdf, Svg };

struct Options {
    std::string program;
    std::string out;
    OutputKind kind = OutputKind::Png;
    int frames = kDefaultFrames;
    std::string scale;  // QT_SCALE_FACTOR, empty to leave it as it is
    bool view = false;  // turn the scene to viewAngles
    float viewAngles[3] = {0.0f, 0.0f, 0.0f};
    bool boundingBox = false;
    bool axes = false;
    bool coordinates = false;
    bool hiddenLines = false;
    bool depthCue = false;
    float depthCueFar = DepthCue::kDefaultFarFraction;  // under --depth-cue without a value
};

// One line naming what could not be written and why.
void ReportWriteFailure(const std::string& path, const std::string& reason) {
    std::fprintf(stderr, "snapshot: cannot write %s: %s\n", path.c_str(), reason.c_str());
}

// Whether OUT can be written at all, asked before any frame is drawn; the reason when not.
bool Writable(const std::string& out) {
    QFile file(QString::fromStdString(out));
    if (file.open(QIODevice::WriteOnly)) return true;
    ReportWriteFailure(out, file.errorString().toStdString());
    return false;
}

// Counts the frame ticks and, after the last one wanted, writes the dialog and ends it.
template <class ProgramDialog>
class SnapshotDialog : public ProgramDialog {
  public:
    explicit SnapshotDialog(const Options& options) : options_(options) {}

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // The last frame of a vector picture goes onto the page instead of the drawing area.
        if (options_.kind != OutputKind::Png && message == WM_TIMER && wParam == FRAME_TIMER &&
            frames_ + 1 >= options_.frames) {
            ++frames_;
            saved = SaveVector();
            this->EndDialog(saved ? IDOK : kCaptureFailed);
            return 0;
        }
        const LRESULT result = ProgramDialog::WindowProc(message, wParam, lParam);
        if (message == WM_TIMER && wParam == FRAME_TIMER && ++frames_ >= options_.frames) {
            saved = Save();
            this->EndDialog(saved ? IDOK : kCaptureFailed);
        }
        return result;
    }

    bool saved = false;

  protected:
    BOOL OnInitDialog() override {
        const BOOL result = ProgramDialog::OnInitDialog();
        if constexpr (requires(ProgramDialog & d) { d.OnBoundingBoxClicked(); }) {
            this->boundingBoxCheck.SetCheck(options_.boundingBox ? BST_CHECKED : BST_UNCHECKED);
            this->axesCheck.SetCheck(options_.axes ? BST_CHECKED : BST_UNCHECKED);
            this->coordinatesCheck.SetCheck(options_.coordinates ? BST_CHECKED : BST_UNCHECKED);
            this->OnBoundingBoxClicked();
        }
        // Wavegrid's options beyond the classic picture; main refuses them for Boxview.
        if constexpr (requires(ProgramDialog & d) { d.hiddenLines = true; }) {
            this->hiddenLines = options_.hiddenLines;
            this->depthCueFar = options_.depthCue ? options_.depthCueFar : 1.0f;
        }
        // After the program's own set-up, so the view replaces its starting rotation.
        if (options_.view) {
            this->view.SetRotation(options_.viewAngles[0], options_.viewAngles[1],
                                   options_.viewAngles[2], 1);
        }
        return result;
    }

  private:
    bool Save() {
        QWidget* widget = WidgetOf(this);
        if (widget == nullptr) {
            ReportWriteFailure(options_.out, "the dialog has no window");
            return false;
        }
        QImage image = widget->grab().toImage();
        image.setDotsPerMeterX(kPngDotsPerMeter);
        image.setDotsPerMeterY(kPngDotsPerMeter);
        QImageWriter writer(QString::fromStdString(options_.out), "PNG");
        if (!writer.write(image)) {
            ReportWriteFailure(options_.out, writer.errorString().toStdString());
            return false;
        }
        return true;
    }

    bool SaveVector() {
        Window* placeholder = this->GetDlgItem(IDC_PLACEHOLDER);
        if (placeholder == nullptr) {
            ReportWriteFailure(options_.out, "the dialog has no drawing area");
            return false;
        }
        Rect area;
        placeholder->GetClientRect(&area);
        const Size page{area.Width(), area.Height()};
        errno = 0;
        HDC dc = options_.kind == OutputKind::Pdf ? CreatePdfDC(options_.out, page)
                                                  : CreateSvgDC(options_.out, page);
        DrawingContext printer;
        if (printer.Attach(dc) != TRUE) {
            ReportWriteFailure(options_.out, errno != 0 ? std::strerror(errno) : "cannot open it");
            return false;
        }
        this->PrintFrame(&printer);
        errno = 0;
        if (EndDoc(printer.outputHandle) != TRUE) {
            ReportWriteFailure(options_.out,
                               errno != 0 ? std::strerror(errno) : "writing it did not finish");
            return false;
        }
        return true;
    }

    Options options_;
    int frames_ = 0;
};

template <class ProgramDialog>
int Render(const Options& options) {
    SnapshotDialog<ProgramDialog> dialog(options);
    dialog.DoModal();
    return dialog.saved ? EXIT_SUCCESS : kCaptureFailed;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: snapshot boxview|wavegrid OUT.png|OUT.pdf|OUT.svg [--frames N] "
                 "[--scale R] [--view AX,AY,AZ] [--bounding-box] [--axes] [--coordinates] "
                 "[--hidden-lines] [--depth-cue[=F]]\n");
    return EXIT_FAILURE;
}

// One line saying what is wrong with an option's value.
int BadValue(const char* what, std::string_view value) {
    std::fprintf(stderr, "snapshot: %s, not '%.*s'\n", what, int(value.size()), value.data());
    return EXIT_FAILURE;
}

// A whole finite number, read the same under every locale.
bool ParseFloat(std::string_view text, float* value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *value);
    return error == std::errc() && end == text.data() + text.size() && std::isfinite(*value);
}

// "AX,AY,AZ": three finite angles in degrees.
bool ParseAngles(std::string_view text, float angles[3]) {
    for (int i = 0; i < 3; ++i) {
        const std::size_t comma = i < 2 ? text.find(',') : text.size();
        if (comma == std::string_view::npos) return false;
        if (!ParseFloat(text.substr(0, comma), &angles[i])) return false;
        text.remove_prefix(i < 2 ? comma + 1 : comma);
    }
    return true;
}

// The kind of picture an output name asks for, by its ending; false for any other ending.
bool KindOf(const std::string& out, OutputKind* kind) {
    if (out.ends_with(".png")) {
        *kind = OutputKind::Png;
    } else if (out.ends_with(".pdf")) {
        *kind = OutputKind::Pdf;
    } else if (out.ends_with(".svg")) {
        *kind = OutputKind::Svg;
    } else {
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    int positional = 0;
    constexpr std::string_view kDepthCueWithValue = "--depth-cue=";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--frames" && i + 1 < argc) {
            char* end = nullptr;
            const long n = std::strtol(argv[++i], &end, 10);
            if (end == nullptr || *end != '\0' || n < 1 || n > 100000) return Usage();
            options.frames = int(n);
        } else if (arg == "--scale" && i + 1 < argc) {
            char* end = nullptr;
            const double r = std::strtod(argv[++i], &end);
            if (end == argv[i] || *end != '\0' || !(r >= kSmallestScale && r <= kLargestScale))
                return Usage();
            options.scale = argv[i];
        } else if (arg == "--view") {
            if (i + 1 >= argc || !ParseAngles(argv[i + 1], options.viewAngles)) {
                return BadValue("--view takes three angles in degrees, AX,AY,AZ",
                                i + 1 < argc ? argv[i + 1] : "");
            }
            options.view = true;
            ++i;
        } else if (arg == "--bounding-box") {
            options.boundingBox = true;
        } else if (arg == "--axes") {
            options.axes = true;
        } else if (arg == "--coordinates") {
            options.coordinates = true;
        } else if (arg == "--hidden-lines") {
            options.hiddenLines = true;
        } else if (arg == "--depth-cue") {
            options.depthCue = true;
        } else if (arg.starts_with(kDepthCueWithValue)) {
            const std::string_view value = std::string_view(arg).substr(kDepthCueWithValue.size());
            if (!ParseFloat(value, &options.depthCueFar) ||
                !(options.depthCueFar >= 0.0f && options.depthCueFar <= 1.0f)) {
                return BadValue(
                    "--depth-cue=F takes the farthest lines' share of their colour, 0 to 1", value);
            }
            options.depthCue = true;
        } else if (!arg.empty() && arg[0] != '-' && positional == 0) {
            options.program = arg;
            ++positional;
        } else if (!arg.empty() && arg[0] != '-' && positional == 1) {
            options.out = arg;
            ++positional;
        } else {
            return Usage();
        }
    }
    if (positional != 2) return Usage();
    if (!KindOf(options.out, &options.kind)) {
        return BadValue("the output's name ends in .png, .pdf or .svg", options.out);
    }
    if (options.program == "boxview" && (options.hiddenLines || options.depthCue)) {
        std::fprintf(stderr,
                     "snapshot: --hidden-lines and --depth-cue are Wavegrid's: Boxview "
                     "draws no surface\n");
        return EXIT_FAILURE;
    }
    if (options.program != "boxview" && options.program != "wavegrid") return Usage();
    if (!Writable(options.out)) return kCaptureFailed;

    // The picture is made off screen whatever display there is.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt reads the factor once, as the application is made.
    if (!options.scale.empty()) qputenv("QT_SCALE_FACTOR", options.scale.c_str());
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    if (options.program == "boxview") {
        SetResources(&boxview::kResources);
        return Render<boxview::DemoDialog>(options);
    }
    if (options.program == "wavegrid") {
        SetResources(&wavegrid::kResources);
        return Render<wavegrid::DemoDialog>(options);
    }
    return Usage();
}
