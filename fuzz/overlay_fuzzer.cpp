// SPDX-License-Identifier: MIT

// Fuzzes SceneView::DrawBoundingBox on a small bitmap: any box, any view reached by the scene
// operations, any showAxes and showCoordinates, a drawing context in any state and map mode,
// drawn directly or through a BufferedDC. Afterwards the context's pen, background mode, text
// colour and mapping are what they were, every pen is deleted, only the overlay's colours (and
// the buffered frame's background) appear, and a BufferedDC changed nothing outside its block.

#include <sceneview/platform/draw/buffered_dc.h>
#include <sceneview/platform/draw/device_context.h>
#include <sceneview/platform/draw/drawing_context.h>
#include <sceneview/platform/draw/gdi_objects.h>
#include <sceneview/platform/draw/pixel.h>
#include <sceneview/scene/scene_view.h>

#include <QGuiApplication>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/scene_ops.h"

using namespace sceneview;

namespace {

constexpr int kCanvasWidth = 64;
constexpr int kCanvasHeight = 48;
// The canvas colour before anything is drawn.
constexpr COLORREF kPaper = RGB(10, 20, 30);
// The most scene operations applied before drawing; fewer than the scene target, as each
// input also draws.
constexpr int kMaxOps = 16;
// A BufferedDC's block above this many device pixels is not tried: the bitmap would cost more
// time than the input is worth.
constexpr std::int64_t kMaxBufferedPixels = 1 << 16;

// What the overlay draws with.
constexpr COLORREF kOverlayColours[] = {RGB(255, 255, 255), RGB(255, 64, 64), RGB(64, 255, 64),
                                        RGB(64, 64, 255), RGB(255, 25, 255)};

// A memory context with the 64 x 48 canvas bitmap selected, filled with paper.
struct Canvas {
    Bitmap bitmap;
    Pen pen;
    DrawingContext dc;
    Bitmap* oldBitmap = nullptr;

    Canvas() {
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateCompatibleBitmap(&dc, kCanvasWidth, kCanvasHeight);
        oldBitmap = dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, kCanvasWidth, kCanvasHeight, kPaper);
    }
    ~Canvas() {
        dc.SelectObject(Pen::Stock());
        dc.SelectObject(oldBitmap);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
};

// The state DrawBoundingBox must give back, and the mapping it must not touch.
struct ContextState {
    Pen* pen;
    int bkMode;
    COLORREF textColour;
    COLORREF bkColour;
    int mapMode;
    Point windowOrg;
    Point viewportOrg;
    Size windowExt;
    Size viewportExt;

    explicit ContextState(const DrawingContext& dc)
        : pen(dc.attributeHandle->SelectedPen()),
          bkMode(dc.GetBkMode()),
          textColour(dc.GetTextColor()),
          bkColour(dc.GetBkColor()),
          mapMode(dc.GetMapMode()),
          windowOrg(dc.GetWindowOrg()),
          viewportOrg(dc.GetViewportOrg()),
          windowExt(dc.GetWindowExt()),
          viewportExt(dc.GetViewportExt()) {}

