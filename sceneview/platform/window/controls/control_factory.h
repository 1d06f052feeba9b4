// SPDX-License-Identifier: MIT

#pragma once

// The making of native windows with their widgets: a dialog's window, and each control from its
// template row, with the Qt widget of its kind and the platform's object of its class.

#include <sceneview/platform/draw/win_types.h>

class QWidget;

namespace sceneview {

class NativeWindow;
class Window;
struct ControlTemplate;

class ControlFactory {
  public:
    // A top-level dialog window whose messages go to `target`, which also owns it (its
    // destruction destroys the window); `ownerWidget` is the window it stays above, or null.
    static NativeWindow* CreateDialogWindow(Window* target, QWidget* ownerWidget, UINT style);
    // A control of `parent` from its template, at `logical` in the parent's client area (Qt's
    // logical pixels: the layout at ratio 1); its messages go to a platform-owned object of the
    // control's class.
    static NativeWindow* CreateControl(NativeWindow* parent, const ControlTemplate& control,
                                       const Rect& logical);
};

}  // namespace sceneview
