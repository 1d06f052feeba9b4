#pragma once

// What a line and a text are drawn with besides their positions: the pen and background as a
// context resolves them for its device.

#include "platform/draw/drawing_constants.h"
#include "platform/draw/win_types.h"

// Everything a line needs besides its end points.
struct LineStyle {
    int penStyle = PS_SOLID;  // PS_SOLID or PS_DASH
    int penWidth = 1;         // in device pixels
    COLORREF penColour = 0;
    int bkMode = OPAQUE;  // OPAQUE fills dash gaps with bkColour
    COLORREF bkColour = 0;
};

// Everything a text needs besides its position and characters.
struct TextStyle {
    COLORREF textColour = 0;
    int bkMode = OPAQUE;  // OPAQUE fills the text cell with bkColour first
    COLORREF bkColour = 0;
};
