#pragma once

// A memory context with a bitmap selected into it, filled with a known colour: the small
// in-memory target most drawing tests look at.

#include "platform/draw/drawing_context.h"
#include "platform/draw/gdi_objects.h"

inline constexpr COLORREF kCanvasPaper = RGB(10, 20, 30);

class Canvas {
  public:
    Canvas(int width, int height) {
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateCompatibleBitmap(&dc, width, height);
        oldBitmap = dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, width, height, kCanvasPaper);
    }
    ~Canvas() { dc.SelectObject(oldBitmap); }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    COLORREF At(int x, int y) const { return bitmap.Pixels().GetPixel(x, y); }
    const PixelBuffer& Pixels() const { return bitmap.Pixels(); }

    DrawingContext dc;
    Bitmap bitmap;
    Bitmap* oldBitmap = nullptr;
};
