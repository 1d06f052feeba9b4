// SPDX-License-Identifier: MIT

#include <sceneview/platform/draw/drawing_context.h>
#include <sceneview/platform/draw/pixel.h>
#include <sceneview/platform/resource/icon.h>
#include <sceneview/platform/window/device_pixels.h>
#include <sceneview/platform/window/native/default_processing.h>
#include <sceneview/platform/window/native/native_window.h>
#include <sceneview/platform/window/pointer_read_scope.h>
#include <sceneview/platform/window/screen_origin.h>
#include <sceneview/platform/window/window.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cstdint>

namespace sceneview {

namespace {

// Where a widget's client area starts on the screen, in device pixels: its top-level window's
// place there and its own place in that window's pixels.
QPoint DeviceOrigin(const QWidget* widget) {
    const Rect inWindow = DevicePixels::Of(widget).ClientInWindow(widget);
    // Adding the two places gives the screen position: a top-level window at (100, 50) with a
    // child's client area at (20, 30) inside it puts the child's origin at (120, 80).
    return ScreenOriginOf(widget->window()) + QPoint(inWindow.left, inWindow.top);
}

}  // namespace

Window::Window() = default;

// A Window may own its native window or only be a handle on one that belongs to another owner. The
// owner takes the native window down with it; a mere handle detaches itself and leaves the native
// window running.
Window::~Window() {
    if (native_ == nullptr) return;
    if (native_->Owner() == this)
        NativeWindow::Destroy(native_);
    else
        native_->DetachHandle(this);
}

int Window::GetDlgCtrlID() const {
    return native_ != nullptr ? native_->Id() : 0;
}

// Null covers both a window that was never created and an identifier with no child, so callers
// must check the result before using it.
Window* Window::GetDlgItem(int id) const {
    if (native_ == nullptr) return nullptr;
    const NativeWindow* child = native_->FindChild(id);
    return child != nullptr ? child->TargetWindow() : nullptr;
}

Window* Window::GetParent() const {
    if (native_ == nullptr || native_->Parent() == nullptr) return nullptr;
    return native_->Parent()->TargetWindow();
}

// Asks only for a native window, whereas the geometry and visibility methods also need a widget
// behind it.
BOOL Window::IsWindow() const {
    return native_ != nullptr ? TRUE : FALSE;
}

// The rectangle is cleared before the window is checked, so a caller without a widget gets an
// empty rectangle and not its old values. The left and top stay 0, since client coordinates start
// at the client area's own corner.
void Window::GetClientRect(Rect* rect) const {
    if (rect == nullptr) return;
    *rect = Rect{};
    if (native_ == nullptr || native_->Widget() == nullptr) return;
    const Rect inWindow = DevicePixels::Of(native_->Widget()).ClientInWindow(native_->Widget());
    *rect = Rect{0, 0, inWindow.Width(), inWindow.Height()};
}

void Window::GetWindowRect(Rect* rect) const {
    if (rect == nullptr) return;
    *rect = Rect{};
    if (native_ == nullptr || native_->Widget() == nullptr) return;
    const QWidget* widget = native_->Widget();
    const DevicePixels pixels = DevicePixels::Of(widget);
    const QPoint origin = DeviceOrigin(widget);
    // The far edges below are summed in 64 bits and then clamped, because an origin near the int
    // limit plus a width could overflow.
    const Rect inWindow = pixels.ClientInWindow(widget);
    *rect = Rect{origin.x(), origin.y(), ClampToInt(std::int64_t(origin.x()) + inWindow.Width()),
                 ClampToInt(std::int64_t(origin.y()) + inWindow.Height())};
    // Only a top-level window has a frame to add; a child's rectangle is its client area.
    if (widget->isWindow()) {
        // The window manager's frame around the client area, as wide as Qt has it.
        const QRect frame = widget->frameGeometry();
        const QRect client = widget->geometry();
        // The frame is measured in logical pixels and converted one side at a time: a client left
        // of 108 and a frame left of 100 move the edge out by 8 logical pixels. QRect's right and
        // bottom are inclusive, but that cancels out in the differences.
        rect->left -= pixels.ToDevice(client.left() - frame.left());
        rect->top -= pixels.ToDevice(client.top() - frame.top());
        rect->right += pixels.ToDevice(frame.right() - client.right());
        rect->bottom += pixels.ToDevice(frame.bottom() - client.bottom());
    }
}

BOOL Window::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
    if (native_ == nullptr || native_->Widget() == nullptr) return FALSE;
    QWidget* widget = native_->Widget();
    // A negative size counts as zero: x = 10 with width = -5 gives a right edge of 10, an empty
    // rectangle and not an inverted one.
    const Rect device{x, y, ClampToInt(std::int64_t(x) + std::max(width, 0)),
                      ClampToInt(std::int64_t(y) + std::max(height, 0))};
    widget->setGeometry(DevicePixels::Of(widget).ToLogical(device));
    if (repaint) widget->update();
    return TRUE;
}

