// SPDX-License-Identifier: MIT

#pragma once

/// \file
/// Message numbers, notification codes, styles and other constants of the windowing layer. They
/// keep the classic desktop names and values, so code written against that API reads unchanged.

#include <sceneview/platform/draw/win_types.h>
#include <sceneview/platform/resource/window_styles.h>

#include <cstdint>

namespace sceneview {

/// \name Messages
///@{
inline constexpr UINT WM_NULL = 0x0000;            ///< does nothing
inline constexpr UINT WM_PAINT = 0x000F;           ///< the window is to paint itself
inline constexpr UINT WM_CLOSE = 0x0010;           ///< the window is asked to close
inline constexpr UINT WM_ICONERASEBKGND = 0x0027;  ///< erase a minimised window; wParam: HDC
inline constexpr UINT WM_QUERYDRAGICON = 0x0037;   ///< the icon shown as a minimised window moves
inline constexpr UINT WM_GETICON = 0x007F;         ///< wParam ICON_BIG or ICON_SMALL; result: HICON
inline constexpr UINT WM_SETICON = 0x0080;         ///< wParam ICON_BIG or ICON_SMALL, lParam HICON
/// A key press a dialog's own keys leave alone, sent to the dialog before its focused control
/// gets it; wParam: the virtual key (input.h). Result 0: the dialog took the key; the default
/// processing returns 1 and the key goes on to the control.
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_INITDIALOG = 0x0110;  ///< a dialog's controls exist; result: set focus
inline constexpr UINT WM_COMMAND = 0x0111;     ///< wParam: code << 16 | id, lParam: the control
inline constexpr UINT WM_SYSCOMMAND = 0x0112;  ///< a window-menu command; wParam: its id
inline constexpr UINT WM_TIMER = 0x0113;       ///< wParam: timer id, lParam: callback or 0
inline constexpr UINT BM_GETCHECK = 0x00F0;    ///< result: BST_CHECKED or BST_UNCHECKED
inline constexpr UINT BM_SETCHECK = 0x00F1;    ///< wParam: BST_CHECKED or BST_UNCHECKED
inline constexpr UINT BM_CLICK = 0x00F5;       ///< clicks the button as the user would
///@}

/// \name Virtual keys of the arrow keys
/// The wParam of WM_KEYDOWN; the digits and letters are their ASCII codes ('0', 'A').
///@{
inline constexpr int VK_LEFT = 0x25;   ///< left arrow
inline constexpr int VK_UP = 0x26;     ///< up arrow
inline constexpr int VK_RIGHT = 0x27;  ///< right arrow
inline constexpr int VK_DOWN = 0x28;   ///< down arrow
///@}

/// \name Button notification codes
/// High word of a WM_COMMAND's wParam.
///@{
inline constexpr UINT BN_CLICKED = 0;  ///< the button was clicked
///@}

/// \name Check states
///@{
inline constexpr int BST_UNCHECKED = 0;  ///< a check box without its mark
inline constexpr int BST_CHECKED = 1;    ///< a check box with its mark
///@}

/// \name Dialog commands
///@{
inline constexpr int IDOK = 1;      ///< the OK command; the default when no default button exists
inline constexpr int IDCANCEL = 2;  ///< the Cancel command: Escape, the close button, SC_CLOSE
///@}

/// \name System commands
/// The wParam of WM_SYSCOMMAND; the low four bits belong to the platform.
///@{
inline constexpr UINT SC_SIZE = 0xF000;      ///< resize the window
inline constexpr UINT SC_MOVE = 0xF010;      ///< move the window
inline constexpr UINT SC_MINIMIZE = 0xF020;  ///< minimise the window
inline constexpr UINT SC_MAXIMIZE = 0xF030;  ///< maximise the window
inline constexpr UINT SC_CLOSE = 0xF060;     ///< close the window: becomes WM_CLOSE
inline constexpr UINT SC_RESTORE = 0xF120;   ///< restore a minimised or maximised window
///@}
/// The bits of wParam that name the command; the low four are the platform's own.
inline constexpr UINT SYSTEM_COMMAND_MASK = 0xFFF0;

/// \name Icon kinds of WM_SETICON and WM_GETICON
///@{
inline constexpr WPARAM ICON_SMALL = 0;  ///< the title-bar icon
inline constexpr WPARAM ICON_BIG = 1;    ///< the task-switcher icon
///@}

/// \name Menu item flags
///@{
inline constexpr UINT MF_STRING = 0x0000;     ///< an item with a text and a command
inline constexpr UINT MF_GRAYED = 0x0001;     ///< shown, but cannot be chosen
inline constexpr UINT MF_DISABLED = 0x0002;   ///< cannot be chosen
inline constexpr UINT MF_SEPARATOR = 0x0800;  ///< a dividing line
///@}

/// \name System metrics
///@{
inline constexpr int SM_CXSCREEN = 0;   ///< primary screen width
inline constexpr int SM_CYSCREEN = 1;   ///< primary screen height
inline constexpr int SM_CXICON = 11;    ///< large icon width
inline constexpr int SM_CYICON = 12;    ///< large icon height
inline constexpr int SM_CXSMICON = 49;  ///< small icon width
inline constexpr int SM_CYSMICON = 50;  ///< small icon height
///@}

/// The low and high 16 bits of a message parameter, and the parameter made from them.
///@{
constexpr UINT LOWORD(std::uintptr_t value) {
    return UINT(value & 0xFFFFu);
}
constexpr UINT HIWORD(std::uintptr_t value) {
    return UINT((value >> 16) & 0xFFFFu);
}
constexpr WPARAM MAKEWPARAM(UINT low, UINT high) {
    return WPARAM((low & 0xFFFFu) | ((high & 0xFFFFu) << 16));
}
constexpr LPARAM MAKELPARAM(int low, int high) {
    return LPARAM(
        std::uint32_t((std::uint32_t(low) & 0xFFFFu) | ((std::uint32_t(high) & 0xFFFFu) << 16)));
}
///@}

}  // namespace sceneview