    bool operator==(const ContextState&) const = default;
};

void SetUpContext(Canvas& canvas, FuzzInput& in) {
    DrawingContext& dc = canvas.dc;
    static constexpr int kStyles[] = {PS_SOLID, PS_DASH};
    const int style = kStyles[in.Choice(std::size(kStyles))];
    constexpr int kWidestPen = 3;
    const int width = in.Small(0, kWidestPen);
    const COLORREF colour = in.Colour();
    canvas.pen.CreatePen(style, width, colour);
    dc.SelectObject(&canvas.pen);
    dc.SetBkMode(in.Flag() ? OPAQUE : TRANSPARENT);
    dc.SetBkColor(in.Colour());
    dc.SetTextColor(in.Colour());
    if (!in.Flag()) return;
    static constexpr int kModes[] = {MM_TEXT, MM_ISOTROPIC, MM_ANISOTROPIC};
    dc.SetMapMode(kModes[in.Choice(std::size(kModes))]);
    // Extents first: an origin means nothing until the scale is known.
    Size windowExt;
    windowExt.cx = in.Int();
    windowExt.cy = in.Int();
    dc.SetWindowExt(windowExt);
    Size viewportExt;
    viewportExt.cx = in.Int();
    viewportExt.cy = in.Int();
    dc.SetViewportExt(viewportExt);
    Point windowOrg;
    windowOrg.x = in.Int();
    windowOrg.y = in.Int();
    dc.SetWindowOrg(windowOrg);
    Point viewportOrg;
    viewportOrg.x = in.Int();
    viewportOrg.y = in.Int();
    dc.SetViewportOrg(viewportOrg);
}

Point ToDevice(const DrawingContext& dc, Point p) {
    dc.LPtoDP(&p, 1);
    return p;
}

Rect Ordered(Point a, Point b) {
    return Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// The device rectangle a BufferedDC over `area` of `target` copies back when it closes: the area
// in device units, back to logical units (where rounding may move it), and forth again.
Rect CopiedBack(const DrawingContext& target, const Rect& area) {
    Point corners[2] = {{area.left, area.top}, {area.right, area.bottom}};
    target.LPtoDP(corners, 2);
    const Rect device = Ordered(corners[0], corners[1]);
    Point logical[2] = {{device.left, device.top}, {device.right, device.bottom}};
    target.DPtoLP(logical, 2);
    return Ordered(ToDevice(target, logical[0]), ToDevice(target, logical[1]));
}

// The part of the copied block that the frame's background fill covered, in the target's device
// units. The frame fills its logical rectangle under its own window origin; under a scaled
// mapping that rounds differently from the target's mapping of the same rectangle, so the fill
// can miss the bitmap's last device rows or columns, which then reach the target unfilled.
Rect FilledPart(const DrawingContext& target, const DrawingContext& frame, const Rect& area,
                const Rect& copied) {
    Point corners[2] = {{area.left, area.top}, {area.right, area.bottom}};
    target.LPtoDP(corners, 2);
    const Rect device = Ordered(corners[0], corners[1]);
    Point logical[2] = {{device.left, device.top}, {device.right, device.bottom}};
    target.DPtoLP(logical, 2);
    const Rect fill = Ordered(ToDevice(frame, logical[0]), ToDevice(frame, logical[1]));
    return Rect{copied.left, copied.top, ClampToInt(std::int64_t(copied.left) + fill.right),
                ClampToInt(std::int64_t(copied.top) + fill.bottom)};
}

// Whether the BufferedDC's bitmap for `area` is small enough to try.
bool SmallInDevice(const DrawingContext& target, const Rect& area) {
    Point corners[2] = {{area.left, area.top}, {area.right, area.bottom}};
    target.LPtoDP(corners, 2);
    const Rect d = Ordered(corners[0], corners[1]);
    const std::int64_t width = std::int64_t(d.right) - d.left;
    const std::int64_t height = std::int64_t(d.bottom) - d.top;
    // Each side is checked first, so that the product cannot overflow.
    return width <= kMaxBufferedPixels && height <= kMaxBufferedPixels &&
           width * height <= kMaxBufferedPixels;
}

// The current position DrawBoundingBox leaves: the end of its last line, the Z axis's end when
// the axes are drawn and corner 4 otherwise.
Point ExpectedPosition(SceneView& view, int showAxes) {
    const Point4& lo = view.boxMin;
    const Point4& hi = view.boxMax;
    constexpr double kHalf = 0.5;
    const Point4 last = showAxes == 1 ? Point4(float((double(hi.x) + lo.x) * kHalf),
                                               float((double(hi.y) + lo.y) * kHalf), hi.z)
                                      : Point4(lo.x, lo.y, hi.z);
    const Point4 p = view.Project(last);
    return Point{ToPixel(p.x), ToPixel(p.y)};
}

// Every pixel has the paper, an overlay colour or `extra` (when allowed). Inside `block` but
// outside `filled` (both null: nowhere) a pixel may also be black: see the BufferedDC case.
void CheckColours(const PixelBuffer& pixels, COLORREF extra, bool extraAllowed, const Rect* block,
                  const Rect* filled) {
    constexpr COLORREF kNewBitmap = RGB(0, 0, 0);
    for (int y = 0; y < pixels.Height(); ++y) {
        for (int x = 0; x < pixels.Width(); ++x) {
            const COLORREF c = pixels.GetPixel(x, y);
            bool known = c == kPaper || (extraAllowed && c == extra);
            for (COLORREF overlay : kOverlayColours) known = known || c == overlay;
            if (!known && block != nullptr && c == kNewBitmap) {
                known = PtInRect(*block, Point{x, y}) && !PtInRect(*filled, Point{x, y});
            }
            if (!known) std::fprintf(stderr, "pixel (%d, %d) is 0x%06X\n", x, y, unsigned(c));
            FUZZ_CHECK(known, "the overlay draws in its own colours only");
        }
    }
}

void DrawAndCheck(SceneView& view, DrawingContext& dc, int showAxes, int showCoordinates) {
    const ContextState before(dc);
    const GdiCounts counts = GdiLiveCounts();
    view.DrawBoundingBox(&dc, showAxes, showCoordinates);
    FUZZ_CHECK(ContextState(dc) == before,
               "DrawBoundingBox restores pen, background mode and text colour, maps nothing");
    FUZZ_CHECK(GdiLiveCounts() == counts, "DrawBoundingBox deletes its pens");
    FUZZ_CHECK(dc.GetCurrentPosition() == ExpectedPosition(view, showAxes),
               "DrawBoundingBox ends at the end of its last line");
}

}  // namespace

// Once per run, before the first input.
extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** argv) {
    // Text needs a QGuiApplication; the offscreen platform needs no display. It gets its own
    // arguments, so that it removes none of the fuzzer's flags.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int qtArgc = 1;
    static char* qtArgv[] = {(*argv)[0], nullptr};
    // Kept for the whole run and never destroyed: the fuzzer ends the process with exit().
    static QGuiApplication* const app = new QGuiApplication(qtArgc, qtArgv);
    static_cast<void>(app);
    // New bitmaps start black instead of holding an earlier input's pixels, so that whatever a
    // frame leaves undrawn is the same on every run.
    Bitmap::SetStoragePooling(false);
    return 0;
}

