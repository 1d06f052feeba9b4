// SPDX-License-Identifier: MIT

#pragma once

// What the windowing layer asks of the application object above it. The application registers
// these when it is made; a hook left unset does nothing.

#include <sceneview/platform/draw/win_types.h>
#include <sceneview/window_export.h>

namespace sceneview {

class Window;

struct ApplicationHooks {
    // The program's main window, which a dialog without a parent stays above; null when none.
    Window* (*mainWindow)() = nullptr;
    // Offers a command that no dialog handled; TRUE, with `*result` set, when it was handled.
    BOOL (*routeCommand)(WPARAM wParam, LPARAM lParam, LRESULT* result) = nullptr;
    // A top-level window whose owner was `owner` has been destroyed.
    void (*windowDestroyed)(const Window* owner) = nullptr;
};

// Replaces the registered hooks.
SCENEVIEW_WINDOW_EXPORT void SetApplicationHooks(const ApplicationHooks& hooks);
// The registered hooks.
SCENEVIEW_WINDOW_EXPORT const ApplicationHooks& GetApplicationHooks();

}  // namespace sceneview
