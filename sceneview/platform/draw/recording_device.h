// SPDX-License-Identifier: MIT

#pragma once

// A device for tests: it draws nothing and lists every call it receives, in device units, with
// the pen, colours and background mode in force. Attach a context to it with CreateDeviceDC.

#include <sceneview/platform/draw/device.h>
#include <sceneview/platform/draw/pixel_buffer.h>
#include <sceneview/scene_export.h>

#include <string>
#include <vector>

namespace sceneview {

// Which call was made.
enum class RecordedKind { MoveTo, LineTo, FillRect, TextOut, Blit, DrawImage };

// One call as the device received it. Fields that do not apply to a kind keep their defaults.
struct RecordedCall {
    RecordedKind kind = RecordedKind::MoveTo;
    Point from;           // LineTo: start; Blit: source origin
    Point to;             // MoveTo: new position; LineTo: end; TextOut, DrawImage: top-left corner
    Rect rect;            // FillRect: the rectangle; Blit: the destination rectangle
    std::string text;     // TextOut
    LineStyle line;       // LineTo: pen, background mode and colour
    TextStyle textStyle;  // TextOut: text colour, background mode and colour
    COLORREF fillColour = 0;  // FillRect
    PixelBuffer pixels;       // Blit: the copied block; DrawImage: the image
};

class SCENEVIEW_SCENE_EXPORT RecordingDevice : public Device {
  public:
    // A device `width` x `height` units large; `printing` makes it a printing target.
    RecordingDevice(int width, int height, BOOL printing = FALSE)
        : extent_{width, height}, printing_(printing) {}

    // The calls received so far, oldest first.
    const std::vector<RecordedCall>& Calls() const { return calls_; }
    // How many calls of one kind were received.
    int Count(RecordedKind kind) const;
    // Forgets the calls received so far.
    void Clear() { calls_.clear(); }

    // Device operations: each appends one RecordedCall.
    Size Extent() const override { return extent_; }
    BOOL IsPrinting() const override { return printing_; }
    void MoveTo(Point to) override;
    void Line(Point from, Point to, const LineStyle& style, int* dashPhase) override;
    void FillRect(const Rect& rect, COLORREF colour) override;
    BOOL Text(Point topLeft, const char* text, int length, const TextStyle& style) override;
    // Fixed extents: recording must not depend on a QGuiApplication.
    Size TextExtent(const char* text, int length) const override;
    void CopyFrom(Point destOrigin, Size size, const PixelBuffer& source,
                  Point sourceOrigin) override;
    void DrawImage(Point origin, const PixelBuffer& image, const std::uint8_t* opaque) override;

    // The width per character and the height TextExtent answers.
    static constexpr int kCharWidth = 6;
    static constexpr int kLineHeight = 13;

  private:
    Size extent_;
    BOOL printing_;
    std::vector<RecordedCall> calls_;
};

}  // namespace sceneview
