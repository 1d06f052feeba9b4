// SPDX-License-Identifier: MIT

#pragma once

/// \file
/// What a drawing context draws through. A device takes primitives in device units (pixels of
/// its surface, or of a PDF or SVG page); the context has already mapped logical coordinates and
/// resolved its pen, colours and background mode.

#include <sceneview/platform/draw/drawing_constants.h>
#include <sceneview/platform/draw/paint_styles.h>
#include <sceneview/platform/draw/pixel_buffer.h>
#include <sceneview/platform/draw/win_types.h>

#include <cstdint>

namespace sceneview {

/// A drawing target in device units.
class Device {
  public:
    Device() = default;
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;
    virtual ~Device() = default;

    /// The drawable size in device units.
    virtual Size Extent() const = 0;
    /// TRUE for printing targets.
    virtual BOOL IsPrinting() const { return FALSE; }

    /// The current position moved to `to` (lines start there); most devices need not know.
    virtual void MoveTo(Point to) { static_cast<void>(to); }
    /// A line from `from` to `to`, end point excluded; `dashPhase` carries the dash pattern from
    /// line to line.
    virtual void Line(Point from, Point to, const LineStyle& style, int* dashPhase) = 0;
    /// A solid rectangle, right and bottom excluded.
    virtual void FillRect(const Rect& rect, COLORREF colour) = 0;
    /// A text in the default font with its top-left corner at `topLeft`; FALSE when it could not
    /// be drawn.
    virtual BOOL Text(Point topLeft, const char* text, int length, const TextStyle& style) = 0;
    /// The width and height of a text in the default font, in device units.
    virtual Size TextExtent(const char* text, int length) const;
    /// A plain copy of `size` pixels of `source` at `sourceOrigin` to `destOrigin`.
    virtual void CopyFrom(Point destOrigin, Size size, const PixelBuffer& source,
                          Point sourceOrigin) = 0;
    /// An image at `origin`; pixels whose `opaque` byte is 0 are left alone (null: all drawn).
    virtual void DrawImage(Point origin, const PixelBuffer& image, const std::uint8_t* opaque) = 0;

    /// The pixels, for a device that can be the source of a block copy; null otherwise.
    virtual const PixelBuffer* Pixels() const { return nullptr; }
    /// Finishes a document device's file (PDF, SVG); later drawing is ignored. FALSE when the
    /// file could not be written, was finished already, or the device writes none.
    virtual BOOL EndDocument() { return FALSE; }
};

}  // namespace sceneview
