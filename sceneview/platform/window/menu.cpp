// SPDX-License-Identifier: MIT

#include <sceneview/platform/window/menu.h>

namespace sceneview {

BOOL Menu::AppendMenu(UINT flags, UINT id, const char* text) {
    // Tested before the text, so a separator needs none; its id and other flags are dropped:
    // MF_SEPARATOR | MF_GRAYED is stored as 0x0800.
    if ((flags & MF_SEPARATOR) != 0) {
        items_.push_back(Item{MF_SEPARATOR, 0, {}});
        return TRUE;
    }
    if (text == nullptr) return FALSE;
    items_.push_back(Item{flags, id, text});
    return TRUE;
}

// Passing a const char* selects the other overload; the text ends at its first embedded null
// character.
BOOL Menu::AppendMenu(UINT flags, UINT id, const std::string& text) {
    return AppendMenu(flags, id, text.c_str());
}

void Menu::RemoveAll() {
    items_.clear();
}

int Menu::GetMenuItemCount() const {
    return int(items_.size());
}

// The pointer goes into items_, so it holds only until the next append or RemoveAll.
const Menu::Item* Menu::At(int position) const {
    if (position < 0 || position >= int(items_.size())) return nullptr;
    return &items_[std::size_t(position)];
}

UINT Menu::GetMenuItemID(int position) const {
    const Item* item = At(position);
    return item != nullptr ? item->id : kNoItem;
}

// kNoItem has every bit set, so compare with it before testing single flags.
UINT Menu::GetMenuState(int position) const {
    const Item* item = At(position);
    return item != nullptr ? item->flags : kNoItem;
}

std::string Menu::GetMenuString(int position) const {
    const Item* item = At(position);
    return item != nullptr ? item->text : std::string();
}

}  // namespace sceneview
