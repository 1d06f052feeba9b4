// SPDX-License-Identifier: MIT

#pragma once

/// \file
/// A 32-bit pixel buffer: the memory that bitmaps and window surfaces draw into.
/// Pixels are stored as 0xFFRRGGBB (the layout of QImage::Format_RGB32), so Qt can show and
/// draw text into the same memory without a copy; colours cross the API as COLORREF.

#include <sceneview/platform/draw/win_types.h>
#include <sceneview/scene_export.h>

#include <cstdint>
#include <vector>

namespace sceneview {

/// Pixels as the file describes them, in rows of Stride() pixels from Data().
class SCENEVIEW_SCENE_EXPORT PixelBuffer {
  public:
    PixelBuffer() = default;
    /// A black buffer of this size; negative sizes count as 0.
    PixelBuffer(int width, int height);

    /// Changes the size; the contents become black. Negative sizes count as 0. A wrapping
    /// buffer owns its pixels again afterwards.
    void Resize(int width, int height);
    /// Draws into memory owned elsewhere: `height` rows of `width` pixels, `stride` pixels apart,
    /// kept alive by the caller while the buffer is used. The windowing layer hands the screen's
    /// own pixels out this way, so a frame is copied once, straight where it is shown.
    void Wrap(std::uint32_t* data, int width, int height, int stride);

    /// The size in pixels.
    ///@{
    int Width() const { return width_; }
    int Height() const { return height_; }
    ///@}
    /// Pixels per row (not bytes).
    int Stride() const { return stride_; }
    /// The first pixel of the top row: its own memory, or the wrapped one.
    ///@{
    std::uint32_t* Data() { return wrapped_ != nullptr ? wrapped_ : pixels_.data(); }
    const std::uint32_t* Data() const { return wrapped_ != nullptr ? wrapped_ : pixels_.data(); }
    ///@}

    /// The pixel at (x, y) as a COLORREF; 0 outside the buffer.
    COLORREF GetPixel(int x, int y) const;
    /// Sets one pixel; does nothing outside the buffer.
    void SetPixel(int x, int y, COLORREF colour);

    /// The colour bits of a stored pixel, without its alpha byte.
    static constexpr std::uint32_t kColourBits = 0x00FFFFFFu;

    /// A colour as a stored pixel, and back.
    ///@{
    static constexpr std::uint32_t ToStored(COLORREF c) {
        return 0xFF000000u | (std::uint32_t(GetRValue(c)) << 16) |
               (std::uint32_t(GetGValue(c)) << 8) | std::uint32_t(GetBValue(c));
    }
    static constexpr COLORREF FromStored(std::uint32_t p) {
        return RGB(std::uint8_t((p >> 16) & 0xFF), std::uint8_t((p >> 8) & 0xFF),
                   std::uint8_t(p & 0xFF));
    }
    ///@}

  private:
    int width_ = 0;
    int height_ = 0;
    int stride_ = 0;
    std::uint32_t* wrapped_ = nullptr;
    std::vector<std::uint32_t> pixels_;
};

}  // namespace sceneview
