// SPDX-License-Identifier: MIT

#include <sceneview/platform/draw/drawing_context.h>
#include <sceneview/platform/draw/gdi_objects.h>
#include <sceneview/platform/draw/pixel.h>
#include <sceneview/scene/depth_cue.h>
#include <sceneview/scene/scene_view.h>
#include <sceneview/widget/content_drawer.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace sceneview {

namespace {

// Draws a scene's surfaces, line strips, box, marks and paint callback into a drawing context.
// Prepare copies the surfaces into flat arrays and sizes the scratch buffers that Draw later
// fills, so it has to run again after a change to a surface, its colour included; everything else
// is read from the content at each Draw. Draw either projects straight to pixels or goes through
// the hidden-line state, which the marks then consult in the same frame. Two scope helpers own the
// pens and give the context its former pen back.
constexpr int kLineWidth = 1;
// Pixels between a mark and its label.
constexpr int kLabelGap = 2;
// A mark this far outside any picture is not drawn, which keeps its corners in int range.
constexpr int kFarestMark = 1 << 28;

// Lines in `colour` while in scope; the context's pen before is selected back after.
class ScopedPen {
  public:
    // Members are initialised in declaration order, dc_, pen_, old_, so the pen is built before it
    // is selected. Declaring old_ ahead of pen_ would select an object that does not exist yet.
    ScopedPen(DrawingContext& dc, COLORREF colour)
        : dc_(dc), pen_(PS_SOLID, kLineWidth, colour), old_(dc.SelectObject(&pen_)) {}
    ~ScopedPen() {
        // The former pen goes back first: a GDI pen must not be deleted while a context still has
        // it selected.
        if (old_ != nullptr) dc_.SelectObject(old_);
        pen_.DeleteObject();
    }
    // A copy's destructor would select the former pen back while this scope is still drawing.
    ScopedPen(const ScopedPen&) = delete;
    ScopedPen& operator=(const ScopedPen&) = delete;

  private:
    DrawingContext& dc_;
    Pen pen_;
    Pen* old_;
};

// Lines in one colour after another, a pen made only when the colour changes; the context's pen
// before is selected back after.
class PenSwitch {
  public:
    explicit PenSwitch(DrawingContext& dc) : dc_(dc) {}
    ~PenSwitch() {
        // Null when Use was never called, as for a strip without a drawable segment; the context's
        // pen was then never replaced.
        if (saved_ != nullptr) dc_.SelectObject(saved_);
        for (Pen& pen : pens_) pen.DeleteObject();
    }
    PenSwitch(const PenSwitch&) = delete;
    PenSwitch& operator=(const PenSwitch&) = delete;

    void Use(COLORREF colour) {
        // The test for -1 comes first, so the array is not indexed before a pen has been chosen.
        if (current_ >= 0 && pens_[current_].Colour() == colour) return;
        // The other pen of the two is not selected, so it can be made anew.
        const int next = current_ == 0 ? 1 : 0;
        pens_[next].DeleteObject();
        pens_[next].CreatePen(PS_SOLID, kLineWidth, colour);
        Pen* previous = dc_.SelectObject(&pens_[next]);
        // Only the first selection hands back the caller's pen. Later ones hand back the other
        // slot, which must not replace it.
        if (current_ < 0) saved_ = previous;
        current_ = next;
    }

