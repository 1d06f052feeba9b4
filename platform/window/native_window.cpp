/*
 * Connects Window objects to Qt widgets: a NativeWindow holds one widget, turns its events into
 * messages and sends them to the Window that is its target. CreateDialogWindow makes the top of a
 * tree and CreateControl hangs controls below it; clicks, Enter and Escape end up as WM_COMMAND at
 * the dialog. DefaultProc supplies the built-in answers, some of which send further messages.
 * Programs draw into an off-screen surface, which reaches the widget during a paint event. Since a
 * handler may destroy its own window, Destroy cuts the links at once and puts off deletion while
 * the tree is busy.
 */
#include "platform/window/native_window.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QTimerEvent>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <climits>

#include "platform/window/application_hooks.h"
#include "platform/window/controls/button.h"
#include "platform/window/controls/check_box_widget.h"
#include "platform/draw/drawing_context.h"
#include "platform/draw/pixel_image.h"
#include "platform/window/controls/group_box.h"
#include "platform/window/host_widget.h"
#include "platform/window/menu.h"
#include "platform/resource/resources.h"
#include "platform/window/controls/static_control.h"
#include "platform/window/controls/static_widget.h"

namespace {

// The classic bounds of a timer's period (USER_TIMER_MINIMUM and USER_TIMER_MAXIMUM).
constexpr UINT kShortestTimerMs = 10;
// Equals INT_MAX, so a clamped period fits the int that startTimer takes.
constexpr UINT kLongestTimerMs = 0x7FFFFFFFu;
constexpr const char* kCloseItemText = "Close";

// The ticks being handled, innermost last: the window and our timer identifier.
struct DispatchingTimer {
    // Turns null if the window is deleted while its tick is still being handled.
    QPointer<NativeWindow> window;
    UINT timerId;
};
std::vector<DispatchingTimer> dispatchingTimers;

// The count wraps to 0 after 2^32 ms, about 49.7 days, so only differences between two ticks are
// meaningful.
std::uint32_t TickCount() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return std::uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

COLORREF ToColorRef(const QColor& colour) {
    return RGB(std::uint8_t(colour.red()), std::uint8_t(colour.green()),
               std::uint8_t(colour.blue()));
}

}  // namespace

NativeWindow::NativeWindow(Kind windowKind, NativeWindow* parentWindow, int controlId,
                           UINT windowStyle)
    : kind(windowKind), parent(parentWindow), id(controlId), style(windowStyle) {}

NativeWindow::~NativeWindow() {
    // Children first: their widgets live inside ours.
    for (NativeWindow* child : children) delete child;
    children.clear();
    // Teardown sets this to null in child windows, whose widgets are deleted by Qt together with
    // the parent's widget; deleting null does nothing.
    delete widget;
}

// Both pointers name the same HostWidget object, once as the Qt widget and once as the interface
// for events and native painting.
void NativeWindow::SetWidget(QWidget* qtWidget, WidgetHost* qtHost) {
    widget = qtWidget;
    host = qtHost;
}

// The cast goes sideways from QObject to WidgetHost, so a widget that is not a HostWidget, or a
// null pointer, gives null.
NativeWindow* NativeWindow::FromWidget(const QObject* object) {
    const auto* widgetHost = dynamic_cast<const WidgetHost*>(object);
    return widgetHost != nullptr ? widgetHost->Native() : nullptr;
}

NativeWindow* NativeWindow::TopLevel() {
    NativeWindow* top = this;
    while (top->parent != nullptr) top = top->parent;
    return top;
}