// Without a widget the point is left as it was, so an unchanged point does not prove that it was
// converted.
void Window::ScreenToClient(Point* point) const {
    if (point == nullptr || native_ == nullptr || native_->Widget() == nullptr) return;
    // In device pixels throughout: a round trip through logical ones would lose the odd pixels.
    const QPoint origin = DeviceOrigin(native_->Widget());
    *point = Point{ClampToInt(std::int64_t(point->x) - origin.x()),
                   ClampToInt(std::int64_t(point->y) - origin.y())};
}

// Adds the same device origin that ScreenToClient subtracts, so converting there and back gives
// the same point unless a value was clamped.
void Window::ClientToScreen(Point* point) const {
    if (point == nullptr || native_ == nullptr || native_->Widget() == nullptr) return;
    const QPoint origin = DeviceOrigin(native_->Widget());
    *point = Point{ClampToInt(std::int64_t(point->x) + origin.x()),
                   ClampToInt(std::int64_t(point->y) + origin.y())};
}

// The result is the earlier state, TRUE if the window was disabled, and not a sign of success. Qt
// keeps a child disabled while its parent is, even when it is enabled here.
BOOL Window::EnableWindow(BOOL enable) {
    if (native_ == nullptr || native_->Widget() == nullptr) return FALSE;
    QWidget* widget = native_->Widget();
    const BOOL wasDisabled = widget->testAttribute(Qt::WA_Disabled) ? TRUE : FALSE;
    widget->setEnabled(enable != FALSE);
    return wasDisabled;
}

BOOL Window::IsWindowEnabled() const {
    if (native_ == nullptr || native_->Widget() == nullptr) return FALSE;
    return native_->Widget()->testAttribute(Qt::WA_Disabled) ? FALSE : TRUE;
}

BOOL Window::ShowWindow(int command) {
    if (native_ == nullptr || native_->Widget() == nullptr) return FALSE;
    QWidget* widget = native_->Widget();
    // isHidden() looks at the widget's own state, so a shown child of a hidden parent counts as
    // visible here, while IsWindowVisible() reports FALSE for it.
    const BOOL wasVisible = widget->isHidden() ? FALSE : TRUE;
    switch (command) {
        case SW_HIDE:
            widget->hide();
            break;
        case SW_SHOWMINIMIZED:
        case SW_MINIMIZE:
            // Minimizing and restoring are window states that only a top-level widget has, so a
            // child is simply shown.
            if (widget->isWindow())
                widget->showMinimized();
            else
                widget->show();
            break;
        case SW_SHOWNORMAL:
        case SW_RESTORE:
            if (widget->isWindow())
                widget->showNormal();
            else
                widget->show();
            break;
        default:
            widget->show();
            break;
    }
    return wasVisible;
}

BOOL Window::IsWindowVisible() const {
    if (native_ == nullptr || native_->Widget() == nullptr) return FALSE;
    return native_->Widget()->isVisible() ? TRUE : FALSE;
}

BOOL Window::IsIconic() const {
    if (native_ == nullptr || native_->Widget() == nullptr) return FALSE;
    const QWidget* widget = native_->Widget();
    return widget->isWindow() && widget->isMinimized() ? TRUE : FALSE;
}

void Window::SetWindowText(const std::string& text) {
    if (native_ != nullptr) native_->SetText(QString::fromStdString(text));
}

std::string Window::GetWindowText() const {
    return native_ != nullptr ? native_->Text().toStdString() : std::string();
}

void Window::SetAccessibleName(const std::string& name) {
    if (native_ != nullptr && native_->Widget() != nullptr)
        native_->Widget()->setAccessibleName(QString::fromStdString(name));
}

void Window::SetToolTip(const std::string& text) {
    if (native_ != nullptr && native_->Widget() != nullptr)
        native_->Widget()->setToolTip(QString::fromStdString(text));
}

// The flag is ignored. update() queues a paint of the whole widget, and several calls before the
// event loop runs are merged into one.
void Window::Invalidate(BOOL) {
    if (native_ != nullptr && native_->Widget() != nullptr) native_->Widget()->update();
}

void Window::UpdateWindow() {
    if (native_ == nullptr || native_->Widget() == nullptr) return;
    // repaint() paints before it returns, unlike the queued update() in Invalidate().
    if (native_->Widget()->isVisible()) native_->Widget()->repaint();
}

// Destroys the native window even when this object is only a handle on it, without the owner check
// the destructor makes.
BOOL Window::DestroyWindow() {
    if (native_ == nullptr) return FALSE;
    NativeWindow::Destroy(native_);
    return TRUE;
}

