// SPDX-License-Identifier: MIT

#include <sceneview/platform/draw/drawing_context.h>
#include <sceneview/platform/draw/gdi_objects.h>
#include <sceneview/platform/window/window_surface.h>

namespace sceneview {

namespace {

constexpr COLORREF kDefaultTextColour = RGB(0, 0, 0);
constexpr COLORREF kDefaultBkColour = RGB(255, 255, 255);

}  // namespace

WindowSurface::WindowSurface() = default;

WindowSurface::~WindowSurface() = default;

bool WindowSurface::Fit(int width, int height) {
    if (width < 0) width = 0;
    if (height < 0) height = 0;
    if (pixels_.Width() == width && pixels_.Height() == height && valid_) return false;
    if (pixels_.Width() != width || pixels_.Height() != height) pixels_.Resize(width, height);
    valid_ = true;
    return true;
}

void WindowSurface::DropWrapped() {
    pixels_ = PixelBuffer();
    valid_ = false;
}

void WindowSurface::Invalidate() {
    valid_ = false;
    shownAlways_ = false;
    pendingPaint_ = false;
}

void WindowSurface::ResetState(DrawingContext& dc) {
    // A window's context starts in the classic default state each time, whatever the last user
    // of the reused context left selected or set.
    // MM_TEXT puts both extents back to 1:1 itself.
    dc.SetMapMode(MM_TEXT);
    dc.SetWindowOrg(0, 0);
    dc.SetViewportOrg(0, 0);
    dc.SelectObject(Pen::Stock());
    dc.SetTextColor(kDefaultTextColour);
    dc.SetBkColor(kDefaultBkColour);
    dc.SetBkMode(OPAQUE);
    dc.MoveTo(0, 0);
}

DrawingContext* WindowSurface::Acquire(Window* window) {
    for (Lease& lease : leases_) {
        if (lease.out || lease.window != window) continue;
        lease.out = true;
        ResetState(*lease.dc);
        return lease.dc.get();
    }
    // Only a second context out at the same time (or another object for the window) costs a
    // new one.
    Lease lease;
    lease.dc = std::make_unique<DrawingContext>();
    if (!lease.dc->Attach(CreateSurfaceDC(&pixels_, window))) return nullptr;
    lease.window = window;
    lease.out = true;
    leases_.push_back(std::move(lease));
    return leases_.back().dc.get();
}

bool WindowSurface::Release(DrawingContext* dc) {
    for (Lease& lease : leases_) {
        if (lease.dc.get() != dc) continue;
        if (!lease.out) return false;
        lease.out = false;
        return true;
    }
    return false;
}

bool WindowSurface::TakePendingPaint() {
    const bool pending = pendingPaint_;
    pendingPaint_ = false;
    return pending;
}

}  // namespace sceneview
