// SPDX-License-Identifier: MIT

// Fuzzes the raster: lines with any int end points, pens and dash phases, fills, block copies
// and masked images on two small buffers, and the same through memory drawing contexts under
// any map mode. Fills and copies are checked pixel for pixel against slow references; lines
// against their extent, colours and stepped count, and against the same line drawn unclipped
// into a larger buffer; context calls against the raster called directly on mapped points; texts
// of any length anywhere, in their colours, against a prefix of the part that can be seen.

#include <sceneview/platform/draw/device_context.h>
#include <sceneview/platform/draw/drawing_context.h>
#include <sceneview/platform/draw/gdi_objects.h>
#include <sceneview/platform/draw/pixel.h>
#include <sceneview/platform/draw/raster.h>

#include <QGuiApplication>
#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/raster_reference.h"

using namespace sceneview;

namespace {

using i64 = std::int64_t;

// Buffers up to this many pixels a side: small enough to check every pixel of every call.
constexpr int kMaxSide = 40;
// The most operations one input applies.
constexpr int kMaxOps = 64;
// How far the unclipped copy of a line is moved into its larger buffer.
constexpr int kClipMargin = 8;
// Pens an input can keep and reselect.
constexpr int kPenSlots = 2;
// Narrow pens, the common case, from one byte: below 1 draws 1, above 1 is wide.
constexpr int kNarrowestPen = -2;
constexpr int kWidestSmallPen = 7;

// The two bitmaps, each selected into its own memory context, and what the context under test
// (a) is expected to hold: its dash phase and current position.
struct Surfaces {
    Bitmap bitmapA;
    Bitmap bitmapB;
    Pen pens[kPenSlots];
    DrawingContext dcA;
    DrawingContext dcB;
    Bitmap* oldA = nullptr;
    Bitmap* oldB = nullptr;
    int phase = 0;
    Point position;

    Surfaces(int wa, int ha, int wb, int hb) {
        dcA.CreateCompatibleDC(nullptr);
        dcB.CreateCompatibleDC(nullptr);
        bitmapA.CreateCompatibleBitmap(&dcA, wa, ha);
        bitmapB.CreateCompatibleBitmap(&dcB, wb, hb);
        oldA = dcA.SelectObject(&bitmapA);
        oldB = dcB.SelectObject(&bitmapB);
        FUZZ_CHECK(oldA != nullptr && oldB != nullptr, "a created bitmap can be selected");
    }
    ~Surfaces() {
        dcA.SelectObject(Pen::Stock());
        dcA.SelectObject(oldA);
        dcB.SelectObject(oldB);
    }
    Surfaces(const Surfaces&) = delete;
    Surfaces& operator=(const Surfaces&) = delete;

