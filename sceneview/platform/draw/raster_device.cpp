// SPDX-License-Identifier: MIT

#include <sceneview/platform/draw/raster.h>
#include <sceneview/platform/draw/raster_device.h>
#include <sceneview/platform/draw/text_renderer.h>

namespace sceneview {

// Forwards each drawing call to the raster functions, or for text to the shared TextRenderer, on
// the buffer set at that moment. Without a buffer Text returns FALSE and the other drawing calls
// do nothing, so Line leaves the dash phase as it was. Clipping of lines, fills and copies is left
// to the raster functions.
Size RasterDevice::Extent() const {
    return buffer_ != nullptr ? Size{buffer_->Width(), buffer_->Height()} : Size{};
}

void RasterDevice::Line(Point from, Point to, const LineStyle& style, int* dashPhase) {
    if (buffer_ != nullptr) DrawLine(*buffer_, from, to, style, dashPhase);
}

void RasterDevice::FillRect(const Rect& rect, COLORREF colour) {
    // The qualifier is needed: inside the class the plain name finds this method, which hides the
    // free function.
    if (buffer_ != nullptr) sceneview::FillRect(*buffer_, rect, colour);
}

BOOL RasterDevice::Text(Point topLeft, const char* text, int length, const TextStyle& style) {
    if (buffer_ == nullptr) return FALSE;
    return TextRenderer::Instance().Draw(*buffer_, topLeft, text, length, style);
}

void RasterDevice::CopyFrom(Point destOrigin, Size size, const PixelBuffer& source,
                            Point sourceOrigin) {
    if (buffer_ != nullptr) Blit(*buffer_, destOrigin, size, source, sourceOrigin);
}

void RasterDevice::DrawImage(Point origin, const PixelBuffer& image, const std::uint8_t* opaque) {
    if (buffer_ != nullptr) DrawMaskedImage(*buffer_, origin, image, opaque);
}

}  // namespace sceneview
