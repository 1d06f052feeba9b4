// SPDX-License-Identifier: MIT

#include <sceneview/platform/draw/pixel_image.h>

#include <cstdint>

namespace sceneview {

namespace {

int BytesPerLine(const PixelBuffer& pixels) {
    return pixels.Stride() * int(sizeof(std::uint32_t));
}

}  // namespace

QImage ImageOf(PixelBuffer& pixels) {
    return QImage(reinterpret_cast<uchar*>(pixels.Data()), pixels.Width(), pixels.Height(),
                  BytesPerLine(pixels), QImage::Format_RGB32);
}

QImage ImageOf(const PixelBuffer& pixels) {
    return QImage(reinterpret_cast<const uchar*>(pixels.Data()), pixels.Width(), pixels.Height(),
                  BytesPerLine(pixels), QImage::Format_RGB32);
}

}  // namespace sceneview
