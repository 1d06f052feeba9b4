// SPDX-License-Identifier: MIT

#include <sceneview/platform/window/device_pixels.h>
#include <sceneview/platform/window/screen_origin.h>
#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>
#include <cstdlib>

namespace sceneview {

namespace {

constexpr std::uint8_t kEventTypeMask = 0x7F;  // without the bit of events another client sent

// The origin of the window last asked about, as the server placed it. A move (a configure event,
// sent by the server or by a window manager for a move of its frame) or a new parent (a window
// manager's frame) makes it unknown again; the events pass through here before Qt sees them.
class KnownOrigin : public QAbstractNativeEventFilter {
  public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t" || window == XCB_NONE) return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        switch (event->response_type & kEventTypeMask) {
            case XCB_CONFIGURE_NOTIFY:
                if (reinterpret_cast<const xcb_configure_notify_event_t*>(event)->window == window)
                    known = false;
                break;
            case XCB_REPARENT_NOTIFY:
                if (reinterpret_cast<const xcb_reparent_notify_event_t*>(event)->window == window)
                    known = false;
                break;
            default:
                break;
        }
        return false;
    }

    // Watches the events of the running Qt application, once per application.
    void Watch() {
        if (watching == QCoreApplication::instance()) return;
        QCoreApplication::instance()->installNativeEventFilter(this);
        watching = QCoreApplication::instance();
        window = XCB_NONE;
    }

    const QCoreApplication* watching = nullptr;
    xcb_window_t window = XCB_NONE;
    xcb_window_t root = XCB_NONE;
    bool known = false;
    QPoint origin;
};

// Never destroyed: it may be asked for until the last window goes, and it leaves with the
// process. Each Qt application's dispatcher drops its filters as it ends.
KnownOrigin& Known() {
    static KnownOrigin* const known = new KnownOrigin;
    return *known;
}

xcb_connection_t* ServerConnection() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

// Asks the server where `window` is on the screen it is on; false when it cannot say.
bool AskServer(xcb_connection_t* connection, KnownOrigin& known, xcb_window_t window) {
    if (known.window != window) {
        // A window stays on the screen it was made on: its root is asked once.
        xcb_get_geometry_reply_t* geometry =
            xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
        if (geometry == nullptr) return false;
        known.root = geometry->root;
        std::free(geometry);
        known.window = window;
        known.known = false;
    }
    xcb_translate_coordinates_reply_t* place = xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, window, known.root, 0, 0), nullptr);
    if (place == nullptr) return false;
    known.origin = QPoint(place->dst_x, place->dst_y);
    std::free(place);
    known.known = true;
    return true;
}

}  // namespace

QPoint ScreenOriginOf(const QWidget* window) {
    const DevicePixels pixels = DevicePixels::Of(window);
    const QPoint scaled = pixels.ToDevice(window->mapToGlobal(QPoint(0, 0)));
    if (pixels.Ratio() == 1.0 || !window->testAttribute(Qt::WA_WState_Created)) return scaled;
    xcb_connection_t* connection = ServerConnection();
    if (connection == nullptr) return scaled;
    KnownOrigin& known = Known();
    known.Watch();
    const auto id = xcb_window_t(window->winId());
    if (known.window == id && known.known) return known.origin;
    return AskServer(connection, known, id) ? known.origin : scaled;
}

}  // namespace sceneview
