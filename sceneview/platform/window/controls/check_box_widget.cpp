// SPDX-License-Identifier: MIT

#include <sceneview/platform/window/controls/check_box_widget.h>

namespace sceneview {

CheckBoxWidget::CheckBoxWidget(QWidget* parent, bool automatic)
    : QCheckBox(parent), automatic_(automatic) {
    connect(this, &QAbstractButton::toggled, this, [this](bool checked) { SeeToggled(checked); });
}

void CheckBoxWidget::SetCheckQuietly(bool checked) {
    const bool outer = quiet_;
    quiet_ = true;
    setChecked(checked);
    quiet_ = outer;
}

void CheckBoxWidget::nextCheckState() {
    if (!automatic_) return;
    clicking_ = true;
    QCheckBox::nextCheckState();
    clicking_ = false;
}

void CheckBoxWidget::SeeToggled(bool checked) {
    if (quiet_ || clicking_) return;
    // Set from outside the click path: made a click. A plain check box does not change itself
    // when clicked, so the change is taken back and the program decides, as it does on a click.
    if (!automatic_) SetCheckQuietly(!checked);
    Q_EMIT clicked(isChecked());
}

}  // namespace sceneview
