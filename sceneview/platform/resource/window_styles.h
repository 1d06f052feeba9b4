// SPDX-License-Identifier: MIT

#pragma once

/// \file
/// The style bits of windows, dialogs and controls as dialog templates carry them, under their
/// classic names and values.

#include <sceneview/platform/draw/win_types.h>

namespace sceneview {

/// \name Window styles
///@{
inline constexpr UINT WS_POPUP = 0x80000000u;        ///< a top-level window
inline constexpr UINT WS_CHILD = 0x40000000u;        ///< a control inside a window
inline constexpr UINT WS_MINIMIZE = 0x20000000u;     ///< starts minimised
inline constexpr UINT WS_VISIBLE = 0x10000000u;      ///< shown
inline constexpr UINT WS_DISABLED = 0x08000000u;     ///< takes no input
inline constexpr UINT WS_CAPTION = 0x00C00000u;      ///< has a title bar
inline constexpr UINT WS_BORDER = 0x00800000u;       ///< has a thin border
inline constexpr UINT WS_SYSMENU = 0x00080000u;      ///< has a window menu and a close button
inline constexpr UINT WS_THICKFRAME = 0x00040000u;   ///< can be resized
inline constexpr UINT WS_GROUP = 0x00020000u;        ///< starts a group of controls (arrow keys)
inline constexpr UINT WS_TABSTOP = 0x00010000u;      ///< reached with Tab
inline constexpr UINT WS_MINIMIZEBOX = 0x00020000u;  ///< top-level only: has a minimise button
inline constexpr UINT WS_MAXIMIZEBOX = 0x00010000u;  ///< top-level only: has a maximise button
///@}

/// \name Extended window styles
///@{
inline constexpr UINT WS_EX_DLGMODALFRAME = 0x00000001u;  ///< a dialog frame
inline constexpr UINT WS_EX_APPWINDOW = 0x00040000u;      ///< shown on the task bar
///@}

/// \name Dialog styles
///@{
inline constexpr UINT DS_SETFONT = 0x00000040u;     ///< the template names a font
inline constexpr UINT DS_MODALFRAME = 0x00000080u;  ///< a dialog frame
inline constexpr UINT DS_CENTER = 0x00000800u;      ///< centred on its owner or the screen
///@}

/// \name Button styles
/// The low four bits are the button's type.
///@{
inline constexpr UINT BS_PUSHBUTTON = 0x0000u;     ///< a push button
inline constexpr UINT BS_DEFPUSHBUTTON = 0x0001u;  ///< the default push button (Enter)
inline constexpr UINT BS_CHECKBOX = 0x0002u;       ///< a check box the program toggles
inline constexpr UINT BS_AUTOCHECKBOX = 0x0003u;   ///< a check box that toggles itself
inline constexpr UINT BS_GROUPBOX = 0x0007u;       ///< a frame with a title
inline constexpr UINT BS_TYPEMASK = 0x000Fu;       ///< the bits that give the button's type
///@}

/// \name Static control styles
/// The low five bits are the control's type.
///@{
inline constexpr UINT SS_LEFT = 0x0000u;            ///< left-aligned, wrapped text
inline constexpr UINT SS_CENTER = 0x0001u;          ///< centred, wrapped text
inline constexpr UINT SS_RIGHT = 0x0002u;           ///< right-aligned, wrapped text
inline constexpr UINT SS_ICON = 0x0003u;            ///< an icon
inline constexpr UINT SS_LEFTNOWORDWRAP = 0x000Cu;  ///< left-aligned text on one line
inline constexpr UINT SS_TYPEMASK = 0x001Fu;        ///< the bits that give the control's type
inline constexpr UINT SS_NOPREFIX = 0x0080u;        ///< '&' is shown, not taken as a mnemonic
///@}

}  // namespace sceneview
