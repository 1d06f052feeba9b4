// SPDX-License-Identifier: MIT

#include <sceneview/platform/draw/check.h>
#include <sceneview/platform/window/device_pixels.h>
#include <sceneview/platform/window/input.h>
#include <sceneview/platform/window/native/native_window.h>
#include <sceneview/platform/window/pointer_read_scope.h>
#include <sceneview/platform/window/window.h>
#include <sceneview/platform/window/x_pointer_events.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>
#include <array>
#include <cstdlib>

namespace sceneview {

namespace {

enum Button { kLeft, kRight, kMiddle, kButtonCount };

constexpr std::uint8_t kEventTypeMask = 0x7F;  // without the bit of events another client sent

constexpr std::array<Qt::MouseButton, kButtonCount> kQtButtons = {Qt::LeftButton, Qt::RightButton,
                                                                  Qt::MiddleButton};
constexpr std::array<std::uint16_t, kButtonCount> kXcbButtons = {
    XCB_BUTTON_MASK_1, XCB_BUTTON_MASK_3, XCB_BUTTON_MASK_2};

class PointerTracker;

// The pointer as a poll reads it on X11: root position and button mask.
struct ServerPointer {
    QPoint position;
    std::uint16_t mask = 0;
};

// The connection and the root the pointer is asked about, looked up once per Qt application.
// The reply names the root the pointer is on and its place there, whichever root was asked.
struct ServerLink {
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = XCB_NONE;
};

// The answer shared by the reads of one message: a poll reads the cursor, both buttons and the
// window under the pointer, and all of them come from one state.
struct SharedReply {
    unsigned scope = 0;  // the scope `reply` was read in
    bool valid = false;
    ServerPointer reply;
};

// Where the events cannot tell (the pointer outside our windows with no grab of ours), the
// server is asked without waiting: a poll sends the question and a later poll takes the answer
// if it has come, so no frame waits on the server.
struct PendingQuestion {
    bool outstanding = false;
    unsigned request = 0;  // its sequence number
};
struct ServerAnswer {
    bool valid = false;
    unsigned request = 0;
    ServerPointer pointer;
};

// Everything the pointer input keeps from one call to the next, in one object: the read scopes
// of the messages being handled and the state they share, the link to the X server, the pointer
// as the server's events tell it and the latest answer to a question, what Qt has told us of
// the buttons, each button's state at its previous query, and how often a poll waited on the
// server. There is one, for the whole process, reached through Pointer(): scopes are opened by
// every message dispatched, with or without a Qt application, so it cannot belong to one. It is
// constant-initialised and never destroyed, so a static object's message before main or after
// it still finds it.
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

    // Watches Qt's mouse events and the X server's events from now on, once per Qt application.
    void InstallTracker();
    // Qt's mouse events: the buttons of the latest one, and a press of one of ours.
    void SeeButtons(Qt::MouseButtons buttons) { trackedButtons_ = buttons; }
    void SeePress(Qt::MouseButton button);
    // An event of the X server, before Qt acts on it.
    void SeeServerEvent(const xcb_generic_event_t* event);
    // The tracker goes with its Qt application.
    void TrackerGone(const PointerTracker* gone);

  private:
    ServerLink Link();
    void LearnInputOpcode(const ServerLink& server);
    void Ask(const ServerLink& server);
    void TakeAnswer(const ServerLink& server, bool wait);
    bool ReadServer(ServerPointer* pointer);
    bool QueryServer(ServerPointer* pointer);
    std::int16_t ButtonState(Button button);

    int scopeDepth_ = 0;
    unsigned scopeGeneration_ = 0;  // changes whenever a scope begins or ends
    SharedReply shared_;
    ServerLink link_;
    const QCoreApplication* linkedTo_ = nullptr;
    XPointerEvents events_;
    bool inputOpcodeKnown_ = false;
    PendingQuestion pending_;
    ServerAnswer answer_;
    // The buttons of Qt's latest mouse event and the presses since each button's previous
    // query, while a tracker watches; on X11 the presses the server's events report count too.
    const PointerTracker* tracker_ = nullptr;
    Qt::MouseButtons trackedButtons_;
    std::array<bool, kButtonCount> pressedSinceQuery_{};
    std::array<bool, kButtonCount> downAtLastQuery_{};
    unsigned serverQueries_ = 0;
};

constinit PointerState pointerState;

PointerState& Pointer() {
    return pointerState;
}

// Hands Qt's mouse events and the X server's events to the pointer state; a child of the Qt
// application, it goes with it (and its native filter with it).
class PointerTracker : public QObject, public QAbstractNativeEventFilter {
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

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type == "xcb_generic_event_t")
            Pointer().SeeServerEvent(static_cast<const xcb_generic_event_t*>(message));
        return false;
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
    QCoreApplication::instance()->installNativeEventFilter(watching);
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
    // A later application may come at the same address, on another platform.
    linkedTo_ = nullptr;
    link_ = ServerLink{};
}

// Installed as each Qt application starts, so presses are seen before the first query.
void InstallTrackerAtStart() {
    Pointer().InstallTracker();
}
Q_COREAPP_STARTUP_FUNCTION(InstallTrackerAtStart)

