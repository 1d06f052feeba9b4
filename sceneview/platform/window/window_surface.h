// SPDX-License-Identifier: MIT

#pragma once

// The pixels of a window's client area that programs draw into (GetDC, PaintDC), and the
// drawing contexts over them, reused from call to call. Private to the platform.

#include <sceneview/platform/draw/pixel_buffer.h>
#include <sceneview/platform/draw/win_types.h>

#include <memory>
#include <vector>

namespace sceneview {

class DrawingContext;
class Window;

class WindowSurface {
  public:
    WindowSurface();
    ~WindowSurface();
    WindowSurface(const WindowSurface&) = delete;
    WindowSurface& operator=(const WindowSurface&) = delete;

    // The pixels drawn into.
    PixelBuffer& Pixels() { return pixels_; }
    const PixelBuffer& Pixels() const { return pixels_; }

    // Gives the buffer this size; true when its contents must be made again (new size, or
    // invalidated since).
    bool Fit(int width, int height);
    // The contents no longer stand for the window (it was resized): nothing is shown from them
    // until the next drawing.
    void Invalidate();

    // A context over the buffer for `window`, in the default state (MM_TEXT, black text on
    // white, opaque, stock pen, position 0, 0). Contexts are reused, so a steady run of
    // GetDC/ReleaseDC allocates nothing.
    DrawingContext* Acquire(Window* window);
    // Takes a context from Acquire back; false when it is not one of ours or not out.
    bool Release(DrawingContext* dc);

    // The pixels were pointed at memory owned elsewhere (PixelBuffer::Wrap) for the contexts
    // about to be acquired; DropWrapped forgets that memory again, so nothing draws into it
    // once its owner has taken it back.
    void TakeWrapped() { valid_ = true; }
    void DropWrapped();

    // Whether the drawing replaces the window's own painting, until the next Invalidate.
    bool ShownAlways() const { return shownAlways_; }
    void SetShownAlways() { shownAlways_ = valid_; }
    // Whether the drawing is to be shown once, by the next paint.
    bool TakePendingPaint();
    void SetPendingPaint() { pendingPaint_ = valid_; }

  private:
    struct Lease {
        std::unique_ptr<DrawingContext> dc;
        Window* window = nullptr;
        bool out = false;
    };
    static void ResetState(DrawingContext& dc);

    PixelBuffer pixels_;
    bool valid_ = false;
    bool shownAlways_ = false;
    bool pendingPaint_ = false;
    std::vector<Lease> leases_;
};

}  // namespace sceneview
