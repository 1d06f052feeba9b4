// SPDX-License-Identifier: MIT

#pragma once

/// \file
/// A printing target that writes one SVG picture. Our own writer rather than Qt's SVG generator:
/// every line the context draws becomes one straight piece of a path in its pen's colour, at
/// page coordinates as they are (no transforms, no rounding to Qt's paint engine), dashes in the
/// classic pattern and phase, each text a `<text>` element with its string; and the same drawing
/// gives the same bytes on every run. A device unit is a pixel of the picture, the page is the
/// picture's size, and everything is clipped to it. Lines and fills need nothing else; texts
/// need a QGuiApplication (for the screen font's metrics), as on the raster.

#include <sceneview/platform/draw/device.h>

#include <cstdio>
#include <string>

namespace sceneview {

/// The SVG printing target: one picture of the page's size, written by our own writer.
class SvgDevice : public Device {
  public:
    /// Opens `path` for writing a picture of `page` units; IsOpen tells whether that worked (an
    /// empty page or an unwritable path does not).
    SvgDevice(const std::string& path, Size page);
    /// Finishes the picture if EndDocument has not.
    ~SvgDevice() override;

    /// TRUE while the picture can be drawn on.
    BOOL IsOpen() const { return file_ != nullptr ? TRUE : FALSE; }
    /// Writes the picture's end and closes the file; later drawing is ignored. FALSE when not
    /// open or when the file could not be written whole.
    BOOL EndDocument() override;

    /// Device operations, written as SVG elements in the order they are drawn.
    Size Extent() const override { return page_; }
    BOOL IsPrinting() const override { return TRUE; }
    void Line(Point from, Point to, const LineStyle& style, int* dashPhase) override;
    void FillRect(const Rect& rect, COLORREF colour) override;
    BOOL Text(Point topLeft, const char* text, int length, const TextStyle& style) override;
    void CopyFrom(Point destOrigin, Size size, const PixelBuffer& source,
                  Point sourceOrigin) override;
    void DrawImage(Point origin, const PixelBuffer& image, const std::uint8_t* opaque) override;

  private:
    /// Ends the <path> that solid lines of one pen are gathered in, if one is open.
    void ClosePath();
    /// Writes the elements gathered so far to the file once they are many.
    void Flush(bool always);
    /// An <image> of PNG pixels at `origin`.
    void WriteImage(Point origin, int width, int height, const std::string& png);

    std::FILE* file_ = nullptr;
    bool writeFailed_ = false;
    Size page_;
    std::string out_;  ///< elements not yet written to the file
    /// The open solid path: its pen, and where its last piece ended.
    bool pathOpen_ = false;
    COLORREF pathColour_ = 0;
    double pathWidth_ = 0.0;
    double pathEndX_ = 0.0;
    double pathEndY_ = 0.0;
};

}  // namespace sceneview
