// SPDX-License-Identifier: MIT

// Runs a number of frames of a program's real main dialog on the offscreen platform, then ends
// with its "Close" button, so that a memory checker sees a whole life: set-up, frames, teardown.
//
//   frame_driver boxview|wavegrid FRAMES
//
// The first half of the frames run at rest; in the second half a left-button drag turns the
// scene and, in Wavegrid, the bounding box is drawn with its axes and coordinates. Exit status 0
// when every frame ran and the live drawing objects are back to where they started.

#include <sceneview/platform/resource/resources.h>
#include <sceneview/platform/window/testing/widget_of.h>

#include <QApplication>
#include <QCursor>
#include <QTest>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "boxview/boxview_resources.h"
#include "boxview/demo_dialog.h"
#include "soak/frame_soak.h"
#include "wavegrid/demo_dialog.h"
#include "wavegrid/wavegrid_resources.h"

using namespace sceneview;

namespace {

constexpr int kUsage = 2;
constexpr int kFailed = 1;
constexpr int kDragStepPixels = 2;

// Moves the pointer over the drawing area as a user would.
void PointerTo(QWidget* area, QPoint at) {
    QCursor::setPos(area->mapToGlobal(at));
    QTest::mouseMove(area, at);
}

template <class ProgramDialog>
int Run(long frames) {
    ProgramDialog dialog;
    if (dialog.Create() != TRUE) return kFailed;
    Window* placeholder = dialog.GetDlgItem(IDC_PLACEHOLDER);
    QWidget* area = WidgetOf(placeholder);
    if (area == nullptr) return kFailed;
    soak::HandleEvents();

    soak::LiveObjectWatch objects;
    const long half = frames / 2;
    const QPoint centre(area->width() / 2, area->height() / 2);
    for (long k = 0; k < frames; ++k) {
        if (k == half) {
            if constexpr (requires { dialog.boundingBoxCheck; }) {
                for (Button* box :
                     {&dialog.boundingBoxCheck, &dialog.axesCheck, &dialog.coordinatesCheck})
                    QTest::mouseClick(WidgetOf(box), Qt::LeftButton);
            }
            PointerTo(area, centre);
            QTest::mousePress(area, Qt::LeftButton, {}, centre);
        } else if (k > half) {
            const int step = int(k - half) * kDragStepPixels % (area->width() / 2);
            PointerTo(area, centre + QPoint(step, step / 2));
        }
        soak::Tick(dialog);
        objects.Check(k);
    }
    QTest::mouseRelease(area, Qt::LeftButton, {}, centre);
    // Ended as a user ends it: "Close" is what releases Wavegrid's vertex buffer.
    QWidget* close = WidgetOf(dialog.GetDlgItem(IDOK));
    if (close == nullptr) return kFailed;
    QTest::mouseClick(close, Qt::LeftButton);
    soak::HandleEvents();
    dialog.DestroyWindow();
    soak::HandleEvents();
    if (objects.FirstMismatch() >= 0) {
        std::fprintf(stderr, "frame_driver: %s\n", objects.Describe().c_str());
        return kFailed;
    }
    std::printf("frame_driver: %ld frames\n", frames);
    return EXIT_SUCCESS;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: frame_driver boxview|wavegrid FRAMES\n");
        return kUsage;
    }
    const std::string program = argv[1];
    const long frames = std::strtol(argv[2], nullptr, 10);
    if (frames <= 0 || (program != "boxview" && program != "wavegrid")) {
        std::fprintf(stderr, "usage: frame_driver boxview|wavegrid FRAMES\n");
        return kUsage;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (program == "boxview") {
        SetResources(&boxview::kResources);
        return Run<boxview::DemoDialog>(frames);
    }
    SetResources(&wavegrid::kResources);
    return Run<wavegrid::DemoDialog>(frames);
}
