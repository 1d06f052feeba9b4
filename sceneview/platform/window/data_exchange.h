// SPDX-License-Identifier: MIT

#pragma once

// Dialog data exchange: what DoDataExchange is given. Its operations (DDX_Control) come with the
// dialog.

#include <sceneview/platform/draw/win_types.h>
#include <sceneview/window_export.h>

namespace sceneview {

class Dialog;

class SCENEVIEW_WINDOW_EXPORT DataExchange {
  public:
    // An exchange for `dialog`; `saveAndValidate` TRUE reads the controls, FALSE fills them.
    DataExchange(Dialog* dialog, BOOL saveAndValidate)
        : dialog(dialog), saveAndValidate(saveAndValidate) {}

    Dialog* dialog;
    BOOL saveAndValidate;
};

}  // namespace sceneview
