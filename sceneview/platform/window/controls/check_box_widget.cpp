// SPDX-License-Identifier: MIT

#include <sceneview/platform/window/controls/check_box_widget.h>

namespace sceneview {

void CheckBoxWidget::nextCheckState() {
    if (automatic_) QCheckBox::nextCheckState();
}

}  // namespace sceneview
