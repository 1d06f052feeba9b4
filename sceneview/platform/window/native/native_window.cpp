// SPDX-License-Identifier: MIT

#include <sceneview/platform/resource/icon.h>
#include <sceneview/platform/window/application_hooks.h>
#include <sceneview/platform/window/controls/static_widget.h>
#include <sceneview/platform/window/messages.h>
#include <sceneview/platform/window/native/native_window.h>
#include <sceneview/platform/window/widget_host.h>

#include <QAbstractButton>
#include <QCloseEvent>
#include <QGroupBox>
#include <QIcon>
#include <QPixmap>
#include <QWidget>
#include <algorithm>

namespace sceneview {

NativeWindow::NativeWindow(Kind windowKind, NativeWindow* parentWindow, int controlId,
                           UINT windowStyle)
    : kind(windowKind),
      parent(parentWindow),
      id(controlId),
      style(windowStyle),
      timers(*this),
      paint(*this, windowKind == Kind::GroupBox),
      systemMenu(*this, windowKind == Kind::Dialog && (windowStyle & WS_SYSMENU) != 0) {}

NativeWindow::~NativeWindow() {
    // Destroy defers the deletion while a handler of the window runs.
    SCENEVIEW_CHECK(dispatchDepth == 0);
    // Children first: their widgets live inside ours.
    for (NativeWindow* child : children) delete child;
    children.clear();
    delete widget;
}

NativeWindow* NativeWindow::Create(Kind kind, NativeWindow* parent, int id, UINT style) {
    auto* native = new NativeWindow(kind, parent, id, style);
    if (parent != nullptr) parent->children.push_back(native);
    return native;
}

void NativeWindow::SetWidget(QWidget* qtWidget, WidgetHost* qtHost) {
    widget = qtWidget;
    host = qtHost;
}

void NativeWindow::SetOwner(WindowHandle* creator) {
    owner = creator;
    AttachHandle(creator, true);
}

void NativeWindow::SetOwnObject(std::unique_ptr<WindowHandle> object) {
    platformObject = std::move(object);
    AttachHandle(platformObject.get(), true);
}

void NativeWindow::SetKeyFilter(std::unique_ptr<QObject> filter) {
    keyFilter = std::move(filter);
}

NativeWindow* NativeWindow::FromWidget(const QObject* object) {
    const auto* widgetHost = dynamic_cast<const WidgetHost*>(object);
    return widgetHost != nullptr ? widgetHost->Native() : nullptr;
}

NativeWindow* NativeWindow::TopLevel() {
    NativeWindow* top = this;
    while (top->parent != nullptr) top = top->parent;
    return top;
}

bool NativeWindow::TreeBusy() const {
    if (dispatchDepth > 0 || (host != nullptr && host->InEvent())) return true;
    return std::any_of(children.begin(), children.end(),
                       [](const NativeWindow* child) { return child->TreeBusy(); });
}

void NativeWindow::Teardown(bool keepWidget) {
    for (NativeWindow* child : children) child->Teardown(true);
    timers.Suspend();
    for (WindowHandle* handle : handles) handle->native_ = nullptr;
    handles.clear();
    target = nullptr;
    owner = nullptr;
    if (host != nullptr) host->Detach();
    host = nullptr;
    if (widget != nullptr) widget->removeEventFilter(TopLevel()->KeyFilter());
    // A child's widget goes with its parent's widget.
    if (keepWidget) widget = nullptr;
}

void NativeWindow::Destroy(NativeWindow* window) {
    if (window == nullptr) return;
    const Window* destroyedOwner = window->owner != nullptr ? window->owner->AsWindow() : nullptr;
    const bool busy = window->TreeBusy();
    if (window->parent != nullptr) {
        auto& siblings = window->parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), window), siblings.end());
    }
    window->Teardown(false);
    if (busy) {
        // A handler of this window is still running: the Qt objects must outlive it.
        if (window->widget != nullptr) {
            window->widget->hide();
            window->widget->deleteLater();
            window->widget = nullptr;
        }
        window->deleteLater();
    } else {
        delete window;
    }
    if (const auto destroyed = GetApplicationHooks().windowDestroyed) destroyed(destroyedOwner);
}