NativeWindow* NativeWindow::CreateDialogWindow(Window* target, QWidget* ownerWidget, UINT style) {
    auto* native = new NativeWindow(Kind::Dialog, nullptr, 0, style);
    auto* dialogWidget = new HostWidget<QWidget>(native, ownerWidget);
    // CustomizeWindowHint turns off Qt's default title-bar parts, so the frame gets just those the
    // style bits add below.
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint;
    if ((style & WS_CAPTION) != 0) flags |= Qt::WindowTitleHint;
    if ((style & WS_CAPTION) == 0) flags |= Qt::FramelessWindowHint;
    if ((style & WS_SYSMENU) != 0) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    // On a control the same two bits mean WS_GROUP and WS_TABSTOP; they stand for the boxes only
    // because this window is top-level.
    if ((style & WS_MINIMIZEBOX) != 0) flags |= Qt::WindowMinimizeButtonHint;
    if ((style & WS_MAXIMIZEBOX) != 0) flags |= Qt::WindowMaximizeButtonHint;
    dialogWidget->setWindowFlags(flags);
    // The NativeWindow deletes its widget itself. If Qt deleted it on closing, `widget` would
    // dangle.
    dialogWidget->setAttribute(Qt::WA_DeleteOnClose, false);
    dialogWidget->setFocusPolicy(Qt::NoFocus);
    native->SetWidget(dialogWidget, dialogWidget);
    // Kept apart from the target, which a later AttachHandle can replace, because Destroy reports
    // the owner to the windowDestroyed hook.
    native->owner = target;
    native->AttachHandle(target, true);
    dialogWidget->installEventFilter(native);
    return native;
}

// Builds the widget for one template entry and links it into the parent's tree. Returns null,
// creating nothing, when the parent is null or has no widget.
NativeWindow* NativeWindow::CreateControl(NativeWindow* parentWindow,
                                          const ControlTemplate& control, const Rect& pixels) {
    if (parentWindow == nullptr || parentWindow->widget == nullptr) return nullptr;
    Kind controlKind = Kind::StaticText;
    UINT type = 0;
    if (control.kind == ControlKind::Button) {
        // Only the low four bits choose the kind: a style of 0x50010003 masks to 3,
        // BS_AUTOCHECKBOX, and becomes a check box. Types without a branch of their own become
        // push buttons.
        type = control.style & BS_TYPEMASK;
        if (type == BS_GROUPBOX)
            controlKind = Kind::GroupBox;
        else if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX)
            controlKind = Kind::CheckBox;
        else
            controlKind = Kind::PushButton;
    } else {
        type = control.style & SS_TYPEMASK;
        controlKind = type == SS_ICON ? Kind::StaticIcon : Kind::StaticText;
    }

    auto* native = new NativeWindow(controlKind, parentWindow, control.id, control.style);
    QWidget* parentWidget = parentWindow->widget;
    const QString text = QString::fromUtf8(control.text != nullptr ? control.text : "");
    // Without WS_TABSTOP a button can still be focused by a click or an arrow key; only Tab passes
    // it by.
    const Qt::FocusPolicy buttonFocus =
        (control.style & WS_TABSTOP) != 0 ? Qt::StrongFocus : Qt::ClickFocus;
    QAbstractButton* button = nullptr;
    switch (controlKind) {
        case Kind::PushButton: {
            auto* push = new HostWidget<QPushButton>(native, parentWidget);
            // DefaultButton finds the button for Enter by its style, so Qt must not move the
            // default to whichever button has the focus.
            push->setAutoDefault(false);
            push->setDefault(type == BS_DEFPUSHBUTTON);
            native->SetWidget(push, push);
            // This object is the control's first target. It takes messages until the program binds
            // an object of its own, and again once that one is detached.
            native->platformObject = std::make_unique<Button>();
            button = push;
            break;
        }
        case Kind::CheckBox: {
            auto* check =
                new HostWidget<CheckBoxWidget>(native, parentWidget, type == BS_AUTOCHECKBOX);
            native->SetWidget(check, check);
            native->platformObject = std::make_unique<Button>();
            button = check;
            break;
        }
        case Kind::GroupBox: {
            auto* group = new HostWidget<QGroupBox>(native, parentWidget);
            group->setTitle(text);
            group->setFocusPolicy(Qt::NoFocus);
            native->SetWidget(group, group);
            native->platformObject = std::make_unique<GroupBox>();
            break;
        }
        case Kind::StaticText:
        case Kind::StaticIcon: {
            auto* label = new HostWidget<StaticWidget>(native, parentWidget, control.style);
            if (controlKind == Kind::StaticIcon)
                label->SetIcon(LoadIcon(control.iconId));
            else
                label->SetText(text);
            native->SetWidget(label, label);
            native->platformObject = std::make_unique<StaticControl>();
            break;
        }
        case Kind::Dialog:
            break;
    }
    if (button != nullptr) {
        button->setText(text);
        button->setFocusPolicy(buttonFocus);
        // With `native` as the context object, Qt drops the connection when it is destroyed, so
        // the lambda cannot run on a deleted window.
        QObject::connect(button, &QAbstractButton::clicked, native,
                         [native] { native->NotifyParent(BN_CLICKED); });
    }

    QWidget* controlWidget = native->widget;
    // An icon takes only its position from the template; its size is fixed by kLargeIconSize.
    if (controlKind == Kind::StaticIcon)
        controlWidget->setGeometry(pixels.left, pixels.top, kLargeIconSize, kLargeIconSize);
    else
        controlWidget->setGeometry(pixels.left, pixels.top, pixels.Width(), pixels.Height());
    controlWidget->setEnabled((control.style & WS_DISABLED) == 0);
    controlWidget->setVisible((control.style & WS_VISIBLE) != 0);

    native->AttachHandle(native->platformObject.get(), true);
    // The order of creation matters: FindChild and DefaultButton return the first match, and
    // MoveFocusInGroup takes its groups from this sequence.
    parentWindow->children.push_back(native);
    // The filter is the top-level window, so the dialog sees a key before the focused control
    // does.
    controlWidget->installEventFilter(parentWindow->TopLevel());
    return native;
}