  private:
    DrawingContext& dc_;
    Pen pens_[2];
    int current_ = -1;
    Pen* saved_ = nullptr;
};

bool IsFinite(const Point4& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// A polyline through the pixels of the finite vertices first, first + step, ...; a vertex
// without a place breaks it.
void DrawPolyline(DrawingContext& dc, const int* pixelX, const int* pixelY,
                  const std::uint8_t* finite, std::size_t first, std::size_t step,
                  std::size_t count) {
    bool down = false;
    // The step lets one loop serve rows and columns. In a grid of 4 columns and 3 rows, column 1
    // has first = 1, step = 4, count = 3 and visits 1, 5, 9.
    for (std::size_t k = 0, i = first; k < count; ++k, i += step) {
        if (finite[i] == 0) {
            down = false;
        } else if (down) {
            dc.LineTo(pixelX[i], pixelY[i]);
        } else {
            // Only moves the pen, so a finite vertex with gaps on both sides leaves no line.
            dc.MoveTo(pixelX[i], pixelY[i]);
            down = true;
        }
    }
}

}  // namespace

// Builds the meshes anew. Invalid and empty surfaces get no entry, so an index into meshes_ need
// not match one into content.surfaces.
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
        mesh.xyz.resize(3 * count);
        for (int r = 0; r < s.rows; ++r) {
            for (int c = 0; c < s.columns; ++c) {
                const std::size_t i = std::size_t(r) * std::size_t(s.columns) + std::size_t(c);
                const Point4 p = s.Vertex(c, r);
                mesh.x[i] = p.x;
                mesh.y[i] = p.y;
                mesh.z[i] = p.z;
                mesh.xyz[3 * i] = p.x;
                mesh.xyz[3 * i + 1] = p.y;
                mesh.xyz[3 * i + 2] = p.z;
                // A vertex without a place keeps its slot, so that row * columns + column still
                // finds the others; the drawing loops skip it by this flag.
                mesh.finite[i] = IsFinite(p) ? 1 : 0;
                mesh.holes = mesh.holes || mesh.finite[i] == 0;
            }
        }
        largest = std::max(largest, count);
        meshes_.push_back(std::move(mesh));
    }
    // The meshes use this room one after another, so the largest sets the size: grids of 200 by
    // 200 and 10 by 10 need 40000 entries, not 40100.
    pixelX_.resize(largest);
    pixelY_.resize(largest);
    depthPoints_.resize(largest);
}

void ContentDrawer::DrawMesh(DrawingContext& dc, SceneView& view, const Mesh& mesh) {
    const std::size_t columns = std::size_t(mesh.columns);
    const std::size_t rows = std::size_t(mesh.rows);
    // Projects the whole grid in one call, since each vertex serves both its row and its column.
    // Pixels of vertices without a place are computed too but not read.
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
                               int markRadius, const HiddenLines* hiding) {
    const int savedMode = dc.SetBkMode(TRANSPARENT);
    const COLORREF savedColour = dc.GetTextColor();
    const int side = 2 * markRadius + 1;
    for (const LabelledPoint& point : content.points) {
        const Point4 p = view.Project(point.position);
        // Catches positions that are not finite as well as those the projection cannot place,
        // before the conversion to int.
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
        const int x = ToPixel(p.x);
        const int y = ToPixel(p.y);
        if (std::abs(x) > kFarestMark || std::abs(y) > kFarestMark) continue;
        // Only the centre is tested, so a mark and its label appear or vanish together.
        if (hiding != nullptr && hiding->IsHidden(x, y, ClipDepth(p))) continue;
        // Radius 1 at x = 100 fills 3 pixels, 99 to 101.
        dc.FillSolidRect(x - markRadius, y - markRadius, side, side, point.colour);
        if (point.text.empty()) continue;
        dc.SetTextColor(point.colour);
        const Size extent = dc.GetTextExtent(point.text);
        dc.TextOut(x + markRadius + kLabelGap, y - extent.cy / 2, point.text);
    }
    dc.SetTextColor(savedColour);
    dc.SetBkMode(savedMode);
}

