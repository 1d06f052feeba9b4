// SPDX-License-Identifier: MIT

#include <sceneview/platform/draw/default_font.h>
#include <sceneview/platform/draw/default_qfont.h>

#include <QString>

namespace sceneview {

// Builds a new QFont from the current default font on each call, so a later SetDefaultFont does
// not alter fonts already returned.
QFont DefaultQFont() {
    const FontSpec& face = GetDefaultFont();
    QFont font(QString::fromStdString(face.family));
    font.setPixelSize(face.pixelSize);
    font.setStyleHint(QFont::SansSerif, QFont::NoAntialias);
    return font;
}

}  // namespace sceneview
