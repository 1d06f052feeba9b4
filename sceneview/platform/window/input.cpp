// SPDX-License-Identifier: MIT

#include <sceneview/platform/window/device_pixels.h>
#include <sceneview/platform/window/input.h>
#include <sceneview/platform/window/native/native_window.h>
#include <sceneview/platform/window/pointer_read_scope.h>
#include <sceneview/platform/window/window.h>
#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <array>
#include <chrono>
#include <cstdlib>

namespace sceneview {

namespace {

enum Button { kLeft, kRight, kMiddle, kButtonCount };

constexpr std::array<Qt::MouseButton, kButtonCount> kQtButtons = {Qt::LeftButton, Qt::RightButton,
                                                                  Qt::MiddleButton};
constexpr std::array<std::uint16_t, kButtonCount> kXcbButtons = {
    XCB_BUTTON_MASK_1, XCB_BUTTON_MASK_3, XCB_BUTTON_MASK_2};

// What Qt has told us about the pointer: the buttons of its latest mouse event and the presses
// since each button's previous query. The presses also count on X11, where the
// server is only asked for the state at the moment of the query.
class PointerTracker : public QObject {
  public:
    explicit PointerTracker(QObject* parent) : QObject(parent) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseMove: {
                const auto* mouse = static_cast<const QMouseEvent*>(event);
                buttons = mouse->buttons();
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
    std::array<bool, kButtonCount> pressed{};
};

QPointer<PointerTracker> tracker;
std::array<bool, kButtonCount> downAtLastQuery{};

void InstallTracker() {
    if (tracker || QCoreApplication::instance() == nullptr) return;
    tracker = new PointerTracker(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(tracker);
}

// Installed as each Qt application starts, so presses are seen before the first query.
Q_COREAPP_STARTUP_FUNCTION(InstallTracker)

// The pointer as the X server has it: root position, button/modifier mask and the top-level
// window (child of the root) under it.
struct ServerPointer {
    QPoint position;
    std::uint16_t mask = 0;
    xcb_window_t topLevel = XCB_NONE;
};

// The connection and root window, looked up once per Qt application rather than per query.
struct ServerLink {
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = XCB_NONE;
};

ServerLink Link() {
    static ServerLink link;
    static const QCoreApplication* linkedTo = nullptr;
    if (linkedTo == QCoreApplication::instance() && link.connection != nullptr) return link;
    link = ServerLink{};
    linkedTo = nullptr;
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return link;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr) return link;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x11->connection())).data;
    if (screen == nullptr) return link;
    link = ServerLink{x11->connection(), screen->root};
    linkedTo = QCoreApplication::instance();
    return link;
}

// The reply shared by the reads of one message: a poll asks for the cursor and both buttons,
// and one round trip answers all three.
struct SharedReply {
    int scopeDepth = 0;
    unsigned scope = 0;       // changes with every message handled
    unsigned replyScope = 0;  // the scope `reply` was read in
    bool valid = false;
    ServerPointer reply;
};
SharedReply shared;

unsigned serverQueries = 0;

bool AskServer(ServerPointer* pointer) {
    const ServerLink link = Link();
    if (link.connection == nullptr) return false;
    ++serverQueries;
    xcb_query_pointer_reply_t* reply = xcb_query_pointer_reply(
        link.connection, xcb_query_pointer(link.connection, link.root), nullptr);
    if (reply == nullptr) return false;
    pointer->position = QPoint(reply->root_x, reply->root_y);
    pointer->mask = reply->mask;
    pointer->topLevel = reply->child;
    std::free(reply);
    // The server counts device pixels, as the platform does.
    return true;
}

bool QueryServer(ServerPointer* pointer) {
    const bool inMessage = PointerReadScope::Open();
    if (inMessage && shared.valid && shared.scope == PointerReadScope::Current()) {
        *pointer = shared.reply;
        return true;
    }
    if (!AskServer(pointer)) return false;
    if (inMessage) {
        shared.reply = *pointer;
        shared.scope = PointerReadScope::Current();
        shared.valid = true;
    }
    return true;
}

// The child of the root that holds `window`: the window itself without a window manager, its
// frame under a reparenting one. The answer is kept; it is asked again when the pointer's
// top-level window is not it, at most once a second, so a window reparented since (a window
// manager that started late) is found without a walk of the tree on every poll.
class FrameCache {
  public:
    bool Holds(xcb_window_t window, xcb_window_t topLevel) {
        if (window == topLevel) return true;
        const auto now = std::chrono::steady_clock::now();
        if (window != window_ || (topLevel != frame_ && now - askedAt_ >= kRecheck)) {
            frame_ = AskFrame(window);
            window_ = window;
            askedAt_ = now;
        }
        return topLevel == frame_;
    }