// A busy child makes the whole tree busy, because deleting the parent would delete the child in
// the middle of its handler.
bool NativeWindow::TreeBusy() const {
    if (dispatchDepth > 0 || (host != nullptr && host->InEvent())) return true;
    return std::any_of(children.begin(), children.end(),
                       [](const NativeWindow* child) { return child->TreeBusy(); });
}

// Cuts the subtree loose while the Qt objects may live on: timers stop, handles lose their window
// and the host is detached. Messages sent afterwards find no target and give 0. `keepWidget` means
// that another widget's deletion takes care of this one.
void NativeWindow::Teardown(bool keepWidget) {
    for (NativeWindow* child : children) child->Teardown(true);
    for (const auto& [timerId, timer] : timers) killTimer(timer.qtTimerId);
    timers.clear();
    timerIds.clear();
    // A handler still running after this cannot start a timer again, since StartTimer refuses.
    timersSuspended = true;
    for (Window* handle : handles) handle->native = nullptr;
    handles.clear();
    target = nullptr;
    owner = nullptr;
    if (host != nullptr) host->Detach();
    host = nullptr;
    // `parent` is still set here, although Destroy has already removed the window from the
    // parent's list, so TopLevel finds the same filter that CreateControl installed.
    if (widget != nullptr) widget->removeEventFilter(TopLevel());
    // A child's widget goes with its parent's widget.
    if (keepWidget) widget = nullptr;
}

void NativeWindow::Destroy(NativeWindow* window) {
    if (window == nullptr) return;
    // Read now, because Teardown clears it and the hook at the end needs it.
    const Window* destroyedOwner = window->owner;
    // Must be asked before Teardown, which clears the hosts that TreeBusy consults; afterwards a
    // window inside a Qt event could look idle.
    const bool busy = window->TreeBusy();
    if (window->parent != nullptr) {
        auto& siblings = window->parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), window), siblings.end());
    }
    window->Teardown(false);
    if (busy) {
        // A handler of this window is still running: the Qt objects must outlive it.
        if (window->widget != nullptr) {
            window->widget->hide();
            window->widget->deleteLater();
            // The widget has its own deferred deletion now, so the destructor must find null and
            // not delete it a second time.
            window->widget = nullptr;
        }
        window->deleteLater();
    } else {
        delete window;
    }
    if (const auto destroyed = GetApplicationHooks().windowDestroyed) destroyed(destroyedOwner);
}

// A handle stands for one native window at a time and leaves its former one first. Several handles
// may share a window, but only the one attached last with `receive` set gets its messages.
void NativeWindow::AttachHandle(Window* window, bool receive) {
    if (window == nullptr) return;
    if (window->native != this) {
        if (window->native != nullptr) window->native->DetachHandle(window);
        window->native = this;
        handles.push_back(window);
    }
    if (receive) target = window;
}

