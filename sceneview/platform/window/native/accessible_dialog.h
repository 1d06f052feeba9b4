// SPDX-License-Identifier: MIT

#pragma once

// What assistive tools (screen readers, at-spi clients) see of a dialog: a window of the dialog
// role, not a bare panel, whose children are the controls it shows. A hidden control is no part
// of the window a user can reach, so it is not listed. Private to the platform.

class QWidget;

namespace sceneview {

// Gives `dialog` its accessible face; called as the widget is made, before anything asks for it.
void MakeAccessibleDialog(QWidget* dialog);

}  // namespace sceneview
