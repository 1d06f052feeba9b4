// SPDX-License-Identifier: MIT

#pragma once

// The Qt check box behind a check-box control: an automatic one toggles itself when clicked, a
// plain one leaves its state to the program. Whatever changes the state, other than the
// program's own BM_SETCHECK, goes the way of a click, so the dialog hears of it once as
// BN_CLICKED: an assistive tool's toggle action sets the state without a click. Private to the
// platform.

#include <QCheckBox>

namespace sceneview {

class CheckBoxWidget : public QCheckBox {
  public:
    // A check box inside `parent`; `automatic` for BS_AUTOCHECKBOX.
    CheckBoxWidget(QWidget* parent, bool automatic);

    // The program's own change of the state (BM_SETCHECK): nobody is told of it.
    void SetCheckQuietly(bool checked);

  protected:
    void nextCheckState() override;

  private:
    void SeeToggled(bool checked);

    bool automatic_;
    bool quiet_ = false;     // a change nobody is told of
    bool clicking_ = false;  // a click's own change, told by the click itself
};

}  // namespace sceneview