void NativeWindow::DetachHandle(Window* window) {
    if (window == nullptr || window->native != this) return;
    handles.erase(std::remove(handles.begin(), handles.end(), window), handles.end());
    window->native = nullptr;
    // A control goes back to its own platform object and keeps answering messages; without such an
    // object the target is null and Send returns 0.
    if (target == window) target = platformObject ? platformObject.get() : nullptr;
    if (owner == window) owner = nullptr;
}

LRESULT NativeWindow::Send(UINT message, WPARAM wParam, LPARAM lParam) {
    Window* receiver = target;
    return receiver != nullptr ? receiver->SendMessage(message, wParam, lParam) : 0;
}

// Searches direct children only, and of several with the same id returns the one created first.
NativeWindow* NativeWindow::FindChild(int childId) const {
    for (NativeWindow* child : children)
        if (child->id == childId) return child;
    return nullptr;
}

NativeWindow* NativeWindow::DefaultButton() const {
    for (NativeWindow* child : children)
        if (child->kind == Kind::PushButton && (child->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            return child;
    return nullptr;
}

// The cast holds because both kinds are built on QAbstractButton: a QPushButton or a
// CheckBoxWidget.
QAbstractButton* NativeWindow::QtButton() const {
    return (kind == Kind::PushButton || kind == Kind::CheckBox)
               ? static_cast<QAbstractButton*>(widget)
               : nullptr;
}

QString NativeWindow::Text() const {
    if (widget == nullptr) return {};
    switch (kind) {
        case Kind::Dialog:
            return widget->windowTitle();
        case Kind::PushButton:
        case Kind::CheckBox:
            return QtButton()->text();
        case Kind::GroupBox:
            return static_cast<QGroupBox*>(widget)->title();
        case Kind::StaticText:
        case Kind::StaticIcon:
            return static_cast<StaticWidget*>(widget)->Text();
    }
    return {};
}

void NativeWindow::SetText(const QString& text) {
    if (widget == nullptr) return;
    switch (kind) {
        case Kind::Dialog:
            widget->setWindowTitle(text);
            break;
        case Kind::PushButton:
        case Kind::CheckBox:
            QtButton()->setText(text);
            break;
        case Kind::GroupBox:
            static_cast<QGroupBox*>(widget)->setTitle(text);
            break;
        case Kind::StaticText:
        case Kind::StaticIcon:
            static_cast<StaticWidget*>(widget)->SetText(text);
            break;
    }
}

// The id goes in the low word and the code in the high word, so a click on control 1001 sends
// wParam 1001. lParam carries the control's target Window pointer.
void NativeWindow::NotifyParent(UINT code) {
    if (parent == nullptr) return;
    parent->Send(WM_COMMAND, MAKEWPARAM(UINT(id), code), reinterpret_cast<LPARAM>(target));
}

// Sends what a click on that control would send. The control need not exist: Escape works in a
// dialog without a Cancel button, and lParam is then 0.
void NativeWindow::SendCommand(int commandId) {
    const NativeWindow* control = FindChild(commandId);
    Window* controlWindow = control != nullptr ? control->target : nullptr;
    Send(WM_COMMAND, MAKEWPARAM(UINT(commandId), BN_CLICKED),
         reinterpret_cast<LPARAM>(controlWindow));
}

LRESULT NativeWindow::DefaultProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT:
            PaintDefault();
            return 0;
        case WM_SYSCOMMAND:
            // The mask drops the low four bits, so 0xF063 is still taken as SC_CLOSE, 0xF060.
            switch (UINT(wParam) & SYSTEM_COMMAND_MASK) {
                case SC_CLOSE:
                    // Sent as a new message instead of being handled here, so the target gets its
                    // chance to answer WM_CLOSE before the default does.
                    return Send(WM_CLOSE);
                case SC_MINIMIZE:
                    if (widget != nullptr && widget->isWindow()) widget->showMinimized();
                    return 0;
                case SC_MAXIMIZE:
                    if (widget != nullptr && widget->isWindow()) widget->showMaximized();
                    return 0;
                case SC_RESTORE:
                    if (widget != nullptr && widget->isWindow()) widget->showNormal();
                    return 0;
                default:
                    return 0;
            }
        case WM_CLOSE:
            // A dialog closes as if its Cancel command was given.
            if (kind == Kind::Dialog) SendCommand(IDCANCEL);
            return 0;
        case WM_COMMAND:
            // Commands a dialog does not handle go on to the application object.
            if (kind == Kind::Dialog) {
                // The hook returns true when it has handled the command, and its `result` then
                // becomes the answer; otherwise the command ends here with 0.
                if (const auto route = GetApplicationHooks().routeCommand) {
                    LRESULT result = 0;
                    if (route(wParam, lParam, &result)) return result;
                }
            }
            return 0;
        case WM_SETICON:
            return reinterpret_cast<LRESULT>(
                SetIcon(reinterpret_cast<HICON>(lParam), wParam == ICON_BIG));
        case WM_GETICON:
            return reinterpret_cast<LRESULT>(GetIcon(wParam == ICON_BIG));
        case WM_ICONERASEBKGND:
            return EraseIconBackground(wParam);
        case BM_GETCHECK:
            if (kind == Kind::CheckBox)
                return QtButton()->isChecked() ? BST_CHECKED : BST_UNCHECKED;
            return BST_UNCHECKED;
        case BM_SETCHECK:
            // Qt emits clicked for a user's click or click(), not for setChecked, so a mark set by
            // the program sends no BN_CLICKED.
            if (kind == Kind::CheckBox) QtButton()->setChecked(int(wParam) == BST_CHECKED);
            return 0;
        case BM_CLICK:
            // Qt's click() does nothing on a disabled button; otherwise it emits clicked, which
            // reaches the parent as BN_CLICKED.
            if (QAbstractButton* button = QtButton()) button->click();
            return 0;
        case WM_INITDIALOG:
            return TRUE;
        case WM_TIMER:
        case WM_QUERYDRAGICON:
        default:
            return 0;
    }
}

