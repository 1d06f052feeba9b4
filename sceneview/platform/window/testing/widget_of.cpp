// SPDX-License-Identifier: MIT

#include <sceneview/platform/window/native/native_window.h>
#include <sceneview/platform/window/testing/widget_of.h>
#include <sceneview/platform/window/window.h>

namespace sceneview {

// Goes from the window to its native window and on to the widget, giving null if either is
// missing.
QWidget* WidgetOf(const Window* window) {
    const NativeWindow* native = NativeWindow::Of(window);
    return native != nullptr ? native->Widget() : nullptr;
}

}  // namespace sceneview
