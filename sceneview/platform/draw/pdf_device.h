// SPDX-License-Identifier: MIT

#pragma once

/// \file
/// The printing target: a PDF document of one page drawn with QPainter over QPdfWriter. A device
/// unit is a point of the page (1/72 inch) and a pixel of the picture, so a page made to a
/// picture's size is that picture, edge to edge, and nothing drawn reaches past it. Needs a
/// QGuiApplication.

#include <sceneview/platform/draw/device.h>

#include <memory>
#include <string>

namespace sceneview {

/// The PDF printing target: one page drawn with QPainter over QPdfWriter.
class PdfDevice : public Device {
  public:
    /// The page resolution: one device unit is one point, which PDF pages are measured in, so
    /// any whole number of units is a page size the file states exactly.
    static constexpr int kDotsPerInch = 72;
    /// The page made when no size is given: A4 portrait, in device units.
    static constexpr Size kA4Page{595, 842};

    /// Opens `path` for writing a page of `page` units (an empty size makes it A4); IsOpen tells
    /// whether that worked.
    explicit PdfDevice(const std::string& path, Size page = Size{});
    /// Finishes the document if EndDocument has not.
    ~PdfDevice() override;

    /// TRUE while the document can be drawn on.
    BOOL IsOpen() const;
    /// Finishes the page and writes the file; later drawing is ignored. FALSE when not open.
    BOOL EndDocument() override;

    /// Device operations, drawn onto the page and clipped to it.
    Size Extent() const override;
    BOOL IsPrinting() const override { return TRUE; }
    void Line(Point from, Point to, const LineStyle& style, int* dashPhase) override;
    void FillRect(const Rect& rect, COLORREF colour) override;
    BOOL Text(Point topLeft, const char* text, int length, const TextStyle& style) override;
    Size TextExtent(const char* text, int length) const override;
    void CopyFrom(Point destOrigin, Size size, const PixelBuffer& source,
                  Point sourceOrigin) override;
    void DrawImage(Point origin, const PixelBuffer& image, const std::uint8_t* opaque) override;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace sceneview
