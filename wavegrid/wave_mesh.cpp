#include "wavegrid/wave_mesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "platform/draw/drawing_context.h"
#include "platform/draw/pixel.h"
#include "scene/scene_view.h"

namespace wavegrid {

namespace {

constexpr int kFullTurn = 360;
constexpr double kTurnsAcrossGrid = 3.0;
constexpr double kPercent = 100.0;
constexpr float kRadiansPerDegree = 0.017453292f;
constexpr int kMaxTabulatedColumns = 256;
constexpr std::size_t kProjectionBatch = 64;

std::size_t Index(int i, int j, int columns) {
    return std::size_t(i) * std::size_t(columns) + std::size_t(j);
}

}  // namespace

void CreateGrid(MeshVertex*& vertices, int& columns, int& rows) {
    columns = kMeshColumns;
    rows = kMeshRows;
    ReleaseVertices(vertices);
    vertices = new MeshVertex[std::size_t(rows) * std::size_t(columns)]();
}

void ReleaseVertices(MeshVertex*& vertices) noexcept {
    if (vertices == nullptr) return;
    delete[] vertices;
    vertices = nullptr;
}

void ComputeHeights(MeshVertex* vertices, int columns, int rows, int phase) {
    const float columnFactor = float((kTurnsAcrossGrid / columns) * kPercent);
    const float rowFactor = float((kTurnsAcrossGrid / rows) * kPercent);
    // The sine depends on the column alone and the cosine on the row alone, so a frame needs one
    // of each per column and per row; the values are the ones the per-vertex formula gives.
    auto sine = [&](int j) {
        const int b = (phase + j) % kFullTurn;
        return float(std::sin(double(b) * columnFactor * kRadiansPerDegree));
    };
    std::array<float, kMaxTabulatedColumns> sines;
    const bool tabulated = columns <= kMaxTabulatedColumns;
    if (tabulated) {
        for (int j = 0; j < columns; ++j) sines[std::size_t(j)] = sine(j);
    }
    for (int i = 0; i < rows; ++i) {
        const int a = (phase + i) % kFullTurn;
        const double cosine = std::cos(double(a) * rowFactor * kRadiansPerDegree);
        const float y = float(2.0 * (double(i) / rows) - 1.0);
        for (int j = 0; j < columns; ++j) {
            MeshVertex& v = vertices[Index(i, j, columns)];
            v.x = float(2.0 * (double(j) / columns) - 1.0);
            v.y = y;
            const float s = tabulated ? sines[std::size_t(j)] : sine(j);
            v.z = float((cosine + s) * 0.5);
        }
    }
}

int NextPhase(int phase) {
    return (phase + 1) % kFullTurn;
}

void ProjectVertices(SceneView& view, MeshVertex* vertices, int columns, int rows) {
    const std::size_t count = std::size_t(rows) * std::size_t(columns);
    // The points are gathered a batch at a time before they are projected: a point made from
    // the vertex and handed straight on would have its load wait behind the stores that made it.
    std::array<Point4, kProjectionBatch> points;
    std::array<Point4, kProjectionBatch> projected;
    for (std::size_t first = 0; first < count; first += kProjectionBatch) {
        const std::size_t n = std::min(count - first, kProjectionBatch);
        for (std::size_t k = 0; k < n; ++k) {
            const MeshVertex& v = vertices[first + k];
            // The fourth component is not read by the projection.
            points[k] = Point4(v.x, v.y, v.z, 0.0f);
        }
        view.ProjectMany(points.data(), projected.data(), n);
        for (std::size_t k = 0; k < n; ++k) {
            vertices[first + k].screenX = ToPixel(projected[k].x);
            vertices[first + k].screenY = ToPixel(projected[k].y);
        }
    }
}

void DrawWireframe(DrawingContext& dc, const MeshVertex* vertices, int columns, int rows) {
    auto at = [&](int i, int j) -> const MeshVertex& { return vertices[Index(i, j, columns)]; };
    for (int i = 0; i < rows - 1; ++i) {
        for (int j = 0; j < columns - 1; ++j) {
            const MeshVertex& v = at(i, j);
            const MeshVertex& right = at(i, j + 1);
            const MeshVertex& down = at(i + 1, j);
            dc.MoveTo(v.screenX, v.screenY);
            dc.LineTo(right.screenX, right.screenY);
            dc.MoveTo(v.screenX, v.screenY);
            dc.LineTo(down.screenX, down.screenY);
        }
    }
    // The last row and the last column; each starts with a zero-length line.
    dc.MoveTo(at(rows - 1, 0).screenX, at(rows - 1, 0).screenY);
    for (int j = 0; j < columns; ++j) dc.LineTo(at(rows - 1, j).screenX, at(rows - 1, j).screenY);
    dc.MoveTo(at(0, columns - 1).screenX, at(0, columns - 1).screenY);
    for (int i = 0; i < rows; ++i)
        dc.LineTo(at(i, columns - 1).screenX, at(i, columns - 1).screenY);
}

}  // namespace wavegrid
