// SPDX-License-Identifier: MIT

#pragma once

/// \file
/// What a native window knows of the objects that stand for it: which native window each stands
/// for, where its messages enter, and the Window it is, to be handed on (as a WM_COMMAND's
/// control, a timer callback's window) without the native window knowing Window itself.

#include <sceneview/platform/draw/win_types.h>

#include <cstdint>

namespace sceneview {

class NativeWindow;
class Window;

/// A timer callback: called instead of posting WM_TIMER when given to SetTimer.
using TIMERPROC = void (*)(Window* window, UINT message, UINT id, std::uint32_t timeMs);

/// What the native window an object stands for reaches of it, as the file describes.
class WindowHandle {
  public:
    virtual ~WindowHandle() = default;
    WindowHandle(const WindowHandle&) = delete;
    WindowHandle& operator=(const WindowHandle&) = delete;

    /// Delivers a message to this object now and returns the handler's result.
    virtual LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) = 0;
    /// The Window that is this handle.
    virtual Window* AsWindow() = 0;

  private:
    friend class NativeWindow;
    friend class Window;
    WindowHandle() = default;

    NativeWindow* native_ = nullptr;  // the native window this object stands for, or null
};

}  // namespace sceneview
