/*
 * Answers queries for the pointer position and for the state of mouse buttons and modifier keys.
 * On X11 the server is asked for the state at this moment; elsewhere Qt supplies it. An event
 * filter on the application also remembers button presses, so a short click between two queries is
 * not lost. Both public functions need a running QGuiApplication and install the filter if it is
 * not there yet.
 */
#include "platform/window/input.h"

#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <array>
#include <cstdlib>

namespace {

// These values index kQtButtons, kXcbButtons, pressed and downAtLastQuery, so the order must agree
// in all of them.
enum Button { kLeft, kRight, kMiddle, kButtonCount };

constexpr std::array<Qt::MouseButton, kButtonCount> kQtButtons = {Qt::LeftButton, Qt::RightButton,
                                                                  Qt::MiddleButton};
// X numbers the middle button 2 and the right one 3, hence the order 1, 3, 2.
constexpr std::array<std::uint16_t, kButtonCount> kXcbButtons = {
    XCB_BUTTON_MASK_1, XCB_BUTTON_MASK_3, XCB_BUTTON_MASK_2};

// What Qt has told us about the pointer: the buttons of its latest mouse event and the presses
// since each button's previous query. The presses also count on X11, where the
// server is only asked for the state at the moment of the query.
class PointerTracker : public QObject {
  public:
    explicit PointerTracker(QObject* parent) : QObject(parent) {}

    // Only watches: the base class gives the result, so the event still reaches its receiver.
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseMove: {
                const auto* mouse = static_cast<const QMouseEvent*>(event);
                buttons = mouse->buttons();
                // Qt reports the second press of a double click as MouseButtonDblClick, not as
                // MouseButtonPress, so both count as presses.
                if (event->type() != QEvent::MouseButtonRelease &&
                    event->type() != QEvent::MouseMove) {
                    for (int b = 0; b < kButtonCount; ++b)
                        if (mouse->button() == kQtButtons[std::size_t(b)])
                            pressed[std::size_t(b)] = true;
                }
                break;
            }
            default:
                break;
        }
        return QObject::eventFilter(watched, event);
    }

    Qt::MouseButtons buttons;
    // Set by a press event and cleared when ButtonState reads it; a release leaves it set.
    std::array<bool, kButtonCount> pressed{};
};

// The application owns the tracker and deletes it. The QPointer then turns null, which lets
// InstallTracker make a new one for a later application.
QPointer<PointerTracker> tracker;
std::array<bool, kButtonCount> downAtLastQuery{};

void InstallTracker() {
    if (tracker || QCoreApplication::instance() == nullptr) return;
    tracker = new PointerTracker(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(tracker);
}

// Installed as each Qt application starts, so presses are seen before the first query.
Q_COREAPP_STARTUP_FUNCTION(InstallTracker)

// The pointer as the X server has it now: root position and button/modifier mask.
struct ServerPointer {
    QPoint position;
    std::uint16_t mask = 0;
};

// Waits for the server's reply. Returns false with `pointer` unchanged when Qt does not run on xcb
// or the server gives no answer; callers then fall back to Qt's own state.
bool QueryServer(ServerPointer* pointer) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return false;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr) return false;
    xcb_connection_t* connection = x11->connection();
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (screen == nullptr) return false;
    xcb_query_pointer_reply_t* reply =
        xcb_query_pointer_reply(connection, xcb_query_pointer(connection, screen->root), nullptr);
    if (reply == nullptr) return false;
    pointer->position = QPoint(reply->root_x, reply->root_y);
    pointer->mask = reply->mask;
    // An xcb reply is allocated with malloc and belongs to the caller.
    std::free(reply);
    // The server counts device pixels; Qt's screen coordinates are scaled by the pixel ratio.
    if (const QScreen* primary = QGuiApplication::primaryScreen()) {
        // With a ratio of 2, the device position (300, 200) becomes (150, 100).
        const qreal ratio = primary->devicePixelRatio();
        if (ratio > 0 && ratio != 1.0)
            pointer->position = QPoint(qRound(pointer->position.x() / ratio),
                                       qRound(pointer->position.y() / ratio));
    }
    return true;
}

bool QtRunning() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

std::int16_t ButtonState(Button button) {
    const auto index = std::size_t(button);
    bool down = false;
    ServerPointer pointer;
    if (QueryServer(&pointer)) {
        down = (pointer.mask & kXcbButtons[index]) != 0;
    } else {
        Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
        if (tracker) buttons |= tracker->buttons;
        down = buttons.testFlag(kQtButtons[index]);
    }
    // A change from up at the last query to down now counts as a press too, which covers one whose
    // Qt event has not been delivered yet.
    bool pressed = down && !downAtLastQuery[index];
    if (tracker) {
        pressed = pressed || tracker->pressed[index];
        // Reading uses up the remembered press, so the next query does not report it again.
        tracker->pressed[index] = false;
    }
    downAtLastQuery[index] = down;
    return std::int16_t((down ? kKeyDownBit : 0u) | (pressed ? kKeyPressedBit : 0u));
}

// Reports only whether the key is down; presses between queries are kept for mouse buttons alone.
std::int16_t ModifierState(Qt::KeyboardModifier qtModifier, std::uint16_t xcbModifier) {
    ServerPointer pointer;
    const bool down = QueryServer(&pointer)
                          ? (pointer.mask & xcbModifier) != 0
                          : QGuiApplication::queryKeyboardModifiers().testFlag(qtModifier);
    return std::int16_t(down ? kKeyDownBit : 0u);
}

}  // namespace

BOOL GetCursorPos(Point* point) {
    if (point == nullptr || !QtRunning()) return FALSE;
    InstallTracker();
    ServerPointer pointer;
    QPoint position;
    if (QueryServer(&pointer)) {
        position = pointer.position;
    } else {
        position = QCursor::pos();
    }
    *point = Point{position.x(), position.y()};
    return TRUE;
}

std::int16_t GetAsyncKeyState(int virtualKey) {
    if (!QtRunning()) return 0;
    InstallTracker();
    switch (virtualKey) {
        case VK_LBUTTON:
            return ButtonState(kLeft);
        case VK_RBUTTON:
            return ButtonState(kRight);
        case VK_MBUTTON:
            return ButtonState(kMiddle);
        case VK_SHIFT:
            return ModifierState(Qt::ShiftModifier, XCB_MOD_MASK_SHIFT);
        case VK_CONTROL:
            return ModifierState(Qt::ControlModifier, XCB_MOD_MASK_CONTROL);
        case VK_MENU:
            // Alt is Mod1 in the usual X modifier mapping.
            return ModifierState(Qt::AltModifier, XCB_MOD_MASK_1);
        default:
            return 0;
    }
}
