// SPDX-License-Identifier: MIT

#pragma once

// A memory context with a bitmap selected into it, filled with a known colour: the small
// in-memory target most drawing tests look at; and the mapping tables of cases set on one.

#include <sceneview/platform/draw/drawing_context.h>
#include <sceneview/platform/draw/gdi_objects.h>

namespace sceneview {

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

// A logical-to-device mapping as a table of cases gives it.
struct Mapping {
    int mapMode = MM_TEXT;
    Point windowOrg;
    Size windowExt{1, 1};
    Point viewportOrg;
    Size viewportExt{1, 1};
};

// Sets the mode, then the origins and extents, in the order the classic calls are made.
inline void SetMapping(DrawingContext& dc, const Mapping& m) {
    dc.SetMapMode(m.mapMode);
    dc.SetWindowOrg(m.windowOrg);
    dc.SetWindowExt(m.windowExt);
    dc.SetViewportOrg(m.viewportOrg);
    dc.SetViewportExt(m.viewportExt);
}

}  // namespace sceneview
