// SPDX-License-Identifier: MIT

#include <sceneview/platform/draw/check.h>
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

class PointerTracker;

// The pointer as the X server has it: root position, button/modifier mask and the top-level
// window (child of the root) under it.
struct ServerPointer {
    QPoint position;
    std::uint16_t mask = 0;
    xcb_window_t topLevel = XCB_NONE;
};

// The connection, looked up once per Qt application rather than per query, and the root window
// the pointer is asked about: that of the screen our window is on (on a display of several
// screens, asked about another root the server names no window under the pointer). It starts as
// the first screen's and follows the window asked about.
struct ServerLink {
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = XCB_NONE;
};

// The reply shared by the reads of one message: a poll asks for the cursor and both buttons,
// and one round trip answers all three.
struct SharedReply {
    unsigned scope = 0;  // the scope `reply` was read in
    bool valid = false;
    ServerPointer reply;
};

// The child of the root that holds a window: the window itself without a window manager, its
// frame under a reparenting one; and the root of the screen the window is on. The answer is
// kept; it is asked again when the pointer's top-level window is not the frame, at most once a
// second, so a window reparented since (a window manager that started late) is found without a
// walk of the tree on every poll.
struct FrameCache {
    static constexpr std::chrono::seconds kRecheck{1};

    xcb_window_t window = XCB_NONE;
    xcb_window_t frame = XCB_NONE;
    xcb_window_t root = XCB_NONE;
    std::chrono::steady_clock::time_point askedAt{};
};

// Everything the pointer input keeps from one call to the next, in one object: the read scopes
// of the messages being handled and the server reply they share, the link to the X server, what
// Qt has told us of the buttons, each button's state at its previous query, the frame of the
// window last asked about, and how often the server was asked. There is one, for the whole
// process, reached through Pointer(): scopes are opened by every message dispatched, with or
// without a Qt application, so it cannot belong to one. It is constant-initialised and never
// destroyed, so a static object's message before main or after it still finds it.
class PointerState {
  public:
    // A message's reads begin or end.
    void OpenScope();
    void CloseScope();
    unsigned Scope() const { return scopeGeneration_; }
    bool ScopeOpen() const { return scopeDepth_ > 0; }

    BOOL CursorPos(Point* point);
    std::int16_t KeyState(int virtualKey);
    BOOL Over(const Window* window);
    unsigned ServerQueries() const { return serverQueries_; }

    // Watches Qt's mouse events from now on, once per Qt application.
    void InstallTracker();
    // Qt's mouse events: the buttons of the latest one, and a press of one of ours.
    void SeeButtons(Qt::MouseButtons buttons) { trackedButtons_ = buttons; }
    void SeePress(Qt::MouseButton button);
    // The tracker goes with its Qt application.
    void TrackerGone(const PointerTracker* gone);

  private:
    ServerLink Link();
    bool AskServer(ServerPointer* pointer);
    bool QueryServer(ServerPointer* pointer);
    void AskPlacement(xcb_window_t window);
    bool FrameHolds(xcb_window_t window, xcb_window_t topLevel);
    xcb_window_t RootOf(xcb_window_t window);
    std::int16_t ButtonState(Button button);
    std::int16_t ModifierState(Qt::KeyboardModifier qtModifier, std::uint16_t xcbModifier);

    int scopeDepth_ = 0;
    unsigned scopeGeneration_ = 0;  // changes whenever a scope begins or ends
    SharedReply shared_;
    ServerLink link_;
    const QCoreApplication* linkedTo_ = nullptr;
    // The buttons of Qt's latest mouse event and the presses since each button's previous
    // query, while a tracker watches; the presses also count on X11, where the server is only
    // asked for the state at the moment of the query.
    const PointerTracker* tracker_ = nullptr;
    Qt::MouseButtons trackedButtons_;
    std::array<bool, kButtonCount> pressedSinceQuery_{};
    std::array<bool, kButtonCount> downAtLastQuery_{};
    FrameCache frames_;
    unsigned serverQueries_ = 0;
};

constinit PointerState pointerState;

PointerState& Pointer() {
    return pointerState;
}

