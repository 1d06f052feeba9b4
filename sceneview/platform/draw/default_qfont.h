// SPDX-License-Identifier: MIT

#pragma once

// The default font as Qt's font engine takes it, for the devices that lay text out with Qt.
// Not installed: it carries a Qt type.

#include <QFont>

namespace sceneview {

// The family and pixel size of GetDefaultFont, sans-serif where the family is missing, drawn
// without smoothing so that every glyph pixel is the text colour.
QFont DefaultQFont();

}  // namespace sceneview
