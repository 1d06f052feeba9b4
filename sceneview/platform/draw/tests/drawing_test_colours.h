// SPDX-License-Identifier: MIT

#pragma once

// The plain colours the drawing-context tests draw and look for.

#include <sceneview/platform/draw/win_types.h>

namespace sceneview {

inline constexpr COLORREF kRed = RGB(255, 0, 0);
inline constexpr COLORREF kBlue = RGB(0, 0, 255);
inline constexpr COLORREF kYellow = RGB(255, 255, 0);
inline constexpr COLORREF kBlack = RGB(0, 0, 0);

}  // namespace sceneview
