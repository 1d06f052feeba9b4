// SPDX-License-Identifier: MIT

#include <sceneview/platform/window/controls/static_control.h>
#include <sceneview/platform/window/controls/static_widget.h>
#include <sceneview/platform/window/native/native_window.h>

namespace sceneview {

namespace {

// Swaps and reads the icon of a static control directly on its Qt widget. Both calls first require
// a native window of the icon kind, so with no window, or on a text control, they change nothing
// and return null.
StaticWidget* IconWidget(const NativeWindow* native) {
    if (native == nullptr || native->GetKind() != NativeWindow::Kind::StaticIcon) return nullptr;
    return native->WidgetAs<StaticWidget>();
}

}  // namespace

HICON StaticControl::SetIcon(HICON icon) {
    StaticWidget* widget = IconWidget(GetNative());
    if (widget == nullptr) return nullptr;
    const HICON previous = widget->GetIcon();
    widget->SetIcon(icon);
    return previous;
}

HICON StaticControl::GetIcon() const {
    const StaticWidget* widget = IconWidget(GetNative());
    return widget != nullptr ? widget->GetIcon() : nullptr;
}

}  // namespace sceneview
