// SPDX-License-Identifier: MIT

#include "wavegrid/wave_mesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <sceneview/platform/draw/drawing_context.h>
#include <sceneview/scene/scene_view.h>

using namespace sceneview;

namespace wavegrid {

namespace {

constexpr int kFullTurn = 360;
constexpr double kTurnsAcrossGrid = 3.0;
constexpr double kPercent = 100.0;
constexpr float kRadiansPerDegree = 0.017453292f;
constexpr int kMaxTabulatedColumns = 256;
constexpr std::size_t kProjectionBatch = 64;

// Any phase as its place in the cycle, 0 to 359, before anything is added to it: a phase near
// the int limits would otherwise overflow, and a negative one would leave the cycle.
int PhaseInCycle(int phase) {
    const int p = phase % kFullTurn;
    return p < 0 ? p + kFullTurn : p;
}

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

void ComputeHeights(MeshVertex* vertices, int columns, int rows, int anyPhase) {
    const int phase = PhaseInCycle(anyPhase);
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
    return (PhaseInCycle(phase) + 1) % kFullTurn;
}

void ProjectVertices(SceneView& view, MeshVertex* vertices, int columns, int rows) {
    const std::size_t count = std::size_t(rows) * std::size_t(columns);
    // A batch at a time, the coordinates gathered into arrays of their own so the projection
    // can load a register's worth of points at once.
    std::array<float, kProjectionBatch> x, y, z;
    std::array<int, kProjectionBatch> pixelX, pixelY;
    for (std::size_t first = 0; first < count; first += kProjectionBatch) {
        const std::size_t n = std::min(count - first, kProjectionBatch);
        std::size_t k = 0;
#if defined(__SSE2__)
        // Four vertices at a time, each one's first 16 bytes (x, y, z and screenX) loaded whole
        // and the four turned into rows of x, y and z: a store a row instead of one a float.
        static_assert(sizeof(MeshVertex) >= sizeof(__m128));
        for (; k + 4 <= n; k += 4) {
            __m128 v0, v1, v2, v3;
            std::memcpy(&v0, &vertices[first + k], sizeof v0);
            std::memcpy(&v1, &vertices[first + k + 1], sizeof v1);
            std::memcpy(&v2, &vertices[first + k + 2], sizeof v2);
            std::memcpy(&v3, &vertices[first + k + 3], sizeof v3);
            _MM_TRANSPOSE4_PS(v0, v1, v2, v3);
            _mm_storeu_ps(x.data() + k, v0);
            _mm_storeu_ps(y.data() + k, v1);
            _mm_storeu_ps(z.data() + k, v2);
        }
#endif
        for (; k < n; ++k) {
            const MeshVertex& v = vertices[first + k];
            x[k] = v.x;
            y[k] = v.y;
            z[k] = v.z;
        }
        view.ProjectManyToPixels(x.data(), y.data(), z.data(), pixelX.data(), pixelY.data(), n);
        for (std::size_t k = 0; k < n; ++k) {
            vertices[first + k].screenX = pixelX[k];
            vertices[first + k].screenY = pixelY[k];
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
