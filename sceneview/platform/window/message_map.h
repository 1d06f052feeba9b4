// SPDX-License-Identifier: MIT

#pragma once

/// \file
/// Message maps: per-class tables of (message, notification code, identifier range, handler),
/// each falling back to its base class's table. The entry helpers turn member functions with the
/// classic handler signatures into table entries at compile time.

#include <sceneview/platform/draw/win_types.h>
#include <sceneview/platform/window/messages.h>
#include <sceneview/window_export.h>

#include <span>
#include <type_traits>

namespace sceneview {

class CommandTarget;
class Icon;
/// An icon as messages and windows pass it.
using HICON = const Icon*;

/// A handler as stored in a table: the object it runs on and the message's two parameters.
using MessageHandler = LRESULT (*)(CommandTarget& self, WPARAM wParam, LPARAM lParam);

/// One table entry. For WM_COMMAND the code and identifier come from the high and low words of
/// wParam; for every other message both are 0, so an entry for it has code 0 and identifiers 0.
struct MessageMapEntry {
    UINT message = 0;                  ///< the message number, WM_*
    UINT code = 0;                     ///< the notification code, such as BN_CLICKED
    UINT idFirst = 0;                  ///< the first control identifier it takes
    UINT idLast = 0;                   ///< the last control identifier it takes
    MessageHandler handler = nullptr;  ///< the handler; an entry without one is passed over
};

/// A class's table and the table of its base class, searched after it.
struct MessageMap {
    const MessageMap* base = nullptr;          ///< the base class's map; null for the root
    std::span<const MessageMapEntry> entries;  ///< this class's entries, searched in order
};

/// The first entry for the message in the map or its bases, or null.
SCENEVIEW_WINDOW_EXPORT const MessageMapEntry* FindMessageEntry(const MessageMap* map, UINT message,
                                                                WPARAM wParam);

namespace message_map_detail {

template <class Member>
struct MemberTraits;
template <class C, class R, class... Args>
struct MemberTraits<R (C::*)(Args...)> {
    using Class = C;
};

template <auto Handler>
using ClassOf = typename MemberTraits<decltype(Handler)>::Class;

template <auto Handler>
LRESULT SysCommand(CommandTarget& self, WPARAM wParam, LPARAM lParam) {
    (static_cast<ClassOf<Handler>&>(self).*Handler)(UINT(wParam), lParam);
    return 0;
}

template <auto Handler>
LRESULT NoArguments(CommandTarget& self, WPARAM, LPARAM) {
    (static_cast<ClassOf<Handler>&>(self).*Handler)();
    return 0;
}

template <auto Handler>
LRESULT QueryDragIcon(CommandTarget& self, WPARAM, LPARAM) {
    return reinterpret_cast<LRESULT>((static_cast<ClassOf<Handler>&>(self).*Handler)());
}

template <auto Handler>
LRESULT Timer(CommandTarget& self, WPARAM wParam, LPARAM) {
    (static_cast<ClassOf<Handler>&>(self).*Handler)(UINT(wParam));
    return 0;
}

}  // namespace message_map_detail

/// WM_SYSCOMMAND to `void T::OnSysCommand(UINT id, LPARAM lParam)`.
template <auto Handler>
requires std::is_same_v<decltype(Handler),
                        void (message_map_detail::ClassOf<Handler>::*)(UINT, LPARAM)>
constexpr MessageMapEntry OnSysCommandEntry() {
    return {WM_SYSCOMMAND, 0, 0, 0, &message_map_detail::SysCommand<Handler>};
}

/// WM_PAINT to `void T::OnPaint()`.
template <auto Handler>
requires std::is_same_v<decltype(Handler), void (message_map_detail::ClassOf<Handler>::*)()>
constexpr MessageMapEntry OnPaintEntry() {
    return {WM_PAINT, 0, 0, 0, &message_map_detail::NoArguments<Handler>};
}

/// WM_QUERYDRAGICON to `HICON T::OnQueryDragIcon()`.
template <auto Handler>
requires std::is_same_v<decltype(Handler), HICON (message_map_detail::ClassOf<Handler>::*)()>
constexpr MessageMapEntry OnQueryDragIconEntry() {
    return {WM_QUERYDRAGICON, 0, 0, 0, &message_map_detail::QueryDragIcon<Handler>};
}

/// WM_TIMER to `void T::OnTimer(UINT id)`.
template <auto Handler>
requires std::is_same_v<decltype(Handler), void (message_map_detail::ClassOf<Handler>::*)(UINT)>
constexpr MessageMapEntry OnTimerEntry() {
    return {WM_TIMER, 0, 0, 0, &message_map_detail::Timer<Handler>};
}

/// WM_COMMAND with this notification code from identifiers idFirst to idLast to `void
/// T::Handler()`.
template <auto Handler>
requires std::is_same_v<decltype(Handler), void (message_map_detail::ClassOf<Handler>::*)()>
constexpr MessageMapEntry OnCommandEntry(UINT code, UINT idFirst, UINT idLast) {
    return {WM_COMMAND, code, idFirst, idLast, &message_map_detail::NoArguments<Handler>};
}

/// BN_CLICKED from control `id` (a button's click, or a menu item's command: its code is 0 too) to
/// `void T::Handler()`.
template <auto Handler>
requires std::is_same_v<decltype(Handler), void (message_map_detail::ClassOf<Handler>::*)()>
constexpr MessageMapEntry OnBnClickedEntry(UINT id) {
    return OnCommandEntry<Handler>(BN_CLICKED, id, id);
}

/// Any message to a handler that takes the raw parameters: `LRESULT T::Handler(WPARAM, LPARAM)`.
template <auto Handler>
requires std::is_same_v<decltype(Handler),
                        LRESULT (message_map_detail::ClassOf<Handler>::*)(WPARAM, LPARAM)>
constexpr MessageMapEntry OnMessageEntry(UINT message) {
    return {message, 0, 0, 0, [](CommandTarget& self, WPARAM wParam, LPARAM lParam) -> LRESULT {
                return (static_cast<message_map_detail::ClassOf<Handler>&>(self).*Handler)(wParam,
                                                                                           lParam);
            }};
}

}  // namespace sceneview
