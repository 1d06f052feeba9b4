// SPDX-License-Identifier: MIT

#pragma once

class QWidget;

namespace sceneview {

// The Qt widget behind a window, for the tests and tools that click, grab or measure it: the one
// way from outside the windowing layer to a window's Qt type.
class Window;

// The widget of the native window `window` stands for; null when it stands for none.
QWidget* WidgetOf(const Window* window);

}  // namespace sceneview