LRESULT NativeWindow::EraseIconBackground(WPARAM hdc) {
    HDC handle = reinterpret_cast<HDC>(hdc);
    if (handle == nullptr) return 0;
    DrawingContext dc;
    if (!dc.Attach(handle)) return 0;
    Rect area;
    dc.GetClipBox(&area);
    // The fill may change the context's background colour, so the sender's colour is saved and put
    // back.
    const COLORREF previous = dc.GetBkColor();
    dc.FillSolidRect(area, BackgroundColour());
    dc.SetBkColor(previous);
    dc.Detach();
    return 1;
}

// Starts or restarts the timer with this id. `timers` maps the program's id to the Qt timer and
// `timerIds` maps it back, so the two must change together. Returns false once timers are
// suspended or if Qt gives no timer.
bool NativeWindow::StartTimer(UINT timerId, UINT elapseMs, TIMERPROC callback) {
    if (timersSuspended) return false;
    StopTimer(timerId);
    // A period of 0 or 1 ms becomes 10 ms.
    const UINT period = std::clamp(elapseMs, kShortestTimerMs, kLongestTimerMs);
    const int qtTimerId = startTimer(int(period), Qt::PreciseTimer);
    if (qtTimerId == 0) return false;
    timers[timerId] = Timer{qtTimerId, period, callback};
    timerIds[qtTimerId] = timerId;
    return true;
}

bool NativeWindow::StopTimer(UINT timerId) {
    const auto found = timers.find(timerId);
    if (found == timers.end()) return false;
    killTimer(found->second.qtTimerId);
    // The reverse entry goes first, since erasing `found` destroys the Qt identifier needed to
    // look it up.
    timerIds.erase(found->second.qtTimerId);
    timers.erase(found);
    return true;
}

void NativeWindow::SuspendTimers() {
    for (NativeWindow* child : children) child->SuspendTimers();
    for (const auto& [timerId, timer] : timers) killTimer(timer.qtTimerId);
    timers.clear();
    timerIds.clear();
    timersSuspended = true;
}

void NativeWindow::timerEvent(QTimerEvent* event) {
    const auto found = timerIds.find(event->timerId());
    if (found == timerIds.end()) {
        QObject::timerEvent(event);
        return;
    }
    if (timersSuspended || target == nullptr) return;
    // Identifier and callback are copied because the handler may stop or restart this timer, which
    // erases the entry behind `found`.
    const UINT timerId = found->second;
    const TIMERPROC callback = timers[timerId].callback;
    dispatchingTimers.push_back(DispatchingTimer{this, timerId});
    if (callback != nullptr) {
        EnterDispatch();
        callback(target, WM_TIMER, timerId, TickCount());
        LeaveDispatch();
    } else {
        Send(WM_TIMER, timerId, 0);
    }
    dispatchingTimers.pop_back();
}

