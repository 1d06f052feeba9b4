// SPDX-License-Identifier: MIT

#pragma once

// Draws a SceneContent through a view. What one frame needs is kept for the next: the
// surfaces' vertices as coordinate arrays and room for their pixels, so that a frame allocates
// nothing. Not installed.

#include <sceneview/widget/scene_content.h>

#include <cstdint>
#include <vector>

namespace sceneview {

class ContentDrawer {
  public:
    // Takes the surfaces of `content`; called again after every change to them.
    void Prepare(const SceneContent& content);
    // Draws `content`, as last prepared, through `view`; marks are squares of 2 * markRadius + 1
    // pixels.
    void Draw(const SceneContent& content, DrawingContext& dc, SceneView& view, int markRadius);

  private:
    struct Mesh {
        int columns = 0;
        int rows = 0;
        std::vector<float> x, y, z;
        std::vector<std::uint8_t> finite;  // 1 where the vertex has a place
        COLORREF colour = 0;
    };
    void DrawMesh(DrawingContext& dc, SceneView& view, const Mesh& mesh);
    void DrawPoints(const SceneContent& content, DrawingContext& dc, SceneView& view,
                    int markRadius);

    std::vector<Mesh> meshes_;
    std::vector<int> pixelX_, pixelY_;
};

}  // namespace sceneview
