// SPDX-License-Identifier: MIT

#include <sceneview/platform/draw/drawing_context.h>
#include <sceneview/platform/draw/line_steps.h>
#include <sceneview/platform/draw/pixel.h>
#include <sceneview/scene/hidden_lines.h>
#include <sceneview/scene/hidden_lines_paths.h>
#include <sceneview/scene/scene_view.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace sceneview {

namespace {

using i64 = std::int64_t;

constexpr float kInfinity = std::numeric_limits<float>::infinity();
// How far outside a triangle, in pixels, a pixel may lie and still count as covered: enough to
// absorb the rounding of an edge's position, so that two triangles sharing an edge both cover a
// pixel exactly on it, and far too little to reach another pixel.
constexpr double kEdgeTolerance = 1.0 / (1 << 20);
// What is added to a row's left edge to truncate it to its first column, and to its right edge to
// truncate it to one past its last column.
constexpr double kToFirst = 1.0 - kEdgeTolerance;
constexpr double kToPastLast = 1.0 + kEdgeTolerance;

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

// The depth plane of a triangle, bias included: depth at (x, y) = depth + gx (x - x) + gy (y - y).
struct Plane {
    double x;
    double y;
    double depth;
    double gx;
    double gy;
    double At(double px, double py) const { return depth + gx * (px - x) + gy * (py - y); }
};

// The columns a triangle covered, first to last.
struct Span {
    int first;
    int last;
};

// A triangle set up to be covered: corners counter-clockwise, its extent (minX to maxY) and that
// extent clipped to the frame (left to bottom), its depth plane.
struct Triangle {
    const DepthPoint* a;
    const DepthPoint* b;
    const DepthPoint* c;
    int minX;
    int maxX;
    int minY;
    int maxY;
    int left;
    int right;
    int top;
    int bottom;
    Plane plane;
};

// Triangles of a mesh are mostly a few pixels across. One narrower than kNarrowest columns is
// tested pixel by pixel with exact integer edge functions, a row of it as at most two groups of
// kGroup pixels with no branch on its shape; its height is limited so those functions fit an
// int. Wider ones go row by row between their edges. The depth buffer has kSpare floats to spare
// past its end, which a group or a cell's row may touch without changing.
constexpr int kGroup = 4;
constexpr int kNarrowest = 2 * kGroup;
constexpr int kTallest = 1 << 20;
constexpr int kSpare = 16;

// An edge function: (q - p) x (pixel - p), at least 0 on the inner side of the edge from p to q
// of a counter-clockwise triangle, 0 on the edge itself; its value at (left, top) and its steps.
struct EdgeFunction {
    EdgeFunction(const DepthPoint& p, const DepthPoint& q, int left, int top)
        : atOrigin((q.x - p.x) * (top - p.y) - (q.y - p.y) * (left - p.x)),
          perColumn(-(q.y - p.y)),
          perRow(q.x - p.x) {}
    int atOrigin;
    int perColumn;
    int perRow;
};

// Writes a narrow triangle (corners counter-clockwise) into the rows [top, bottom] and columns
// [left, right] of `depth`.
void CoverNarrow(float* depth, int width, const DepthPoint& a, const DepthPoint& b,
                 const DepthPoint& c, int left, int right, int top, int bottom,
                 const Plane& plane) {
    const EdgeFunction edges[3] = {EdgeFunction(a, b, left, top), EdgeFunction(b, c, left, top),
                                   EdgeFunction(c, a, left, top)};
    const float gy = float(plane.gy);
    const float atOrigin = float(plane.At(double(left), double(top)));
#if defined(__SSE2__)
    // A pixel that is not to change gets a NaN depth (all bits set), and minps keeps the old
    // depth wherever its first operand is NaN: one instruction in place of a blend.
    const float gx = float(plane.gx);
    // Each column's depth is atOrigin + column x gx, as the AVX-512 way sums it.
    const __m128 firstGroup =
        _mm_add_ps(_mm_set1_ps(atOrigin), _mm_setr_ps(0.0f, gx, 2.0f * gx, 3.0f * gx));
    const __m128 secondGroup =
        _mm_add_ps(_mm_set1_ps(atOrigin), _mm_setr_ps(4.0f * gx, 5.0f * gx, 6.0f * gx, 7.0f * gx));
    const __m128 perRowDepth = _mm_set1_ps(gy);
    const __m128i columns = _mm_setr_epi32(0, 1, 2, 3);
    const int count = right - left + 1;
    const __m128i pastFirst = _mm_cmpgt_epi32(columns, _mm_set1_epi32(count - 1));
    const __m128i pastSecond = _mm_cmpgt_epi32(columns, _mm_set1_epi32(count - 1 - kGroup));
    // The three edge functions at the first group's pixels and at the second's, kept in
    // registers of their own.
    const auto lanesOf = [&](const EdgeFunction& e, int first) {
        const int s = e.perColumn;
        return _mm_add_epi32(_mm_set1_epi32(e.atOrigin + first * s),
                             _mm_setr_epi32(0, s, 2 * s, 3 * s));
    };
    __m128i ab = lanesOf(edges[0], 0), bc = lanesOf(edges[1], 0), ca = lanesOf(edges[2], 0);
    __m128i ab2 = lanesOf(edges[0], kGroup), bc2 = lanesOf(edges[1], kGroup),
            ca2 = lanesOf(edges[2], kGroup);
    const __m128i abDown = _mm_set1_epi32(edges[0].perRow);
    const __m128i bcDown = _mm_set1_epi32(edges[1].perRow);
    const __m128i caDown = _mm_set1_epi32(edges[2].perRow);
    constexpr int kSignBit = 31;
    const auto write = [](float* at, __m128i e0, __m128i e1, __m128i e2, __m128i past,
                          __m128 depths) {
        const __m128i outside =
            _mm_or_si128(_mm_srai_epi32(_mm_or_si128(_mm_or_si128(e0, e1), e2), kSignBit), past);
        const __m128 masked = _mm_or_ps(depths, _mm_castsi128_ps(outside));
        _mm_storeu_ps(at, _mm_min_ps(masked, _mm_loadu_ps(at)));
    };
    const bool two = count > kGroup;
    float rowsDown = 0.0f;  // whole numbers, exact
    float* at = depth + std::size_t(top) * std::size_t(width) + std::size_t(left);
    for (int y = top; y <= bottom; ++y, rowsDown += 1.0f, at += width) {
        const __m128 down = _mm_mul_ps(perRowDepth, _mm_set1_ps(rowsDown));
        write(at, ab, bc, ca, pastFirst, _mm_add_ps(firstGroup, down));
        if (two) write(at + kGroup, ab2, bc2, ca2, pastSecond, _mm_add_ps(secondGroup, down));
        ab = _mm_add_epi32(ab, abDown);
        bc = _mm_add_epi32(bc, bcDown);
        ca = _mm_add_epi32(ca, caDown);
        ab2 = _mm_add_epi32(ab2, abDown);
        bc2 = _mm_add_epi32(bc2, bcDown);
        ca2 = _mm_add_epi32(ca2, caDown);
    }
#else
    const float gx = float(plane.gx);
    for (int y = top; y <= bottom; ++y) {
        float* at = depth + std::size_t(y) * std::size_t(width);
        const float rowDepth = atOrigin + gy * float(y - top);
        for (int x = left; x <= right; ++x) {
            bool inside = true;
            for (const EdgeFunction& e : edges)
                inside =
                    inside && e.atOrigin + e.perColumn * (x - left) + e.perRow * (y - top) >= 0;
            if (inside) at[x] = std::min(at[x], rowDepth + gx * float(x - left));
        }
    }
#endif
}

#if defined(__SSE2__) && defined(__GNUC__)
#define SCENEVIEW_HIDDEN_AVX512 1
constexpr int kWideGroup = 16;

// CoverNarrow for a triangle fewer than kWideGroup columns wide, a row as one register of
// sixteen pixels with masks: the masked load and store touch only the pixels that change. The
// file is built without contraction (CMakeLists.txt), so the sums round as CoverNarrow's do.
__attribute__((target("avx512f"))) void CoverNarrowAvx512(float* depth, int width,
                                                          const DepthPoint& a, const DepthPoint& b,
                                                          const DepthPoint& c, int left, int right,
                                                          int top, int bottom, const Plane& plane) {
    const EdgeFunction edges[3] = {EdgeFunction(a, b, left, top), EdgeFunction(b, c, left, top),
                                   EdgeFunction(c, a, left, top)};
    const __m512i lanes = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    __m512i ab = _mm512_add_epi32(_mm512_set1_epi32(edges[0].atOrigin),
                                  _mm512_mullo_epi32(lanes, _mm512_set1_epi32(edges[0].perColumn)));
    __m512i bc = _mm512_add_epi32(_mm512_set1_epi32(edges[1].atOrigin),
                                  _mm512_mullo_epi32(lanes, _mm512_set1_epi32(edges[1].perColumn)));
    __m512i ca = _mm512_add_epi32(_mm512_set1_epi32(edges[2].atOrigin),
                                  _mm512_mullo_epi32(lanes, _mm512_set1_epi32(edges[2].perColumn)));
    const __m512i abDown = _mm512_set1_epi32(edges[0].perRow);
    const __m512i bcDown = _mm512_set1_epi32(edges[1].perRow);
    const __m512i caDown = _mm512_set1_epi32(edges[2].perRow);
    const __m512 across = _mm512_add_ps(
        _mm512_set1_ps(float(plane.At(double(left), double(top)))),
        _mm512_mul_ps(_mm512_setr_ps(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15),
                      _mm512_set1_ps(float(plane.gx))));
    const __m512 perRowDepth = _mm512_set1_ps(float(plane.gy));
    const __mmask16 columns = __mmask16((1u << (right - left + 1)) - 1);
    const __m512i zero = _mm512_setzero_si512();
    constexpr int kOr = 0xFE;  // a | b | c
    float rowsDown = 0.0f;     // whole numbers, exact
    float* at = depth + std::size_t(top) * std::size_t(width) + std::size_t(left);
    for (int y = top; y <= bottom; ++y, rowsDown += 1.0f, at += width) {
        // Inside where no edge function is negative: where their OR has no sign bit.
        const __m512i any = _mm512_ternarylogic_epi32(ab, bc, ca, kOr);
        const __mmask16 inside = _mm512_mask_cmpge_epi32_mask(columns, any, zero);
        const __m512 depths =
            _mm512_add_ps(across, _mm512_mul_ps(perRowDepth, _mm512_set1_ps(rowsDown)));
        const __m512 old = _mm512_maskz_loadu_ps(inside, at);
        _mm512_mask_storeu_ps(at, inside, _mm512_mask_min_ps(old, inside, depths, old));
        ab = _mm512_add_epi32(ab, abDown);
        bc = _mm512_add_epi32(bc, bcDown);
        ca = _mm512_add_epi32(ca, caDown);
    }
}

#endif

std::atomic<bool> portableOnly{false};

bool HasAvx512() {
#if defined(SCENEVIEW_HIDDEN_AVX512)
    static const bool has = __builtin_cpu_supports("avx512f");
    return has;
#else
    return false;
#endif
}

bool UseAvx512() {
    return HasAvx512() && !portableOnly.load(std::memory_order_relaxed);
}

// x of the edge from p to q in row y, for p.y <= y <= q.y and p.y < q.y.
double EdgeX(const DepthPoint& p, const DepthPoint& q, double y) {
    return double(p.x) + double(i64(q.x) - p.x) * (y - double(p.y)) / double(i64(q.y) - p.y);
}

// Writes a wide triangle row by row between its edges; the columns it covered.
Span CoverWide(float* depth, int width, int height, const DepthPoint& pa, const DepthPoint& pb,
               const DepthPoint& pc, const Plane& plane) {
    // Corners top to bottom.
    const DepthPoint* v[3] = {&pa, &pb, &pc};
    if (v[1]->y < v[0]->y) std::swap(v[0], v[1]);
    if (v[2]->y < v[1]->y) std::swap(v[1], v[2]);
    if (v[1]->y < v[0]->y) std::swap(v[0], v[1]);
    const int top = std::max(v[0]->y, 0);
    const int bottom = std::min(v[2]->y, height - 1);
    const float gx = float(plane.gx);
    const double width1 = double(width);
    Span covered{width, -1};
    for (int y = top; y <= bottom; ++y) {
        const double xLong = EdgeX(*v[0], *v[2], y);
        const double xShort = y < v[1]->y ? EdgeX(*v[0], *v[1], y)
                                          : (v[2]->y > v[1]->y ? EdgeX(*v[1], *v[2], y) : v[1]->x);
        // The first column at or right of the left edge and one past the last at or left of
        // the right edge, clamped into [0, width] before they become ints (a row outside the
        // frame comes out empty). Truncating edge + 1 - tolerance gives the ceiling of
        // edge - tolerance except where that is a whole number, which no edge between whole
        // corners meets.
        const int first = int(std::clamp(std::min(xLong, xShort) + kToFirst, 0.0, width1));
        const int last = int(std::clamp(std::max(xLong, xShort) + kToPastLast, 0.0, width1)) - 1;
        if (first > last) continue;
        const float start = float(plane.At(double(first), double(y)));
        float* row = depth + std::size_t(y) * std::size_t(width);
        for (int x = first; x <= last; ++x)
            row[x] = std::min(row[x], start + gx * float(x - first));
        covered.first = std::min(covered.first, first);
        covered.last = std::max(covered.last, last);
    }
    return covered;
}

// A line's pixels in the depth buffer, from step `from` on, as the raster steps them, with the
// line's depth at each: affine along the line, so interpolated by the step.
struct DepthWalk {
    DepthWalk(const LineGeometry& g, i64 from, const float* depth, int width, float depthA,
              float depthB)
        : step(from),
          error(from == 0 ? i64(g.major) : g.ErrorAt(from)),
          errorStep(i64(2 * g.minor)),
          errorLimit(i64(2 * g.major)),
          majorStep(g.xMajor ? g.majorSign : g.majorSign * std::ptrdiff_t(width)),
          minorStep(g.xMajor ? g.minorSign * std::ptrdiff_t(width) : g.minorSign),
          depth0(depthA),
          depthStep((double(depthB) - double(depthA)) / double(g.Count())) {
        const i64 major = g.major0 + g.majorSign * from;
        const i64 minor = g.minor0 + g.minorSign * (from == 0 ? 0 : g.MinorAt(from));
        const i64 x = g.xMajor ? major : minor;
        const i64 y = g.xMajor ? minor : major;
        at = depth + y * std::ptrdiff_t(width) + x;
    }