// Hands Qt's mouse events to the pointer state; a child of the Qt application, it goes with it.
class PointerTracker : public QObject {
  public:
    explicit PointerTracker(QObject* parent) : QObject(parent) {}
    ~PointerTracker() override { Pointer().TrackerGone(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseMove: {
                const auto* mouse = static_cast<const QMouseEvent*>(event);
                Pointer().SeeButtons(mouse->buttons());
                if (event->type() != QEvent::MouseButtonRelease &&
                    event->type() != QEvent::MouseMove)
                    Pointer().SeePress(mouse->button());
                break;
            }
            default:
                break;
        }
        return QObject::eventFilter(watched, event);
    }
};

void PointerState::OpenScope() {
    ++scopeDepth_;
    ++scopeGeneration_;
}

void PointerState::CloseScope() {
    SCENEVIEW_CHECK(scopeDepth_ > 0);
    --scopeDepth_;
    // The message that encloses this one reads afresh: the pointer may have moved meanwhile.
    ++scopeGeneration_;
}

void PointerState::InstallTracker() {
    if (tracker_ != nullptr || QCoreApplication::instance() == nullptr) return;
    auto* watching = new PointerTracker(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(watching);
    tracker_ = watching;
}

void PointerState::SeePress(Qt::MouseButton button) {
    for (int b = 0; b < kButtonCount; ++b)
        if (button == kQtButtons[std::size_t(b)]) pressedSinceQuery_[std::size_t(b)] = true;
}

void PointerState::TrackerGone(const PointerTracker* gone) {
    if (tracker_ != gone) return;
    tracker_ = nullptr;
    trackedButtons_ = {};
    pressedSinceQuery_ = {};
}

// Installed as each Qt application starts, so presses are seen before the first query.
void InstallTrackerAtStart() {
    Pointer().InstallTracker();
}
Q_COREAPP_STARTUP_FUNCTION(InstallTrackerAtStart)

ServerLink PointerState::Link() {
    if (linkedTo_ == QCoreApplication::instance() && link_.connection != nullptr) return link_;
    link_ = ServerLink{};
    linkedTo_ = nullptr;
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return link_;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr) return link_;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x11->connection())).data;
    if (screen == nullptr) return link_;
    link_ = ServerLink{x11->connection(), screen->root};
    linkedTo_ = QCoreApplication::instance();
    return link_;
}

bool PointerState::AskServer(ServerPointer* pointer) {
    const ServerLink server = Link();
    if (server.connection == nullptr) return false;
    ++serverQueries_;
    xcb_query_pointer_reply_t* reply = xcb_query_pointer_reply(
        server.connection, xcb_query_pointer(server.connection, server.root), nullptr);
    if (reply == nullptr) return false;
    pointer->position = QPoint(reply->root_x, reply->root_y);
    pointer->mask = reply->mask;
    pointer->topLevel = reply->child;
    std::free(reply);
    // The server counts device pixels, as the platform does.
    return true;
}

bool PointerState::QueryServer(ServerPointer* pointer) {
    const bool inMessage = ScopeOpen();
    if (inMessage && shared_.valid && shared_.scope == Scope()) {
        *pointer = shared_.reply;
        return true;
    }
    if (!AskServer(pointer)) return false;
    if (inMessage) {
        shared_.reply = *pointer;
        shared_.scope = Scope();
        shared_.valid = true;
    }
    return true;
}

void PointerState::AskPlacement(xcb_window_t window) {
    const ServerLink server = Link();
    frames_ = FrameCache{window, window, XCB_NONE, std::chrono::steady_clock::now()};
    if (server.connection == nullptr) return;
    for (;;) {
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(
            server.connection, xcb_query_tree(server.connection, frames_.frame), nullptr);
        if (tree == nullptr) return;
        const xcb_window_t parent = tree->parent;
        frames_.root = tree->root;
        std::free(tree);
        if (parent == frames_.root || parent == XCB_NONE) return;
        frames_.frame = parent;
    }
}

bool PointerState::FrameHolds(xcb_window_t window, xcb_window_t topLevel) {
    if (window == topLevel) return true;
    if (window != frames_.window ||
        (topLevel != frames_.frame &&
         std::chrono::steady_clock::now() - frames_.askedAt >= FrameCache::kRecheck))
        AskPlacement(window);
    return topLevel == frames_.frame;
}

