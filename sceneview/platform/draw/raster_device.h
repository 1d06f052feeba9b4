// SPDX-License-Identifier: MIT

#pragma once

/// \file
/// The device of bitmaps and window surfaces: our raster for lines, fills and copies, Qt's font
/// engine for text, all into one PixelBuffer.

#include <sceneview/platform/draw/device.h>
#include <sceneview/platform/draw/pixel_buffer.h>
#include <sceneview/scene_export.h>

namespace sceneview {

/// The raster device the file describes: a Device over one PixelBuffer.
class SCENEVIEW_SCENE_EXPORT RasterDevice : public Device {
  public:
    /// Draws into `buffer`, which the caller keeps alive; null draws nothing.
    explicit RasterDevice(PixelBuffer* buffer = nullptr) : buffer_(buffer) {}

    /// Points the device at another buffer (a memory context selecting a bitmap).
    void SetBuffer(PixelBuffer* buffer) { buffer_ = buffer; }
    /// The buffer drawn into.
    PixelBuffer* Buffer() const { return buffer_; }

    // Device operations, drawn into the buffer.
    Size Extent() const override;
    void Line(Point from, Point to, const LineStyle& style, int* dashPhase) override;
    void FillRect(const Rect& rect, COLORREF colour) override;
    BOOL Text(Point topLeft, const char* text, int length, const TextStyle& style) override;
    void CopyFrom(Point destOrigin, Size size, const PixelBuffer& source,
                  Point sourceOrigin) override;
    void DrawImage(Point origin, const PixelBuffer& image, const std::uint8_t* opaque) override;
    const PixelBuffer* Pixels() const override { return buffer_; }

  private:
    PixelBuffer* buffer_;
};

}  // namespace sceneview