    // The line's depth at the current step.
    float Depth() const { return float(depth0 + depthStep * double(step)); }
    bool Hidden() const { return Depth() > *at; }
    // Only while the next step's pixel lies inside the buffer.
    void Next() {
        error += errorStep;
        const bool moves = error >= errorLimit;
        error -= moves ? errorLimit : 0;
        at += majorStep + (moves ? minorStep : 0);
        ++step;
    }

    const float* at = nullptr;
    i64 step;
    i64 error;
    i64 errorStep;
    i64 errorLimit;
    std::ptrdiff_t majorStep;
    std::ptrdiff_t minorStep;
    double depth0;
    double depthStep;
};

bool Finite(const DepthPoint& p) {
    return std::isfinite(p.depth);
}

// Sets t up for pa, pb, pc in a width x height frame: false where it covers nothing.
bool Prepare(const DepthPoint& pa, const DepthPoint& pb, const DepthPoint& pc, int width,
             int height, float rangeBias, Triangle* t) {
    if (!Finite(pa) || !Finite(pb) || !Finite(pc)) return false;
    const int minX = std::min({pa.x, pb.x, pc.x}), maxX = std::max({pa.x, pb.x, pc.x});
    const int minY = std::min({pa.y, pb.y, pc.y}), maxY = std::max({pa.y, pb.y, pc.y});
    if (minX < -HiddenLines::kMaxCornerOffset || minY < -HiddenLines::kMaxCornerOffset ||
        maxX > width + HiddenLines::kMaxCornerOffset ||
        maxY > height + HiddenLines::kMaxCornerOffset)
        return false;
    const int left = std::max(minX, 0), right = std::min(maxX, width - 1);
    const int top = std::max(minY, 0), bottom = std::min(maxY, height - 1);
    if (left > right || top > bottom) return false;
    const i64 area2 =
        (i64(pb.x) - pa.x) * (i64(pc.y) - pa.y) - (i64(pc.x) - pa.x) * (i64(pb.y) - pa.y);
    if (area2 == 0) return false;

    const double da = pa.depth, db = pb.depth, dc = pc.depth;
    const double perArea = 1.0 / double(area2);
    const double gx =
        ((db - da) * double(i64(pc.y) - pa.y) - (dc - da) * double(i64(pb.y) - pa.y)) * perArea;
    const double gy =
        (double(i64(pb.x) - pa.x) * (dc - da) - double(i64(pc.x) - pa.x) * (db - da)) * perArea;
    const double largest = std::max({std::fabs(da), std::fabs(db), std::fabs(dc)});
    const double bias = double(rangeBias) +
                        double(HiddenLines::kSlopeBias) * (std::fabs(gx) + std::fabs(gy)) +
                        double(HiddenLines::kRoundingBias) * largest;
    if (!std::isfinite(bias)) return false;
    // Counter-clockwise in the frame's axes, so that inside is where every edge function is at
    // least 0.
    const bool turn = area2 < 0;
    *t = Triangle{&pa,
                  turn ? &pc : &pb,
                  turn ? &pb : &pc,
                  minX,
                  maxX,
                  minY,
                  maxY,
                  left,
                  right,
                  top,
                  bottom,
                  {double(pa.x), double(pa.y), da + bias, gx, gy}};
    return true;
}

#if defined(SCENEVIEW_HIDDEN_AVX512)
// One triangle of a cell as lanes of the cell's columns: its edge functions and depths on the
// current row, and their steps down.
struct CellLanes {
    __m512i e[3];
    __m512i down[3];
    __m512 across;
    __m512 perRowDepth;
    __m512 rowsDown;
};

__attribute__((target("avx512f"))) inline void SetLanes(const Triangle& u, int left, int top,
                                                        CellLanes* l) {
    const __m512i lanes = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const EdgeFunction edges[3] = {EdgeFunction(*u.a, *u.b, left, top),
                                   EdgeFunction(*u.b, *u.c, left, top),
                                   EdgeFunction(*u.c, *u.a, left, top)};
    for (int k = 0; k < 3; ++k) {
        l->e[k] =
            _mm512_add_epi32(_mm512_set1_epi32(edges[k].atOrigin),
                             _mm512_mullo_epi32(lanes, _mm512_set1_epi32(edges[k].perColumn)));
        l->down[k] = _mm512_set1_epi32(edges[k].perRow);
    }
    // Column offsets from u's own first column, whole numbers, so each product is the one
    // CoverNarrowAvx512 forms.
    const __m512 columns =
        _mm512_sub_ps(_mm512_setr_ps(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15),
                      _mm512_set1_ps(float(u.left - left)));
    l->across = _mm512_add_ps(_mm512_set1_ps(float(u.plane.At(double(u.left), double(u.top)))),
                              _mm512_mul_ps(columns, _mm512_set1_ps(float(u.plane.gx))));
    l->perRowDepth = _mm512_set1_ps(float(u.plane.gy));
    l->rowsDown = _mm512_set1_ps(float(top - u.top));
}

// The triangle's depths on the current row and where it covers the pixel (in `inside`); steps l
// down a row.
__attribute__((target("avx512f"))) inline void RowOf(CellLanes* l, __mmask16 columns,
                                                     __mmask16* inside, __m512* depths) {
    constexpr int kOr = 0xFE;  // a | b | c
    *inside = _mm512_mask_cmpge_epi32_mask(
        columns, _mm512_ternarylogic_epi32(l->e[0], l->e[1], l->e[2], kOr), _mm512_setzero_si512());
    *depths = _mm512_add_ps(l->across, _mm512_mul_ps(l->perRowDepth, l->rowsDown));
    for (int k = 0; k < 3; ++k) l->e[k] = _mm512_add_epi32(l->e[k], l->down[k]);
    l->rowsDown = _mm512_add_ps(l->rowsDown, _mm512_set1_ps(1.0f));
}

__attribute__((target("avx512f"))) inline void CoverRowsAvx512(float* at, int width, int rows,
                                                               __mmask16 columns, CellLanes* first,
                                                               CellLanes* second);

// Two triangles of a cell that together span fewer than kWideGroup columns, each row of the cell
// one masked load and store: CoverNarrowAvx512 of the first then of the second, pixel for pixel,
// each triangle's depths summed from its own corner as there.
__attribute__((target("avx512f"))) void CoverPairAvx512(float* depth, int width, const Triangle& s,
                                                        const Triangle& t) {
    const int left = std::min(s.left, t.left);
    const int top = std::min(s.top, t.top);
    const int bottom = std::max(s.bottom, t.bottom);
    const int right = std::max(s.right, t.right);
    CellLanes first, second;
    SetLanes(s, left, top, &first);
    SetLanes(t, left, top, &second);
    CoverRowsAvx512(depth + std::size_t(top) * std::size_t(width) + std::size_t(left), width,
                    bottom - top + 1, __mmask16((1u << (right - left + 1)) - 1), &first, &second);
}

// The rows of a pair from `at` on, `columns` of each.
__attribute__((target("avx512f"))) inline void CoverRowsAvx512(float* at, int width, int rows,
                                                               __mmask16 columns, CellLanes* first,
                                                               CellLanes* second) {
    for (int y = 0; y < rows; ++y, at += width) {
        __mmask16 inFirst, inSecond;
        __m512 firstDepths, secondDepths;
        RowOf(first, columns, &inFirst, &firstDepths);
        RowOf(second, columns, &inSecond, &secondDepths);
        // min keeps its second operand where the first is NaN, as CoverNarrowAvx512 does. The
        // whole sixteen are read and written back, those outside the pair unchanged (kSpare).
        const __m512 old = _mm512_loadu_ps(at);
        const __m512 withFirst = _mm512_mask_min_ps(old, inFirst, firstDepths, old);
        _mm512_storeu_ps(at, _mm512_mask_min_ps(withFirst, inSecond, secondDepths, withFirst));
    }
}
// GCC 12 takes the undefined pass-through lanes inside these intrinsics for uninitialised use.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
// Up to eight points of a grid row as lanes: x, y and depth as doubles (exact).
struct PointLanes {
    __m512d x;
    __m512d y;
    __m512d depth;
};

// Reads eight DepthPoints from p on; p must have 11 readable points.
__attribute__((target("avx512f"))) inline PointLanes LoadPoints(const DepthPoint* p) {
    static_assert(sizeof(DepthPoint) == 3 * sizeof(int));
    const __m512i first = _mm512_loadu_si512(p);
    const __m512i second = _mm512_loadu_si512(reinterpret_cast<const char*>(p) + 64);
    const __m512i xy = _mm512_permutex2var_epi32(
        first, _mm512_setr_epi32(0, 3, 6, 9, 12, 15, 18, 21, 1, 4, 7, 10, 13, 16, 19, 22), second);
    const __m512i depths = _mm512_permutex2var_epi32(
        first, _mm512_setr_epi32(2, 5, 8, 11, 14, 17, 20, 23, 2, 5, 8, 11, 14, 17, 20, 23), second);
    return PointLanes{_mm512_cvtepi32_pd(_mm512_castsi512_si256(xy)),
                      _mm512_cvtepi32_pd(_mm512_extracti64x4_epi64(xy, 1)),
                      _mm512_cvtps_pd(_mm256_castsi256_ps(_mm512_castsi512_si256(depths)))};
}

// Eight triangles as Prepare sets them up, as lanes: ok (Prepare's answer), turn (b and c
// swapped for counter-clockwise), the extent and its clipped part, the plane.
struct TriangleLanes {
    __mmask8 ok;
    __mmask8 turn;
    __m512d bounds[8];  // minX, maxX, minY, maxY, left, right, top, bottom
    __m512d planeDepth;
    __m512d gx;
    __m512d gy;
};

// Prepare for eight triangles at once, lane for lane the same doubles: every corner coordinate
// is a whole number, and where the corners pass the offset test the cross products stay below
// 2^53, so they are exact as Prepare's integers are.
__attribute__((target("avx512f"))) inline void PrepareAvx512(const PointLanes& a,
                                                             const PointLanes& b,
                                                             const PointLanes& c, int width,
                                                             int height, float rangeBias,
                                                             TriangleLanes* t) {
    const __m512d infinity = _mm512_set1_pd(double(kInfinity));
    const __m512d zero = _mm512_setzero_pd();
    __mmask8 ok = _mm512_cmp_pd_mask(_mm512_abs_pd(a.depth), infinity, _CMP_LT_OQ) &
                  _mm512_cmp_pd_mask(_mm512_abs_pd(b.depth), infinity, _CMP_LT_OQ) &
                  _mm512_cmp_pd_mask(_mm512_abs_pd(c.depth), infinity, _CMP_LT_OQ);
    const __m512d minX = _mm512_min_pd(_mm512_min_pd(a.x, b.x), c.x);
    const __m512d maxX = _mm512_max_pd(_mm512_max_pd(a.x, b.x), c.x);
    const __m512d minY = _mm512_min_pd(_mm512_min_pd(a.y, b.y), c.y);
    const __m512d maxY = _mm512_max_pd(_mm512_max_pd(a.y, b.y), c.y);
    const double offset = double(HiddenLines::kMaxCornerOffset);
    ok &= _mm512_cmp_pd_mask(minX, _mm512_set1_pd(-offset), _CMP_GE_OQ) &
          _mm512_cmp_pd_mask(minY, _mm512_set1_pd(-offset), _CMP_GE_OQ) &
          _mm512_cmp_pd_mask(maxX, _mm512_set1_pd(double(width) + offset), _CMP_LE_OQ) &
          _mm512_cmp_pd_mask(maxY, _mm512_set1_pd(double(height) + offset), _CMP_LE_OQ);
    const __m512d left = _mm512_max_pd(minX, zero);
    const __m512d right = _mm512_min_pd(maxX, _mm512_set1_pd(double(width) - 1.0));
    const __m512d top = _mm512_max_pd(minY, zero);
    const __m512d bottom = _mm512_min_pd(maxY, _mm512_set1_pd(double(height) - 1.0));
    ok &= _mm512_cmp_pd_mask(left, right, _CMP_LE_OQ) & _mm512_cmp_pd_mask(top, bottom, _CMP_LE_OQ);
    const __m512d bx = _mm512_sub_pd(b.x, a.x), by = _mm512_sub_pd(b.y, a.y);
    const __m512d cx = _mm512_sub_pd(c.x, a.x), cy = _mm512_sub_pd(c.y, a.y);
    const __m512d area2 = _mm512_sub_pd(_mm512_mul_pd(bx, cy), _mm512_mul_pd(cx, by));
    ok &= _mm512_cmp_pd_mask(area2, zero, _CMP_NEQ_OQ);

    const __m512d perArea = _mm512_div_pd(_mm512_set1_pd(1.0), area2);
    const __m512d db = _mm512_sub_pd(b.depth, a.depth), dc = _mm512_sub_pd(c.depth, a.depth);
    const __m512d gx =
        _mm512_mul_pd(_mm512_sub_pd(_mm512_mul_pd(db, cy), _mm512_mul_pd(dc, by)), perArea);
    const __m512d gy =
        _mm512_mul_pd(_mm512_sub_pd(_mm512_mul_pd(bx, dc), _mm512_mul_pd(cx, db)), perArea);
    const __m512d largest = _mm512_max_pd(
        _mm512_max_pd(_mm512_abs_pd(a.depth), _mm512_abs_pd(b.depth)), _mm512_abs_pd(c.depth));
    const __m512d bias = _mm512_add_pd(
        _mm512_add_pd(_mm512_set1_pd(double(rangeBias)),
                      _mm512_mul_pd(_mm512_set1_pd(double(HiddenLines::kSlopeBias)),
                                    _mm512_add_pd(_mm512_abs_pd(gx), _mm512_abs_pd(gy)))),
        _mm512_mul_pd(_mm512_set1_pd(double(HiddenLines::kRoundingBias)), largest));
    ok &= _mm512_cmp_pd_mask(_mm512_abs_pd(bias), infinity, _CMP_LT_OQ);
    *t = TriangleLanes{ok,
                       _mm512_cmp_pd_mask(area2, zero, _CMP_LT_OQ),
                       {minX, maxX, minY, maxY, left, right, top, bottom},
                       _mm512_add_pd(a.depth, bias),
                       gx,
                       gy};
}

// The triangles of lanes `which` of t into out, corners from pa, pb, pc, as Prepare sets them.
__attribute__((target("avx512f"))) void AssembleAvx512(const TriangleLanes& t, unsigned which,
                                                       const PointLanes& a, const DepthPoint* pa,
                                                       const DepthPoint* pb, const DepthPoint* pc,
                                                       Triangle* out) {
    alignas(64) int bounds[8][8];
    for (int k = 0; k < 8; ++k)
        _mm256_store_si256(reinterpret_cast<__m256i*>(bounds[k]), _mm512_cvttpd_epi32(t.bounds[k]));
    alignas(64) double plane[5][8];
    _mm512_store_pd(plane[0], a.x);
    _mm512_store_pd(plane[1], a.y);
    _mm512_store_pd(plane[2], t.planeDepth);
    _mm512_store_pd(plane[3], t.gx);
    _mm512_store_pd(plane[4], t.gy);
    for (unsigned rest = which; rest != 0; rest &= rest - 1) {
        const int k = __builtin_ctz(rest);
        const bool turned = (t.turn >> k) & 1;
        out[k] = Triangle{pa + k,
                          turned ? pc + k : pb + k,
                          turned ? pb + k : pc + k,
                          bounds[0][k],
                          bounds[1][k],
                          bounds[2][k],
                          bounds[3][k],
                          bounds[4][k],
                          bounds[5][k],
                          bounds[6][k],
                          bounds[7][k],
                          {plane[0][k], plane[1][k], plane[2][k], plane[3][k], plane[4][k]}};
    }
}

// What SetLanes takes from a triangle of a cell, eight cells as lanes: its edge functions at
// the cell's first pixel and their steps, its depth at its own first pixel, its slopes, how
// many columns right of and rows below the cell's first pixel that one lies.
struct PairSetup {
    alignas(64) int edge[2][3][3][8];  // triangle, edge, (at origin, per column, per row), cell
    alignas(64) float across[2][8];
    alignas(64) float gx[2][8];
    alignas(64) float gy[2][8];
    alignas(64) float columnOffset[2][8];
    alignas(64) float rowsDown[2][8];
    alignas(64) int box[4][8];  // the cell's left, right, top, bottom
};

// The edge functions of the counter-clockwise corners p0 p1 p2 at (left, top), as EdgeFunction
// forms them (whole numbers, exact), into edge[3][3][8].
__attribute__((target("avx512f"))) inline void EdgesAvx512(const __m512d* x, const __m512d* y,
                                                           __m512d left, __m512d top,
                                                           int (*edge)[3][8]) {
    for (int k = 0; k < 3; ++k) {
        const int m = k == 2 ? 0 : k + 1;
        const __m512d ex = _mm512_sub_pd(x[m], x[k]), ey = _mm512_sub_pd(y[m], y[k]);
        const __m512d atOrigin = _mm512_sub_pd(_mm512_mul_pd(ex, _mm512_sub_pd(top, y[k])),
                                               _mm512_mul_pd(ey, _mm512_sub_pd(left, x[k])));
        _mm256_store_si256(reinterpret_cast<__m256i*>(edge[k][0]), _mm512_cvttpd_epi32(atOrigin));
        _mm256_store_si256(reinterpret_cast<__m256i*>(edge[k][1]),
                           _mm512_cvttpd_epi32(_mm512_sub_pd(_mm512_setzero_pd(), ey)));
        _mm256_store_si256(reinterpret_cast<__m256i*>(edge[k][2]), _mm512_cvttpd_epi32(ex));
    }
}

// The pairs CoverPairAvx512 takes (both triangles set up, fewer than kWideGroup columns
// together, neither taller than kTallest) as a mask, with their setup in *out.
__attribute__((target("avx512f"))) unsigned PairSetupAvx512(const TriangleLanes* t,
                                                            const PointLanes* corners,
                                                            PairSetup* out) {
    const __m512d tallest = _mm512_set1_pd(double(kTallest));
    const __mmask8 pairs =
        t[0].ok & t[1].ok &
        _mm512_cmp_pd_mask(_mm512_sub_pd(_mm512_max_pd(t[0].bounds[1], t[1].bounds[1]),
                                         _mm512_min_pd(t[0].bounds[0], t[1].bounds[0])),
                           _mm512_set1_pd(double(kWideGroup)), _CMP_LT_OQ) &
        _mm512_cmp_pd_mask(_mm512_sub_pd(t[0].bounds[3], t[0].bounds[2]), tallest, _CMP_LE_OQ) &
        _mm512_cmp_pd_mask(_mm512_sub_pd(t[1].bounds[3], t[1].bounds[2]), tallest, _CMP_LE_OQ);
    if (pairs == 0) return 0;
    const __m512d left = _mm512_min_pd(t[0].bounds[4], t[1].bounds[4]);
    const __m512d top = _mm512_min_pd(t[0].bounds[6], t[1].bounds[6]);
    const __m512d box[4] = {left, _mm512_max_pd(t[0].bounds[5], t[1].bounds[5]), top,
                            _mm512_max_pd(t[0].bounds[7], t[1].bounds[7])};
    for (int k = 0; k < 4; ++k)
        _mm256_store_si256(reinterpret_cast<__m256i*>(out->box[k]), _mm512_cvttpd_epi32(box[k]));
    // Triangle 0 is corners 0 1 2, triangle 1 corners 0 2 3.
    const int order[2][3] = {{0, 1, 2}, {0, 2, 3}};
    for (int u = 0; u < 2; ++u) {
        const PointLanes& p0 = corners[order[u][0]];
        const PointLanes& p1 = corners[order[u][1]];
        const PointLanes& p2 = corners[order[u][2]];
        const __m512d x[3] = {p0.x, _mm512_mask_mov_pd(p1.x, t[u].turn, p2.x),
                              _mm512_mask_mov_pd(p2.x, t[u].turn, p1.x)};
        const __m512d y[3] = {p0.y, _mm512_mask_mov_pd(p1.y, t[u].turn, p2.y),
                              _mm512_mask_mov_pd(p2.y, t[u].turn, p1.y)};
        EdgesAvx512(x, y, left, top, out->edge[u]);
        const __m512d ownLeft = t[u].bounds[4], ownTop = t[u].bounds[6];
        // Plane::At(left, top) of the triangle's own first pixel.
        const __m512d at = _mm512_add_pd(
            _mm512_add_pd(t[u].planeDepth, _mm512_mul_pd(t[u].gx, _mm512_sub_pd(ownLeft, p0.x))),
            _mm512_mul_pd(t[u].gy, _mm512_sub_pd(ownTop, p0.y)));
        _mm256_store_ps(out->across[u], _mm512_cvtpd_ps(at));
        _mm256_store_ps(out->gx[u], _mm512_cvtpd_ps(t[u].gx));
        _mm256_store_ps(out->gy[u], _mm512_cvtpd_ps(t[u].gy));
        _mm256_store_ps(out->columnOffset[u], _mm512_cvtpd_ps(_mm512_sub_pd(ownLeft, left)));
        _mm256_store_ps(out->rowsDown[u], _mm512_cvtpd_ps(_mm512_sub_pd(top, ownTop)));
    }
    return pairs;
}

// SetLanes from a PairSetup's lane k.
__attribute__((target("avx512f"))) inline void SetLanesFrom(const PairSetup& s, int u, int k,
                                                            CellLanes* l) {
    const __m512i lanes = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    for (int e = 0; e < 3; ++e) {
        l->e[e] =
            _mm512_add_epi32(_mm512_set1_epi32(s.edge[u][e][0][k]),
                             _mm512_mullo_epi32(lanes, _mm512_set1_epi32(s.edge[u][e][1][k])));
        l->down[e] = _mm512_set1_epi32(s.edge[u][e][2][k]);
    }
    const __m512 columns =
        _mm512_sub_ps(_mm512_setr_ps(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15),
                      _mm512_set1_ps(s.columnOffset[u][k]));
    l->across = _mm512_add_ps(_mm512_set1_ps(s.across[u][k]),
                              _mm512_mul_ps(columns, _mm512_set1_ps(s.gx[u][k])));
    l->perRowDepth = _mm512_set1_ps(s.gy[u][k]);
    l->rowsDown = _mm512_set1_ps(s.rowsDown[u][k]);
}

// CoverPairAvx512 of the lanes `which` of a PairSetup.
__attribute__((target("avx512f"), noinline)) void CoverPairsAvx512(float* depth, int width,
                                                                   const PairSetup& s,
                                                                   unsigned which) {
    for (; which != 0; which &= which - 1) {
        const int k = __builtin_ctz(which);
        const int left = s.box[0][k], right = s.box[1][k], top = s.box[2][k], bottom = s.box[3][k];
        CellLanes first, second;
        SetLanesFrom(s, 0, k, &first);
        SetLanesFrom(s, 1, k, &second);
        CoverRowsAvx512(depth + std::size_t(top) * std::size_t(width) + std::size_t(left), width,
                        bottom - top + 1, __mmask16((1u << (right - left + 1)) - 1), &first,
                        &second);
    }
}

// The eight cells from upper[0], upper[1], lower[1], lower[0] on, each as the triangles a b c
// and a c d: the cells CoverPairFromAvx512 takes (bits 0-7 of the result, set up in *pairs),
// and of the others those whose first (bits 8-15) and second (bits 16-23) triangles cover
// anything, set up in first and second.
__attribute__((target("avx512f"), noinline)) unsigned PrepareCellsAvx512(
    const DepthPoint* upper, const DepthPoint* lower, int width, int height, float rangeBias,
    PairSetup* pairs, Triangle* first, Triangle* second) {
    const PointLanes corners[4] = {LoadPoints(upper), LoadPoints(upper + 1), LoadPoints(lower + 1),
                                   LoadPoints(lower)};
    TriangleLanes t[2];
    PrepareAvx512(corners[0], corners[1], corners[2], width, height, rangeBias, &t[0]);
    PrepareAvx512(corners[0], corners[2], corners[3], width, height, rangeBias, &t[1]);
    const unsigned together = PairSetupAvx512(t, corners, pairs);
    const unsigned firstAlone = t[0].ok & ~together & 0xFFu;
    const unsigned secondAlone = t[1].ok & ~together & 0xFFu;
    if (firstAlone != 0)
        AssembleAvx512(t[0], firstAlone, corners[0], upper, upper + 1, lower + 1, first);
    if (secondAlone != 0)
        AssembleAvx512(t[1], secondAlone, corners[0], upper, lower + 1, lower, second);
    return together | firstAlone << 8 | secondAlone << 16;
}

// The edges from p[k] to q[k], k < n <= 8, as DrawLine steps them: bit j of out[k] set where
// step j is hidden, or kWalkAlone where the edge is not one this walks (an end outside the
// frame or not finite, no steps, more steps than a mask holds). The eight edges are walked
// side by side, one gather a step; each depth is summed as DepthWalk sums it, and the pixels
// follow the same error term. p and q must have 11 readable points.
constexpr std::uint32_t kWalkAlone = 1u << 31;
// Frames this small keep PrepareAvx512's products exact and every pixel's index an int.
constexpr int kLargestSide = 1 << 16;
constexpr int kMostMaskedSteps = 31;

// Lanes whose point lies in a w x h frame with a finite depth.
__attribute__((target("avx512f"))) inline __mmask8 InFrame(const PointLanes& v, __m512d w,
                                                           __m512d h) {
    const __m512d zero = _mm512_setzero_pd();
    return _mm512_cmp_pd_mask(v.x, zero, _CMP_GE_OQ) & _mm512_cmp_pd_mask(v.x, w, _CMP_LT_OQ) &
           _mm512_cmp_pd_mask(v.y, zero, _CMP_GE_OQ) & _mm512_cmp_pd_mask(v.y, h, _CMP_LT_OQ) &
           _mm512_cmp_pd_mask(_mm512_abs_pd(v.depth), _mm512_set1_pd(double(kInfinity)),
                              _CMP_LT_OQ);
}

// Eight edges being walked: what stays the same from step to step, and where each one is.
struct EdgeLanes {
    __mmask8 walked;
    int most;  // the steps of the longest
    __m256i steps;
    __m512d depth0;
    __m512d depthStep;
    __m512d errorStep;
    __m512d limit;
    __m512d majorStep;
    __m512d minorStep;
    __m512d error;
    __m512d at;
    __m256i hidden;
};

__attribute__((target("avx512f"))) inline void StartEdges(const PointLanes& a, const PointLanes& b,
                                                          int n, int width, int height,
                                                          EdgeLanes* e) {
    const __m512d zero = _mm512_setzero_pd();
    const __m512d one = _mm512_set1_pd(1.0);
    const __m512d w = _mm512_set1_pd(double(width)), h = _mm512_set1_pd(double(height));
    const __m512d dx = _mm512_sub_pd(b.x, a.x), dy = _mm512_sub_pd(b.y, a.y);
    const __m512d adx = _mm512_abs_pd(dx), ady = _mm512_abs_pd(dy);
    const __mmask8 xMajor = _mm512_cmp_pd_mask(adx, ady, _CMP_GE_OQ);
    const __m512d major = _mm512_mask_mov_pd(ady, xMajor, adx);
    const __m512d minor = _mm512_mask_mov_pd(adx, xMajor, ady);
    const __m512d xStep =
        _mm512_mask_sub_pd(one, _mm512_cmp_pd_mask(dx, zero, _CMP_LT_OQ), zero, one);
    const __m512d yStep = _mm512_mask_sub_pd(w, _mm512_cmp_pd_mask(dy, zero, _CMP_LT_OQ), zero, w);
    e->majorStep = _mm512_mask_mov_pd(yStep, xMajor, xStep);
    e->minorStep = _mm512_mask_mov_pd(xStep, xMajor, yStep);
    e->walked = __mmask8((1u << n) - 1) & InFrame(a, w, h) & InFrame(b, w, h) &
                _mm512_cmp_pd_mask(major, one, _CMP_GE_OQ) &
                _mm512_cmp_pd_mask(major, _mm512_set1_pd(double(kMostMaskedSteps)), _CMP_LE_OQ);
    const __m512d count = _mm512_maskz_mov_pd(e->walked, major);
    e->depth0 = a.depth;
    e->depthStep = _mm512_maskz_div_pd(e->walked, _mm512_sub_pd(b.depth, a.depth), major);
    e->errorStep = _mm512_add_pd(minor, minor);
    e->limit = _mm512_add_pd(major, major);
    e->error = major;
    e->at = _mm512_maskz_mov_pd(e->walked, _mm512_add_pd(_mm512_mul_pd(a.y, w), a.x));
    e->steps = _mm512_cvttpd_epi32(count);
    e->most = e->walked == 0 ? 0 : int(_mm512_reduce_max_pd(count));
    e->hidden = _mm256_setzero_si256();
}

// Step k of each edge: bit k of its mask set where hidden; then on to the next pixel.
__attribute__((target("avx512f"))) inline void StepEdges(EdgeLanes* e, int k, __m512d kd,
                                                         const float* depth) {
    const __m256i active = _mm256_cmpgt_epi32(e->steps, _mm256_set1_epi32(k));
    const __m256 nearest =
        _mm256_mask_i32gather_ps(_mm256_set1_ps(kInfinity), depth, _mm512_cvttpd_epi32(e->at),
                                 _mm256_castsi256_ps(active), 4);
    const __m256 line = _mm512_cvtpd_ps(_mm512_add_pd(e->depth0, _mm512_mul_pd(e->depthStep, kd)));
    e->hidden = _mm256_or_si256(
        e->hidden, _mm256_and_si256(_mm256_castps_si256(_mm256_cmp_ps(line, nearest, _CMP_GT_OQ)),
                                    _mm256_set1_epi32(int(1u << k))));
    e->error = _mm512_add_pd(e->error, e->errorStep);
    const __mmask8 moves = _mm512_cmp_pd_mask(e->error, e->limit, _CMP_GE_OQ);
    e->error = _mm512_mask_sub_pd(e->error, moves, e->error, e->limit);
    e->at =
        _mm512_add_pd(_mm512_add_pd(e->at, e->majorStep), _mm512_maskz_mov_pd(moves, e->minorStep));
}

__attribute__((target("avx512f"))) inline void FinishEdges(const EdgeLanes& e, int n,
                                                           std::uint32_t* out) {
    alignas(32) std::uint32_t masks[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(masks), e.hidden);
    for (int k = 0; k < n; ++k) out[k] = (e.walked >> k) & 1 ? masks[k] : kWalkAlone;
}

// The same for two sets of edges from the same points p: to q[k] (n of them, into out) and to
// r[k] (m, into outR), walked together.
__attribute__((target("avx512f"), noinline)) void HiddenStepsOfEdgesAvx512(
    const DepthPoint* p, const DepthPoint* q, int n, std::uint32_t* out, const DepthPoint* r, int m,
    std::uint32_t* outR, const float* depth, int width, int height) {
    const PointLanes a = LoadPoints(p);
    EdgeLanes e[2];
    StartEdges(a, LoadPoints(q), n, width, height, &e[0]);
    StartEdges(a, LoadPoints(r), m, width, height, &e[1]);
    const int most = std::max(e[0].most, e[1].most);
    __m512d kd = _mm512_setzero_pd();
    for (int k = 0; k < most; ++k, kd = _mm512_add_pd(kd, _mm512_set1_pd(1.0))) {
        if (k < e[0].most) StepEdges(&e[0], k, kd, depth);
        if (k < e[1].most) StepEdges(&e[1], k, kd, depth);
    }
    FinishEdges(e[0], n, out);
    FinishEdges(e[1], m, outR);
}
#pragma GCC diagnostic pop
#endif

// Writes t into the depth buffer; the columns it covered (none: last < first).
Span CoverTriangle(float* depth, int width, int height, const Triangle& t) {
    Span covered{t.left, t.right};
    const Plane& plane = t.plane;
    const bool tallest = t.maxY - t.minY <= kTallest;
#if defined(SCENEVIEW_HIDDEN_AVX512)
    if (t.maxX - t.minX < kWideGroup && tallest && UseAvx512()) {
        CoverNarrowAvx512(depth, width, *t.a, *t.b, *t.c, t.left, t.right, t.top, t.bottom, plane);
    } else
#endif
        if (t.maxX - t.minX < kNarrowest && tallest) {
        CoverNarrow(depth, width, *t.a, *t.b, *t.c, t.left, t.right, t.top, t.bottom, plane);
    } else {
        covered = CoverWide(depth, width, height, *t.a, *t.b, *t.c, plane);
    }
    return covered;
}

// Writes a cell's triangles (either may be null) into the depth buffer, telling `mark` the
// rectangles written (left, right, top, bottom).
template <typename Mark>
void CoverCell(float* depth, int width, int height, const Triangle* first, const Triangle* second,
               const Mark& mark) {
#if defined(SCENEVIEW_HIDDEN_AVX512)
    if (first != nullptr && second != nullptr &&
        std::max(first->maxX, second->maxX) - std::min(first->minX, second->minX) < kWideGroup &&
        first->maxY - first->minY <= kTallest && second->maxY - second->minY <= kTallest &&
        UseAvx512()) {
        CoverPairAvx512(depth, width, *first, *second);
        mark(std::min(first->left, second->left), std::max(first->right, second->right),
             std::min(first->top, second->top), std::max(first->bottom, second->bottom));
        return;
    }
#endif
    for (const Triangle* t : {first, second}) {
        if (t == nullptr) continue;
        const Span covered = CoverTriangle(depth, width, height, *t);
        if (covered.first <= covered.last) mark(covered.first, covered.last, t->top, t->bottom);
    }
}

}  // namespace

