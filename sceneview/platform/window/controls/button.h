// SPDX-License-Identifier: MIT

#pragma once

// A button control: push button, check box or group box, by its BS_* style.

#include <sceneview/platform/window/window.h>
#include <sceneview/window_export.h>

namespace sceneview {

class SCENEVIEW_WINDOW_EXPORT Button : public Window {
  public:
    Button() = default;

    // The check state: BST_CHECKED or BST_UNCHECKED (always unchecked for a push button).
    int GetCheck() const;
    // Sets the check state of a check box.
    void SetCheck(int check);
    // The BS_* type of the button (BS_PUSHBUTTON, BS_DEFPUSHBUTTON, BS_AUTOCHECKBOX, ...).
    UINT GetButtonStyle() const;
};

}  // namespace sceneview
