// SPDX-License-Identifier: MIT

#include <sceneview/platform/draw/pixel_buffer.h>

#include <cstddef>

namespace sceneview {

// Keeps one width, height and stride over either owned or wrapped memory. Resize and Wrap each
// drop the other's storage, and GetPixel and SetPixel test the bounds before indexing through
// Data().
PixelBuffer::PixelBuffer(int width, int height) {
    Resize(width, height);
}

void PixelBuffer::Resize(int width, int height) {
    width_ = width > 0 ? width : 0;
    height_ = height > 0 ? height : 0;
    stride_ = width_;
    wrapped_ = nullptr;
    pixels_.assign(std::size_t(width_) * std::size_t(height_), ToStored(RGB(0, 0, 0)));
}

COLORREF PixelBuffer::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return FromStored(Data()[std::size_t(y) * std::size_t(stride_) + std::size_t(x)]);
}

void PixelBuffer::SetPixel(int x, int y, COLORREF colour) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    Data()[std::size_t(y) * std::size_t(stride_) + std::size_t(x)] = ToStored(colour);
}

void PixelBuffer::Wrap(std::uint32_t* data, int width, int height, int stride) {
    pixels_.clear();
    pixels_.shrink_to_fit();
    // A stride below the width would make rows overlap, so it is refused like null data: the
    // buffer becomes 0 by 0, and GetPixel and SetPixel then find every position outside.
    const bool usable = data != nullptr && width > 0 && height > 0 && stride >= width;
    wrapped_ = usable ? data : nullptr;
    width_ = usable ? width : 0;
    height_ = usable ? height : 0;
    stride_ = usable ? stride : 0;
}

}  // namespace sceneview
