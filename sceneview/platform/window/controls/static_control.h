// SPDX-License-Identifier: MIT

#pragma once

// A static control: a text (SS_LEFT, SS_CENTER, SS_RIGHT, SS_LEFTNOWORDWRAP; '&' marks a
// mnemonic unless SS_NOPREFIX) or an icon (SS_ICON).

#include <sceneview/platform/resource/icon.h>
#include <sceneview/platform/window/window.h>
#include <sceneview/window_export.h>

namespace sceneview {

class SCENEVIEW_WINDOW_EXPORT StaticControl : public Window {
  public:
    StaticControl() = default;

    // Shows `icon` in an SS_ICON control; the icon shown before.
    HICON SetIcon(HICON icon);
    // The icon an SS_ICON control shows.
    HICON GetIcon() const;
};

}  // namespace sceneview
