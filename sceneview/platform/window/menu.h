// SPDX-License-Identifier: MIT

#pragma once

// A menu: the window menu of a dialog. Items are appended at the end; a chosen item sends
// WM_SYSCOMMAND with its identifier to the dialog.

#include <sceneview/platform/draw/win_types.h>
#include <sceneview/platform/window/messages.h>

#include <string>
#include <vector>

namespace sceneview {

class Menu {
  public:
    // The result of GetMenuItemID for a position with no item.
    static constexpr UINT kNoItem = 0xFFFFFFFFu;

    Menu() = default;

    // Appends a separator (MF_SEPARATOR) or a text item with a command identifier (MF_STRING,
    // optionally MF_GRAYED or MF_DISABLED). FALSE for a text item without a text.
    BOOL AppendMenu(UINT flags, UINT id = 0, const char* text = nullptr);
    // Appends an item with a text given as a string.
    BOOL AppendMenu(UINT flags, UINT id, const std::string& text);
    // Removes every item.
    void RemoveAll();

    // The number of items, separators included.
    int GetMenuItemCount() const;
    // The command identifier of the item at `position`: 0 for a separator, kNoItem when none.
    UINT GetMenuItemID(int position) const;
    // The flags the item at `position` was appended with; kNoItem when none.
    UINT GetMenuState(int position) const;
    // The text of the item at `position`; empty for a separator or no item.
    std::string GetMenuString(int position) const;

  private:
    struct Item {
        UINT flags = MF_STRING;
        UINT id = 0;
        std::string text;
    };
    const Item* At(int position) const;

    std::vector<Item> items_;
};

}  // namespace sceneview
