// SPDX-License-Identifier: MIT

// Writes a program's icon as PNG files, one per size asked for, for the desktop's icon theme:
//   icon_export boxview|wavegrid OUT_DIR SIZE...  ->  OUT_DIR/<size>x<size>/apps/<program>.png
// Each size is a whole-number enlargement of the largest pixel-art image that divides it, pixel
// for pixel, so the art stays sharp at every size.

#include <sceneview/platform/resource/icon.h>
#include <sceneview/platform/resource/resources.h>

#include <QDir>
#include <QImage>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "boxview/boxview_resources.h"
#include "shell/shell_ids.h"
#include "wavegrid/wavegrid_resources.h"

using namespace sceneview;

namespace {

constexpr int kFirstSizeArgument = 3;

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

// The largest square image whose side divides `size`, or null.
const Icon::Image* SourceFor(const Icon& icon, int size) {
    const Icon::Image* best = nullptr;
    for (int i = 0; i < icon.ImageCount(); ++i) {
        const Icon::Image& image = icon.GetImage(i);
        const int side = image.pixels.Width();
        if (side <= 0 || side != image.pixels.Height() || size % side != 0) continue;
        if (best == nullptr || side > best->pixels.Width()) best = &image;
    }
    return best;
}

// A positive size in pixels, or 0 for anything else.
int ParseSize(std::string_view text) {
    int size = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), size);
    if (error != std::errc() || end != text.data() + text.size() || size <= 0) return 0;
    return size;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc <= kFirstSizeArgument) {
        std::fprintf(stderr, "usage: icon_export boxview|wavegrid OUT_DIR SIZE...\n");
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
    for (int arg = kFirstSizeArgument; arg < argc; ++arg) {
        const int size = ParseSize(argv[arg]);
        if (size == 0) {
            std::fprintf(stderr, "not a size in pixels: %s\n", argv[arg]);
            return EXIT_FAILURE;
        }
        const Icon::Image* source = SourceFor(icon, size);
        if (source == nullptr) {
            std::fprintf(stderr, "%s: no icon image whose side divides %d\n", argv[1], size);
            return EXIT_FAILURE;
        }
        // Nearest neighbour by a whole factor: every art pixel becomes a square block.
        const QImage out =
            ToImage(*source).scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        const QString dir = QString(argv[2]) + QString("/%1x%1/apps").arg(size);
        if (!QDir().mkpath(dir)) return EXIT_FAILURE;
        if (!out.save(dir + "/" + QString::fromStdString(program) + ".png", "PNG"))
            return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
