// SPDX-License-Identifier: MIT

#pragma once

// Resource and control numbers both programs share.

#include <sceneview/platform/draw/win_types.h>

inline constexpr sceneview::UINT IDD_ABOUTBOX = 100;     // the about box template
inline constexpr sceneview::UINT IDS_ABOUTBOX = 101;     // the window-menu text of the about entry
inline constexpr sceneview::UINT IDD_MAIN_DIALOG = 102;  // the main dialog template
inline constexpr sceneview::UINT IDR_MAINFRAME = 128;    // the program icon
inline constexpr sceneview::UINT IDM_ABOUTBOX =
    0x0010;                                        // the window-menu command of the about entry
inline constexpr int IDC_PLACEHOLDER = 1000;       // the group box the scene is drawn in
inline constexpr sceneview::UINT FRAME_TIMER = 1;  // the frame tick
inline constexpr sceneview::UINT FRAME_PERIOD_MS =
    25;  // time between the end of one frame and the next tick
inline constexpr sceneview::UINT ID_HELP = 57670;  // the platform's Help command
