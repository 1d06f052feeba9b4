// SPDX-License-Identifier: MIT

#pragma once

// The Qt font a dialog template's font stands for, and its dialog base units. Private to the
// platform.

#include <sceneview/platform/window/dialog_units.h>

#include <QFont>
#include <string>

namespace sceneview {

// The family the classic dialog faces are shown in: present wherever fonts-dejavu-core is.
inline constexpr const char* kDialogFallbackFamily = "DejaVu Sans";

// The family shown for a template's font name: the classic dialog faces, unknown families and
// an empty name become the fallback family.
std::string DialogFontFamily(const char* name);
// The height in pixels of a point size at the classic 96 dots per inch; sizes outside 1 to 144
// points count as 8.
int DialogFontPixelSize(int pointSize);
// The font of a template with this name and point size.
QFont DialogFont(const char* name, int pointSize);
// The base units of a font, measured with Qt's font metrics.
DialogBaseUnits MeasureBaseUnits(const QFont& font);

}  // namespace sceneview
