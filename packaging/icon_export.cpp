// Writes a program's icon 128 as PNG files, one per image size, for the desktop's icon theme:
//   icon_export boxview|wavegrid OUT_DIR   ->  OUT_DIR/<size>x<size>/apps/<program>.png

#include <QDir>
#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "boxview/boxview_resources.h"
#include "platform/resource/icon.h"
#include "platform/resource/resources.h"
#include "shell/shell_ids.h"
#include "wavegrid/wavegrid_resources.h"

namespace {

QImage ToImage(const Icon::Image& image) {
    const PixelBuffer& pixels = image.pixels;
    QImage out(pixels.Width(), pixels.Height(), QImage::Format_ARGB32);
    for (int y = 0; y < pixels.Height(); ++y) {
        for (int x = 0; x < pixels.Width(); ++x) {
            const bool opaque = image.opaque[std::size_t(y * pixels.Width() + x)] != 0;
            const std::uint32_t rgb = PixelBuffer::ToStored(pixels.GetPixel(x, y)) & 0x00FFFFFFu;
            out.setPixel(x, y, opaque ? (0xFF000000u | rgb) : 0u);
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: icon_export boxview|wavegrid OUT_DIR\n");
        return EXIT_FAILURE;
    }
    const std::string program = argv[1];
    if (program == "boxview") {
        SetResources(&boxview::kResources);
    } else if (program == "wavegrid") {
        SetResources(&wavegrid::kResources);
    } else {
        std::fprintf(stderr, "unknown program: %s\n", argv[1]);
        return EXIT_FAILURE;
    }
    const IconResource* resource = FindIconResource(IDR_MAINFRAME);
    if (resource == nullptr) return EXIT_FAILURE;
    const Icon icon(*resource);
    for (int i = 0; i < icon.ImageCount(); ++i) {
        const Icon::Image& image = icon.GetImage(i);
        const QString size = QString("%1x%2").arg(image.pixels.Width()).arg(image.pixels.Height());
        const QString dir = QString(argv[2]) + "/" + size + "/apps";
        if (!QDir().mkpath(dir)) return EXIT_FAILURE;
        if (!ToImage(image).save(dir + "/" + QString::fromStdString(program) + ".png", "PNG"))
            return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