// One input: a view, a context, one overlay drawn and checked.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    const GdiCounts start = GdiLiveCounts();
    {
        SceneView view;
        if (in.Flag()) {
            // The programs' own set-up: a fitted view of a 400 by 400 area.
            constexpr int kArea = 400;
            constexpr float kFieldOfView = 45.0f;
            view.SetViewport(0, 0, kArea, kArea);
            view.boxMin = Point4(-1.0f, -1.0f, -1.0f);
            view.boxMax = Point4(1.0f, 1.0f, 1.0f);
            view.FitToBox(kFieldOfView, 1.0f);
        }
        SetBoxFrom(view, in);
        const int ops = in.Small(0, kMaxOps);
        for (int i = 0; i < ops; ++i) ApplySceneOp(view, in);
        constexpr int kLowestFlag = -1;
        constexpr int kHighestFlag = 2;
        const int showAxes = in.Small(kLowestFlag, kHighestFlag);
        const int showCoordinates = in.Small(kLowestFlag, kHighestFlag);

        Canvas canvas;
        SetUpContext(canvas, in);
        const bool buffered = in.Flag();
        if (!buffered) {
            DrawAndCheck(view, canvas.dc, showAxes, showCoordinates);
            CheckColours(canvas.bitmap.Pixels(), 0, false, nullptr, nullptr);
        } else {
            const bool wholeClip = in.Flag();
            Rect area;
            if (wholeClip) {
                canvas.dc.GetClipBox(&area);
            } else {
                area.left = in.Int();
                area.top = in.Int();
                area.right = in.Int();
                area.bottom = in.Int();
            }
            if (SmallInDevice(canvas.dc, area)) {
                const Rect copied = CopiedBack(canvas.dc, area);
                Rect filled;
                {
                    BufferedDC frame(&canvas.dc, wholeClip ? nullptr : &area);
                    filled = FilledPart(canvas.dc, frame, area, copied);
                    DrawAndCheck(view, frame, showAxes, showCoordinates);
                }
                const PixelBuffer& pixels = canvas.bitmap.Pixels();
                for (int y = 0; y < kCanvasHeight; ++y) {
                    for (int x = 0; x < kCanvasWidth; ++x) {
                        if (PtInRect(copied, Point{x, y})) continue;
                        FUZZ_CHECK(pixels.GetPixel(x, y) == kPaper,
                                   "a BufferedDC changes nothing outside its block");
                    }
                }
                CheckColours(pixels, canvas.dc.GetBkColor(), true, &copied, &filled);
            }
        }
    }
    FUZZ_CHECK(GdiLiveCounts() == start, "every pen, bitmap and context is given back");
    return 0;
}
