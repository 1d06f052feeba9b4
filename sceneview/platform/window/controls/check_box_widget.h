// SPDX-License-Identifier: MIT

#pragma once

// The Qt check box behind a check-box control: an automatic one toggles itself when clicked, a
// plain one leaves its state to the program. Private to the platform.

#include <QCheckBox>

namespace sceneview {

class CheckBoxWidget : public QCheckBox {
  public:
    // A check box inside `parent`; `automatic` for BS_AUTOCHECKBOX.
    CheckBoxWidget(QWidget* parent, bool automatic) : QCheckBox(parent), automatic_(automatic) {}

  protected:
    void nextCheckState() override;

  private:
    bool automatic_;
};

}  // namespace sceneview