void NativeWindow::AttachHandle(WindowHandle* window, bool receive) {
    if (window == nullptr) return;
    if (window->native_ != this) {
        if (window->native_ != nullptr) window->native_->DetachHandle(window);
        window->native_ = this;
        handles.push_back(window);
    }
    if (receive) target = window;
}

void NativeWindow::DetachHandle(WindowHandle* window) {
    if (window == nullptr || window->native_ != this) return;
    handles.erase(std::remove(handles.begin(), handles.end(), window), handles.end());
    window->native_ = nullptr;
    if (target == window) target = platformObject ? platformObject.get() : nullptr;
    if (owner == window) owner = nullptr;
}

LRESULT NativeWindow::Send(UINT message, WPARAM wParam, LPARAM lParam) {
    WindowHandle* receiver = target;
    return receiver != nullptr ? receiver->SendMessage(message, wParam, lParam) : 0;
}

void NativeWindow::NotifyParent(UINT code) {
    if (parent == nullptr) return;
    parent->Send(WM_COMMAND, MAKEWPARAM(UINT(id), code), reinterpret_cast<LPARAM>(TargetWindow()));
}

NativeWindow* NativeWindow::FindChild(int childId) const {
    for (NativeWindow* child : children)
        if (child->id == childId) return child;
    return nullptr;
}

NativeWindow* NativeWindow::DefaultButton() const {
    for (NativeWindow* child : children)
        if (child->kind == Kind::PushButton && (child->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            return child;
    return nullptr;
}

QAbstractButton* NativeWindow::QtButton() const {
    return (kind == Kind::PushButton || kind == Kind::CheckBox) ? WidgetAs<QAbstractButton>()
                                                                : nullptr;
}

QString NativeWindow::Text() const {
    if (widget == nullptr) return {};
    switch (kind) {
        case Kind::Dialog:
            return widget->windowTitle();
        case Kind::PushButton:
        case Kind::CheckBox:
            return QtButton()->text();
        case Kind::GroupBox:
            return WidgetAs<QGroupBox>()->title();
        case Kind::StaticText:
        case Kind::StaticIcon:
            return WidgetAs<StaticWidget>()->Text();
    }
    return {};
}

void NativeWindow::SetText(const QString& text) {
    if (widget == nullptr) return;
    switch (kind) {
        case Kind::Dialog:
            widget->setWindowTitle(text);
            break;
        case Kind::PushButton:
        case Kind::CheckBox:
            QtButton()->setText(text);
            break;
        case Kind::GroupBox:
            WidgetAs<QGroupBox>()->setTitle(text);
            break;
        case Kind::StaticText:
        case Kind::StaticIcon:
            WidgetAs<StaticWidget>()->SetText(text);
            break;
    }
}

HICON NativeWindow::SetIcon(HICON icon, bool big) {
    HICON& slot = big ? bigIcon : smallIcon;
    const HICON previous = slot;
    slot = icon;
    if (widget != nullptr && kind == Kind::Dialog) {
        QIcon shown;
        for (HICON each : {bigIcon, smallIcon}) {
            if (each == nullptr) continue;
            for (int i = 0; i < each->ImageCount(); ++i)
                shown.addPixmap(QPixmap::fromImage(StaticWidget::ToQImage(each->GetImage(i))));
        }
        widget->setWindowIcon(shown);
    }
    return previous;
}

void NativeWindow::SuspendTimers() {
    for (NativeWindow* child : children) child->SuspendTimers();
    timers.Suspend();
}

void NativeWindow::HandleClose(QCloseEvent* event) {
    // The close button is the window menu's "Close": the program decides what it does.
    event->ignore();
    if (kind == Kind::Dialog) Send(WM_SYSCOMMAND, SC_CLOSE, 0);
}

}  // namespace sceneview
