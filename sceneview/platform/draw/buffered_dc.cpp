// SPDX-License-Identifier: MIT

#include <sceneview/platform/draw/buffered_dc.h>
#include <sceneview/platform/draw/drawing_constants.h>
#include <sceneview/platform/draw/pixel.h>
#include <sceneview/platform/draw/raster.h>

#include <cstdint>
#include <utility>

namespace sceneview {

namespace {

// right - left without overflow, as a width for a bitmap or a block copy.
int Span(int from, int to) {
    return ClampToInt(std::int64_t(to) - from);
}

}  // namespace

BufferedDC::BufferedDC(DrawingContext* targetContext, const Rect* area)
    : target(targetContext),
      offscreen(targetContext != nullptr && !targetContext->printing ? TRUE : FALSE) {
    // Callers check the target; should one not, the surface draws nowhere instead of crashing.
    if (target == nullptr) return;
    if (area != nullptr) {
        rect = *area;
    } else {
        target->GetClipBox(&rect);
    }

    if (offscreen) {
        CreateCompatibleDC(target);

        Point corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
        target->LPtoDP(corners, 2);
        // A mapping with a flipped axis turns the rectangle over in device units; order the
        // corners so the bitmap has a positive size and its pixel (0, 0) is the device corner.
        if (corners[0].x > corners[1].x) std::swap(corners[0].x, corners[1].x);
        if (corners[0].y > corners[1].y) std::swap(corners[0].y, corners[1].y);

        bitmap.CreateCompatibleBitmap(target, Span(corners[0].x, corners[1].x),
                                      Span(corners[0].y, corners[1].y));
        oldBitmap = SelectObject(&bitmap);

        SetMapMode(target->GetMapMode());
        SetWindowExt(target->GetWindowExt());
        SetViewportExt(target->GetViewportExt());

        target->DPtoLP(corners, 2);
        rect = Rect{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
        SetWindowOrg(rect.left, rect.top);
    } else {
        printing = target->printing;
        outputHandle = target->outputHandle;
        attributeHandle = target->attributeHandle;
    }

    // Under a scaling map mode the logical rectangle, rounded back to device units, can fall a
    // pixel short of the bitmap, whose last column or row would then reach the target unfilled
    // (holding whatever the pooled storage held). The whole bitmap gets the colour first.
    if (offscreen && GetMapMode() != MM_TEXT) {
        PixelBuffer& pixels = bitmap.Pixels();
        sceneview::FillRect(pixels, Rect{0, 0, pixels.Width(), pixels.Height()},
                            target->GetBkColor());
    }
    if (offscreen && GetMapMode() == MM_TEXT) {
        // The frame's own fill usually covers this one at once; held back, it then costs nothing.
        const COLORREF background = target->GetBkColor();
        outputHandle->SetBkColor(background);
        outputHandle->DeferFillRect(rect, background);
    } else {
        FillSolidRect(rect, target->GetBkColor());
    }
}

BufferedDC::~BufferedDC() {
    if (target == nullptr) return;
    if (offscreen) {
        target->BitBlt(rect.left, rect.top, Span(rect.left, rect.right),
                       Span(rect.top, rect.bottom), this, rect.left, rect.top, SRCCOPY);
        SelectObject(oldBitmap);
    } else {
        // The handles are the target's: the base destructor must not delete them.
        outputHandle = nullptr;
        attributeHandle = nullptr;
    }
}

}  // namespace sceneview
