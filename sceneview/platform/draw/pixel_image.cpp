// SPDX-License-Identifier: MIT

#include <sceneview/platform/draw/pixel_image.h>

#include <cstdint>

namespace sceneview {

// Builds a separate picture pixel by pixel, clearing the alpha byte where the mask is 0 and
// keeping the colour bits.
QImage MaskedImageOf(const PixelBuffer& pixels, const std::uint8_t* opaque) {
    QImage picture(pixels.Width(), pixels.Height(), QImage::Format_ARGB32);
    for (int y = 0; y < pixels.Height(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(picture.scanLine(y));
        for (int x = 0; x < pixels.Width(); ++x) {
            const std::uint32_t pixel =
                pixels.Data()[std::size_t(y) * std::size_t(pixels.Stride()) + std::size_t(x)];
            // The mask is packed by width, while the pixels follow the stride: with width 3 and
            // stride 4, pixel (1, 2) is element 9 but mask byte 7.
            const std::size_t i = std::size_t(y) * std::size_t(pixels.Width()) + std::size_t(x);
            // Without its alpha byte a pixel is transparent.
            row[x] =
                (opaque == nullptr || opaque[i] != 0) ? pixel : (pixel & PixelBuffer::kColourBits);
        }
    }
    return picture;
}

}  // namespace sceneview
