// SPDX-License-Identifier: MIT

// Renders a program's main dialog on Qt's offscreen platform after a number of frames and writes
// the whole dialog as a PNG. It serves the README pictures, `make run` without a display, and
// the tests. An OUT ending in .pdf gets the last frame drawn through the printing context
// instead: the drawing area's lines, dashes and texts as vectors in its colours, at the top-left
// corner of the page's printable area, one page unit a screen pixel (the dialog's controls are
// Qt's and stay out).
//
// With --scale R the dialog is shown on a screen of pixel ratio R (QT_SCALE_FACTOR), so the PNG
// is the dialog as a high-density screen shows it, R times larger.
//
//   snapshot boxview|wavegrid OUT.png|OUT.pdf [--frames N] [--scale R]
//            [--bounding-box] [--axes] [--coordinates]

#include <sceneview/platform/draw/drawing_context.h>
#include <sceneview/platform/window/testing/widget_of.h>

#include <QApplication>
#include <QImage>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "boxview/boxview_resources.h"
#include "boxview/demo_dialog.h"
#include "wavegrid/demo_dialog.h"
#include "wavegrid/wavegrid_resources.h"

using namespace sceneview;

namespace {

constexpr int kDefaultFrames = 3;
constexpr int kCaptureFailed = 3;
constexpr std::string_view kPdfSuffix = ".pdf";
// Pixel ratios a screen could have.
constexpr double kSmallestScale = 0.5;
constexpr double kLargestScale = 8.0;

struct Options {
    std::string program;
    std::string out;
    int frames = kDefaultFrames;
    std::string scale;  // QT_SCALE_FACTOR, empty to leave it as it is
    bool boundingBox = false;
    bool axes = false;
    bool coordinates = false;
    bool pdf = false;  // OUT ends in .pdf
};

// Counts the frame ticks and, after the last one wanted, writes the dialog and ends it.
template <class ProgramDialog>
class SnapshotDialog : public ProgramDialog {
  public:
    explicit SnapshotDialog(const Options& options) : options_(options) {}

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // The last frame of a PDF goes onto the page instead of the drawing area.
        if (options_.pdf && message == WM_TIMER && wParam == FRAME_TIMER &&
            frames_ + 1 >= options_.frames) {
            ++frames_;
            saved = SavePdf();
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
        return result;
    }

  private:
    bool Save() {
        QWidget* widget = WidgetOf(this);
        if (widget == nullptr) return false;
        const QImage image = widget->grab().toImage();
        return image.save(QString::fromStdString(options_.out), "PNG");
    }

    bool SavePdf() {
        DrawingContext printer;
        if (printer.Attach(CreatePdfDC(options_.out)) != TRUE) return false;
        this->PrintFrame(&printer);
        return EndDoc(printer.outputHandle) == TRUE;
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
                 "usage: snapshot boxview|wavegrid OUT.png|OUT.pdf [--frames N] [--scale R] "
                 "[--bounding-box] [--axes] [--coordinates]\n");
    return EXIT_FAILURE;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    int positional = 0;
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
        } else if (arg == "--bounding-box") {
            options.boundingBox = true;
        } else if (arg == "--axes") {
            options.axes = true;
        } else if (arg == "--coordinates") {
            options.coordinates = true;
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
    options.pdf = options.out.ends_with(kPdfSuffix);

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
