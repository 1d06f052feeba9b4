// SPDX-License-Identifier: MIT

#pragma once

// What the timers, the paint surface and the window menu of a native window see of it: its
// widget, the object that receives its messages, and the bracket that keeps it alive while they
// act for a handler. They live inside the native window, so they reach it through this rather
// than through the whole of it; as a Qt object it also tells them whether it is still there.

#include <sceneview/platform/draw/win_types.h>

#include <QObject>

class QWidget;

namespace sceneview {
class WidgetHost;
class WindowHandle;

class WindowCore : public QObject {
  public:
    // The window's widget, or null when it has none (any more).
    virtual QWidget* Widget() const = 0;
    // The widget's own side, for its native painting; null with the widget.
    virtual WidgetHost* Host() const = 0;
    // The object that receives the window's messages, or null.
    virtual WindowHandle* Target() const = 0;
    // Delivers a message to that object; 0 when there is none.
    virtual LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) = 0;
    // Brackets work on behalf of the window's handlers, during which it is not deleted at once.
    virtual void EnterDispatch() = 0;
    virtual void LeaveDispatch() = 0;

  protected:
    ~WindowCore() override = default;
};

}  // namespace sceneview
