// SPDX-License-Identifier: MIT

#include <sceneview/platform/window/native/native_window.h>
#include <sceneview/platform/window/paint_dc.h>
#include <sceneview/platform/window/window.h>

namespace sceneview {

// Begins a paint on the native window's surface and attaches a context to it; without a surface
// none is attached, and the destructor skips EndPaint.
PaintDC::PaintDC(Window* paintedWindow) : window(paintedWindow) {
    NativeWindow* native = NativeWindow::Of(window);
    if (native == nullptr) return;
    if (PixelBuffer* surface = native->Paint().BeginPaint())
        Attach(CreateSurfaceDC(surface, window));
}

PaintDC::~PaintDC() {
    // The base destructor deletes the attached context afterwards.
    if (outputHandle == nullptr) return;
    // Looked up again, as the native window may have gone meanwhile.
    if (NativeWindow* native = NativeWindow::Of(window)) native->Paint().EndPaint();
}

}  // namespace sceneview