ServerLink PointerState::Link() {
    // Looked up once per application, with or without an X server: a poll asks four times.
    if (linkedTo_ != nullptr && linkedTo_ == QCoreApplication::instance()) return link_;
    link_ = ServerLink{};
    linkedTo_ = nullptr;
    // A new connection: nothing of the previous one holds.
    events_.Reset();
    inputOpcodeKnown_ = false;
    pending_ = PendingQuestion{};
    answer_ = ServerAnswer{};
    if (qGuiApp == nullptr) return link_;
    linkedTo_ = QCoreApplication::instance();
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return link_;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr) return link_;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x11->connection())).data;
    if (screen == nullptr) return link_;
    link_ = ServerLink{x11->connection(), screen->root};
    // Asked now, as the first event comes, the answer is there when the first poll looks.
    Ask(link_);
    return link_;
}

void PointerState::LearnInputOpcode(const ServerLink& server) {
    // Asked once per connection, as the first of the extension's events comes.
    inputOpcodeKnown_ = true;
    static constexpr char kName[] = "XInputExtension";
    ++serverQueries_;
    xcb_query_extension_reply_t* reply = xcb_query_extension_reply(
        server.connection, xcb_query_extension(server.connection, sizeof kName - 1, kName),
        nullptr);
    if (reply == nullptr) return;
    if (reply->present != 0) events_.SetInputOpcode(reply->major_opcode);
    std::free(reply);
}

void PointerState::SeeServerEvent(const xcb_generic_event_t* event) {
    const ServerLink server = Link();
    if (server.connection == nullptr) return;
    if (!inputOpcodeKnown_ && (event->response_type & kEventTypeMask) == XCB_GE_GENERIC)
        LearnInputOpcode(server);
    events_.See(event);
    const std::uint16_t presses = events_.TakePresses();
    for (std::size_t b = 0; b < kButtonCount; ++b)
        if ((presses & kXcbButtons[b]) != 0) pressedSinceQuery_[b] = true;
}

void PointerState::Ask(const ServerLink& server) {
    pending_.request = xcb_query_pointer(server.connection, server.root).sequence;
    pending_.outstanding = true;
    xcb_flush(server.connection);
}

void PointerState::TakeAnswer(const ServerLink& server, bool wait) {
    if (!pending_.outstanding) return;
    xcb_query_pointer_reply_t* reply = nullptr;
    if (wait) {
        ++serverQueries_;
        reply = xcb_query_pointer_reply(server.connection,
                                        xcb_query_pointer_cookie_t{pending_.request}, nullptr);
    } else {
        void* polled = nullptr;
        xcb_generic_error_t* error = nullptr;
        if (xcb_poll_for_reply(server.connection, pending_.request, &polled, &error) == 0) return;
        std::free(error);
        reply = static_cast<xcb_query_pointer_reply_t*>(polled);
    }
    pending_.outstanding = false;
    if (reply == nullptr) return;
    answer_ = ServerAnswer{true, pending_.request,
                           ServerPointer{QPoint(reply->root_x, reply->root_y), reply->mask}};
    std::free(reply);
}

bool PointerState::ReadServer(ServerPointer* pointer) {
    const ServerLink server = Link();
    if (server.connection == nullptr) return false;
    TakeAnswer(server, false);
    if (!events_.Known() && !answer_.valid) {
        // Nothing has told where the pointer is yet, as when the program has just started and
        // the pointer is elsewhere: this once, the poll waits for the server.
        if (!pending_.outstanding) Ask(server);
        TakeAnswer(server, true);
        if (!answer_.valid) return false;
    }
    // The later of the two: an answer the server gave after the latest event, or the events.
    if (answer_.valid && (!events_.Known() || ReplyIsNewer(answer_.request, events_.Sequence()))) {
        *pointer = answer_.pointer;
    } else {
        const XPointerEvents::Pointer& last = events_.Last();
        *pointer = ServerPointer{QPoint(last.x, last.y), last.buttons};
    }
    // For the next poll, what the events will not tell.
    if (!events_.Tells() && !pending_.outstanding) Ask(server);
    return true;
}

bool PointerState::QueryServer(ServerPointer* pointer) {
    const bool inMessage = ScopeOpen();
    if (inMessage && shared_.valid && shared_.scope == Scope()) {
        *pointer = shared_.reply;
        return true;
    }
    if (!ReadServer(pointer)) return false;
    if (inMessage) {
        shared_.reply = *pointer;
        shared_.scope = Scope();
        shared_.valid = true;
    }
    return true;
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

BOOL PointerState::Over(const Window* window) {
    const NativeWindow* native = NativeWindow::Of(window);
    if (native == nullptr || native->Widget() == nullptr || !QtRunning()) return FALSE;
    if (Link().connection == nullptr) return TRUE;  // no server: Qt's own windows only
    const QWidget* top = native->Widget()->window();
    if (!top->testAttribute(Qt::WA_WState_Created)) return FALSE;
    // The crossing events of our windows: the pointer is over the top-level where it is in it or
    // in a native child of it (the drawing area's own X window), in no other window above it;
    // over its frame or another window it is not. The window the events name may be the child:
    // its core crossing event can come before the top-level's XInput 2 one.
    const QWidget* in = QWidget::find(WId(events_.Inside()));
    return in != nullptr && in->window() == top ? TRUE : FALSE;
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
        case VK_CONTROL:
        case VK_MENU:
            return GetKeyState(virtualKey);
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