bool HiddenLinesHasAvx512() {
    return HasAvx512();
}

void HiddenLinesForcePortable(bool portable) {
    portableOnly.store(portable, std::memory_order_relaxed);
}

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
        depth_.assign(std::size_t(w) * std::size_t(h) + kSpare, kInfinity);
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
    // Past the points, room for a group of eight cells' loads (LoadPoints).
    constexpr std::size_t kLoadSpare = 16;
    if (grid_.size() < count + kLoadSpare) grid_.resize(count + kLoadSpare);
    projection_.Many(xyz, strideFloats, count, grid_.data());
    gridRows_ = rows;
    gridColumns_ = columns;
    if (!hiding_) return;
#if defined(SCENEVIEW_HIDDEN_AVX512)
    if (UseAvx512() && width_ <= kLargestSide && height_ <= kLargestSide) {
        constexpr int kCells = 8;
        Triangle first[kCells], second[kCells];
        PairSetup pairs;
        const auto mark = [this](int l, int r, int t, int b) { MarkDirty(l, r, t, b); };
        for (int i = 0; i + 1 < rows; ++i) {
            const DepthPoint* upper = grid_.data() + std::size_t(i) * std::size_t(columns);
            const DepthPoint* lower = upper + columns;
            for (int j = 0; j + 1 < columns; j += kCells) {
                const unsigned cells = (1u << std::min(kCells, columns - 1 - j)) - 1;
                const unsigned both = PrepareCellsAvx512(upper + j, lower + j, width_, height_,
                                                         rangeBias_, &pairs, first, second);
                const unsigned together = both & cells;
                const unsigned hasFirst = (both >> kCells) & cells;
                const unsigned hasSecond = (both >> (2 * kCells)) & cells;
                if (together != 0) {
                    CoverPairsAvx512(depth_.data(), width_, pairs, together);
                    // The union of the pairs' boxes.
                    int box[4] = {INT_MAX, INT_MIN, INT_MAX, INT_MIN};
                    for (unsigned rest = together; rest != 0; rest &= rest - 1) {
                        const int k = __builtin_ctz(rest);
                        box[0] = std::min(box[0], pairs.box[0][k]);
                        box[1] = std::max(box[1], pairs.box[1][k]);
                        box[2] = std::min(box[2], pairs.box[2][k]);
                        box[3] = std::max(box[3], pairs.box[3][k]);
                    }
                    MarkDirty(box[0], box[1], box[2], box[3]);
                }
                for (unsigned rest = hasFirst | hasSecond; rest != 0; rest &= rest - 1) {
                    const int k = __builtin_ctz(rest);
                    CoverCell(depth_.data(), width_, height_,
                              (hasFirst >> k) & 1 ? &first[k] : nullptr,
                              (hasSecond >> k) & 1 ? &second[k] : nullptr, mark);
                }
            }
        }
        return;
    }
