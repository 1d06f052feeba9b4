// SPDX-License-Identifier: MIT

#pragma once

/// \file
/// The classic constants of pens, background modes, map modes, raster operations and clip
/// regions, under their classic names and values so that drawing code reads like the text.

#include <sceneview/platform/draw/win_types.h>

#include <cstdint>

namespace sceneview {

/// Pen styles.
///@{
inline constexpr int PS_SOLID = 0;
inline constexpr int PS_DASH = 1;
///@}

/// Background modes: whether dash gaps and text cells are filled with the background colour.
///@{
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;
///@}

/// Map modes: one logical unit per pixel, or scaled by window and viewport extents.
///@{
inline constexpr int MM_TEXT = 1;
inline constexpr int MM_ISOTROPIC = 7;
inline constexpr int MM_ANISOTROPIC = 8;
///@}

/// Raster operation of a plain block copy.
inline constexpr std::uint32_t SRCCOPY = 0x00CC0020u;

/// What GetClipBox reports.
///@{
inline constexpr int RGN_ERROR = 0;
inline constexpr int NULLREGION = 1;
inline constexpr int SIMPLEREGION = 2;
///@}

/// The colour returned by a colour setter that could not run.
inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFFu;

}  // namespace sceneview