xcb_window_t PointerState::RootOf(xcb_window_t window) {
    if (window != frames_.window) AskPlacement(window);
    return frames_.root;
}

bool QtRunning() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

std::int16_t PointerState::ButtonState(Button button) {
    const auto index = std::size_t(button);
    bool down = false;
    ServerPointer pointer;
    if (QueryServer(&pointer)) {
        down = (pointer.mask & kXcbButtons[index]) != 0;
    } else {
        Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
        if (tracker_ != nullptr) buttons |= trackedButtons_;
        down = buttons.testFlag(kQtButtons[index]);
    }
    bool pressed = down && !downAtLastQuery_[index];
    if (tracker_ != nullptr) {
        pressed = pressed || pressedSinceQuery_[index];
        pressedSinceQuery_[index] = false;
    }
    downAtLastQuery_[index] = down;
    return std::int16_t((down ? kKeyDownBit : 0u) | (pressed ? kKeyPressedBit : 0u));
}

std::int16_t PointerState::ModifierState(Qt::KeyboardModifier qtModifier,
                                         std::uint16_t xcbModifier) {
    ServerPointer pointer;
    const bool down = QueryServer(&pointer)
                          ? (pointer.mask & xcbModifier) != 0
                          : QGuiApplication::queryKeyboardModifiers().testFlag(qtModifier);
    return std::int16_t(down ? kKeyDownBit : 0u);
}

BOOL PointerState::Over(const Window* window) {
    const NativeWindow* native = NativeWindow::Of(window);
    if (native == nullptr || native->Widget() == nullptr || !QtRunning()) return FALSE;
    ServerPointer pointer;
    if (!QueryServer(&pointer)) return TRUE;  // no server to ask: Qt's own windows only
    const QWidget* top = native->Widget()->window();
    if (!top->testAttribute(Qt::WA_WState_Created)) return FALSE;
    const auto own = xcb_window_t(top->winId());
    const xcb_window_t root = RootOf(own);
    if (root != XCB_NONE && root != link_.root) {
        // Asked about another screen's root, the server names no window under the pointer: from
        // now on the pointer is asked about ours, starting with this poll.
        link_.root = root;
        shared_.valid = false;
        if (!QueryServer(&pointer)) return TRUE;
    }
    if (pointer.topLevel == XCB_NONE) return FALSE;
    return FrameHolds(own, pointer.topLevel) ? TRUE : FALSE;
}

BOOL PointerState::CursorPos(Point* point) {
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

std::int16_t PointerState::KeyState(int virtualKey) {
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

}  // namespace

PointerReadScope::PointerReadScope() {
    Pointer().OpenScope();
}

PointerReadScope::~PointerReadScope() {
    Pointer().CloseScope();
}

unsigned PointerReadScope::Current() {
    return Pointer().Scope();
}

bool PointerReadScope::Open() {
    return Pointer().ScopeOpen();
}

unsigned PointerServerQueries() {
    return Pointer().ServerQueries();
}

BOOL IsPointerOver(const Window* window) {
    return Pointer().Over(window);
}

BOOL GetCursorPos(Point* point) {
    return Pointer().CursorPos(point);
}

std::int16_t GetAsyncKeyState(int virtualKey) {
    return Pointer().KeyState(virtualKey);
}

std::int16_t GetKeyState(int virtualKey) {
    // Qt keeps the modifiers as of the input event being delivered, which is what a key
    // message's handler asks about; the server's present state may already be past it.
    Qt::KeyboardModifier modifier = Qt::NoModifier;
    switch (virtualKey) {
        case VK_SHIFT:
            modifier = Qt::ShiftModifier;
            break;
        case VK_CONTROL:
            modifier = Qt::ControlModifier;
            break;
        case VK_MENU:
            modifier = Qt::AltModifier;
            break;
        default:
            return 0;
    }
    if (!QtRunning()) return 0;
    return std::int16_t(QGuiApplication::keyboardModifiers().testFlag(modifier) ? kKeyDownBit : 0u);
}

}  // namespace sceneview
