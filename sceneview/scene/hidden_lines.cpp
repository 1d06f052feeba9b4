// SPDX-License-Identifier: MIT

#include <sceneview/platform/draw/drawing_context.h>
#include <sceneview/platform/draw/line_steps.h>
#include <sceneview/platform/draw/pixel.h>
#include <sceneview/scene/hidden_lines.h>
#include <sceneview/scene/scene_view.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

namespace sceneview {

namespace {

using i64 = std::int64_t;

constexpr float kInfinity = std::numeric_limits<float>::infinity();
// How far outside a triangle, in pixels, a pixel may lie and still count as covered: enough to
// absorb the rounding of an edge's position, so that two triangles sharing an edge both cover a
// pixel exactly on it, and far too little to reach another pixel.
constexpr double kEdgeTolerance = 1.0 / (1 << 20);

// a / b rounded toward minus infinity, for b > 0.
i64 FloorDiv(i64 a, i64 b) {
    const i64 q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

i64 CeilDiv(i64 a, i64 b) {
    return -FloorDiv(-a, b);
}

// num / den with den > 0.
struct Fraction {
    i64 num;
    i64 den;
};

bool Less(Fraction a, Fraction b) {
    return a.num * b.den < b.num * a.den;
}

// A line drawn for part of another: `length` steps from its start, and `minor` steps along the
// minor axis at its end.
struct Piece {
    i64 length;
    i64 minor;
};

// g's minor offsets from one of its pixels on, step by step forward or backward, through the
// raster's own error term.
class OffsetWalk {
  public:
    OffsetWalk(const LineGeometry& g, i64 from, bool forward)
        : error_(g.ErrorAt(from)),
          step_(i64(2 * g.minor)),
          limit_(i64(2 * g.major)),
          forward_(forward) {}

    // The offset of the current pixel from the first.
    i64 Offset() const { return offset_; }
    void Next() {
        if (forward_) {
            error_ += step_;
            if (error_ >= limit_) {
                error_ -= limit_;
                ++offset_;
            }
        } else {
            error_ -= step_;
            if (error_ < 0) {
                error_ += limit_;
                ++offset_;
            }
        }
    }

  private:
    i64 error_;
    i64 offset_ = 0;
    i64 step_;
    i64 limit_;
    bool forward_;
};

// The longest line, of at most `length` steps, that starts at the first pixel of `walk` and sets
// exactly its next pixels. The line's steps run along the same major axis, so only its minor
// offset e at the end is free: its pixel k lies floor(k e / m + 1/2) off its start, and pixel k
// of the walk lies d_k off, so e / m must lie in [(2 d_k - 1) / (2 k), (2 d_k + 1) / (2 k)) for
// every k drawn. Those ranges only narrow as the line grows. Of the ends that fit, the walk's
// own pixel there is taken when it does, the nearest otherwise.
Piece FitPiece(OffsetWalk walk, i64 length) {
    Fraction low{-1, 1};
    Fraction high{2, 1};
    walk.Next();
    Piece best{1, walk.Offset()};  // one pixel: any end sets it
    for (i64 k = 1; k < length; ++k) {
        const i64 offset = walk.Offset();
        const Fraction kLow{2 * offset - 1, 2 * k};
        const Fraction kHigh{2 * offset + 1, 2 * k};
        if (Less(low, kLow)) low = kLow;
        if (Less(kHigh, high)) high = kHigh;
        if (!Less(low, high)) break;
        walk.Next();
        const i64 m = k + 1;
        const i64 eMin = std::max(i64(0), CeilDiv(m * low.num, low.den));
        const i64 eMax = std::min(m, CeilDiv(m * high.num, high.den) - 1);
        if (eMin <= eMax) best = Piece{m, std::clamp(walk.Offset(), eMin, eMax)};
    }
    return best;
}

Point PointOf(const LineGeometry& g, i64 major, i64 minor) {
    const int a = ClampToInt(major);
    const int b = ClampToInt(minor);
    return g.xMajor ? Point{a, b} : Point{b, a};
}

// Draws `piece` from the pixel of step `from` of g, forward (sign 1) or backward (sign -1).
void DrawPiece(DrawingContext& dc, const LineGeometry& g, i64 from, const Piece& piece, i64 sign) {
    const i64 major = g.major0 + g.majorSign * from;
    const i64 minor = g.minor0 + g.minorSign * g.MinorAt(from);
    dc.MoveTo(PointOf(g, major, minor));
    dc.LineTo(PointOf(g, major + sign * g.majorSign * piece.length,
                      minor + sign * g.minorSign * piece.minor));
}

// Draws steps [start, end) of g, all inside the frame, as lines that set exactly their pixels:
// one from either end where one does, otherwise the longest from either end, and so on.
void DrawSteps(DrawingContext& dc, const LineGeometry& g, i64 start, i64 end) {
    while (start < end) {
        const Piece ahead = FitPiece(OffsetWalk(g, start, true), end - start);
        if (ahead.length == end - start) return DrawPiece(dc, g, start, ahead, 1);
        const Piece back = FitPiece(OffsetWalk(g, end - 1, false), end - start);
        if (back.length >= ahead.length) {
            DrawPiece(dc, g, end - 1, back, -1);
            end -= back.length;
        } else {
            DrawPiece(dc, g, start, ahead, 1);
            start += ahead.length;
        }
    }
}

bool Finite(const DepthPoint& p) {
    return std::isfinite(p.depth);
}

}  // namespace

void HiddenLines::Begin(const SceneView& view, int width, int height, Hiding hiding) {
    projection_ = DepthProjection(view);
    hiding_ = hiding == Hiding::On;
    hasSurfaces_ = false;
    gridRows_ = 0;
    gridColumns_ = 0;
    if (!hiding_) return;
    int w = std::max(width, 0);
    int h = std::max(height, 0);
    if ((long long)w * h > kMaxPixels) w = h = 0;
    if (w != width_ || h != height_) {
        width_ = w;
        height_ = h;
        depth_.assign(std::size_t(w) * std::size_t(h), kInfinity);
        dirtyLeft_ = dirtyTop_ = dirtyRight_ = dirtyBottom_ = 0;
    } else {
        ClearDepth();
    }
    const DepthRange range = BoxDepthRange(projection_, view.boxMin, view.boxMax);
    const double span = double(range.farthest) - double(range.nearest);
    rangeBias_ = std::isfinite(span) && span > 0.0 ? float(kDepthBias * span) : 0.0f;
}

void HiddenLines::ClearDepth() {
    const int columns = dirtyRight_ - dirtyLeft_;
    for (int y = dirtyTop_; y < dirtyBottom_ && columns > 0; ++y) {
        float* row = depth_.data() + std::size_t(y) * std::size_t(width_) + std::size_t(dirtyLeft_);
        std::fill_n(row, columns, kInfinity);
    }
    dirtyLeft_ = dirtyTop_ = dirtyRight_ = dirtyBottom_ = 0;
}

void HiddenLines::AddGrid(const float* xyz, std::size_t strideFloats, int rows, int columns) {
    gridRows_ = gridColumns_ = 0;
    if (rows <= 0 || columns <= 0 || xyz == nullptr) return;
    const std::size_t count = std::size_t(rows) * std::size_t(columns);
    if (grid_.size() < count) grid_.resize(count);
    projection_.Many(xyz, strideFloats, count, grid_.data());
    gridRows_ = rows;
    gridColumns_ = columns;
    if (!hiding_) return;
    const auto at = [&](int i, int j) -> const DepthPoint& {
        return grid_[std::size_t(i) * std::size_t(columns) + std::size_t(j)];
    };
    for (int i = 0; i + 1 < rows; ++i) {
        for (int j = 0; j + 1 < columns; ++j) {
            AddTriangle(at(i, j), at(i, j + 1), at(i + 1, j + 1));
            AddTriangle(at(i, j), at(i + 1, j + 1), at(i + 1, j));
        }
    }
}

void HiddenLines::AddTriangles(const Point4* corners, std::size_t triangleCount) {
    if (!hiding_ || corners == nullptr) return;
    for (std::size_t t = 0; t < triangleCount; ++t) {
        const Point4* c = corners + 3 * t;
        AddTriangle(projection_(c[0]), projection_(c[1]), projection_(c[2]));
    }
}

void HiddenLines::AddTriangle(const DepthPoint& pa, const DepthPoint& pb, const DepthPoint& pc) {
    if (width_ == 0 || height_ == 0) return;
    if (!Finite(pa) || !Finite(pb) || !Finite(pc)) return;
    const auto far = [this](const DepthPoint& p) {
        return p.x < -kMaxCornerOffset || p.y < -kMaxCornerOffset ||
               p.x > width_ + kMaxCornerOffset || p.y > height_ + kMaxCornerOffset;
    };
    if (far(pa) || far(pb) || far(pc)) return;
    // Corners top to bottom.
    const DepthPoint* v[3] = {&pa, &pb, &pc};
    if (v[1]->y < v[0]->y) std::swap(v[0], v[1]);
    if (v[2]->y < v[1]->y) std::swap(v[1], v[2]);
    if (v[1]->y < v[0]->y) std::swap(v[0], v[1]);
    const i64 x0 = v[0]->x, y0 = v[0]->y, x1 = v[1]->x, y1 = v[1]->y, x2 = v[2]->x, y2 = v[2]->y;
    const i64 area2 = (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0);
    if (area2 == 0) return;
    const double d0 = v[0]->depth, d1 = v[1]->depth, d2 = v[2]->depth;
    const double gx = ((d1 - d0) * double(y2 - y0) - (d2 - d0) * double(y1 - y0)) / double(area2);
    const double gy = (double(x1 - x0) * (d2 - d0) - double(x2 - x0) * (d1 - d0)) / double(area2);
    const double largest = std::max({std::fabs(d0), std::fabs(d1), std::fabs(d2)});
    const double bias = double(rangeBias_) + double(kSlopeBias) * (std::fabs(gx) + std::fabs(gy)) +
                        double(kRoundingBias) * largest;
    if (!std::isfinite(bias)) return;

    const int top = int(std::max<i64>(y0, 0));
    const int bottom = int(std::min<i64>(y2, height_ - 1));
    if (top > bottom) return;
    // x along each edge as y goes down one row.
    const double longSlope = double(x2 - x0) / double(y2 - y0);
    const double upperSlope = y1 > y0 ? double(x1 - x0) / double(y1 - y0) : 0.0;
    const double lowerSlope = y2 > y1 ? double(x2 - x1) / double(y2 - y1) : 0.0;
    const float slope = float(gx);
    int left = width_, right = -1;
    for (int y = top; y <= bottom; ++y) {
        const double xLong = double(x0) + longSlope * double(y - y0);
        const double xShort = y < y1 ? double(x0) + upperSlope * double(y - y0)
                                     : double(x1) + lowerSlope * double(y - y1);
        const double from = std::max(std::ceil(std::min(xLong, xShort) - kEdgeTolerance), 0.0);
        const double to =
            std::min(std::floor(std::max(xLong, xShort) + kEdgeTolerance), double(width_ - 1));
        if (from > to) continue;
        const int first = int(from);
        const int last = int(to);
        const float start = float(d0 + gy * double(y - y0) + gx * double(first - x0) + bias);
        float* row = depth_.data() + std::size_t(y) * std::size_t(width_);
        for (int x = first; x <= last; ++x) {
            const float d = start + slope * float(x - first);
            row[x] = d < row[x] ? d : row[x];
        }
        left = std::min(left, first);
        right = std::max(right, last);
    }
    if (right < left) return;
    if (!hasSurfaces_) {
        dirtyLeft_ = left;
        dirtyRight_ = right + 1;
        dirtyTop_ = top;
        dirtyBottom_ = bottom + 1;
    } else {
        dirtyLeft_ = std::min(dirtyLeft_, left);
        dirtyRight_ = std::max(dirtyRight_, right + 1);
        dirtyTop_ = std::min(dirtyTop_, top);
        dirtyBottom_ = std::max(dirtyBottom_, bottom + 1);
    }
    hasSurfaces_ = true;
}

bool HiddenLines::IsHidden(int x, int y, float depth) const {
    if (!hasSurfaces_ || unsigned(x) >= unsigned(width_) || unsigned(y) >= unsigned(height_))
        return false;
    return depth > depth_[std::size_t(y) * std::size_t(width_) + std::size_t(x)];
}

void HiddenLines::DrawLine(DrawingContext& dc, Point4 a, Point4 b) const {
    DrawLine(dc, projection_(a), projection_(b));
}

void HiddenLines::DrawLine(DrawingContext& dc, const DepthPoint& a, const DepthPoint& b) const {
    const auto whole = [&] {
        dc.MoveTo(a.x, a.y);
        dc.LineTo(b.x, b.y);
    };
    if (!hasSurfaces_ || !Finite(a) || !Finite(b)) return whole();
    const LineGeometry g(a.x, a.y, b.x, b.y);
    const i64 count = g.Count();
    if (count == 0) {
        if (!IsHidden(a.x, a.y, a.depth)) whole();
        return;
    }
    const bool inside = unsigned(a.x) < unsigned(width_) && unsigned(a.y) < unsigned(height_) &&
                        unsigned(b.x) < unsigned(width_) && unsigned(b.y) < unsigned(height_);
    i64 lo = 0, hi = count - 1;
    if (!inside && !g.InsideSteps(width_, height_, &lo, &hi)) return whole();

    // The steps from lo to hi, pixel by pixel as the raster sets them, each told whether it is
    // hidden; `visit` returns false to stop.
    const double depthStep = (double(b.depth) - double(a.depth)) / double(count);
    const i64 errorStep = i64(2 * g.minor);
    const i64 errorLimit = i64(2 * g.major);
    const std::ptrdiff_t stride = width_;
    const std::ptrdiff_t majorStep = g.xMajor ? g.majorSign : g.majorSign * stride;
    const std::ptrdiff_t minorStep = g.xMajor ? g.minorSign * stride : g.minorSign;
    const auto walk = [&](auto&& visit) {
        const i64 minorAtLo = lo == 0 ? 0 : g.MinorAt(lo);
        i64 error = lo == 0 ? i64(g.major) : g.ErrorAt(lo);
        const i64 major = g.major0 + g.majorSign * lo;
        const i64 minor = g.minor0 + g.minorSign * minorAtLo;
        const i64 x = g.xMajor ? major : minor;
        const i64 y = g.xMajor ? minor : major;
        const float* p = depth_.data() + y * stride + x;
        for (i64 k = lo;; ++k) {
            const float depth = float(double(a.depth) + depthStep * double(k));
            if (!visit(k, depth > *p)) return;
            if (k == hi) return;
            error += errorStep;
            const bool moves = error >= errorLimit;
            error -= moves ? errorLimit : 0;
            p += majorStep + (moves ? minorStep : 0);
        }
    };

    bool anyHidden = false;
    walk([&](i64, bool hidden) {
        anyHidden = hidden;
        return !hidden;
    });
    if (!anyHidden) return whole();

    i64 runStart = -1;
    walk([&](i64 k, bool hidden) {
        if (hidden && runStart >= 0) {
            DrawSteps(dc, g, runStart, k);
            runStart = -1;
        } else if (!hidden && runStart < 0) {
            runStart = k;
        }
        return true;
    });
    if (runStart >= 0) DrawSteps(dc, g, runStart, hi + 1);
}

void HiddenLines::DrawGridLines(DrawingContext& dc, DepthCuePen* cue) const {
    const auto at = [&](int i, int j) -> const DepthPoint& {
        return grid_[std::size_t(i) * std::size_t(gridColumns_) + std::size_t(j)];
    };
    const auto edge = [&](const DepthPoint& a, const DepthPoint& b) {
        if (cue != nullptr) cue->ForLine(a, b);
        DrawLine(dc, a, b);
    };
    for (int i = 0; i < gridRows_; ++i) {
        for (int j = 0; j < gridColumns_; ++j) {
            if (j + 1 < gridColumns_) edge(at(i, j), at(i, j + 1));
            if (i + 1 < gridRows_) edge(at(i, j), at(i + 1, j));
        }
    }
}

}  // namespace sceneview
