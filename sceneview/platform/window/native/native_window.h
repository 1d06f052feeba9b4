// SPDX-License-Identifier: MIT

#pragma once

// The native window behind a Window object (the role of a window handle): the Qt widget, the
// control identifier and styles, the children, the objects that stand for it and the one that
// receives its messages, its text and icons. It holds its timers, paint surface and window menu,
// which act for it and call it directly: the files of this folder are one unit. The control
// factory makes it and its widget. Private to the platform.

#include <sceneview/platform/draw/check.h>
#include <sceneview/platform/draw/win_types.h>
#include <sceneview/platform/window/native/paint_surface.h>
#include <sceneview/platform/window/native/window_menu.h>
#include <sceneview/platform/window/native/window_timers.h>
#include <sceneview/platform/window/window_handle.h>

#include <QObject>
#include <QString>
#include <memory>
#include <vector>

class QAbstractButton;
class QCloseEvent;
class QWidget;

namespace sceneview {

class Icon;
class WidgetHost;
using HICON = const Icon*;

// A Qt object, so that what acts for it can tell whether it is still there.
class NativeWindow final : public QObject {
  public:
    enum class Kind { Dialog, PushButton, CheckBox, GroupBox, StaticText, StaticIcon };

    // A window of `kind` without a widget yet; a control (with a `parent`) is its parent's last
    // child, owned by it.
    static NativeWindow* Create(Kind kind, NativeWindow* parent, int id, UINT style);
    // Destroys the window and its children; every object that stood for them then stands for
    // nothing. Safe inside the window's own handlers: the Qt objects then go at the next turn of
    // the event loop.
    static void Destroy(NativeWindow* window);
    // The native window an object stands for, or null.
    static NativeWindow* Of(const WindowHandle* window) {
        return window != nullptr ? window->native_ : nullptr;
    }
    // The native window of a Qt widget, or null.
    static NativeWindow* FromWidget(const QObject* object);

    Kind GetKind() const { return kind_; }
    // The window's widget, or null when it has none (any more).
    QWidget* Widget() const { return widget_; }
    // The widget's own side, for its native painting; null with the widget.
    WidgetHost* Host() const { return host_; }
    NativeWindow* Parent() const { return parent_; }
    NativeWindow* TopLevel();
    // The object that receives the window's messages, or null.
    WindowHandle* Target() const { return target_; }
    // The Window that receives the messages, or null.
    Window* TargetWindow() const { return target_ != nullptr ? target_->AsWindow() : nullptr; }
    WindowHandle* Owner() const { return owner_; }
    int Id() const { return id_; }
    UINT Style() const { return style_; }
    const std::vector<NativeWindow*>& Children() const { return children_; }

    // Gives the window its widget, and the widget's side that hands its events over.
    void SetWidget(QWidget* qtWidget, WidgetHost* qtHost);
    // A top-level window's creator: it gets the messages, and destroys the window with itself.
    void SetOwner(WindowHandle* creator);
    // A control's own object, of its class: it gets the messages no member object is bound for.
    void SetOwnObject(std::unique_ptr<WindowHandle> object);
    // The filter of a dialog's keys, over its widget and its controls' widgets.
    void SetKeyFilter(std::unique_ptr<QObject> filter);
    QObject* KeyFilter() const { return keyFilter_.get(); }

    // Makes `window` stand for this native window too; with `receive` it also gets the messages
    // (a member object bound to a control).
    void AttachHandle(WindowHandle* window, bool receive);
    // Makes `window` stand for nothing, and gives the messages back when it received them.
    void DetachHandle(WindowHandle* window);
    // Brackets the handling of a message, during which the window is not deleted at once.
    void EnterDispatch() { ++dispatchDepth_; }
    void LeaveDispatch() {
        SCENEVIEW_CHECK(dispatchDepth_ > 0);
        --dispatchDepth_;
    }

    // Delivers a message to the object that receives this window's messages.
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // Tells the parent, by WM_COMMAND, of a notification `code` from this control.
    void NotifyParent(UINT code);

    // The direct child with this identifier, or null.
    NativeWindow* FindChild(int childId) const;
    // The dialog's default push button, or null.
    NativeWindow* DefaultButton() const;
    // The Qt button of a push button or check box, else null.
    QAbstractButton* QtButton() const;
    // The widget as the Qt class this window's kind is made with (null without a widget).
    template <class QtWidget>
    QtWidget* WidgetAs() const {
        SCENEVIEW_CHECK(widget_ == nullptr || dynamic_cast<QtWidget*>(widget_) != nullptr);
        return static_cast<QtWidget*>(widget_);
    }
    // The text of the window: a dialog's title, a control's label.
    QString Text() const;
    void SetText(const QString& text);
    // Large and small icons (WM_SETICON); the one set before.
    HICON SetIcon(HICON icon, bool big);
    HICON GetIcon(bool big) const { return big ? bigIcon_ : smallIcon_; }

    WindowTimers& Timers() { return timers_; }
    // Stops the timers of this window and its children for good.
    void SuspendTimers();
    PaintSurface& Paint() { return paint_; }
    WindowMenu& SystemMenu() { return systemMenu_; }

    // The close button of the host widget.
    void HandleClose(QCloseEvent* event);

  private:
    NativeWindow(Kind kind, NativeWindow* parent, int id, UINT style);
    ~NativeWindow() override;

    bool TreeBusy() const;
    void Teardown(bool keepWidget);

    Kind kind_;
    NativeWindow* parent_;
    int id_;
    UINT style_;
    QWidget* widget_ = nullptr;
    WidgetHost* host_ = nullptr;
    std::vector<NativeWindow*> children_;  // owned, in template (and tab) order

    WindowHandle* target_ = nullptr;  // receives the messages
    WindowHandle* owner_ = nullptr;   // a top-level window's creator, which destroys it
    std::unique_ptr<WindowHandle> platformObject_;  // a control's own object
    std::vector<WindowHandle*> handles_;            // every object that stands for this window
    int dispatchDepth_ = 0;
    std::unique_ptr<QObject> keyFilter_;

    HICON bigIcon_ = nullptr;
    HICON smallIcon_ = nullptr;

    WindowTimers timers_;
    PaintSurface paint_;
    WindowMenu systemMenu_;
};

}  // namespace sceneview
