// SPDX-License-Identifier: MIT

#include <sceneview/platform/window/menu.h>
#include <sceneview/platform/window/messages.h>
#include <sceneview/platform/window/native/native_window.h>
#include <sceneview/platform/window/native/window_menu.h>
#include <sceneview/platform/window/native/window_timers.h>

#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

namespace sceneview {

namespace {

// Keeps one item list per dialog and runs it as a Qt popup. A right click on bare background leads
// to Show, which copies the items into a QMenu, waits in its nested event loop and sends the pick
// as WM_SYSCOMMAND. The list outlives each popup, so appended items stay until a revert.
constexpr const char* kCloseItemText = "Close";

}  // namespace

WindowMenu::WindowMenu(NativeWindow& window, bool present) : window_(window), present_(present) {}

WindowMenu::~WindowMenu() = default;

Menu* WindowMenu::Items(bool revert) {
    if (!present_) return nullptr;
    // A revert refills the existing Menu instead of replacing it, so pointers returned earlier
    // stay valid.
    if (!items_ || revert) {
        if (!items_) items_ = std::make_unique<Menu>();
        items_->RemoveAll();
        items_->AppendMenu(MF_STRING, SC_CLOSE, kCloseItemText);
    }
    return revert ? nullptr : items_.get();
}

void WindowMenu::Show(QPoint screenPosition) {
    const Menu* shown = Items(false);
    QWidget* widget = window_.Widget();
    if (shown == nullptr || widget == nullptr) return;
    QPointer<QMenu> menu = new QMenu(widget);
    for (int i = 0; i < shown->GetMenuItemCount(); ++i) {
        const UINT state = shown->GetMenuState(i);
        if ((state & MF_SEPARATOR) != 0) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(QString::fromStdString(shown->GetMenuString(i)));
        action->setData(shown->GetMenuItemID(i));
        action->setEnabled((state & (MF_GRAYED | MF_DISABLED)) == 0);
    }
    // Handlers run inside exec can end the window, so this is tested again before Send.
    QPointer<NativeWindow> self(&window_);
    window_.EnterDispatch();
    // Must come before exec: if a timer tick opened the menu, that timer would otherwise stay
    // silent until it closes.
    WindowTimers::RearmDispatching();
    const QAction* chosen = menu->exec(screenPosition);
    // Kept apart from the command, because a dismissed menu and an item with identifier 0 both
    // give 0.
    const bool picked = chosen != nullptr;
    const UINT command = picked ? chosen->data().toUInt() : 0;
    if (menu) menu->deleteLater();
    window_.LeaveDispatch();
    if (!self || !picked || window_.Target() == nullptr) return;
    window_.Send(WM_SYSCOMMAND, command, MAKELPARAM(screenPosition.x(), screenPosition.y()));
}

bool WindowMenu::HandleMousePress(QMouseEvent* event) {
    // Not on a control, and only for a dialog's menu.
    if (!present_ || event->button() != Qt::RightButton) return false;
    if (window_.Widget()->childAt(event->position().toPoint()) != nullptr) return false;
    Show(event->globalPosition().toPoint());
    return true;
}

}  // namespace sceneview
