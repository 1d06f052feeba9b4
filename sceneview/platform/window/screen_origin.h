// SPDX-License-Identifier: MIT

#pragma once

// Where a top-level window's client area starts on the screen, in device pixels. Qt keeps a
// window's position in logical pixels, rounded: at a fractional pixel ratio (or at ratio 2 for a
// window placed at an odd pixel) it is a device pixel off the window's real place, and the
// pointer would be a pixel off the picture. On X11 the server is asked, once and again after each
// move of the window; elsewhere, and at ratio 1 where nothing is lost, Qt's position is scaled.
// Private to the platform.

#include <QPoint>

class QWidget;

namespace sceneview {

// The origin of top-level `window`'s client area on its screen, in device pixels.
QPoint ScreenOriginOf(const QWidget* window);

}  // namespace sceneview