// Qt does not deliver a timer again while its previous timerEvent is still running, so a nested
// event loop opened from a tick would leave that timer silent. Each timer being handled gets a
// fresh Qt timer with a full period, under the same program id.
void NativeWindow::RearmDispatchingTimers() {
    for (const DispatchingTimer& ticking : dispatchingTimers) {
        NativeWindow* window = ticking.window.data();
        if (window == nullptr || window->timersSuspended) continue;
        const auto found = window->timers.find(ticking.timerId);
        if (found == window->timers.end()) continue;
        Timer& timer = found->second;
        // The new timer starts before the old one is killed, so if Qt gives none, the old one and
        // its map entries stay as they were.
        const int fresh = window->startTimer(int(timer.periodMs), Qt::PreciseTimer);
        if (fresh == 0) continue;
        window->killTimer(timer.qtTimerId);
        window->timerIds.erase(timer.qtTimerId);
        timer.qtTimerId = fresh;
        window->timerIds[fresh] = ticking.timerId;
    }
}

// Made on first use. `revert` restores the single Close item and returns null; it refills the same
// Menu object, so a pointer handed out earlier sees the reset menu.
Menu* NativeWindow::SystemMenu(bool revert) {
    if (kind != Kind::Dialog || (style & WS_SYSMENU) == 0) return nullptr;
    if (!systemMenu || revert) {
        if (!systemMenu) systemMenu = std::make_unique<Menu>();
        systemMenu->RemoveAll();
        systemMenu->AppendMenu(MF_STRING, SC_CLOSE, kCloseItemText);
    }
    return revert ? nullptr : systemMenu.get();
}

void NativeWindow::ShowWindowMenu(QPoint screenPosition) {
    const Menu* items = SystemMenu(false);
    if (items == nullptr || widget == nullptr) return;
    QPointer<QMenu> menu = new QMenu(widget);
    for (int i = 0; i < items->GetMenuItemCount(); ++i) {
        const UINT state = items->GetMenuState(i);
        if ((state & MF_SEPARATOR) != 0) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(QString::fromStdString(items->GetMenuString(i)));
        action->setData(items->GetMenuItemID(i));
        action->setEnabled((state & (MF_GRAYED | MF_DISABLED)) == 0);
    }
    QPointer<NativeWindow> self(this);
    EnterDispatch();
    // The menu runs its own event loop; if a tick opened it, that timer must go on firing while
    // the menu is open.
    RearmDispatchingTimers();
    const QAction* chosen = menu->exec(screenPosition);
    const bool picked = chosen != nullptr;
    // The action belongs to the menu, so its command is read before the menu is given up for
    // deletion.
    const UINT command = picked ? chosen->data().toUInt() : 0;
    if (menu) menu->deleteLater();
    LeaveDispatch();
    if (!self || !picked || target == nullptr) return;
    // The position is packed with x in the low word: (100, 200) gives 200 * 65536 + 100 =
    // 13107300.
    Send(WM_SYSCOMMAND, command, MAKELPARAM(screenPosition.x(), screenPosition.y()));
}

// Stores the handle without copying the icon and returns the replaced one, which is not freed
// here. A null handle empties the slot.
HICON NativeWindow::SetIcon(HICON icon, bool big) {
    HICON& slot = big ? bigIcon : smallIcon;
    const HICON previous = slot;
    slot = icon;
    if (widget != nullptr && kind == Kind::Dialog) {
        QIcon shown;
        // Images of both icons go into one QIcon, from which Qt picks the size it needs for each
        // place.
        for (HICON each : {bigIcon, smallIcon}) {
            if (each == nullptr) continue;
            for (int i = 0; i < each->ImageCount(); ++i)
                shown.addPixmap(QPixmap::fromImage(StaticWidget::ToQImage(each->GetImage(i))));
        }
        widget->setWindowIcon(shown);
    }
    return previous;
}

