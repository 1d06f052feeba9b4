// SPDX-License-Identifier: MIT

#pragma once

// A dialog's keyboard: Escape and Enter give its commands, the arrow keys move the focus within
// a group of controls, and Alt+Space, Shift+F10 or the Menu key open its window menu. An arrow,
// digit or letter these leave alone is offered to the dialog as WM_KEYDOWN before the control
// gets it. It watches the key presses of the dialog's widget and of every control's widget.

#include <QObject>

class QKeyEvent;

namespace sceneview {

class NativeWindow;

class DialogKeys : public QObject {
  public:
    explicit DialogKeys(NativeWindow& dialog);

    // Sends the dialog the command of control `commandId` as that control's click would.
    static void SendCommand(NativeWindow& dialog, int commandId);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool HandleKey(QObject* watched, const QKeyEvent* key);
    // Escape, Enter, the arrows within a group and the window menu's keys.
    bool HandleDialogKey(QObject* watched, const QKeyEvent* key);
    bool MoveFocusInGroup(bool forward);

    NativeWindow& dialog_;
};

}  // namespace sceneview