// Passes this window as the context's owner, which is what WindowFromDC() later reads back. Pair
// each call with ReleaseDC(): the test program compares the number of live contexts before and
// after each test.
DrawingContext* Window::GetDC() {
    return native_ != nullptr ? native_->Paint().AcquireDC(this) : nullptr;
}

int Window::ReleaseDC(DrawingContext* dc) {
    return native_ != nullptr && dc != nullptr ? native_->Paint().ReleaseDC(dc) : 0;
}

UINT Window::SetTimer(UINT id, UINT elapseMs, TIMERPROC callback) {
    if (native_ == nullptr || !native_->Timers().Start(id, elapseMs, callback)) return 0;
    // The classic result is the identifier, and never 0 on success.
    return id != 0 ? id : 1;
}

BOOL Window::KillTimer(UINT id) {
    return native_ != nullptr && native_->Timers().Stop(id) ? TRUE : FALSE;
}

Menu* Window::GetSystemMenu(BOOL revert) {
    return native_ != nullptr ? native_->SystemMenu().Items(revert != FALSE) : nullptr;
}

// Goes through SendMessage(), so a message map can intercept the change; GetIcon() asks the native
// window directly.
HICON Window::SetIcon(HICON icon, BOOL big) {
    return reinterpret_cast<HICON>(
        SendMessage(WM_SETICON, big ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon)));
}

HICON Window::GetIcon(BOOL big) const {
    return native_ != nullptr ? native_->GetIcon(big != FALSE) : nullptr;
}

LRESULT Window::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // The native window stays alive while its message is handled, even when a handler
    // destroys it.
    NativeWindow* dispatching = native_;
    // The native window is kept in a local because a handler may clear native_; LeaveDispatch()
    // must reach the same object that was entered.
    if (dispatching != nullptr) dispatching->EnterDispatch();
    const PointerReadScope pointerReads;
    // Handlers can send further messages, so the outer message is put back afterwards. If a timer
    // handler calls SetIcon() and then Default(), Default() must still see the timer message. This
    // object has to outlive its handler, as current_ is written after the handler returns.
    const CurrentMessage outer = current_;
    current_ = CurrentMessage{message, wParam, lParam};
    const LRESULT result = WindowProc(message, wParam, lParam);
    current_ = outer;
    if (dispatching != nullptr) dispatching->LeaveDispatch();
    return result;
}

// Goes straight to the default processing and past the message map, so a handler can call it
// without being entered again. It uses the parameters as they were sent, not as the handler may
// have changed them.
LRESULT Window::Default() {
    return DefWindowProc(current_.message, current_.wParam, current_.lParam);
}

// Adds no entries of its own and links to the base class's map, so a lookup can carry on up the
// chain.
const MessageMap* Window::GetThisMessageMap() {
    static const MessageMap map{CommandTarget::GetThisMessageMap(), {}};
    return &map;
}

const MessageMap* Window::GetMessageMap() const {
    return GetThisMessageMap();
}

LRESULT Window::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // GetMessageMap() is virtual, so the lookup starts at the most derived class. A matching
    // handler replaces the default processing unless it calls Default() itself.
    if (const MessageMapEntry* entry = FindMessageEntry(GetMessageMap(), message, wParam))
        return entry->handler(*this, wParam, lParam);
    return DefWindowProc(message, wParam, lParam);
}

LRESULT Window::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return native_ != nullptr ? DefaultProc(*native_, message, wParam, lParam) : 0;
}

Window* WindowFromDC(DeviceContext* dc) {
    // Surface contexts are made by this layer only, always with their window as the owner.
    return static_cast<Window*>(SurfaceOwnerFromDC(dc));
}

int GetSystemMetrics(int index) {
    switch (index) {
        case SM_CXICON:
        case SM_CYICON:
            return kLargeIconSize;
        case SM_CXSMICON:
        case SM_CYSMICON:
            return kSmallIconSize;
        case SM_CXSCREEN:
        case SM_CYSCREEN: {
            // Qt has no screens to offer before the application object exists, so the size is then
            // 0, the same result as for an unknown index.
            const QScreen* screen =
                QGuiApplication::instance() != nullptr ? QGuiApplication::primaryScreen() : nullptr;
            if (screen == nullptr) return 0;
            // Qt reports the screen in logical pixels: 1280 x 720 at a ratio of 1.5 becomes 1920 x
            // 1080.
            const QSize size = DevicePixels(screen->devicePixelRatio()).ToDevice(screen->size());
            return index == SM_CXSCREEN ? size.width() : size.height();
        }
        default:
            return 0;
    }
}

}  // namespace sceneview