COLORREF NativeWindow::BackgroundColour() const {
    if (widget == nullptr) return ToColorRef(QApplication::palette().color(QPalette::Window));
    return ToColorRef(widget->palette().color(widget->backgroundRole()));
}

void NativeWindow::PrepareSurface() {
    PixelBuffer& pixels = surface.Pixels();
    if (pixels.Width() == 0 || pixels.Height() == 0) return;
    QImage image = ImageOf(pixels);
    if (paintEvent != nullptr || renderingOwnLook) {
        // Inside the window's own painting it cannot be rendered again: start from the background.
        image.fill(widget->palette().color(widget->backgroundRole()));
        return;
    }
    // The surface starts as the window looks, so drawing on part of it leaves the rest as it was.
    renderingOwnLook = true;
    // render() comes back through HandlePaint, which sees renderingOwnLook and paints natively;
    // otherwise the program would get a WM_PAINT in the middle of its request for a context. The
    // flags leave out the child controls.
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    renderingOwnLook = false;
}

DrawingContext* NativeWindow::AcquireDC(Window* requester) {
    if (widget == nullptr) return nullptr;
    // Only a true result from Fit has the surface prepared anew; otherwise the program draws over
    // what it already holds.
    if (surface.Fit(widget->width(), widget->height())) PrepareSurface();
    return surface.Acquire(requester);
}

int NativeWindow::ReleaseDC(DrawingContext* dc) {
    if (!surface.Release(dc)) return 0;
    // A group box shows the program's drawing from now on; other windows show it until they
    // next paint themselves.
    if (kind == Kind::GroupBox)
        surface.SetShownAlways();
    else
        surface.SetPendingPaint();
    // Only asks for a repaint: the drawing reaches the screen in the next paint event.
    if (widget != nullptr) widget->update();
    return 1;
}

PixelBuffer* NativeWindow::BeginPaint() {
    if (widget == nullptr) return nullptr;
    surface.Fit(widget->width(), widget->height());
    PixelBuffer& pixels = surface.Pixels();
    // Stride counts pixels, so this product covers the whole buffer; std::size_t keeps it from
    // overflowing an int.
    std::fill_n(pixels.Data(), std::size_t(pixels.Stride()) * std::size_t(pixels.Height()),
                PixelBuffer::ToStored(BackgroundColour()));
    return &pixels;
}

void NativeWindow::EndPaint() {
    surface.SetPendingPaint();
    // During a paint event HandlePaint draws the surface once WM_PAINT returns; outside one, a new
    // paint event has to be requested.
    if (paintEvent == nullptr && widget != nullptr) widget->update();
}

void NativeWindow::DrawSurface() {
    QPainter painter(widget);
    painter.drawImage(QPoint(0, 0), ImageOf(surface.Pixels()));
}

void NativeWindow::PaintDefault() {
    if (widget == nullptr) return;
    // Qt paints a widget only within a paint event, so a WM_PAINT sent at another time just
    // requests one.
    if (paintEvent == nullptr) {
        widget->update();
        return;
    }
    // The default look is painted once per paint event, even if WM_PAINT reaches DefaultProc
    // several times during it.
    if (paintedDefault) return;
    paintedDefault = true;
    if (surface.ShownAlways())
        DrawSurface();
    else
        host->PaintNatively(paintEvent);
}

void NativeWindow::HandlePaint(QPaintEvent* event) {
    if (target == nullptr || renderingOwnLook) {
        host->PaintNatively(event);
        return;
    }
    // Painting can nest, so the outer event and its flag are kept and put back at the end.
    QPaintEvent* const outerEvent = paintEvent;
    const bool outerDefault = paintedDefault;
    paintEvent = event;
    paintedDefault = false;
    Send(WM_PAINT);
    // Drawn after the handler, so the program's drawing lies over the default look. The target is
    // checked again because the handler may have destroyed the window, leaving no widget to draw
    // on.
    if (target != nullptr && surface.TakePendingPaint()) DrawSurface();
    paintEvent = outerEvent;
    paintedDefault = outerDefault;
}

void NativeWindow::HandleClose(QCloseEvent* event) {
    // The close button is the window menu's "Close": the program decides what it does.
    event->ignore();
    // Unless the program steps in, DefaultProc turns this into WM_CLOSE and that into the IDCANCEL
    // command.
    if (kind == Kind::Dialog) Send(WM_SYSCOMMAND, SC_CLOSE, 0);
}

