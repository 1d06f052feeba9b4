// SPDX-License-Identifier: MIT

#include <sceneview/platform/window/dialog_font.h>

#include <QFontDatabase>
#include <QFontMetrics>
#include <array>
#include <string_view>

namespace sceneview {

namespace {

// Turns a template's font name and point size into a Qt font sized in pixels, then measures that
// font for dialog units. Family and size are resolved separately, each with its own fallback, so
// DialogFont always has a usable size.
constexpr int kClassicDotsPerInch = 96;
constexpr int kPointsPerInch = 72;
constexpr int kDefaultPointSize = 8;
constexpr int kLargestPointSize = 144;
constexpr const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// Faces of the classic desktop that Linux does not have.
constexpr std::array<std::string_view, 8> kClassicFaces = {
    "MS Sans Serif", "MS Shell Dlg", "MS Shell Dlg 2", "Microsoft Sans Serif",
    "System",        "Helv",         "Tahoma",         "Segoe UI",
};

}  // namespace

std::string DialogFontFamily(const char* name) {
    if (name == nullptr || *name == '\0') return kDialogFallbackFamily;
    // The comparison is exact and case-sensitive; a name spelled differently goes on to the
    // installed-family check.
    for (std::string_view face : kClassicFaces)
        if (face == name) return kDialogFallbackFamily;
    if (!QFontDatabase::hasFamily(QString::fromUtf8(name))) return kDialogFallbackFamily;
    return name;
}

int DialogFontPixelSize(int pointSize) {
    // Sizes no dialog could use fall back to the classic 8 points rather than reach Qt.
    if (pointSize <= 0 || pointSize > kLargestPointSize) pointSize = kDefaultPointSize;
    // 8 points give 8 * 96 / 72 = 10.67, rounded to 11 pixels; 12 points give exactly 16.
    return MulDiv(pointSize, kClassicDotsPerInch, kPointsPerInch);
}

QFont DialogFont(const char* name, int pointSize) {
    QFont font(QString::fromStdString(DialogFontFamily(name)));
    font.setPixelSize(DialogFontPixelSize(pointSize));
    return font;
}

DialogBaseUnits MeasureBaseUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    // The advance of the whole alphabet is passed on, so rounding happens once on the average
    // rather than per letter.
    return BaseUnitsFromMetrics(metrics.horizontalAdvance(QString::fromLatin1(kAlphabet)),
                                metrics.height());
}

}  // namespace sceneview
