// SPDX-License-Identifier: MIT

#include <sceneview/platform/draw/drawing_context.h>
#include <sceneview/platform/draw/gdi_objects.h>
#include <sceneview/platform/draw/pixel.h>
#include <sceneview/scene/scene_view.h>
#include <sceneview/widget/content_drawer.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace sceneview {

namespace {

constexpr int kLineWidth = 1;
// Pixels between a mark and its label.
constexpr int kLabelGap = 2;
// A mark this far outside any picture is not drawn, which keeps its corners in int range.
constexpr int kFarestMark = 1 << 28;

// Lines in `colour` while in scope; the context's pen before is selected back after.
class ScopedPen {
  public:
    ScopedPen(DrawingContext& dc, COLORREF colour)
        : dc_(dc), pen_(PS_SOLID, kLineWidth, colour), old_(dc.SelectObject(&pen_)) {}
    ~ScopedPen() {
        if (old_ != nullptr) dc_.SelectObject(old_);
        pen_.DeleteObject();
    }
    ScopedPen(const ScopedPen&) = delete;
    ScopedPen& operator=(const ScopedPen&) = delete;

  private:
    DrawingContext& dc_;
    Pen pen_;
    Pen* old_;
};

// A polyline through the pixels of the finite vertices first, first + step, ...; a vertex
// without a place breaks it.
void DrawPolyline(DrawingContext& dc, const int* pixelX, const int* pixelY,
                  const std::uint8_t* finite, std::size_t first, std::size_t step,
                  std::size_t count) {
    bool down = false;
    for (std::size_t k = 0, i = first; k < count; ++k, i += step) {
        if (finite[i] == 0) {
            down = false;
        } else if (down) {
            dc.LineTo(pixelX[i], pixelY[i]);
        } else {
            dc.MoveTo(pixelX[i], pixelY[i]);
            down = true;
        }
    }
}

}  // namespace

void ContentDrawer::Prepare(const SceneContent& content) {
    meshes_.clear();
    std::size_t largest = 0;
    for (const GridSurface& s : content.surfaces) {
        if (!s.IsValid() || s.heights.empty()) continue;
        Mesh mesh;
        mesh.columns = s.columns;
        mesh.rows = s.rows;
        mesh.colour = s.colour;
        const std::size_t count = s.heights.size();
        mesh.x.resize(count);
        mesh.y.resize(count);
        mesh.z.resize(count);
        mesh.finite.resize(count);
        for (int r = 0; r < s.rows; ++r) {
            for (int c = 0; c < s.columns; ++c) {
                const std::size_t i = std::size_t(r) * std::size_t(s.columns) + std::size_t(c);
                const Point4 p = s.Vertex(c, r);
                mesh.x[i] = p.x;
                mesh.y[i] = p.y;
                mesh.z[i] = p.z;
                mesh.finite[i] =
                    std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) ? 1 : 0;
            }
        }
        largest = std::max(largest, count);
        meshes_.push_back(std::move(mesh));
    }
    pixelX_.resize(largest);
    pixelY_.resize(largest);
}

void ContentDrawer::DrawMesh(DrawingContext& dc, SceneView& view, const Mesh& mesh) {
    const std::size_t columns = std::size_t(mesh.columns);
    const std::size_t rows = std::size_t(mesh.rows);
    view.ProjectManyToPixels(mesh.x.data(), mesh.y.data(), mesh.z.data(), pixelX_.data(),
                             pixelY_.data(), columns * rows);
    ScopedPen pen(dc, mesh.colour);
    const std::uint8_t* finite = mesh.finite.data();
    for (std::size_t r = 0; r < rows; ++r) {
        DrawPolyline(dc, pixelX_.data(), pixelY_.data(), finite, r * columns, 1, columns);
    }
    for (std::size_t c = 0; c < columns; ++c) {
        DrawPolyline(dc, pixelX_.data(), pixelY_.data(), finite, c, columns, rows);
    }
}

void ContentDrawer::DrawPoints(const SceneContent& content, DrawingContext& dc, SceneView& view,
                               int markRadius) {
    const int savedMode = dc.SetBkMode(TRANSPARENT);
    const COLORREF savedColour = dc.GetTextColor();
    const int side = 2 * markRadius + 1;
    for (const LabelledPoint& point : content.points) {
        const Point4 p = view.Project(point.position);
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
        const int x = ToPixel(p.x);
        const int y = ToPixel(p.y);
        if (std::abs(x) > kFarestMark || std::abs(y) > kFarestMark) continue;
        dc.FillSolidRect(x - markRadius, y - markRadius, side, side, point.colour);
        if (point.text.empty()) continue;
        dc.SetTextColor(point.colour);
        const Size extent = dc.GetTextExtent(point.text);
        dc.TextOut(x + markRadius + kLabelGap, y - extent.cy / 2, point.text);
    }
    dc.SetTextColor(savedColour);
    dc.SetBkMode(savedMode);
}

void ContentDrawer::Draw(const SceneContent& content, DrawingContext& dc, SceneView& view,
                         int markRadius) {
    for (const Mesh& mesh : meshes_) DrawMesh(dc, view, mesh);
    for (const LineStrip& strip : content.lines) {
        if (strip.points.empty()) continue;
        ScopedPen pen(dc, strip.colour);
        bool down = false;
        for (const Point4& world : strip.points) {
            const Point4 p = view.Project(world);
            const bool finite =
                std::isfinite(world.x) && std::isfinite(world.y) && std::isfinite(world.z);
            if (!finite) {
                down = false;
            } else if (down) {
                dc.LineTo(ToPixel(p.x), ToPixel(p.y));
            } else {
                dc.MoveTo(ToPixel(p.x), ToPixel(p.y));
                down = true;
            }
        }
    }
    if (content.box.visible) {
        view.DrawBoundingBox(&dc, content.box.axes ? 1 : 0, content.box.coordinates ? 1 : 0);
    }
    DrawPoints(content, dc, view, markRadius);
    if (content.paint) content.paint(dc, view);
}

}  // namespace sceneview
