// SPDX-License-Identifier: MIT

#pragma once

// Draws a SceneContent through a view. What one frame needs is kept for the next: the
// surfaces' vertices as coordinate arrays, room for their pixels and the hidden lines' depth
// buffer, so that a frame allocates nothing once one of its size has been drawn. Not installed.

#include <sceneview/scene/depth_point.h>
#include <sceneview/scene/hidden_lines.h>
#include <sceneview/widget/scene_content.h>

#include <cstdint>
#include <vector>

namespace sceneview {

// How a frame treats depth; both off at first, as in the classic pictures.
struct DepthOptions {
    // Surfaces hide what lies behind them: their own far edges, the line strips, the marks.
    bool hideLines = false;
    // The fraction of its colour the farthest surface or strip line keeps (DepthCue); 1 fades
    // nothing.
    float depthCueFar = 1.0f;
};

class ContentDrawer {
  public:
    // Takes the surfaces of `content`; called again after every change to them.
    void Prepare(const SceneContent& content);
    // Draws `content`, as last prepared, through `view`, whose viewport is the frame's size in
    // pixels; marks are squares of 2 * markRadius + 1 pixels.
    void Draw(const SceneContent& content, DrawingContext& dc, SceneView& view, int markRadius,
              const DepthOptions& depth = {});

  private:
    struct Mesh {
        int columns = 0;
        int rows = 0;
        std::vector<float> x, y, z;
        std::vector<float> xyz;            // the same, interleaved, as HiddenLines takes them
        std::vector<std::uint8_t> finite;  // 1 where the vertex has a place
        bool holes = false;                // some vertex has none
        COLORREF colour = 0;
    };
    void DrawMesh(DrawingContext& dc, SceneView& view, const Mesh& mesh);
    void DrawWithDepth(const SceneContent& content, DrawingContext& dc, SceneView& view,
                       const DepthOptions& depth);
    void DrawPoints(const SceneContent& content, DrawingContext& dc, SceneView& view,
                    int markRadius, const HiddenLines* hiding);

    std::vector<Mesh> meshes_;
    std::vector<int> pixelX_, pixelY_;
    HiddenLines hidden_;
    std::vector<DepthPoint> depthPoints_;
};

}  // namespace sceneview