void ContentDrawer::DrawWithDepth(const SceneContent& content, DrawingContext& dc, SceneView& view,
                                  const DepthOptions& depth) {
    const DepthCue cue =
        depth.depthCueFar < 1.0f ? DepthCue::ForBox(view, depth.depthCueFar) : DepthCue();
    // Begin sets up the frame's view and size, so it comes before any grid is added and before the
    // projection is taken.
    hidden_.Begin(view, int(view.viewport.width), int(view.viewport.height),
                  depth.hideLines ? Hiding::On : Hiding::Off);
    // Every surface hides the lines of every other; the last one added is the grid drawn next.
    if (depth.hideLines) {
        for (const Mesh& mesh : meshes_)
            hidden_.AddGrid(mesh.xyz.data(), 3, mesh.rows, mesh.columns);
    }
    const DepthProjection& project = hidden_.Projection();
    for (const Mesh& mesh : meshes_) {
        if (!mesh.holes) {
            if (!depth.hideLines || &mesh != &meshes_.back()) {
                hidden_.AddGrid(mesh.xyz.data(), 3, mesh.rows, mesh.columns);
            }
            if (cue.IsOn()) {
                hidden_.DrawGridLines(dc, cue, PS_SOLID, kLineWidth, mesh.colour);
            } else {
                ScopedPen pen(dc, mesh.colour);
                hidden_.DrawGridLines(dc);
            }
            continue;
        }
        // The grid's own drawing would join a vertex without a place to its neighbours: each
        // edge between two vertices that have one, on its own.
        const std::size_t columns = std::size_t(mesh.columns);
        const std::size_t count = columns * std::size_t(mesh.rows);
        // Fills depthPoints_ for this mesh only; the next mesh with holes overwrites it.
        project.Many(mesh.xyz.data(), 3, count, depthPoints_.data());
        PenSwitch pen(dc);
        const auto edge = [&](std::size_t a, std::size_t b) {
            if (mesh.finite[a] == 0 || mesh.finite[b] == 0) return;
            pen.Use(cue.FadeLine(mesh.colour, depthPoints_[a], depthPoints_[b]));
            hidden_.DrawLine(dc, depthPoints_[a], depthPoints_[b]);
        };
        // Each vertex owns the edge to its right and the one to the next row, so no edge is drawn
        // twice. With 3 columns and 2 rows, vertex 2 ends its row and has only 2-5, vertex 3 has
        // only 3-4, and 7 edges come out in all.
        for (std::size_t i = 0; i < count; ++i) {
            if ((i + 1) % columns != 0) edge(i, i + 1);
            if (i + columns < count) edge(i, i + columns);
        }
    }
    for (const LineStrip& strip : content.lines) {
        PenSwitch pen(dc);
        // Starting at 1 pairs each point with the one before it, and a strip of no points or one
        // draws nothing.
        for (std::size_t i = 1; i < strip.points.size(); ++i) {
            if (!IsFinite(strip.points[i - 1]) || !IsFinite(strip.points[i])) continue;
            const DepthPoint a = project(strip.points[i - 1]);
            const DepthPoint b = project(strip.points[i]);
            pen.Use(cue.FadeLine(strip.colour, a, b));
            hidden_.DrawLine(dc, a, b);
        }
    }
}

void ContentDrawer::Draw(const SceneContent& content, DrawingContext& dc, SceneView& view,
                         int markRadius, const DepthOptions& depth) {
    const bool withDepth = depth.hideLines || depth.depthCueFar < 1.0f;
    if (withDepth) {
        DrawWithDepth(content, dc, view, depth);
    } else {
        for (const Mesh& mesh : meshes_) DrawMesh(dc, view, mesh);
        for (const LineStrip& strip : content.lines) {
            if (strip.points.empty()) continue;
            ScopedPen pen(dc, strip.colour);
            bool down = false;
            for (const Point4& world : strip.points) {
                const Point4 p = view.Project(world);
                // The world point decides, not its projection. A point that is not finite lifts
                // the pen: of five points with the third missing, 1-2 and 4-5 are drawn.
                if (!IsFinite(world)) {
                    down = false;
                } else if (down) {
                    dc.LineTo(ToPixel(p.x), ToPixel(p.y));
                } else {
                    dc.MoveTo(ToPixel(p.x), ToPixel(p.y));
                    down = true;
                }
            }
        }
    }
    // From here on the order is the stacking: the box lies over surfaces and strips, marks over
    // the box, and the callback's drawing over everything.
    if (content.box.visible) {
        view.DrawBoundingBox(&dc, content.box.axes ? 1 : 0, content.box.coordinates ? 1 : 0);
    }
    // hidden_ is passed only when this frame filled it with surfaces; otherwise it could hold an
    // earlier frame's state.
    DrawPoints(content, dc, view, markRadius, depth.hideLines ? &hidden_ : nullptr);
    if (content.paint) content.paint(dc, view);
}

}  // namespace sceneview
