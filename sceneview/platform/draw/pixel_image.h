// SPDX-License-Identifier: MIT

#pragma once

// A PixelBuffer seen as a Qt image without a copy: its 0xFFRRGGBB pixels are Format_RGB32 as
// they lie. The image points into the buffer, so it must not outlive it nor see it resized; a
// copy that lives on is ImageOf(buffer).copy(). Not installed: it carries a Qt type. Inline, so
// that the window and widget libraries have it too without the scene library showing a Qt type.

#include <sceneview/platform/draw/pixel_buffer.h>

#include <QImage>
#include <cstdint>

namespace sceneview {

// Bytes from one row of the buffer to the next.
inline int BytesPerLine(const PixelBuffer& pixels) {
    return pixels.Stride() * int(sizeof(std::uint32_t));
}

// Painting on this image paints on the buffer.
inline QImage ImageOf(PixelBuffer& pixels) {
    return QImage(reinterpret_cast<uchar*>(pixels.Data()), pixels.Width(), pixels.Height(),
                  BytesPerLine(pixels), QImage::Format_RGB32);
}

// A read-only view: Qt copies it before anything would be written to it.
inline QImage ImageOf(const PixelBuffer& pixels) {
    return QImage(reinterpret_cast<const uchar*>(pixels.Data()), pixels.Width(), pixels.Height(),
                  BytesPerLine(pixels), QImage::Format_RGB32);
}
// A copy with an alpha channel: pixels whose `opaque` byte (one per pixel, row by row) is 0 are
// transparent; null makes every pixel opaque. What a page shows of an image drawn with a mask.
QImage MaskedImageOf(const PixelBuffer& pixels, const std::uint8_t* opaque);

}  // namespace sceneview
