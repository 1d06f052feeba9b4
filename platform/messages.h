#pragma once

// Message numbers, notification codes, styles and other constants of the windowing layer. They
// keep the classic desktop names and values, so code written against that API reads unchanged.

#include <cstdint>

#include "platform/win_types.h"

// Messages.
inline constexpr UINT WM_NULL = 0x0000;            // does nothing
inline constexpr UINT WM_PAINT = 0x000F;           // the window is to paint itself
inline constexpr UINT WM_CLOSE = 0x0010;           // the window is asked to close
inline constexpr UINT WM_ICONERASEBKGND = 0x0027;  // erase a minimised window; wParam: HDC
inline constexpr UINT WM_QUERYDRAGICON = 0x0037;   // the icon shown while a minimised window moves
inline constexpr UINT WM_GETICON = 0x007F;         // wParam ICON_BIG or ICON_SMALL; result: HICON
inline constexpr UINT WM_SETICON = 0x0080;         // wParam ICON_BIG or ICON_SMALL, lParam HICON
inline constexpr UINT WM_INITDIALOG = 0x0110;      // a dialog's controls exist; result: set focus
inline constexpr UINT WM_COMMAND = 0x0111;         // wParam: code << 16 | id, lParam: the control
inline constexpr UINT WM_SYSCOMMAND = 0x0112;      // a window-menu command; wParam: its id
inline constexpr UINT WM_TIMER = 0x0113;           // wParam: timer id, lParam: callback or 0
inline constexpr UINT BM_GETCHECK = 0x00F0;        // result: BST_CHECKED or BST_UNCHECKED
inline constexpr UINT BM_SETCHECK = 0x00F1;        // wParam: BST_CHECKED or BST_UNCHECKED
inline constexpr UINT BM_CLICK = 0x00F5;           // clicks the button as the user would

// Button notification codes (high word of a WM_COMMAND's wParam).
inline constexpr UINT BN_CLICKED = 0;  // the button was clicked

// Check states.
inline constexpr int BST_UNCHECKED = 0;  // a check box without its mark
inline constexpr int BST_CHECKED = 1;    // a check box with its mark

// Dialog commands.
inline constexpr int IDOK = 1;      // the OK command; the default when no default button exists
inline constexpr int IDCANCEL = 2;  // the Cancel command: Escape, the close button, SC_CLOSE

// System commands (wParam of WM_SYSCOMMAND; the low four bits belong to the platform).
inline constexpr UINT SC_SIZE = 0xF000;      // resize the window
inline constexpr UINT SC_MOVE = 0xF010;      // move the window
inline constexpr UINT SC_MINIMIZE = 0xF020;  // minimise the window
inline constexpr UINT SC_MAXIMIZE = 0xF030;  // maximise the window
inline constexpr UINT SC_CLOSE = 0xF060;     // close the window: becomes WM_CLOSE
inline constexpr UINT SC_RESTORE = 0xF120;   // restore a minimised or maximised window
// The bits of wParam that name the command; the low four are the platform's own.
inline constexpr UINT SYSTEM_COMMAND_MASK = 0xFFF0;

// Icon kinds of WM_SETICON and WM_GETICON.
inline constexpr WPARAM ICON_SMALL = 0;  // the title-bar icon
inline constexpr WPARAM ICON_BIG = 1;    // the task-switcher icon

// Menu item flags.
inline constexpr UINT MF_STRING = 0x0000;     // an item with a text and a command
inline constexpr UINT MF_GRAYED = 0x0001;     // shown, but cannot be chosen
inline constexpr UINT MF_DISABLED = 0x0002;   // cannot be chosen
inline constexpr UINT MF_SEPARATOR = 0x0800;  // a dividing line

// System metrics.
inline constexpr int SM_CXSCREEN = 0;   // primary screen width
inline constexpr int SM_CYSCREEN = 1;   // primary screen height
inline constexpr int SM_CXICON = 11;    // large icon width
inline constexpr int SM_CYICON = 12;    // large icon height
inline constexpr int SM_CXSMICON = 49;  // small icon width
inline constexpr int SM_CYSMICON = 50;  // small icon height

// Window styles.
inline constexpr UINT WS_POPUP = 0x80000000u;        // a top-level window
inline constexpr UINT WS_CHILD = 0x40000000u;        // a control inside a window
inline constexpr UINT WS_MINIMIZE = 0x20000000u;     // starts minimised
inline constexpr UINT WS_VISIBLE = 0x10000000u;      // shown
inline constexpr UINT WS_DISABLED = 0x08000000u;     // takes no input
inline constexpr UINT WS_CAPTION = 0x00C00000u;      // has a title bar
inline constexpr UINT WS_BORDER = 0x00800000u;       // has a thin border
inline constexpr UINT WS_SYSMENU = 0x00080000u;      // has a window menu and a close button
inline constexpr UINT WS_THICKFRAME = 0x00040000u;   // can be resized
inline constexpr UINT WS_GROUP = 0x00020000u;        // starts a group of controls (arrow keys)
inline constexpr UINT WS_TABSTOP = 0x00010000u;      // reached with Tab
inline constexpr UINT WS_MINIMIZEBOX = 0x00020000u;  // top-level only: has a minimise button
inline constexpr UINT WS_MAXIMIZEBOX = 0x00010000u;  // top-level only: has a maximise button

// Extended window styles.
inline constexpr UINT WS_EX_DLGMODALFRAME = 0x00000001u;  // a dialog frame
inline constexpr UINT WS_EX_APPWINDOW = 0x00040000u;      // shown on the task bar

// Dialog styles.
inline constexpr UINT DS_SETFONT = 0x00000040u;     // the template names a font
inline constexpr UINT DS_MODALFRAME = 0x00000080u;  // a dialog frame
inline constexpr UINT DS_CENTER = 0x00000800u;      // centred on its owner or the screen

// Button styles (the low four bits are the button's type).
inline constexpr UINT BS_PUSHBUTTON = 0x0000u;     // a push button
inline constexpr UINT BS_DEFPUSHBUTTON = 0x0001u;  // the default push button (Enter)
inline constexpr UINT BS_CHECKBOX = 0x0002u;       // a check box the program toggles
inline constexpr UINT BS_AUTOCHECKBOX = 0x0003u;   // a check box that toggles itself
inline constexpr UINT BS_GROUPBOX = 0x0007u;       // a frame with a title
inline constexpr UINT BS_TYPEMASK = 0x000Fu;       // the bits that give the button's type

// Static control styles (the low five bits are the control's type).
inline constexpr UINT SS_LEFT = 0x0000u;            // left-aligned, wrapped text
inline constexpr UINT SS_CENTER = 0x0001u;          // centred, wrapped text
inline constexpr UINT SS_RIGHT = 0x0002u;           // right-aligned, wrapped text
inline constexpr UINT SS_ICON = 0x0003u;            // an icon
inline constexpr UINT SS_LEFTNOWORDWRAP = 0x000Cu;  // left-aligned text on one line
inline constexpr UINT SS_TYPEMASK = 0x001Fu;        // the bits that give the control's type
inline constexpr UINT SS_NOPREFIX = 0x0080u;        // '&' is shown, not taken as a mnemonic

// The low and high 16 bits of a message parameter, and the parameter made from them.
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
