// SPDX-License-Identifier: MIT

#pragma once

/// \file
/// Hidden-line removal for one frame. A scene declares the surfaces that hide lines (grids of
/// vertices, triangles); their depths (ClipDepth) go into a buffer the size of the frame, one
/// value a pixel. A line drawn through HiddenLines is stepped pixel by pixel exactly as the
/// raster steps it, and a pixel is hidden where a surface lies nearer than the line by more than
/// the bias below. What is left is drawn as lines, MoveTo and LineTo, chosen so that the raster
/// sets exactly the visible pixels; vector devices get the same lines.
///
/// Surfaces are rasterised with their corners at the very pixels lines to those corners are
/// drawn to (ToPixel of the projected position), and a pixel is covered when the pixel itself
/// lies in the triangle, edges included; so a line along a surface's own edge and the surface
/// meet the same pixels.

#include <sceneview/scene/depth_cue.h>
#include <sceneview/scene/depth_point.h>
#include <sceneview/scene/point4.h>
#include <sceneview/scene_export.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sceneview {

class DrawingContext;
class SceneView;

/// Whether a frame's surfaces hide lines or are only remembered.
enum class Hiding { On, Off };

/// Surfaces that hide lines, for one frame: a depth buffer of them at the frame's resolution,
/// and the lines drawn through it as their visible runs.
class SCENEVIEW_SCENE_EXPORT HiddenLines {
  public:
    /// The bias that keeps a surface's own edges visible: a line's pixel is hidden only where
    /// it lies farther than the nearest surface there by more than
    ///   kDepthBias x the depth range of the view's box (BoxDepthRange)
    ///   + kSlopeBias x (|d depth / dx| + |d depth / dy|) of that surface, per pixel
    ///   + kRoundingBias x |depth|.
    /// The slope term covers a line's pixel lying up to half a pixel off the exact line along
    /// the surface (the raster's rounding), with room to spare near corners; the last term covers
    /// float rounding where a surface faces the eye squarely.
    ///@{
    static constexpr float kDepthBias = 1.0f / 1024.0f;
    static constexpr float kSlopeBias = 1.0f;
    static constexpr float kRoundingBias = 1.0f / (1 << 20);
    ///@}
    /// Corners farther than this from the frame, in pixels, hide nothing: they lie about the eye's
    /// plane, where a flat triangle on the screen no longer stands for the surface.
    static constexpr int kMaxCornerOffset = 1 << 24;
    /// The largest frame that gets a depth buffer (pixels); a larger one hides nothing.
    static constexpr long long kMaxPixels = 1LL << 28;

    HiddenLines() = default;
    HiddenLines(const HiddenLines&) = delete;
    HiddenLines& operator=(const HiddenLines&) = delete;

    /// Starts a frame of `width` x `height` pixels through `view` as it is now: forgets the
    /// previous frame's surfaces and grid. The depth buffer is kept from frame to frame and made
    /// anew only when the size changes. With Hiding::Off, surfaces hide nothing and every line is
    /// drawn whole, as plain MoveTo and LineTo would.
    void Begin(const SceneView& view, int width, int height, Hiding hiding = Hiding::On);

    /// The frame's projection (the view's at Begin).
    const DepthProjection& Projection() const { return projection_; }

    /// A grid surface of rows x columns vertices, row by row: vertex (i, j) has its x, y and z at
    /// xyz + (i * columns + j) * strideFloats. Each cell is two triangles. The grid's projected
    /// vertices are kept for DrawGridLines (the last grid added).
    void AddGrid(const float* xyz, std::size_t strideFloats, int rows, int columns);
    /// Triangles, three world corners each.
    void AddTriangles(const Point4* corners, std::size_t triangleCount);

    /// Draws the line from `a` to `b` (world points) with dc's current pen, only its visible
    /// parts.
    void DrawLine(DrawingContext& dc, Point4 a, Point4 b) const;
    /// The same for projected points. A line that nothing hides is drawn whole, as MoveTo(a) and
    /// LineTo(b); a line partly hidden is drawn within the frame only, each visible stretch as
    /// one MoveTo and LineTo where one line sets exactly its pixels and as the fewest such lines
    /// in turn where none does.
    void DrawLine(DrawingContext& dc, const DepthPoint& a, const DepthPoint& b) const;
    /// Every edge of the last grid added, once: from each vertex to the next in its row and in its
    /// column, with dc's pen.
    void DrawGridLines(DrawingContext& dc) const;
    /// The same, each edge with a pen of `penStyle` and `penWidth` in `colour` as `cue` fades it
    /// for the edge (DepthCue::FadeLine). Edges of one colour are drawn together, nearest colour
    /// last, so that a pen is made once a colour; dc's own pen is selected back at the end.
    void DrawGridLines(DrawingContext& dc, const DepthCue& cue, int penStyle, int penWidth,
                       COLORREF colour);

    /// True when the pixel (x, y) of a line at `depth` is hidden.
    bool IsHidden(int x, int y, float depth) const;

  private:
    void AddTriangle(const DepthPoint& a, const DepthPoint& b, const DepthPoint& c);
    /// The cell a, b, c, d (in turn round it) as the triangles a b c and a c d.
    void AddCell(const DepthPoint& a, const DepthPoint& b, const DepthPoint& c,
                 const DepthPoint& d);
    void MarkDirty(int left, int right, int top, int bottom);
    void ClearDepth();

    DepthProjection projection_;
    bool hiding_ = true;
    bool hasSurfaces_ = false;
    int width_ = 0;
    int height_ = 0;
    /// Nearest surface depth plus its bias, a pixel row by row; infinite where no surface is.
    std::vector<float> depth_;
    /// The part of depth_ written since it was last cleared: rows [dirtyTop, dirtyBottom), and
    /// columns [dirtyLeft, dirtyRight).
    int dirtyLeft_ = 0;
    int dirtyTop_ = 0;
    int dirtyRight_ = 0;
    int dirtyBottom_ = 0;
    float rangeBias_ = 0.0f;
    /// The last grid, projected.
    std::vector<DepthPoint> grid_;
    int gridRows_ = 0;
    int gridColumns_ = 0;
    /// Which steps of each edge of the grid are hidden, bit k for step k, as the edges from each
    /// vertex along its row and along its column; kWalkAlone (hidden_lines.cpp) where the edge is
    /// to be walked step by step instead. Scratch of DrawGridLines, kept from frame to frame.
    mutable std::vector<std::uint32_t> rowEdgeSteps_;
    mutable std::vector<std::uint32_t> columnEdgeSteps_;
    /// Draws the edge from a to b by its hidden steps as listed above.
    void DrawEdge(DrawingContext& dc, const DepthPoint& a, const DepthPoint& b,
                  std::uint32_t hiddenSteps) const;
    /// A cued grid's edges with their colours, as listed and as grouped by colour, and how many
    /// there are of each largest channel value.
    struct CuedEdge {
        std::uint32_t from;
        std::uint32_t to;
        COLORREF colour;
        std::uint8_t key;
    };
    std::vector<CuedEdge> cued_;
    std::vector<CuedEdge> sorted_;
    static constexpr int kColourKeys = 256;
    std::uint32_t colourCounts_[kColourKeys + 1] = {};
};

}  // namespace sceneview
