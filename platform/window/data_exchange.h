#pragma once

// Dialog data exchange: what DoDataExchange is given, and the binding of member objects to a
// dialog's controls.

#include "platform/draw/win_types.h"

class Dialog;
class Window;

class DataExchange {
  public:
    // An exchange for `dialog`; `saveAndValidate` TRUE reads the controls, FALSE fills them.
    DataExchange(Dialog* dialog, BOOL saveAndValidate)
        : dialog(dialog), saveAndValidate(saveAndValidate) {}

    Dialog* dialog;
    BOOL saveAndValidate;
};

// Makes `control` stand for the dialog's control `id` and receive its messages, unless it stands
// for a window already. A missing control leaves `control` standing for nothing.
void DDX_Control(DataExchange* dx, int id, Window& control);
