// SPDX-License-Identifier: MIT

#include <sceneview/widget/scene_content.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>

namespace sceneview {

namespace {

// The most points FromFunction samples: 4096 by 4096.
constexpr long long kMaxSampledPoints = 4096LL * 4096LL;

// The coordinate of grid line `i` of `count` between `from` and `to`.
float GridCoordinate(float from, float to, int i, int count) {
    // A single line sits at the start of the range, which also keeps the division below from
    // dividing by zero.
    if (count < 2) return from;
    return float(double(from) + (double(to) - double(from)) * i / (count - 1));
}

bool IsFinite(const Point4& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// The smallest box holding every finite point given to Add.
class BoundsBuilder {
  public:
    void Add(const Point4& p) {
        // A NaN taken as the first point would stay in the box, as every later comparison with it
        // is false; an infinity would stretch the box without end.
        if (!IsFinite(p)) return;
        if (empty_) {
            box_.min = box_.max = p;
            empty_ = false;
            return;
        }
        box_.min =
            Point4(std::min(box_.min.x, p.x), std::min(box_.min.y, p.y), std::min(box_.min.z, p.z));
        box_.max =
            Point4(std::max(box_.max.x, p.x), std::max(box_.max.y, p.y), std::max(box_.max.z, p.z));
    }
    bool Empty() const { return empty_; }
    const Bounds& Box() const { return box_; }

  private:
    bool empty_ = true;
    Bounds box_;
};

// Equal corners pass, so a flat box or a single point is usable; a reversed one is not.
bool IsUsable(const Bounds& b) {
    return IsFinite(b.min) && IsFinite(b.max) && b.min.x <= b.max.x && b.min.y <= b.max.y &&
           b.min.z <= b.max.z;
}

}  // namespace

// Negative counts become 0. The number of heights is not checked here; IsValid reports a mismatch.
GridSurface GridSurface::FromHeights(int columns, int rows, std::vector<float> heights, float xMin,
                                     float xMax, float yMin, float yMax) {
    GridSurface s;
    s.columns = std::max(columns, 0);
    s.rows = std::max(rows, 0);
    s.heights = std::move(heights);
    s.xMin = xMin;
    s.xMax = xMax;
    s.yMin = yMin;
    s.yMax = yMax;
    return s;
}

GridSurface GridSurface::FromFunction(const std::function<float(float, float)>& f, int columns,
                                      int rows, float xMin, float xMax, float yMin, float yMax) {
    GridSurface s = FromHeights(columns, rows, {}, xMin, xMax, yMin, yMax);
    // The product is taken in long long, as two large ints could overflow. 4096 by 4096 is still
    // sampled; 5000 by 5000 gives an empty surface, which IsValid accepts.
    if (!f || (long long)(s.columns) * s.rows > kMaxSampledPoints) {
        s.columns = s.rows = 0;
        return s;
    }
    s.heights.resize(std::size_t(s.columns) * std::size_t(s.rows));
    for (int r = 0; r < s.rows; ++r) {
        const float y = GridCoordinate(yMin, yMax, r, s.rows);
        for (int c = 0; c < s.columns; ++c) {
            s.heights[std::size_t(r) * std::size_t(s.columns) + std::size_t(c)] =
                f(GridCoordinate(xMin, xMax, c, s.columns), y);
        }
    }
    return s;
}

bool GridSurface::IsValid() const {
    // The signs are tested first, since a negative count would turn into a huge std::size_t.
    return columns >= 0 && rows >= 0 && heights.size() == std::size_t(columns) * std::size_t(rows);
}

// Indices are not checked: the surface must be valid, with column below columns and row below
// rows.
Point4 GridSurface::Vertex(int column, int row) const {
    return Point4(GridCoordinate(xMin, xMax, column, columns),
                  GridCoordinate(yMin, yMax, row, rows),
                  heights[std::size_t(row) * std::size_t(columns) + std::size_t(column)]);
}

Bounds SceneContent::FramedBounds() const {
    // Bounds that are set but unusable are ignored, and the content is measured instead.
    if (bounds && IsUsable(*bounds)) return *bounds;
    BoundsBuilder builder;
    for (const GridSurface& s : surfaces) {
        // Vertex would read past the heights of a surface that has too few.
        if (!s.IsValid()) continue;
        for (int r = 0; r < s.rows; ++r) {
            for (int c = 0; c < s.columns; ++c) builder.Add(s.Vertex(c, r));
        }
    }
    for (const LineStrip& strip : lines) {
        for (const Point4& p : strip.points) builder.Add(p);
    }
    for (const LabelledPoint& p : points) builder.Add(p.position);
    // With no finite point at all, a cube of side 2 about the origin still gives the view
    // something to frame.
    if (builder.Empty()) return Bounds{Point4(-1.0f, -1.0f, -1.0f), Point4(1.0f, 1.0f, 1.0f)};
    return builder.Box();
}

}  // namespace sceneview
