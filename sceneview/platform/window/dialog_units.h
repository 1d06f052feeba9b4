// SPDX-License-Identifier: MIT

#pragma once

// Dialog units: template positions and sizes relative to the dialog font, so a template keeps its
// proportions whatever font it is shown in. A horizontal unit is a quarter of the font's average
// character width, a vertical unit an eighth of its height.

#include <sceneview/platform/draw/mul_div.h>
#include <sceneview/platform/draw/win_types.h>

namespace sceneview {

// The dialog font's average character width and height in pixels.
struct DialogBaseUnits {
    int x = 0;
    int y = 0;
    friend bool operator==(const DialogBaseUnits&, const DialogBaseUnits&) = default;
};

// Horizontal dialog units in pixels.
int DialogUnitsToPixelsX(int units, const DialogBaseUnits& base);
// Vertical dialog units in pixels.
int DialogUnitsToPixelsY(int units, const DialogBaseUnits& base);
// A template rectangle (x, y, cx, cy in dialog units) in pixels; each value converted on its own.
Rect DialogRectToPixels(int x, int y, int cx, int cy, const DialogBaseUnits& base);
// Base units from a font's measured text: the width of the 52 letters "A..Za..z" and the height.
DialogBaseUnits BaseUnitsFromMetrics(int alphabetWidth, int fontHeight);

}  // namespace sceneview
