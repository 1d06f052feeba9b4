/*
 * Lets a click change the check mark only while automatic_ is set.
 */
#include "platform/window/controls/check_box_widget.h"

void CheckBoxWidget::nextCheckState() {
    if (automatic_) QCheckBox::nextCheckState();
}
