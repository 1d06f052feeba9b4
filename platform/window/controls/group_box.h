#pragma once

// A group box: a frame with a title around other controls. Its client area is a drawing
// surface: once a program draws there (GetDC, ReleaseDC), the drawing is what the box shows
// until the next drawing.

#include "platform/window/controls/button.h"

class GroupBox : public Button {
  public:
    GroupBox() = default;
};
