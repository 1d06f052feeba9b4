/*
 * Goes through the window's native side to its widget, giving null when there is none.
 */
#include "platform/window/testing/widget_of.h"

#include "platform/window/native_window.h"
#include "platform/window/window.h"

QWidget* WidgetOf(const Window* window) {
    const NativeWindow* native = NativeWindow::Of(window);
    return native != nullptr ? native->Widget() : nullptr;
}
