// SPDX-License-Identifier: MIT

#pragma once

// The printing target: a PDF document drawn with QPainter over QPdfWriter. Device units are
// pixels of the page at kDotsPerInch. Needs a QGuiApplication.

#include <sceneview/platform/draw/device.h>

#include <memory>
#include <string>

namespace sceneview {

class PdfDevice : public Device {
  public:
    // The page resolution, chosen so that one device unit is one screen pixel.
    static constexpr int kDotsPerInch = 96;

    // Opens `path` for writing; IsOpen tells whether that worked.
    explicit PdfDevice(const std::string& path);
    // Finishes the document if EndDocument has not.
    ~PdfDevice() override;

    // TRUE while the document can be drawn on.
    BOOL IsOpen() const;
    // Finishes the page and writes the file; later drawing is ignored. FALSE when not open.
    BOOL EndDocument();

    // Device operations, drawn onto the page.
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
