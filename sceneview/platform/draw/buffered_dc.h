// SPDX-License-Identifier: MIT

#pragma once

/// \file
/// An off-screen drawing surface for one frame: everything drawn on it lands in a bitmap the
/// size of the buffered rectangle, and the destructor copies that bitmap onto the target in one
/// block transfer, so the target never shows a half-drawn frame. On a printing target no bitmap
/// is made and the surface draws straight onto the target.

#include <sceneview/platform/draw/drawing_context.h>
#include <sceneview/platform/draw/gdi_objects.h>
#include <sceneview/platform/draw/win_types.h>

namespace sceneview {

/// A DrawingContext for one frame, shown in one block transfer as the file describes.
class BufferedDC : public DrawingContext {
  public:
    /// Buffers `area` of `target` (its logical coordinates), or the target's clip box when `area`
    /// is null. `target` must outlive the surface; a null target gives a surface that draws
    /// nowhere.
    explicit BufferedDC(DrawingContext* target, const Rect* area = nullptr);
    /// Copies the frame onto the target (off-screen case) and releases what the surface made.
    ~BufferedDC() override;

    BufferedDC(const BufferedDC&) = delete;
    BufferedDC& operator=(const BufferedDC&) = delete;

  private:
    Bitmap bitmap_;                // the off-screen bitmap, as large as rect in device units
    Bitmap* oldBitmap_ = nullptr;  // selected before bitmap; selected back on destruction
    DrawingContext* target_;       // receives the finished frame
    Rect rect_;                    // the buffered rectangle, in the target's logical units
    BOOL offscreen_;               // FALSE when the target is a printing context
};

}  // namespace sceneview
