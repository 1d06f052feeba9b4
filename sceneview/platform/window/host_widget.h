// SPDX-License-Identifier: MIT

#pragma once

// The Qt widget behind a native window: any Qt widget class with its painting, closing, mouse
// presses and resizing handed to the native window first, so that they become messages.

#include <sceneview/platform/window/native/native_window.h>
#include <sceneview/platform/window/widget_host.h>

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QWidget>
#include <utility>

namespace sceneview {

template <class Base>
class HostWidget final : public Base, public WidgetHost {
  public:
    // A widget for `native` inside `parent` (null for a top-level window); `args` go to the
    // Qt widget's constructor after the parent.
    template <class... Args>
    HostWidget(NativeWindow* native, QWidget* parent, Args&&... args)
        : Base(parent, std::forward<Args>(args)...), native_(native) {}

    NativeWindow* Native() const override { return native_; }

    void PaintNatively(QPaintEvent* event) override { Base::paintEvent(event); }
    bool InEvent() const override { return eventDepth_ > 0; }
    void Detach() override { native_ = nullptr; }

  protected:
    bool event(QEvent* event) override {
        // A deferred delete ends this object inside the call: nothing may be touched after it.
        if (event->type() == QEvent::DeferredDelete) return Base::event(event);
        ++eventDepth_;
        const bool handled = Base::event(event);
        --eventDepth_;
        return handled;
    }
    void paintEvent(QPaintEvent* event) override {
        if (native_ != nullptr)
            native_->Paint().HandlePaint(event);
        else
            Base::paintEvent(event);
    }
    void closeEvent(QCloseEvent* event) override {
        if (native_ != nullptr)
            native_->HandleClose(event);
        else
            Base::closeEvent(event);
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (native_ == nullptr || !native_->SystemMenu().HandleMousePress(event))
            Base::mousePressEvent(event);
    }
    void resizeEvent(QResizeEvent* event) override {
        Base::resizeEvent(event);
        if (native_ != nullptr) native_->Paint().HandleResize();
    }

  private:
    NativeWindow* native_;
    int eventDepth_ = 0;
};

}  // namespace sceneview
