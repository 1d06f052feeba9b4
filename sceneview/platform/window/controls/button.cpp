// SPDX-License-Identifier: MIT

#include <sceneview/platform/window/controls/button.h>
#include <sceneview/platform/window/native/native_window.h>

namespace sceneview {

int Button::GetCheck() const {
    // Asking the window, as the classic wrapper does, so a program's own handler is honoured.
    NativeWindow* native = GetNative();
    return native != nullptr ? int(native->Send(BM_GETCHECK)) : BST_UNCHECKED;
}

void Button::SetCheck(int check) {
    SendMessage(BM_SETCHECK, WPARAM(check));
}

UINT Button::GetButtonStyle() const {
    const NativeWindow* native = GetNative();
    return native != nullptr ? native->Style() & BS_TYPEMASK : 0;
}

}  // namespace sceneview
