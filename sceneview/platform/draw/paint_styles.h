// SPDX-License-Identifier: MIT

#pragma once

/// \file
/// What a line and a text are drawn with besides their positions: the pen and background as a
/// context resolves them for its device, and the dash pattern of PS_DASH pens.

#include <sceneview/platform/draw/drawing_constants.h>
#include <sceneview/platform/draw/win_types.h>

#include <cstdint>

namespace sceneview {

/// What a pen gives a line. A pen holds this; a context adds its background to make a LineStyle.
struct PenStyle {
    int penStyle = PS_SOLID;  ///< PS_SOLID or PS_DASH; anything else draws solid
    int penWidth = 1;         ///< in device pixels; below 1 draws 1, above 1 is always solid
    COLORREF penColour = 0;   ///< the colour of the pixels it sets
};

/// Everything a line needs besides its end points.
struct LineStyle : PenStyle {
    int bkMode = OPAQUE;    ///< OPAQUE fills dash gaps with bkColour
    COLORREF bkColour = 0;  ///< the colour of the gaps in OPAQUE mode
};

/// Everything a text needs besides its position and characters.
struct TextStyle {
    COLORREF textColour = 0;  ///< the colour of the glyphs
    int bkMode = OPAQUE;      ///< OPAQUE fills the text cell with bkColour first
    COLORREF bkColour = 0;    ///< the colour of the cell in OPAQUE mode
};

/// The classic dash of PS_DASH pens, in pixels: 18 set, then a gap of 6.
///@{
inline constexpr int kDashOnPixels = 18;
inline constexpr int kDashOffPixels = 6;
inline constexpr int kDashPeriodPixels = kDashOnPixels + kDashOffPixels;
///@}

/// A dash phase is a position in the pattern that devices carry from line to line; any int is
/// taken modulo the period, negative ones included, so every device dashes alike.
constexpr int NormalisedDashPhase(int phase) {
    const int p = phase % kDashPeriodPixels;
    return p < 0 ? p + kDashPeriodPixels : p;
}

/// The phase after a dashed line of `length` steps (>= 0) that started at `phase`.
constexpr int AdvancedDashPhase(int phase, std::int64_t length) {
    return int((NormalisedDashPhase(phase) + length % kDashPeriodPixels) % kDashPeriodPixels);
}

}  // namespace sceneview
