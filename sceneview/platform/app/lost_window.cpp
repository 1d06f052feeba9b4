// SPDX-License-Identifier: MIT

#include <sceneview/platform/app/lost_window.h>
#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>
#include <QWindow>

namespace sceneview {

namespace {

// The X server's code for an event is its response type without the bit of a sent event.
constexpr std::uint8_t kEventCodeMask = 0x7F;

// Whether a window Qt holds now is the X window `id`: one Qt destroyed itself is no longer held
// by the time the notice of it arrives.
bool HeldByQt(xcb_window_t id) {
    for (QWindow* window : QGuiApplication::allWindows())
        if (window->handle() != nullptr && xcb_window_t(window->winId()) == id) return true;
    return false;
}

}  // namespace

struct LostWindowWatch::Impl final : QAbstractNativeEventFilter {
    explicit Impl(void (*lostCall)()) : lost(lostCall) {}

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (told || eventType != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & kEventCodeMask) != XCB_DESTROY_NOTIFY) return false;
        const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
        // Told to the window itself, not to its parent about a child.
        if (destroyed->window != destroyed->event || !HeldByQt(destroyed->window)) return false;
        told = true;
        // Not from inside Qt's own event handling.
        QMetaObject::invokeMethod(QCoreApplication::instance(), lost, Qt::QueuedConnection);
        return false;
    }

    void (*lost)();
    bool told = false;
};

LostWindowWatch::LostWindowWatch(void (*lost)()) : impl_(std::make_unique<Impl>(lost)) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
    QCoreApplication::instance()->installNativeEventFilter(impl_.get());
}

LostWindowWatch::~LostWindowWatch() {
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeNativeEventFilter(impl_.get());
}

}  // namespace sceneview
