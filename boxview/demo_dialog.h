// SPDX-License-Identifier: MIT

#pragma once

#include <sceneview/platform/draw/win_types.h>
#include <sceneview/scene/scene_view.h>

#include "shell/demo_dialog_frame.h"

namespace boxview {

// Boxview's main dialog: a box with dashed axes and a marker pinned to (1, 1, 1).
class DemoDialog : public DemoDialogFrame<DemoDialog> {
  public:
    explicit DemoDialog(sceneview::Window* parent = nullptr);
    ~DemoDialog() override;

    // Attaches the view to the placeholder and starts the frame tick.
    void SetupScene();
    // Draws one frame into the placeholder.
    void DrawFrame();

    sceneview::HICON icon = nullptr;
    sceneview::SceneView view;
};

}  // namespace boxview