    PixelBuffer& A() { return bitmapA.Pixels(); }
    PixelBuffer& B() { return bitmapB.Pixels(); }
};

Point ReadPoint(FuzzInput& in) {
    Point p;
    p.x = in.Int();
    p.y = in.Int();
    return p;
}

int ReadPenWidth(FuzzInput& in) {
    return in.Flag() ? in.Small(kNarrowestPen, kWidestSmallPen) : in.Int();
}

bool Fits(i64 v) {
    return v >= INT_MIN && v <= INT_MAX;
}

// One line, checked on its own, for its dash phase, and against the same line drawn with room
// to spare around it.
void DoLine(PixelBuffer& target, FuzzInput& in) {
    const Point from = ReadPoint(in);
    const Point to = ReadPoint(in);
    LineStyle style;
    style.penColour = in.Colour();
    style.penWidth = ReadPenWidth(in);
    style.penStyle = in.Flag() ? PS_DASH : PS_SOLID;
    style.bkMode = in.Flag() ? OPAQUE : TRANSPARENT;
    style.bkColour = in.Colour();
    const bool withPhase = in.Flag();
    const int phase = in.Int();

    const COLORREF paper = PaperDistinctFrom(style.penColour, style.bkColour);
    FillSolid(target, paper);
    int phaseAfter = phase;
    const i64 stepped = DrawLine(target, from, to, style, withPhase ? &phaseAfter : nullptr);
    CheckLinePixels(target, paper, from, to, style, stepped);

    const bool dashed = style.penStyle == PS_DASH && style.penWidth <= 1;
    const i64 major = std::max(std::llabs(i64(to.x) - from.x), std::llabs(i64(to.y) - from.y));
    if (withPhase && dashed) {
        FUZZ_CHECK(phaseAfter == AdvancedDashPhase(phase, major),
                   "a dashed line advances the phase by its length");
    }

    // Clipped or not, the same end points give the same pixels.
    const bool movable = Fits(i64(from.x) + kClipMargin) && Fits(i64(from.y) + kClipMargin) &&
                         Fits(i64(to.x) + kClipMargin) && Fits(i64(to.y) + kClipMargin);
    if (!movable) return;
    PixelBuffer roomy(target.Width() + 2 * kClipMargin, target.Height() + 2 * kClipMargin);
    FillSolid(roomy, paper);
    int roomyPhase = phase;
    const i64 roomySteps = DrawLine(roomy, Point{from.x + kClipMargin, from.y + kClipMargin},
                                    Point{to.x + kClipMargin, to.y + kClipMargin}, style,
                                    withPhase ? &roomyPhase : nullptr);
    FUZZ_CHECK(roomySteps >= stepped, "a larger buffer shows no less of a line");
    FUZZ_CHECK(roomyPhase == phaseAfter, "the dash phase does not depend on clipping");
    for (int y = 0; y < target.Height(); ++y) {
        for (int x = 0; x < target.Width(); ++x) {
            FUZZ_CHECK(target.GetPixel(x, y) == roomy.GetPixel(x + kClipMargin, y + kClipMargin),
                       "a clipped line sets the pixels of the whole line");
        }
    }
}

void DoFill(PixelBuffer& target, FuzzInput& in) {
    Rect r;
    r.left = in.Int();
    r.top = in.Int();
    r.right = in.Int();
    r.bottom = in.Int();
    const COLORREF colour = in.Colour();
    const PixelBuffer expected = ExpectedFill(target, r.left, r.top, r.right, r.bottom, colour);
    FillRect(target, r, colour);
    FUZZ_CHECK(SamePixels(target, expected), "FillRect fills the clipped rectangle only");
}

void DoBlit(Surfaces& s, FuzzInput& in) {
    // Bit 0 set: into B; bit 1 set: from B. So 0 copies A to A, 1 A to B, 2 B to A, 3 B to B.
    constexpr unsigned kPairs = 4;
    const unsigned pair = in.Choice(kPairs);
    PixelBuffer& dest = (pair & 1u) ? s.B() : s.A();
    PixelBuffer& source = (pair & 2u) ? s.B() : s.A();
    if (in.Flag()) FillPattern(source, in.Byte());
    const Point to = ReadPoint(in);
    Size size;
    size.cx = in.Int();
    size.cy = in.Int();
    const Point from = ReadPoint(in);
    const PixelBuffer destBefore = dest;
    const PixelBuffer sourceBefore = source;
    const PixelBuffer expected =
        ExpectedBlit(destBefore, to.x, to.y, size.cx, size.cy, sourceBefore, from.x, from.y);
    Blit(dest, to, size, source, from);
    FUZZ_CHECK(SamePixels(dest, expected), "Blit copies the part inside both buffers only");
}

void DoMaskedImage(Surfaces& s, FuzzInput& in) {
    const bool intoA = in.Flag();
    PixelBuffer& dest = intoA ? s.A() : s.B();
    PixelBuffer& whole = intoA ? s.B() : s.A();
    FillPattern(whole, in.Byte());
    // The image is the other buffer or a narrower view of it whose rows lie wider apart than its
    // width, as a window's pixels are handed out.
    const int narrower = in.Flag() ? in.Small(0, whole.Width()) : whole.Width();
    PixelBuffer view;
    view.Wrap(whole.Data(), narrower, whole.Height(), whole.Stride());
    const PixelBuffer& image = view;
    const bool masked = in.Flag();
    // Exactly as large as a packed mask, so a read past it is a sanitizer report.
    std::vector<std::uint8_t> mask(std::size_t(image.Width()) * std::size_t(image.Height()));
    for (std::uint8_t& m : mask) m = in.Byte();
    const Point at = ReadPoint(in);
    const std::uint8_t* opaque = masked ? mask.data() : nullptr;
    const PixelBuffer expected = ExpectedMaskedImage(dest, at.x, at.y, image, opaque);
    DrawMaskedImage(dest, at, image, opaque);
    FUZZ_CHECK(SamePixels(dest, expected), "DrawMaskedImage draws the unmasked part inside only");
}

// --- the same through drawing contexts ---

Point ToDevice(const DrawingContext& dc, Point p) {
    dc.LPtoDP(&p, 1);
    return p;
}

// A logical rectangle as device corners in order, as the context maps it.
Rect DeviceRect(const DrawingContext& dc, Point a, Point b) {
    const Point da = ToDevice(dc, a);
    const Point db = ToDevice(dc, b);
    return Rect{std::min(da.x, db.x), std::min(da.y, db.y), std::max(da.x, db.x),
                std::max(da.y, db.y)};
}

void DoMapMode(Surfaces& s, FuzzInput& in) {
    static constexpr int kModes[] = {MM_TEXT, MM_ISOTROPIC, MM_ANISOTROPIC};
    const unsigned pick = in.Choice(std::size(kModes) + 1);
    const int mode = pick < std::size(kModes) ? kModes[pick] : in.Int();
    const bool known = mode == MM_TEXT || mode == MM_ISOTROPIC || mode == MM_ANISOTROPIC;
    const int old = s.dcA.GetMapMode();
    const int result = s.dcA.SetMapMode(mode);
    FUZZ_CHECK(result == (known ? old : 0), "SetMapMode answers the old mode, 0 when refused");
    FUZZ_CHECK(s.dcA.GetMapMode() == (known ? mode : old), "SetMapMode sets known modes only");
    if (mode == MM_TEXT) {
        FUZZ_CHECK(s.dcA.GetWindowExt() == (Size{1, 1}) && s.dcA.GetViewportExt() == (Size{1, 1}),
                   "MM_TEXT maps one to one");
    }
}

void DoOrigin(Surfaces& s, FuzzInput& in) {
    const bool window = in.Flag();
    const Point p = ReadPoint(in);
    if (window) {
        const Point old = s.dcA.GetWindowOrg();
        FUZZ_CHECK(s.dcA.SetWindowOrg(p) == old && s.dcA.GetWindowOrg() == p, "SetWindowOrg");
    } else {
        const Point old = s.dcA.GetViewportOrg();
        FUZZ_CHECK(s.dcA.SetViewportOrg(p) == old && s.dcA.GetViewportOrg() == p, "SetViewportOrg");
    }
}

void DoExtent(Surfaces& s, FuzzInput& in) {
    const bool window = in.Flag();
    Size e;
    e.cx = in.Int();
    e.cy = in.Int();
    const Size oldWindow = s.dcA.GetWindowExt();
    const Size oldViewport = s.dcA.GetViewportExt();
    const Size result = window ? s.dcA.SetWindowExt(e) : s.dcA.SetViewportExt(e);
    if (e.cx == 0 || e.cy == 0) {
        FUZZ_CHECK(result == Size{} && s.dcA.GetWindowExt() == oldWindow &&
                       s.dcA.GetViewportExt() == oldViewport,
                   "a zero extent is refused");
    } else {
        FUZZ_CHECK(result == (window ? oldWindow : oldViewport),
                   "an extent setter answers the old one");
        if (s.dcA.GetMapMode() == MM_ANISOTROPIC) {
            FUZZ_CHECK((window ? s.dcA.GetWindowExt() : s.dcA.GetViewportExt()) == e,
                       "MM_ANISOTROPIC takes extents as given");
        }
    }
    const Size w = s.dcA.GetWindowExt();
    const Size v = s.dcA.GetViewportExt();
    FUZZ_CHECK(w.cx != 0 && w.cy != 0 && v.cx != 0 && v.cy != 0,
               "extents never become zero, so mapping never divides by zero");
}

void DoSelectPen(Surfaces& s, FuzzInput& in) {
    const unsigned slot = in.Choice(kPenSlots + 1);
    if (slot == kPenSlots) {
        FUZZ_CHECK(s.dcA.SelectObject(Pen::Stock()) != nullptr, "the stock pen can be selected");
        return;
    }
    static constexpr int kStyles[] = {PS_SOLID, PS_DASH};
    const unsigned pick = in.Choice(std::size(kStyles) + 1);
    const int style = pick < std::size(kStyles) ? kStyles[pick] : in.Int();
    const int width = ReadPenWidth(in);
    const COLORREF colour = in.Colour();
    // Deleting a selected pen puts the stock pen back in its context.
    s.pens[slot].DeleteObject();
    FUZZ_CHECK(s.pens[slot].CreatePen(style, width, colour) == TRUE, "CreatePen on a free pen");
    FUZZ_CHECK(s.dcA.SelectObject(&s.pens[slot]) != nullptr, "a created pen can be selected");
}

// What the contexts keep count of: a bitmap is in one memory context at a time, so selecting A's
// bitmap into B's context is refused; deleting a selected bitmap puts the stock one back in its
// context, and the bitmap made again can be selected again.
void DoBitmaps(Surfaces& s, FuzzInput& in) {
    if (in.Flag()) {
        FUZZ_CHECK(s.dcB.SelectObject(&s.bitmapA) == nullptr, "a bitmap is in one context only");
        FUZZ_CHECK(s.dcB.attributeHandle->SelectedBitmap() == &s.bitmapB,
                   "a refused bitmap leaves the context's own selected");
        return;
    }
    Bitmap& bitmap = in.Flag() ? s.bitmapB : s.bitmapA;
    DrawingContext& dc = &bitmap == &s.bitmapB ? s.dcB : s.dcA;
    const Size size = bitmap.GetSize();
    FUZZ_CHECK(bitmap.DeleteObject() == TRUE, "a created bitmap can be deleted");
    FUZZ_CHECK(dc.attributeHandle->SelectedBitmap() == Bitmap::Stock(),
               "deleting a selected bitmap puts the stock one back");
    FUZZ_CHECK(bitmap.CreateCompatibleBitmap(&dc, size.cx, size.cy) == TRUE,
               "a deleted bitmap can be made again");
    FUZZ_CHECK(dc.SelectObject(&bitmap) == Bitmap::Stock(), "and selected again");
}

void DoBackground(Surfaces& s, FuzzInput& in) {
    static constexpr int kModesBk[] = {OPAQUE, TRANSPARENT};
    const unsigned pick = in.Choice(std::size(kModesBk) + 1);
    const int mode = pick < std::size(kModesBk) ? kModesBk[pick] : in.Int();
    const bool known = mode == OPAQUE || mode == TRANSPARENT;
    const int old = s.dcA.GetBkMode();
    FUZZ_CHECK(s.dcA.SetBkMode(mode) == (known ? old : 0), "SetBkMode answers the old mode");
    FUZZ_CHECK(s.dcA.GetBkMode() == (known ? mode : old), "SetBkMode sets known modes only");
    const COLORREF colour = in.Colour();
    const COLORREF oldColour = s.dcA.GetBkColor();
    FUZZ_CHECK(s.dcA.SetBkColor(colour) == oldColour && s.dcA.GetBkColor() == colour, "SetBkColor");
}

void DoMoveTo(Surfaces& s, FuzzInput& in) {
    const Point p = ReadPoint(in);
    FUZZ_CHECK(s.dcA.MoveTo(p) == s.position, "MoveTo answers the old position");
    s.position = p;
    s.phase = 0;
}

// The context's line must be the raster's line between the mapped end points, in the style the
// selected pen and background give: the context keeps that style up to date.
void DoLineTo(Surfaces& s, FuzzInput& in) {
    const Point p = ReadPoint(in);
    const Pen* pen = s.dcA.attributeHandle->SelectedPen();
    LineStyle style;
    style.penStyle = pen->Style();
    style.penWidth = pen->Width();
    style.penColour = pen->Colour();
    style.bkMode = s.dcA.GetBkMode();
    style.bkColour = s.dcA.GetBkColor();
    PixelBuffer expected = s.A();
    DrawLine(expected, ToDevice(s.dcA, s.position), ToDevice(s.dcA, p), style, &s.phase);
    FUZZ_CHECK(s.dcA.LineTo(p) == TRUE, "LineTo on a memory context");
    FUZZ_CHECK(SamePixels(s.A(), expected), "LineTo draws the raster's line in device units");
    FUZZ_CHECK(s.dcA.GetCurrentPosition() == p, "LineTo moves the current position");
    s.position = p;
}

void DoFillSolidRect(Surfaces& s, FuzzInput& in) {
    const Point at = ReadPoint(in);
    Size size;
    size.cx = in.Int();
    size.cy = in.Int();
    const COLORREF colour = in.Colour();
    const Point corner{ClampToInt(i64(at.x) + size.cx), ClampToInt(i64(at.y) + size.cy)};
    const Rect device = DeviceRect(s.dcA, at, corner);
    const PixelBuffer expected =
        ExpectedFill(s.A(), device.left, device.top, device.right, device.bottom, colour);
    s.dcA.FillSolidRect(at.x, at.y, size.cx, size.cy, colour);
    FUZZ_CHECK(SamePixels(s.A(), expected), "FillSolidRect fills the mapped rectangle");
    FUZZ_CHECK(s.dcA.GetBkColor() == colour, "FillSolidRect leaves its colour as background");
}

void DoBitBlt(Surfaces& s, FuzzInput& in) {
    DrawingContext& source = in.Flag() ? s.dcB : s.dcA;
    PixelBuffer& sourcePixels = &source == &s.dcB ? s.B() : s.A();
    if (in.Flag()) FillPattern(sourcePixels, in.Byte());
    const Point to = ReadPoint(in);
    Size size;
    size.cx = in.Int();
    size.cy = in.Int();
    const Point from = ReadPoint(in);
    const std::uint32_t rop = in.Flag() ? SRCCOPY : std::uint32_t(in.Int());

    const PixelBuffer before = s.A();
    const PixelBuffer sourceBefore = sourcePixels;
    const BOOL result = s.dcA.BitBlt(to.x, to.y, size.cx, size.cy, &source, from.x, from.y, rop);
    if (rop != SRCCOPY) {
        FUZZ_CHECK(result == FALSE && SamePixels(s.A(), before), "only SRCCOPY is supported");
        return;
    }
    FUZZ_CHECK(result == TRUE, "BitBlt between memory contexts");
    const Rect d = DeviceRect(
        s.dcA, to, Point{ClampToInt(i64(to.x) + size.cx), ClampToInt(i64(to.y) + size.cy)});
    const Rect f = DeviceRect(
        source, from, Point{ClampToInt(i64(from.x) + size.cx), ClampToInt(i64(from.y) + size.cy)});
    const PixelBuffer expected = ExpectedBlit(before, d.left, d.top, i64(d.right) - d.left,
                                              i64(d.bottom) - d.top, sourceBefore, f.left, f.top);
    FUZZ_CHECK(SamePixels(s.A(), expected), "BitBlt copies the mapped block, clipped to both");
}

void DoConversions(Surfaces& s, FuzzInput& in) {
    Point points[2] = {ReadPoint(in), ReadPoint(in)};
    const Point original[2] = {points[0], points[1]};
    const bool identity = s.dcA.GetMapMode() == MM_TEXT && s.dcA.GetWindowOrg() == Point{} &&
                          s.dcA.GetViewportOrg() == Point{};
    FUZZ_CHECK(s.dcA.LPtoDP(points, 2) == TRUE, "LPtoDP");
    if (identity) {
        FUZZ_CHECK(points[0] == original[0] && points[1] == original[1],
                   "MM_TEXT at the origin maps points to themselves");
    }
    FUZZ_CHECK(s.dcA.DPtoLP(points, 2) == TRUE, "DPtoLP");
    Rect clip;
    const int region = s.dcA.GetClipBox(&clip);
    FUZZ_CHECK(region == (IsRectEmpty(clip) ? NULLREGION : SIMPLEREGION), "GetClipBox");
}

// --- text ---

// What texts are made of: labels as the overlay writes them, wide and narrow glyphs, and
// characters of two and three UTF-8 bytes. Every one of them moves the pen on.
constexpr const char* kTextUnits[] = {"+X", "(-1.0, 1.0, -1.0)", "W", " ",
                                      "Gr\u00fc\u00dfe \u2014 \u20ac "};
// How many times a unit is repeated, up to texts of a million bytes and more, far longer than
// any bitmap here can show.
constexpr int kTextRepeats[] = {1, 2, 15, 200, 5000, 100000};
// A text that starts no further left of the bitmap than this many device pixels is checked
// against a prefix of it.
constexpr i64 kPrefixReach = 1000;
// Code points beyond the bitmap's right edge the prefix keeps: more than any glyph's overhang
// and any change of shaping at the cut can reach back, at one pixel a code point or more.
constexpr i64 kPrefixSlack = 256;

i64 CodePoints(const std::string& text) {
    return std::count_if(text.begin(), text.end(),
                         [](char c) { return (static_cast<unsigned char>(c) & 0xC0u) != 0x80u; });
}

// A text, at any point, in the context's own background mode and colours: it is drawn, in the
// text and background colours only, and, however long, gives the pixels of its first few
// hundred characters.
// The texts, each made once a run: building the longest costs more than drawing it.
const std::string& TextOf(std::size_t unit, std::size_t repeats) {
    static std::string texts[std::size(kTextUnits)][std::size(kTextRepeats)];
    std::string& text = texts[unit][repeats];
    if (text.empty()) {
        const std::string piece = kTextUnits[unit];
        text.reserve(piece.size() * std::size_t(kTextRepeats[repeats]));
        for (int i = 0; i < kTextRepeats[repeats]; ++i) text += piece;
    }
    return text;
}

void DoText(Surfaces& s, FuzzInput& in) {
    const std::size_t unit = in.Choice(std::size(kTextUnits));
    const std::string& text = TextOf(unit, in.Choice(std::size(kTextRepeats)));
    const Point at = ReadPoint(in);
    s.dcA.SetTextColor(in.Colour());

    const PixelBuffer before = s.A();
    FUZZ_CHECK(s.dcA.TextOut(at.x, at.y, text) == TRUE, "TextOut draws, with any text anywhere");
    const bool opaque = s.dcA.GetBkMode() == OPAQUE;
    for (int y = 0; y < before.Height(); ++y) {
        for (int x = 0; x < before.Width(); ++x) {
            const COLORREF c = s.A().GetPixel(x, y);
            FUZZ_CHECK(c == before.GetPixel(x, y) || c == s.dcA.GetTextColor() ||
                           (opaque && c == s.dcA.GetBkColor()),
                       "text draws in the text colour and, when opaque, the background colour");
        }
    }

    const i64 left = ToDevice(s.dcA, at).x;
    if (left < -kPrefixReach) return;
    // Whole units, enough of them to pass the bitmap's right edge by kPrefixSlack code points.
    const std::string piece = kTextUnits[unit];
    const i64 needed = s.A().Width() - left + kPrefixSlack;
    const i64 units = (needed + CodePoints(piece) - 1) / CodePoints(piece);
    const std::size_t prefixBytes = std::size_t(units) * piece.size();
    if (prefixBytes >= text.size()) return;
    const PixelBuffer whole = s.A();
    s.A() = before;
    FUZZ_CHECK(s.dcA.TextOut(at.x, at.y, text.data(), int(prefixBytes)) == TRUE,
               "TextOut of the prefix");
    FUZZ_CHECK(SamePixels(s.A(), whole), "a long text gives the pixels of its visible prefix");
}

enum class Op : unsigned {
    Line,
    Fill,
    Blit,
    MaskedImage,
    MapMode,
    Origin,
    Extent,
    SelectPen,
    Background,
    MoveTo,
    LineTo,
    FillSolidRect,
    BitBlt,
    Conversions,
    Bitmaps,
    Text,
    Count
};

void RunOps(Surfaces& s, FuzzInput& in) {
    for (int i = 0; i < kMaxOps && !in.Empty(); ++i) {
        switch (Op(in.Choice(unsigned(Op::Count)))) {
            case Op::Line:
                DoLine(in.Flag() ? s.B() : s.A(), in);
                break;
            case Op::Fill:
                DoFill(in.Flag() ? s.B() : s.A(), in);
                break;
            case Op::Blit:
                DoBlit(s, in);
                break;
            case Op::MaskedImage:
                DoMaskedImage(s, in);
                break;
            case Op::MapMode:
                DoMapMode(s, in);
                break;
            case Op::Origin:
                DoOrigin(s, in);
                break;
            case Op::Extent:
                DoExtent(s, in);
                break;
            case Op::SelectPen:
                DoSelectPen(s, in);
                break;
            case Op::Background:
                DoBackground(s, in);
                break;
            case Op::MoveTo:
                DoMoveTo(s, in);
                break;
            case Op::LineTo:
                DoLineTo(s, in);
                break;
            case Op::FillSolidRect:
                DoFillSolidRect(s, in);
                break;
            case Op::BitBlt:
                DoBitBlt(s, in);
                break;
            case Op::Conversions:
                DoConversions(s, in);
                break;
            case Op::Bitmaps:
                DoBitmaps(s, in);
                break;
            case Op::Text:
                DoText(s, in);
                break;
            case Op::Count:
                break;
        }
    }
}

}  // namespace

// Once per run, before the first input.
extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** argv) {
    // Text would make an application of its own for each text it lays out; one for the whole
    // run keeps inputs fast. The offscreen platform needs no display, and the application gets
    // arguments of its own, so that it removes none of the fuzzer's flags.
    static int qtArgc = 3;
    static char platformFlag[] = "-platform";
    static char platform[] = "offscreen";
    static char* qtArgv[] = {(*argv)[0], platformFlag, platform, nullptr};
    // Kept for the whole run and never destroyed: the fuzzer ends the process with exit().
    static QGuiApplication* const app = new QGuiApplication(qtArgc, qtArgv);
    static_cast<void>(app);
    return 0;
}

// One input: two buffer sizes, then up to kMaxOps checked operations.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    const GdiCounts start = GdiLiveCounts();
    {
        const int wa = in.Small(0, kMaxSide);
        const int ha = in.Small(0, kMaxSide);
        const int wb = in.Small(0, kMaxSide);
        const int hb = in.Small(0, kMaxSide);
        Surfaces surfaces(wa, ha, wb, hb);
        RunOps(surfaces, in);
    }
    FUZZ_CHECK(GdiLiveCounts() == start, "every pen, bitmap and context is given back");
    return 0;
}
