// SPDX-License-Identifier: MIT

#pragma once

// A group box: a frame with a title around other controls. Its client area is a drawing
// surface: once a program draws there (GetDC, ReleaseDC), the drawing is what the box shows
// until the next drawing.

#include <sceneview/platform/window/controls/button.h>
#include <sceneview/window_export.h>

namespace sceneview {

class SCENEVIEW_WINDOW_EXPORT GroupBox : public Button {
  public:
    GroupBox() = default;
};

}  // namespace sceneview
