#pragma once

// What the parts a native window is made of (its timers, its paint surface, its window menu) see
// of it. They live inside the native window, so they reach it through this rather than through
// the whole of it. As a Qt object it also tells a part whether its window is still there.

#include <QObject>

#include "platform/draw/win_types.h"

class QWidget;
class WidgetHost;
class WindowHandle;

class WindowPartHost : public QObject {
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
    ~WindowPartHost() override = default;
};
