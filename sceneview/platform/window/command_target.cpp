// SPDX-License-Identifier: MIT

#include <sceneview/platform/window/command_target.h>

namespace sceneview {

const MessageMapEntry* FindMessageEntry(const MessageMap* map, UINT message, WPARAM wParam) {
    // Only commands carry a notification code and an identifier; other messages match on the
    // message alone, as their entries hold 0 in both.
    const UINT code = message == WM_COMMAND ? HIWORD(wParam) : 0;
    const UINT id = message == WM_COMMAND ? LOWORD(wParam) : 0;
    for (; map != nullptr; map = map->base) {
        for (const MessageMapEntry& entry : map->entries) {
            if (entry.message == message && entry.code == code && entry.idFirst <= id &&
                id <= entry.idLast && entry.handler != nullptr)
                return &entry;
        }
    }
    return nullptr;
}

CommandTarget::~CommandTarget() = default;

const MessageMap* CommandTarget::GetThisMessageMap() {
    static const MessageMap map{nullptr, {}};
    return &map;
}

const MessageMap* CommandTarget::GetMessageMap() const {
    return GetThisMessageMap();
}

BOOL CommandTarget::OnCmdMsg(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const MessageMapEntry* entry = FindMessageEntry(GetMessageMap(), WM_COMMAND, wParam);
    if (entry == nullptr) return FALSE;
    const LRESULT r = entry->handler(*this, wParam, lParam);
    if (result != nullptr) *result = r;
    return TRUE;
}

}  // namespace sceneview
