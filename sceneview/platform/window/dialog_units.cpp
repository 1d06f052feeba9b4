// SPDX-License-Identifier: MIT

#include <sceneview/platform/window/dialog_units.h>

namespace sceneview {

namespace {

// Scales dialog units to pixels with rounded integer arithmetic, using base units derived from the
// font's measurements.
constexpr int kUnitsPerCharacterX = 4;
constexpr int kUnitsPerCharacterY = 8;
constexpr int kAlphabetLetters = 52;

}  // namespace

int DialogUnitsToPixelsX(int units, const DialogBaseUnits& base) {
    return MulDiv(units, base.x, kUnitsPerCharacterX);
}

int DialogUnitsToPixelsY(int units, const DialogBaseUnits& base) {
    return MulDiv(units, base.y, kUnitsPerCharacterY);
}

// The far edges are the rounded origin plus the rounded size, so controls of equal size stay equal
// wherever they sit.
Rect DialogRectToPixels(int x, int y, int cx, int cy, const DialogBaseUnits& base) {
    const int left = DialogUnitsToPixelsX(x, base);
    const int top = DialogUnitsToPixelsY(y, base);
    return Rect{left, top, left + DialogUnitsToPixelsX(cx, base),
                top + DialogUnitsToPixelsY(cy, base)};
}

DialogBaseUnits BaseUnitsFromMetrics(int alphabetWidth, int fontHeight) {
    // Multiplying by 1 makes MulDiv a rounding division: a width of 350 gives 7, not 6.
    return DialogBaseUnits{MulDiv(alphabetWidth, 1, kAlphabetLetters), fontHeight};
}

}  // namespace sceneview