bool NativeWindow::HandleMousePress(QMouseEvent* event) {
    // The window menu opens on a right click on the dialog's own background, not on a control.
    if (kind != Kind::Dialog || event->button() != Qt::RightButton) return false;
    if (widget->childAt(event->position().toPoint()) != nullptr) return false;
    if (SystemMenu(false) == nullptr) return false;
    ShowWindowMenu(event->globalPosition().toPoint());
    return true;
}

void NativeWindow::HandleResize() {
    // The surface was made for the old size; the next AcquireDC or BeginPaint fits it to the new
    // one.
    surface.Invalidate();
}

bool NativeWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || kind != Kind::Dialog || target == nullptr)
        return QObject::eventFilter(watched, event);
    // A true result keeps the key from the focused control.
    return HandleDialogKey(watched, static_cast<const QKeyEvent*>(event));
}

bool NativeWindow::HandleDialogKey(QObject* watched, const QKeyEvent* key) {
    // Keypad keys carry this modifier; dropping it makes the keypad's Enter and arrows work like
    // the others.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (key->key() == Qt::Key_Space && modifiers == Qt::AltModifier) {
        if (SystemMenu(false) == nullptr) return false;
        ShowWindowMenu(widget->mapToGlobal(QPoint(0, 0)));
        return true;
    }
    if (modifiers != Qt::NoModifier) return false;
    switch (key->key()) {
        case Qt::Key_Escape:
            SendCommand(IDCANCEL);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter: {
            // The focused push button, else the default button, else IDOK.
            const NativeWindow* focused = FromWidget(watched);
            int commandId = IDOK;
            if (focused != nullptr && focused->parent == this && focused->kind == Kind::PushButton)
                commandId = focused->id;
            else if (const NativeWindow* defaultButton = DefaultButton())
                commandId = defaultButton->id;
            const NativeWindow* button = FindChild(commandId);
            // A disabled button swallows Enter without a command. When no control has the id, as
            // with a bare IDOK, the command is sent all the same.
            if (button != nullptr && !button->widget->isEnabled()) return true;
            SendCommand(commandId);
            return true;
        }
        case Qt::Key_Up:
        case Qt::Key_Left:
            return MoveFocusInGroup(false);
        case Qt::Key_Down:
        case Qt::Key_Right:
            return MoveFocusInGroup(true);
        default:
            return false;
    }
}

bool NativeWindow::MoveFocusInGroup(bool forward) {
    // Arrow keys move among the controls of the focused control's group: from a WS_GROUP control
    // up to the next one, wrapping around.
    const NativeWindow* current = FromWidget(QApplication::focusWidget());
    if (current == nullptr || current->parent != this) return false;
    const auto count = std::ptrdiff_t(children.size());
    const auto at = std::find(children.begin(), children.end(), current) - children.begin();
    // The group runs from `first` up to but not including `last`. With six controls, WS_GROUP on 0
    // and 3 and the focus on 4, it is 3 to 5 and `size` is 3.
    std::ptrdiff_t first = at;
    while (first > 0 && (children[std::size_t(first)]->style & WS_GROUP) == 0) --first;
    std::ptrdiff_t last = at + 1;
    while (last < count && (children[std::size_t(last)]->style & WS_GROUP) == 0) ++last;
    const std::ptrdiff_t size = last - first;
    for (std::ptrdiff_t step = 1; step < size; ++step) {
        // Going back one is going forward size - 1, which keeps the remainder from turning
        // negative. From control 4 in the group 3 to 5, forward tries 5 and then 3; backward tries
        // 3 and then 5.
        const std::ptrdiff_t offset = forward ? step : size - step;
        NativeWindow* next = children[std::size_t(first + (at - first + offset) % size)];
        QWidget* nextWidget = next->widget;
        // Hidden and disabled controls are passed over, as are group boxes, which were given
        // Qt::NoFocus.
        if (nextWidget->isVisible() && nextWidget->isEnabled() &&
            nextWidget->focusPolicy() != Qt::NoFocus) {
            nextWidget->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return false;
}
