// SPDX-License-Identifier: MIT

#pragma once

// A dialog's window menu: its items (the default "Close", then what the program appends), and
// the popup that shows them and sends the chosen item's WM_SYSCOMMAND.

#include <QPoint>
#include <memory>

class QMouseEvent;

namespace sceneview {

class Menu;
class NativeWindow;

class WindowMenu {
  public:
    // The menu of `window`; without `present` (not a dialog, or no WS_SYSMENU) it has none.
    WindowMenu(NativeWindow& window, bool present);
    ~WindowMenu();

    // The items, or null without a menu. With `revert` they go back to the default and null is
    // returned.
    Menu* Items(bool revert);
    // Opens the menu at a screen point and sends the chosen item's WM_SYSCOMMAND.
    void Show(QPoint screenPosition);
    // Opens the menu on a right click on the dialog's own background; whether it did.
    bool HandleMousePress(QMouseEvent* event);

  private:
    NativeWindow& window_;
    bool present_;
    std::unique_ptr<Menu> items_;
};

}  // namespace sceneview