#endif
    const auto at = [&](int i, int j) -> const DepthPoint& {
        return grid_[std::size_t(i) * std::size_t(columns) + std::size_t(j)];
    };
    for (int i = 0; i + 1 < rows; ++i) {
        for (int j = 0; j + 1 < columns; ++j) {
            AddCell(at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j));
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

void HiddenLines::MarkDirty(int left, int right, int top, int bottom) {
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

void HiddenLines::AddTriangle(const DepthPoint& pa, const DepthPoint& pb, const DepthPoint& pc) {
    Triangle t;
    if (!Prepare(pa, pb, pc, width_, height_, rangeBias_, &t)) return;
    const Span covered = CoverTriangle(depth_.data(), width_, height_, t);
    if (covered.first <= covered.last) MarkDirty(covered.first, covered.last, t.top, t.bottom);
}

void HiddenLines::AddCell(const DepthPoint& a, const DepthPoint& b, const DepthPoint& c,
                          const DepthPoint& d) {
    Triangle first, second;
    const bool hasFirst = Prepare(a, b, c, width_, height_, rangeBias_, &first);
    const bool hasSecond = Prepare(a, c, d, width_, height_, rangeBias_, &second);
    CoverCell(depth_.data(), width_, height_, hasFirst ? &first : nullptr,
              hasSecond ? &second : nullptr,
              [this](int l, int r, int t, int b) { MarkDirty(l, r, t, b); });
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

    DepthWalk walk(g, lo, depth_.data(), width_, a.depth, b.depth);
    while (!walk.Hidden()) {
        if (walk.step == hi) return whole();
        walk.Next();
    }
    // The first hidden step is found; from here on each visible stretch is drawn as it ends.
    i64 visibleFrom = walk.step > lo ? lo : -1;
    for (;;) {
        const bool hidden = walk.Hidden();
        if (hidden && visibleFrom >= 0) {
            DrawSteps(dc, g, visibleFrom, walk.step);
            visibleFrom = -1;
        } else if (!hidden && visibleFrom < 0) {
            visibleFrom = walk.step;
        }
        if (walk.step == hi) break;
        walk.Next();
    }
    if (visibleFrom >= 0) DrawSteps(dc, g, visibleFrom, hi + 1);
}

void HiddenLines::DrawEdge(DrawingContext& dc, const DepthPoint& a, const DepthPoint& b,
                           std::uint32_t hiddenSteps) const {
    if (hiddenSteps == kWalkAlone) return DrawLine(dc, a, b);
    if (hiddenSteps == 0) {
        dc.MoveTo(a.x, a.y);
        dc.LineTo(b.x, b.y);
        return;
    }
    // Each visible stretch in turn, as DrawLine draws it.
    const LineGeometry g(a.x, a.y, b.x, b.y);
    const int count = int(g.Count());
    std::uint32_t shown = ~hiddenSteps & ((1u << count) - 1);
    while (shown != 0) {
        const int start = __builtin_ctz(shown);
        const std::uint32_t after = hiddenSteps & ~((1u << start) - 1);
        const int end = after != 0 ? __builtin_ctz(after) : count;
        DrawSteps(dc, g, start, end);
        shown &= ~((1u << end) - 1);
    }
}

void HiddenLines::DrawGridLines(DrawingContext& dc) const {
    const int columns = gridColumns_;
    const DepthPoint* grid = grid_.data();
#if defined(SCENEVIEW_HIDDEN_AVX512)
    // Every edge's hidden steps first, eight edges at a time; then the edges in their order.
    if (hasSurfaces_ && UseAvx512() && width_ <= kLargestSide && height_ <= kLargestSide &&
        gridRows_ > 0) {
        const std::size_t count = std::size_t(gridRows_) * std::size_t(columns);
        std::vector<std::uint32_t>& rowSteps = rowEdgeSteps_;
        std::vector<std::uint32_t>& columnSteps = columnEdgeSteps_;
        if (rowSteps.size() < count) rowSteps.resize(count);
        if (columnSteps.size() < count) columnSteps.resize(count);
        constexpr int kEdges = 8;
        for (int i = 0; i < gridRows_; ++i) {
            const std::size_t first = std::size_t(i) * std::size_t(columns);
            const bool down = i + 1 < gridRows_;
            for (int j = 0; j < columns; j += kEdges) {
                HiddenStepsOfEdgesAvx512(
                    grid + first + j, grid + first + j + 1, std::clamp(columns - 1 - j, 0, kEdges),
                    rowSteps.data() + first + j, grid + first + j + (down ? columns : 0),
                    down ? std::min(kEdges, columns - j) : 0, columnSteps.data() + first + j,
                    depth_.data(), width_, height_);
            }
        }
        for (int i = 0; i < gridRows_; ++i) {
            const std::size_t first = std::size_t(i) * std::size_t(columns);
            const DepthPoint* row = grid + first;
            for (int j = 0; j < columns; ++j) {
                if (j + 1 < columns) DrawEdge(dc, row[j], row[j + 1], rowSteps[first + j]);
                if (i + 1 < gridRows_)
                    DrawEdge(dc, row[j], row[j + columns], columnSteps[first + j]);
            }
        }
        return;
    }
#endif
    for (int i = 0; i < gridRows_; ++i) {
        const DepthPoint* row = grid + std::size_t(i) * std::size_t(columns);
        for (int j = 0; j < columns; ++j) {
            if (j + 1 < columns) DrawLine(dc, row[j], row[j + 1]);
            if (i + 1 < gridRows_) DrawLine(dc, row[j], row[j + columns]);
        }
    }
}

void HiddenLines::DrawGridLines(DrawingContext& dc, const DepthCue& cue, int penStyle, int penWidth,
                                COLORREF colour) {
    // Each edge's colour, then the edges grouped by it (a counting sort on the colour's largest
    // channel, which steps with the fading), so that a pen is made once for each colour.
    const int columns = gridColumns_;
    cued_.clear();
    std::fill(std::begin(colourCounts_), std::end(colourCounts_), 0u);
    const auto add = [&](std::size_t from, std::size_t to) {
        const COLORREF faded = cue.FadeLine(colour, grid_[from], grid_[to]);
        const std::uint8_t key = std::max({GetRValue(faded), GetGValue(faded), GetBValue(faded)});
        ++colourCounts_[key + 1];
        cued_.push_back(CuedEdge{std::uint32_t(from), std::uint32_t(to), faded, key});
    };
    for (int i = 0; i < gridRows_; ++i) {
        for (int j = 0; j < columns; ++j) {
            const std::size_t at = std::size_t(i) * std::size_t(columns) + std::size_t(j);
            if (j + 1 < columns) add(at, at + 1);
            if (i + 1 < gridRows_) add(at, at + std::size_t(columns));
        }
    }
    for (std::size_t k = 1; k < std::size(colourCounts_); ++k)
        colourCounts_[k] += colourCounts_[k - 1];
    sorted_.resize(cued_.size());
    for (const CuedEdge& e : cued_) sorted_[colourCounts_[e.key]++] = e;

    Pen pens[2];
    int current = -1;
    Pen* saved = nullptr;
    for (const CuedEdge& e : sorted_) {
        if (current < 0 || pens[current].Colour() != e.colour) {
            const int next = current == 0 ? 1 : 0;
            pens[next].DeleteObject();
            pens[next].CreatePen(penStyle, penWidth, e.colour);
            Pen* previous = dc.SelectObject(&pens[next]);
            if (current < 0) saved = previous;
            current = next;
        }
        DrawLine(dc, grid_[e.from], grid_[e.to]);
    }
    if (saved != nullptr) dc.SelectObject(saved);
}

}  // namespace sceneview
