// SPDX-License-Identifier: MIT

#pragma once

#include <sceneview/platform/draw/win_types.h>
#include <sceneview/platform/window/controls/button.h>
#include <sceneview/scene/hidden_lines.h>
#include <sceneview/scene/scene_view.h>

#include "shell/demo_dialog_frame.h"
#include "wavegrid/wave_mesh.h"

namespace wavegrid {

// Wavegrid's main dialog: the animated wave surface and the bounding-box check boxes.
class DemoDialog : public DemoDialogFrame<DemoDialog> {
  public:
    explicit DemoDialog(sceneview::Window* parent = nullptr);
    ~DemoDialog() override;

    // The common map plus the "Bounding box" click.
    const sceneview::MessageMap* GetMessageMap() const override;

    // Unchecks "Bounding box" and disables the two boxes that depend on it.
    void SetupCheckBoxes();
    // Builds the grid, attaches the view, sets the starting rotation and starts the frame tick.
    void SetupScene();
    // Draws one frame into the placeholder.
    void DrawFrame();
    // Enables "Coordinates" and "Axes" exactly while "Bounding box" is checked.
    void OnBoundingBoxClicked();
    // Frees the vertex buffer.
    void ReleaseVertices();

    sceneview::Button axesCheck;
    sceneview::Button coordinatesCheck;
    sceneview::Button boundingBoxCheck;
    sceneview::HICON icon = nullptr;
    sceneview::SceneView view;
    MeshVertex* vertices = nullptr;
    int phase = 0;
    int columns = kMeshColumns;
    int rows = kMeshRows;
    // Drawing options beyond the classic picture, both off at first. With hiddenLines the wave
    // hides its own far lines (the box overlay is never hidden); depthCueFar is the fraction of
    // its colour the farthest mesh line keeps (DepthCue), 1 for no fading.
    bool hiddenLines = false;
    float depthCueFar = 1.0f;
    // The depth buffer and projected grid the options draw with, kept from frame to frame.
    sceneview::HiddenLines hidden;

  protected:
    // The wave drawn through `hidden`, hiding and fading as the options say.
    void DrawMeshWithDepth(sceneview::DrawingContext& dc, const sceneview::DepthCue& cue);
    void DoDataExchange(sceneview::DataExchange* dx) override;
    void OnOK() override;
    void OnCancel() override;
};

}  // namespace wavegrid
