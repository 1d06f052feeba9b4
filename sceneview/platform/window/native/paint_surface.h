// SPDX-License-Identifier: MIT

#pragma once

// How a native window's own painting and a program's drawing meet: the contexts of GetDC and
// PaintDC over the window's surface, what WM_PAINT's default processing paints, and when the
// surface is shown instead of the widget's own look.

#include <sceneview/platform/draw/win_types.h>
#include <sceneview/platform/window/backing_store_view.h>
#include <sceneview/platform/window/shm_window_view.h>
#include <sceneview/platform/window/window_surface.h>

#include <cstdint>

class QPaintEvent;

namespace sceneview {

class DrawingContext;
class PixelBuffer;
class Window;
class NativeWindow;

class PaintSurface {
  public:
    // The surface of `window`; with `drawingStays` (a group box) what a program draws through
    // GetDC replaces the window's own look until the next resize.
    PaintSurface(NativeWindow& window, bool drawingStays);

    // A drawing context of the client area for `requester`; null when there is no widget. Once
    // the window has been on the screen and has left it (hidden, minimised, or unmapped by
    // another program) it is a context over no pixels: its clip box is NULLREGION, and whatever
    // is drawn on it is dropped.
    DrawingContext* AcquireDC(Window* requester);
    // Takes a context from AcquireDC back and shows what was drawn; 0 when it is not ours.
    int ReleaseDC(DrawingContext* dc);
    // The surface a paint context draws into, erased to the background colour; null when the
    // window cannot be painted.
    PixelBuffer* BeginPaint();
    // Ends a paint context: what it drew is shown by this (or the next) paint.
    void EndPaint();
    // The colour the window's background is painted in.
    COLORREF BackgroundColour() const;
    // WM_PAINT's default processing: the window's own look, or the drawing that replaces it.
    void PaintDefault();

    // Qt event entry points of the host widget.
    void HandlePaint(QPaintEvent* event);
    void HandleResize();

  private:
    void DrawSurface();
    // Whether nobody can see the window now, though it has been seen: what is drawn before a
    // window first appears is kept for it.
    bool LeftScreen();
    // Sizes the surface to the client area in device pixels; true when it must be made again.
    bool FitSurface();
    void PrepareSurface();
    // Where the latest frame is held for the window's own repaints.
    enum class Shown { Nowhere, Store, Segment };
    DrawingContext* AcquireDirect(Window* requester);
    DrawingContext* LendDirect(Window* requester);
    int ReleaseDirect(DrawingContext* dc);
    void EndDirect(bool drew);
    void ShowFrameIn(Shown where);

    NativeWindow& window_;
    bool drawingStays_;
    WindowSurface surface_;
    WindowSurface unseen_;  // never sized: the contexts of a window nobody can see
    bool seenOnScreen_ = false;
    QPaintEvent* paintEvent_ = nullptr;  // the paint event being handled, for Default
    bool paintedDefault_ = false;
    bool renderingOwnLook_ = false;

    // A drawing area's frames go straight to the screen: on X11 with shared memory, into a
    // segment put to the area's own X window (shm_); else into the window's backing store
    // (direct_). The context from GetDC draws there, ReleaseDC shows it when something was
    // drawn, and the segment or the store keeps the frame for the window's own repaints.
    ShmWindowView shm_;
    BackingStoreView direct_;
    DrawingContext* directDc_ = nullptr;  // the context drawing into the open segment or store
    std::uint64_t writesAtAcquire_ = 0;
    bool nestedDrew_ = false;  // another context drew while it was open
    Shown shown_ = Shown::Nowhere;
};

}  // namespace sceneview
