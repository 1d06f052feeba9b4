/*
 * Turns dialog units into pixels: four horizontal or eight vertical units make one base unit. The
 * scaling goes through MulDiv, which multiplies in 64 bits, rounds to nearest and returns -1 on
 * failure.
 */
#include "platform/window/dialog_units.h"

#include <climits>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr int kUnitsPerCharacterX = 4;
constexpr int kUnitsPerCharacterY = 8;
constexpr int kAlphabetLetters = 52;
constexpr int kMulDivFailure = -1;

}  // namespace

int MulDiv(int number, int numerator, int denominator) {
    if (denominator == 0) return kMulDivFailure;
    const std::int64_t product = std::int64_t(number) * std::int64_t(numerator);
    const bool negative = (product < 0) != (denominator < 0);
    // Both magnitudes fit an unsigned 64-bit value, INT_MIN included.
    const std::uint64_t magnitude =
        product < 0 ? std::uint64_t(0) - std::uint64_t(product) : std::uint64_t(product);
    const std::uint64_t divisor = denominator < 0
                                      ? std::uint64_t(0) - std::uint64_t(std::int64_t(denominator))
                                      : std::uint64_t(denominator);
    // Half the divisor rounds halves away from zero, as the sign comes later: 7 units at base 6
    // give (42 + 2) / 4 = 11, and -7 units give -11.
    const std::uint64_t rounded = (magnitude + divisor / 2) / divisor;
    if (negative) {
        // INT_MIN has a magnitude one above INT_MAX, so a negative result may be one larger.
        if (rounded > std::uint64_t(INT_MAX) + 1) return kMulDivFailure;
        return int(-std::int64_t(rounded));
    }
    if (rounded > std::uint64_t(INT_MAX)) return kMulDivFailure;
    return int(rounded);
}

int DialogUnitsToPixelsX(int units, const DialogBaseUnits& base) {
    return MulDiv(units, base.x, kUnitsPerCharacterX);
}

int DialogUnitsToPixelsY(int units, const DialogBaseUnits& base) {
    return MulDiv(units, base.y, kUnitsPerCharacterY);
}

// Position and size are rounded separately, so equal sizes stay equal wherever the controls stand.
Rect DialogRectToPixels(int x, int y, int cx, int cy, const DialogBaseUnits& base) {
    const int left = DialogUnitsToPixelsX(x, base);
    const int top = DialogUnitsToPixelsY(y, base);
    return Rect{left, top, left + DialogUnitsToPixelsX(cx, base),
                top + DialogUnitsToPixelsY(cy, base)};
}

DialogBaseUnits BaseUnitsFromMetrics(int alphabetWidth, int fontHeight) {
    return DialogBaseUnits{MulDiv(alphabetWidth, 1, kAlphabetLetters), fontHeight};
}
