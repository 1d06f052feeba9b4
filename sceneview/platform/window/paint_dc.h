// SPDX-License-Identifier: MIT

#pragma once

// A paint context (the CPaintDC role): opened in a WM_PAINT handler, it draws on the window's
// client area, erased to the window's background first; what it drew is shown when it closes.

#include <sceneview/platform/draw/drawing_context.h>
#include <sceneview/window_export.h>

namespace sceneview {

class Window;

class SCENEVIEW_WINDOW_EXPORT PaintDC : public DrawingContext {
  public:
    // Opens painting on `window`; the context draws nothing when the window has no surface.
    explicit PaintDC(Window* window);
    // Ends painting and shows the drawing.
    ~PaintDC() override;

    // The window painted.
    Window* const window;
};

}  // namespace sceneview
