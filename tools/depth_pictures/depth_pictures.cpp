// SPDX-License-Identifier: MIT

// Writes the README's pictures of hidden lines and depth cueing: Wavegrid's drawing area at its
// starting view and first frame, as the dialog draws it with each option, off screen.
//
//   depth_pictures OUT-FOLDER
//
// writes wavegrid-lines.png (every line, as the program shows it), wavegrid-hidden.png (hidden
// lines), wavegrid-depth-cue.png (depth cueing at the default far fraction) and
// wavegrid-hidden-depth-cue.png (both).

#include <sceneview/platform/draw/drawing_context.h>
#include <sceneview/platform/draw/gdi_objects.h>
#include <sceneview/scene/depth_cue.h>

#include <QApplication>
#include <QImage>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "wavegrid/demo_dialog.h"
#include "wavegrid/wavegrid_ids.h"
#include "wavegrid/wavegrid_resources.h"

using namespace sceneview;

namespace {

struct Picture {
    const char* name;
    bool hiddenLines;
    float depthCueFar;
};

constexpr Picture kPictures[] = {
    {"wavegrid-lines.png", false, 1.0f},
    {"wavegrid-hidden.png", true, 1.0f},
    {"wavegrid-depth-cue.png", false, DepthCue::kDefaultFarFraction},
    {"wavegrid-hidden-depth-cue.png", true, DepthCue::kDefaultFarFraction},
};

// The first frame with `picture`'s options, drawn into a bitmap the size of the drawing area.
bool Write(wavegrid::DemoDialog& dialog, const Picture& picture, const std::string& path) {
    Rect area;
    dialog.GetDlgItem(IDC_PLACEHOLDER)->GetClientRect(&area);
    DrawingContext dc;
    Bitmap bitmap;
    if (!dc.CreateCompatibleDC(nullptr) ||
        !bitmap.CreateCompatibleBitmap(&dc, area.Width(), area.Height()))
        return false;
    Bitmap* old = dc.SelectObject(&bitmap);
    dialog.phase = 0;
    dialog.hiddenLines = picture.hiddenLines;
    dialog.depthCueFar = picture.depthCueFar;
    dialog.PrintFrame(&dc);
    dc.SelectObject(old);
    // The pixels are 0xFFRRGGBB words, QImage's RGB32 layout.
    const PixelBuffer& pixels = bitmap.Pixels();
    const QImage image(
        reinterpret_cast<const uchar*>(pixels.Data()), pixels.Width(), pixels.Height(),
        qsizetype(pixels.Stride()) * qsizetype(sizeof(std::uint32_t)), QImage::Format_RGB32);
    return image.save(QString::fromStdString(path), "PNG");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: depth_pictures OUT-FOLDER\n");
        return EXIT_FAILURE;
    }
    const std::string folder = argv[1];
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    SetResources(&wavegrid::kResources);
    wavegrid::DemoDialog dialog;
    if (dialog.Create() != TRUE) {
        std::fprintf(stderr, "the Wavegrid dialog could not be created\n");
        return EXIT_FAILURE;
    }
    dialog.KillTimer(FRAME_TIMER);  // frames are drawn here, one a picture
    int status = EXIT_SUCCESS;
    for (const Picture& picture : kPictures) {
        const std::string path = folder + "/" + picture.name;
        if (Write(dialog, picture, path)) {
            std::printf("wrote %s\n", path.c_str());
        } else {
            std::fprintf(stderr, "could not write %s\n", path.c_str());
            status = EXIT_FAILURE;
        }
    }
    dialog.DestroyWindow();
    return status;
}