  private:
    static constexpr std::chrono::seconds kRecheck{1};

    static xcb_window_t AskFrame(xcb_window_t window) {
        const ServerLink link = Link();
        xcb_window_t current = window;
        for (;;) {
            xcb_query_tree_reply_t* tree = xcb_query_tree_reply(
                link.connection, xcb_query_tree(link.connection, current), nullptr);
            if (tree == nullptr) return current;
            const xcb_window_t parent = tree->parent;
            std::free(tree);
            if (parent == link.root || parent == XCB_NONE) return current;
            current = parent;
        }
    }

    xcb_window_t window_ = XCB_NONE;
    xcb_window_t frame_ = XCB_NONE;
    std::chrono::steady_clock::time_point askedAt_{};
};
FrameCache frames;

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
    bool pressed = down && !downAtLastQuery[index];
    if (tracker) {
        pressed = pressed || tracker->pressed[index];
        tracker->pressed[index] = false;
    }
    downAtLastQuery[index] = down;
    return std::int16_t((down ? kKeyDownBit : 0u) | (pressed ? kKeyPressedBit : 0u));
}

std::int16_t ModifierState(Qt::KeyboardModifier qtModifier, std::uint16_t xcbModifier) {
    ServerPointer pointer;
    const bool down = QueryServer(&pointer)
                          ? (pointer.mask & xcbModifier) != 0
                          : QGuiApplication::queryKeyboardModifiers().testFlag(qtModifier);
    return std::int16_t(down ? kKeyDownBit : 0u);
}

}  // namespace

unsigned PointerServerQueries() {
    return serverQueries;
}

BOOL IsPointerOver(const Window* window) {
    const NativeWindow* native = NativeWindow::Of(window);
    if (native == nullptr || native->Widget() == nullptr || !QtRunning()) return FALSE;
    ServerPointer pointer;
    if (!QueryServer(&pointer)) return TRUE;  // no server to ask: Qt's own windows only
    const QWidget* top = native->Widget()->window();
    if (!top->testAttribute(Qt::WA_WState_Created)) return FALSE;
    const auto own = xcb_window_t(top->winId());
    if (pointer.topLevel == XCB_NONE) return FALSE;
    return frames.Holds(own, pointer.topLevel) ? TRUE : FALSE;
}

BOOL GetCursorPos(Point* point) {
    if (point == nullptr || !QtRunning()) return FALSE;
    InstallTracker();
    ServerPointer pointer;
    QPoint position;
    if (QueryServer(&pointer)) {
        position = pointer.position;
    } else {
        // Qt's position is logical; the screen under it knows how dense it is.
        position = QCursor::pos();
        const QScreen* screen = QGuiApplication::screenAt(position);
        if (screen == nullptr) screen = QGuiApplication::primaryScreen();
        if (screen != nullptr)
            position = DevicePixels(screen->devicePixelRatio()).ToDevice(position);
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
            return ModifierState(Qt::AltModifier, XCB_MOD_MASK_1);
        default:
            return 0;
    }
}

}  // namespace sceneview
