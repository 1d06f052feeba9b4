// SPDX-License-Identifier: MIT

#include <sceneview/platform/resource/icon.h>
#include <sceneview/platform/window/application_hooks.h>
#include <sceneview/platform/window/controls/static_widget.h>
#include <sceneview/platform/window/messages.h>
#include <sceneview/platform/window/native/native_window.h>
#include <sceneview/platform/window/native/window_icon_engine.h>
#include <sceneview/platform/window/widget_host.h>

#include <QAbstractButton>
#include <QCloseEvent>
#include <QGroupBox>
#include <QIcon>
#include <QPixmap>
#include <QWidget>
#include <algorithm>
#include <utility>
#include <vector>

namespace sceneview {

// The timers, paint surface and window menu each get a reference to this window. They are declared
// last, so the plain fields are set before they are built and outlive them. Only a group box keeps
// what the program draws on it, and only a dialog with WS_SYSMENU asks for a window menu.
NativeWindow::NativeWindow(Kind windowKind, NativeWindow* parentWindow, int controlId,
                           UINT windowStyle)
    : kind_(windowKind),
      parent_(parentWindow),
      id_(controlId),
      style_(windowStyle),
      timers_(*this),
      paint_(*this, windowKind == Kind::GroupBox),
      systemMenu_(*this, windowKind == Kind::Dialog && (windowStyle & WS_SYSMENU) != 0) {}

NativeWindow::~NativeWindow() {
    // Destroy defers the deletion while a handler of the window runs.
    SCENEVIEW_CHECK(dispatchDepth_ == 0);
    // Children first: their widgets live inside ours.
    for (NativeWindow* child : children_) delete child;
    // Emptied before the widget goes, so that code run by its deletion finds no freed child in
    // Children().
    children_.clear();
    delete widget_;
}

// Children are appended, so their order is the order of creation; FindChild, DefaultButton and the
// arrow keys' groups all depend on it.
NativeWindow* NativeWindow::Create(Kind kind, NativeWindow* parent, int id, UINT style) {
    auto* native = new NativeWindow(kind, parent, id, style);
    if (parent != nullptr) parent->children_.push_back(native);
    return native;
}

void NativeWindow::SetWidget(QWidget* qtWidget, WidgetHost* qtHost) {
    widget_ = qtWidget;
    host_ = qtHost;
}

void NativeWindow::SetOwner(WindowHandle* creator) {
    owner_ = creator;
    AttachHandle(creator, true);
}

void NativeWindow::SetOwnObject(std::unique_ptr<WindowHandle> object) {
    platformObject_ = std::move(object);
    AttachHandle(platformObject_.get(), true);
}

void NativeWindow::SetKeyFilter(std::unique_ptr<QObject> filter) {
    keyFilter_ = std::move(filter);
}

// A cross cast from the QObject side to the WidgetHost side of the same object; null, or a widget
// of another class, gives null.
NativeWindow* NativeWindow::FromWidget(const QObject* object) {
    const auto* widgetHost = dynamic_cast<const WidgetHost*>(object);
    return widgetHost != nullptr ? widgetHost->Native() : nullptr;
}

NativeWindow* NativeWindow::TopLevel() {
    NativeWindow* top = this;
    while (top->parent_ != nullptr) top = top->parent_;
    return top;
}

// Looks down the tree as well, because destroying a dialog from a button's handler would delete
// the button while its code still runs.
bool NativeWindow::TreeBusy() const {
    if (dispatchDepth_ > 0 || (host_ != nullptr && host_->InEvent())) return true;
    return std::any_of(children_.begin(), children_.end(),
                       [](const NativeWindow* child) { return child->TreeBusy(); });
}

// Cuts every tie to the program's objects and the host, children first, but deletes nothing. With
// `keepWidget` the widget pointer is dropped too, so the destructor of a child won't delete a
// widget that its parent's widget deletes.
void NativeWindow::Teardown(bool keepWidget) {
    for (NativeWindow* child : children_) child->Teardown(true);
    timers_.Suspend();
    for (WindowHandle* handle : handles_) handle->native_ = nullptr;
    handles_.clear();
    // From here Send finds no receiver and answers 0, so a late event reaches no program object.
    target_ = nullptr;
    owner_ = nullptr;
    if (host_ != nullptr) host_->Detach();
    host_ = nullptr;
    if (widget_ != nullptr) widget_->removeEventFilter(TopLevel()->KeyFilter());
    // A child's widget goes with its parent's widget.
    if (keepWidget) widget_ = nullptr;
}

void NativeWindow::Destroy(NativeWindow* window) {
    if (window == nullptr) return;
    // Read before Teardown, which clears owner_ and the host that TreeBusy asks. Without an owner
    // the hook below gets null.
    const Window* destroyedOwner = window->owner_ != nullptr ? window->owner_->AsWindow() : nullptr;
    const bool busy = window->TreeBusy();
    if (window->parent_ != nullptr) {
        auto& siblings = window->parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), window), siblings.end());
    }
    window->Teardown(false);
    if (busy) {
        // A handler of this window is still running: the Qt objects must outlive it.
        if (window->widget_ != nullptr) {
            window->widget_->hide();
            window->widget_->deleteLater();
            // Cleared so that the destructor, which runs later, does not delete the widget a
            // second time.
            window->widget_ = nullptr;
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
        // An object stands for one native window at a time: leaving the old one first keeps it out
        // of two handle lists. Attaching it here again adds no second entry and can only make it
        // the receiver.
        if (window->native_ != nullptr) window->native_->DetachHandle(window);
        window->native_ = this;
        handles_.push_back(window);
    }
    if (receive) target_ = window;
}

