// SPDX-License-Identifier: MIT

#pragma once

class QPaintEvent;

namespace sceneview {

// What a host widget offers its native window.

class NativeWindow;

class WidgetHost {
  public:
    virtual ~WidgetHost() = default;
    // The native window the widget belongs to, or null once it is going away.
    virtual NativeWindow* Native() const = 0;
    // The widget's own painting, as Qt would do it.
    virtual void PaintNatively(QPaintEvent* event) = 0;
    // True while the widget is handling an event, when it must not be deleted.
    virtual bool InEvent() const = 0;
    // Stops handing events to the native window, which is going away.
    virtual void Detach() = 0;
};

}  // namespace sceneview
