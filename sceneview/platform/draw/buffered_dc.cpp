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
    : target_(targetContext),
      offscreen_(targetContext != nullptr && !targetContext->printing ? TRUE : FALSE) {
    // Callers check the target; should one not, the surface draws nowhere instead of crashing.
    if (target_ == nullptr) return;
    if (area != nullptr) {
        rect_ = *area;
    } else {
        target_->GetClipBox(&rect_);
    }

    if (offscreen_) {
        CreateCompatibleDC(target_);

        Point corners[2] = {{rect_.left, rect_.top}, {rect_.right, rect_.bottom}};
        target_->LPtoDP(corners, 2);
        // A mapping with a flipped axis turns the rectangle over in device units; order the
        // corners so the bitmap has a positive size and its pixel (0, 0) is the device corner.
        if (corners[0].x > corners[1].x) std::swap(corners[0].x, corners[1].x);
        if (corners[0].y > corners[1].y) std::swap(corners[0].y, corners[1].y);

        bitmap_.CreateCompatibleBitmap(target_, Span(corners[0].x, corners[1].x),
                                       Span(corners[0].y, corners[1].y));
        oldBitmap_ = SelectObject(&bitmap_);

        SetMapMode(target_->GetMapMode());
        SetWindowExt(target_->GetWindowExt());
        SetViewportExt(target_->GetViewportExt());

        target_->DPtoLP(corners, 2);
        rect_ = Rect{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
        SetWindowOrg(rect_.left, rect_.top);
    } else {
        printing = target_->printing;
        outputHandle = target_->outputHandle;
        attributeHandle = target_->attributeHandle;
    }

    // Under a scaling map mode the logical rectangle, rounded back to device units, can fall a
    // pixel short of the bitmap, whose last column or row would then reach the target unfilled
    // (holding whatever the pooled storage held). The whole bitmap gets the colour first.
    if (offscreen_ && GetMapMode() != MM_TEXT) {
        PixelBuffer& pixels = bitmap_.Pixels();
        sceneview::FillRect(pixels, Rect{0, 0, pixels.Width(), pixels.Height()},
                            target_->GetBkColor());
    }
    if (offscreen_ && GetMapMode() == MM_TEXT) {
        // The frame's own fill usually covers this one at once; held back, it then costs nothing.
        const COLORREF background = target_->GetBkColor();
        outputHandle->SetBkColor(background);
        outputHandle->DeferFillRect(rect_, background);
    } else {
        FillSolidRect(rect_, target_->GetBkColor());
    }
}

BufferedDC::~BufferedDC() {
    if (target_ == nullptr) return;
    if (offscreen_) {
        target_->BitBlt(rect_.left, rect_.top, Span(rect_.left, rect_.right),
                        Span(rect_.top, rect_.bottom), this, rect_.left, rect_.top, SRCCOPY);
        SelectObject(oldBitmap_);
    } else {
        // The handles are the target's: the base destructor must not delete them.
        outputHandle = nullptr;
        attributeHandle = nullptr;
    }
}

}  // namespace sceneview
