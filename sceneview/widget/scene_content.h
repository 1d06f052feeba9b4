// SPDX-License-Identifier: MIT

#pragma once

/// \file
/// What a SceneWidget shows: surfaces over a grid, line strips, labelled points and the bounding
/// box with its axes and corner coordinates, each in its own colour, and a paint hook for
/// anything else. Plain data without Qt: a program fills a SceneContent and hands it to
/// SceneWidget::SetContent whole.
///
/// Coordinates are the program's own. The widget frames the content's bounds (the data's, or
/// ones the program sets) and turns the scene about their middle; the box's corner labels give
/// the program's coordinates. Values that are not finite are left out: of the bounds, and of the
/// drawing, where they leave a hole.

#include <sceneview/platform/draw/win_types.h>
#include <sceneview/scene/point4.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sceneview {

class DrawingContext;
class SceneView;

/// A surface z = f(x, y) given by its heights over a regular grid of the x-y plane, drawn as a
/// wireframe: each height joined to its neighbours along the row and along the column.
struct GridSurface {
    /// The grid's size; a surface whose heights are not columns times rows values draws nothing.
    ///@{
    int columns = 0;
    int rows = 0;
    ///@}
    /// Heights row by row: row r, column c is heights[r * columns + c], at
    /// x = xMin + c (xMax - xMin) / (columns - 1) and y = yMin + r (yMax - yMin) / (rows - 1).
    std::vector<float> heights;
    /// The rectangle the grid spans; a single column lies at xMin, a single row at yMin.
    ///@{
    float xMin = -1.0f;
    float xMax = 1.0f;
    float yMin = -1.0f;
    float yMax = 1.0f;
    ///@}
    /// The wireframe's colour.
    COLORREF colour = RGB(128, 128, 128);

    /// A grid of `columns` by `rows` heights over the rectangle, with `heights` as above.
    static GridSurface FromHeights(int columns, int rows, std::vector<float> heights,
                                   float xMin = -1.0f, float xMax = 1.0f, float yMin = -1.0f,
                                   float yMax = 1.0f);
    /// The heights of z = f(x, y) sampled at `columns` by `rows` points over the rectangle.
    /// Sizes below 0 count as 0; above 4096 by 4096 points in all the surface stays empty.
    static GridSurface FromFunction(const std::function<float(float x, float y)>& f, int columns,
                                    int rows, float xMin = -1.0f, float xMax = 1.0f,
                                    float yMin = -1.0f, float yMax = 1.0f);

    /// True when the heights fit the grid's size.
    bool IsValid() const;
    /// The point of row `row`, column `column`: x and y from the grid, z its height.
    Point4 Vertex(int column, int row) const;
};

/// Points joined in order by straight lines.
struct LineStrip {
    /// The points; w is not used.
    std::vector<Point4> points;
    /// The lines' colour.
    COLORREF colour = RGB(255, 255, 0);
};

/// A point marked by a small square, with a text beside it.
struct LabelledPoint {
    /// Where the point is; w is not used.
    Point4 position;
    /// The label (UTF-8), drawn to the right of the mark; empty for a mark alone.
    std::string text;
    /// The mark's and the label's colour.
    COLORREF colour = RGB(255, 255, 255);
};

/// Which parts of SceneView::DrawBoundingBox are drawn.
struct BoxOptions {
    /// The box's edges.
    bool visible = true;
    /// The dashed axes from the box's middle, labelled +X, +Y and +Z; only with the box.
    bool axes = false;
    /// Each corner's coordinates; only with the box.
    bool coordinates = false;
};

/// An axis-aligned box given by two corners.
struct Bounds {
    /// The corners; w is not used.
    ///@{
    Point4 min;
    Point4 max;
    ///@}
};

/// Draws whatever the data model has no item for, after everything else, with the frame's
/// drawing context and the view it is projected through (SceneView::Project gives pixels).
using PaintHook = std::function<void(DrawingContext& dc, SceneView& view)>;

/// Everything a SceneWidget shows, drawn in this order: surfaces, line strips, the box, the
/// points with their labels, then the paint hook.
struct SceneContent {
    /// Wireframe surfaces.
    std::vector<GridSurface> surfaces;
    /// Polylines.
    std::vector<LineStrip> lines;
    /// Marked and labelled points.
    std::vector<LabelledPoint> points;
    /// The bounding box's parts.
    BoxOptions box;
    /// The box to frame and draw; when unset, the bounds of the finite points of the data.
    std::optional<Bounds> bounds;
    /// Drawn last; may be empty.
    PaintHook paint;

    /// The box the widget frames: `bounds` when set and finite with min at or below max on each
    /// axis, else the data's; the cube from -1 to 1 when there is no finite point at all.
    Bounds FramedBounds() const;
};

}  // namespace sceneview
