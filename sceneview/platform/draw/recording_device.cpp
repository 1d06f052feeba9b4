// SPDX-License-Identifier: MIT

#include <sceneview/platform/draw/pixel.h>
#include <sceneview/platform/draw/raster.h>
#include <sceneview/platform/draw/recording_device.h>

#include <algorithm>

namespace sceneview {

// Turns drawing calls into RecordedCall entries appended to calls_ in call order, which Count then
// tallies by kind. Coordinates are stored without clipping to a target, and picture contents are
// copied into the entry, so later changes to the source do not reach it.
int RecordingDevice::Count(RecordedKind kind) const {
    return int(std::count_if(calls_.begin(), calls_.end(),
                             [kind](const RecordedCall& call) { return call.kind == kind; }));
}

void RecordingDevice::MoveTo(Point to) {
    RecordedCall call;
    call.kind = RecordedKind::MoveTo;
    call.to = to;
    calls_.push_back(std::move(call));
}

void RecordingDevice::Line(Point from, Point to, const LineStyle& style, int* dashPhase) {
    // The caller's phase is not advanced, so it stays the same along a chain of recorded lines.
    static_cast<void>(dashPhase);
    RecordedCall call;
    call.kind = RecordedKind::LineTo;
    call.from = from;
    call.to = to;
    call.line = style;
    calls_.push_back(std::move(call));
}

void RecordingDevice::FillRect(const Rect& rect, COLORREF colour) {
    RecordedCall call;
    call.kind = RecordedKind::FillRect;
    call.rect = rect;
    call.fillColour = colour;
    calls_.push_back(std::move(call));
}

BOOL RecordingDevice::Text(Point topLeft, const char* text, int length, const TextStyle& style) {
    // Empty text is still recorded, even from a null pointer; a refused call leaves no entry.
    if (length < 0 || (text == nullptr && length > 0)) return FALSE;
    RecordedCall call;
    call.kind = RecordedKind::TextOut;
    call.to = topLeft;
    call.text.assign(text == nullptr ? "" : text, std::size_t(length));
    call.textStyle = style;
    calls_.push_back(std::move(call));
    return TRUE;
}

Size RecordingDevice::TextExtent(const char* text, int length) const {
    static_cast<void>(text);
    // The text is never read: the width depends on the length alone, multiplied in 64 bits and
    // clamped so that a huge length cannot overflow.
    return length > 0 ? Size{ClampToInt(std::int64_t(length) * kCharWidth), kLineHeight} : Size{};
}

void RecordingDevice::CopyFrom(Point destOrigin, Size size, const PixelBuffer& source,
                               Point sourceOrigin) {
    RecordedCall call;
    call.kind = RecordedKind::Blit;
    call.from = sourceOrigin;
    // The far edges are summed in 64 bits: 2147483640 + 100 gives 2147483647 instead of
    // overflowing.
    call.rect = Rect{destOrigin.x, destOrigin.y, ClampToInt(std::int64_t(destOrigin.x) + size.cx),
                     ClampToInt(std::int64_t(destOrigin.y) + size.cy)};
    // Resize blackens the copy first, so whatever Blit clips away stays black: a 4 x 4 block read
    // from (-1, 0) has a black left column.
    call.pixels.Resize(size.cx, size.cy);
    Blit(call.pixels, Point{0, 0}, size, source, sourceOrigin);
    calls_.push_back(std::move(call));
}

void RecordingDevice::DrawImage(Point origin, const PixelBuffer& image,
                                const std::uint8_t* opaque) {
    RecordedCall call;
    call.kind = RecordedKind::DrawImage;
    call.to = origin;
    call.pixels.Resize(image.Width(), image.Height());
    // Masked-out pixels stay black from the Resize, and since the mask is not stored they look the
    // same as black pixels of the image.
    DrawMaskedImage(call.pixels, Point{0, 0}, image, opaque);
    calls_.push_back(std::move(call));
}

}  // namespace sceneview
