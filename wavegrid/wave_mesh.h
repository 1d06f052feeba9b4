// SPDX-License-Identifier: MIT

#pragma once

// The wave surface: a grid of vertices whose heights follow a travelling wave, projected through
// the scene view and drawn as a wireframe. The grid state itself lives in the dialog; these are
// the steps it runs on it.

#include <cstdint>

namespace sceneview {
class DrawingContext;
class SceneView;
}  // namespace sceneview

namespace wavegrid {

// One vertex of the grid: world position, then projected window position.
struct MeshVertex {
    float x;
    float y;
    float z;
    std::int32_t screenX;
    std::int32_t screenY;
};

// Vertices per row and rows of the grid.
inline constexpr int kMeshColumns = 50;
inline constexpr int kMeshRows = 50;

// Sets the grid size, releases any old buffer and allocates a zero-filled new one.
void CreateGrid(MeshVertex*& vertices, int& columns, int& rows);
// Frees the buffer, if any, and leaves the pointer null.
void ReleaseVertices(MeshVertex*& vertices) noexcept;
// Recomputes every vertex's world position and wave height for the given phase. Phases are
// degrees of a 360-step cycle: any int counts as its place in it, 0 to 359.
void ComputeHeights(MeshVertex* vertices, int columns, int rows, int phase);
// The phase of the next frame, kept in 0 to 359.
int NextPhase(int phase);
// Projects every vertex to window pixels, truncated toward zero.
void ProjectVertices(sceneview::SceneView& view, MeshVertex* vertices, int columns, int rows);
// Draws the grid's edges with the pen selected into dc, every edge exactly once.
void DrawWireframe(sceneview::DrawingContext& dc, const MeshVertex* vertices, int columns,
                   int rows);

}  // namespace wavegrid