void NativeWindow::DetachHandle(WindowHandle* window) {
    if (window == nullptr || window->native_ != this) return;
    handles_.erase(std::remove(handles_.begin(), handles_.end(), window), handles_.end());
    window->native_ = nullptr;
    // With the member object gone, messages go back to the control's own object, or to nobody if
    // it has none.
    if (target_ == window) target_ = platformObject_ ? platformObject_.get() : nullptr;
    if (owner_ == window) owner_ = nullptr;
}

// The 0 for a missing receiver looks like a handled message, so the dialog's key filter checks
// Target() before it sends WM_KEYDOWN.
LRESULT NativeWindow::Send(UINT message, WPARAM wParam, LPARAM lParam) {
    WindowHandle* receiver = target_;
    return receiver != nullptr ? receiver->SendMessage(message, wParam, lParam) : 0;
}

void NativeWindow::NotifyParent(UINT code) {
    if (parent_ == nullptr) return;
    // The identifier is the low word and the code the high word: control 5 with code 1 gives
    // 0x00010005.
    parent_->Send(WM_COMMAND, MAKEWPARAM(UINT(id_), code),
                  reinterpret_cast<LPARAM>(TargetWindow()));
}

// Looks at direct children only; when two share an identifier, the one created first wins.
NativeWindow* NativeWindow::FindChild(int childId) const {
    for (NativeWindow* child : children_)
        if (child->id_ == childId) return child;
    return nullptr;
}

NativeWindow* NativeWindow::DefaultButton() const {
    // The button type is a value in the low style bits, not a flag, so it is masked out before
    // comparing; other styles such as WS_TABSTOP don't matter.
    for (NativeWindow* child : children_)
        if (child->kind_ == Kind::PushButton && (child->style_ & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            return child;
    return nullptr;
}

QAbstractButton* NativeWindow::QtButton() const {
    return (kind_ == Kind::PushButton || kind_ == Kind::CheckBox) ? WidgetAs<QAbstractButton>()
                                                                  : nullptr;
}

QString NativeWindow::Text() const {
    if (widget_ == nullptr) return {};
    switch (kind_) {
        case Kind::Dialog:
            return widget_->windowTitle();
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
    if (widget_ == nullptr) return;
    switch (kind_) {
        case Kind::Dialog:
            widget_->setWindowTitle(text);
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
    // A reference, so the assignment below changes the member itself. A control only stores its
    // icon; a dialog also rebuilds its widget's icon from both slots.
    HICON& slot = big ? bigIcon_ : smallIcon_;
    const HICON previous = slot;
    slot = icon;
    if (widget_ != nullptr && kind_ == Kind::Dialog) {
        std::vector<HICON> icons;
        // One icon set for both sizes, as the programs set theirs, is given once.
        for (HICON each : {bigIcon_, smallIcon_ != bigIcon_ ? smallIcon_ : nullptr})
            if (each != nullptr && each->ImageCount() > 0) icons.push_back(each);
        widget_->setWindowIcon(icons.empty() ? QIcon()
                                             : QIcon(new WindowIconEngine(std::move(icons))));
    }
    return previous;
}

void NativeWindow::SuspendTimers() {
    for (NativeWindow* child : children_) child->SuspendTimers();
    timers_.Suspend();
}

void NativeWindow::HandleClose(QCloseEvent* event) {
    // The close button is the window menu's "Close": the program decides what it does.
    event->ignore();
    // Sent last, since the handler may destroy this window and no member may be touched
    // afterwards. For a control the close request is just refused.
    if (kind_ == Kind::Dialog) Send(WM_SYSCOMMAND, SC_CLOSE, 0);
}

}  // namespace sceneview
