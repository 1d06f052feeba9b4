// SPDX-License-Identifier: MIT

#pragma once

// The default processing of a message for each kind of native window: what a handler's
// Default() and an unhandled message come to.

#include <sceneview/platform/draw/win_types.h>

namespace sceneview {

class NativeWindow;

LRESULT DefaultProc(NativeWindow& window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace sceneview
