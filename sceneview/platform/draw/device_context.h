// SPDX-License-Identifier: MIT

#pragma once

/// \file
/// The handle-level drawing context (an HDC): the state a device is drawn with, the selected
/// pen and bitmap, the current position, colours, background mode and the logical-to-device
/// mapping. DrawingContext wraps one or two of these; code outside the drawing layer uses the
/// wrapper and the free functions in drawing_context.h.

#include <sceneview/platform/draw/device.h>
#include <sceneview/platform/draw/draw_line.h>
#include <sceneview/platform/draw/drawing_constants.h>
#include <sceneview/platform/draw/raster_device.h>
#include <sceneview/platform/draw/win_types.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace sceneview {

class Bitmap;
class GdiObject;
class Pen;

/// A handle-level context (an HDC) as the file describes it: the state behind a DrawingContext.
class DeviceContext {
  public:
    /// A memory context: draws into the bitmap selected into it, the stock 1x1 one at first.
    static DeviceContext* CreateMemory();
    /// Draws into `surface` (kept alive by the caller), on behalf of `owner` (the windowing
    /// layer's window; the drawing layer only hands it back).
    static DeviceContext* CreateSurface(PixelBuffer* surface, void* owner);
    /// Draws through `device`, which the caller keeps alive.
    static DeviceContext* CreateForDevice(Device* device);
    /// Draws through `device`, which the context owns.
    static DeviceContext* CreateOwning(std::unique_ptr<Device> device);
    /// Deletes a live context; FALSE for null or a handle that is not a live context.
    static BOOL Delete(DeviceContext* dc);
    /// TRUE when `dc` is a live context.
    static BOOL IsLive(const DeviceContext* dc);
    /// How many contexts are live.
    static int LiveCount();
    /// Every context with `object` selected falls back to its stock object.
    static void DeselectEverywhere(GdiObject* object);

    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;

    /// Contexts are made and deleted per frame; recycled blocks keep that off the heap.
    ///@{
    static void* operator new(std::size_t size);
    static void operator delete(void* block);
    ///@}

    /// The device drawn through.
    Device& GetDevice() const { return *device_; }
    /// The owner a surface context was made for; null for others.
    void* SurfaceOwner() const { return owner_; }
    /// TRUE for a printing target.
    BOOL IsPrinting() const { return device_->IsPrinting(); }
    /// TRUE for a memory context, the only kind that takes bitmaps.
    BOOL IsMemory() const { return memory_ ? TRUE : FALSE; }

    /// Selects a created pen; returns the previous one, or null (and changes nothing) on failure.
    Pen* SelectPen(Pen* pen);
    /// Selects a created bitmap into a memory context; returns the previous one or null.
    Bitmap* SelectBitmap(Bitmap* bitmap);
    /// The selected pen and bitmap (stock objects when none was selected).
    ///@{
    Pen* SelectedPen() const { return pen_; }
    Bitmap* SelectedBitmap() const { return bitmap_; }
    ///@}

    /// Moves the current position and restarts the dash pattern; returns the old position.
    Point MoveTo(int x, int y) {
        const Point old = Unpack(position_);
        position_ = Pack(x, y);
        // The dash pattern carries on from one LineTo to the next and starts afresh here.
        dashPhase_ = 0;
        // The raster has no use for the current position; only other devices hear of it.
        if (device_ != &raster_) NotifyMove(x, y);
        return old;
    }
    /// Draws from the current position to (x, y), which becomes the current position.
    BOOL LineTo(int x, int y) {
        ++writes_;
        // The frame's common case, inline: our raster, one unit per pixel.
        if (!fastLines_) return LineToSlow(x, y);
        const Point from = Unpack(position_);
        position_ = Pack(x, y);
        if (PixelBuffer* buffer = raster_.Buffer()) {
            const Point to{x, y};
            if (solidPen_ && IsInside(*buffer, from) && IsInside(*buffer, to)) {
                DrawSolidLineInside(*buffer, from, to, penStored_);
            } else {
                DrawLine(*buffer, from, to, lineStyle_, &dashPhase_);
            }
        }
        return TRUE;
    }
    /// The current position in logical units.
    Point GetCurrentPosition() const { return Unpack(position_); }
    /// Counts the drawing operations made through this context (lines, fills, texts, copies,
    /// images), so that a window can tell whether anything was drawn between two readings.
    std::uint64_t Writes() const { return writes_; }

    /// Text colour, background mode and background colour: setters return the old value.
    ///@{
    COLORREF SetTextColor(COLORREF colour);
    COLORREF GetTextColor() const { return textColour_; }
    int SetBkMode(int mode);
    int GetBkMode() const { return lineStyle_.bkMode; }
    COLORREF SetBkColor(COLORREF colour);
    COLORREF GetBkColor() const { return lineStyle_.bkColour; }
    ///@}

    /// Mapping from logical to device units. Setters return the old value; a zero extent is
    /// refused (Size{} returned, nothing changed), so conversions never divide by zero.
    ///@{
    int SetMapMode(int mode);
    int GetMapMode() const { return mapMode_; }
    Point SetWindowOrg(int x, int y);
    Point GetWindowOrg() const { return windowOrg_; }
    Point SetViewportOrg(int x, int y);
    Point GetViewportOrg() const { return viewportOrg_; }
    Size SetWindowExt(int cx, int cy);
    Size GetWindowExt() const;
    Size SetViewportExt(int cx, int cy);
    Size GetViewportExt() const;
    ///@}
    /// Converts points in place; results outside the int range are clamped.
    ///@{
    BOOL LPtoDP(Point* points, int count) const;
    BOOL DPtoLP(Point* points, int count) const;
    ///@}
    /// One point, logical to device and back.
    ///@{
    Point ToDevice(Point p) const;
    Point ToLogical(Point p) const;
    ///@}

    /// The device's extent in logical units; NULLREGION when it is empty, else SIMPLEREGION.
    int GetClipBox(Rect* rect) const;

    /// Fills a logical rectangle with a colour.
    BOOL FillRect(const Rect& rect, COLORREF colour);
    /// The same fill, held back until the next drawing operation needs it, and dropped when that
    /// operation is a fill that covers it: a frame's background fill is followed at once by the
    /// frame's own fill of the same area, and nothing can see the first one.
    void DeferFillRect(const Rect& rect, COLORREF colour);
    /// A text with its top-left corner at a logical point.
    BOOL TextOut(int x, int y, const char* text, int length);
    /// The text cell's size in logical units.
    Size GetTextExtent(const char* text, int length) const;
    /// A block copy from `source`; only SRCCOPY is supported. The source's held-back fill is
    /// drawn first, so the copy takes what it holds.
    BOOL BitBlt(int x, int y, int width, int height, DeviceContext* source, int xSource,
                int ySource, std::uint32_t rop);
    /// An image at a logical point; see Device::DrawImage.
    BOOL DrawImage(int x, int y, const PixelBuffer& image, const std::uint8_t* opaque);

  private:
    // MoveTo and LineTo run some ten thousand times a frame, each reading the position the
    // other has just written; kept in one word, that read is forwarded from the write at once
    // instead of waiting for two half-word stores to land.
    static std::uint64_t Pack(int x, int y) {
        return std::uint64_t(std::uint32_t(x)) | (std::uint64_t(std::uint32_t(y)) << 32);
    }
    static Point Unpack(std::uint64_t packed) {
        return Point{int(std::int32_t(std::uint32_t(packed))),
                     int(std::int32_t(std::uint32_t(packed >> 32)))};
    }
    void NotifyMove(int x, int y);
    BOOL LineToSlow(int x, int y);
    // Draws a deferred fill now, before anything draws over or reads the pixels.
    void ResolvePendingFill();

    DeviceContext(Device* device, bool memory, void* owner);
    ~DeviceContext();
    void Link();
    void Unlink();
    void Release(GdiObject* object);
    void UsePen(Pen* pen);
    void UpdateIdentity();
    // Sets the window or viewport extent: refused when zero, ignored in MM_TEXT.
    Size SetExtent(Size* extent, int cx, int cy);
    void AdjustIsotropic();
    Rect ToDeviceRect(const Rect& logical) const;

    RasterDevice raster_;
    std::unique_ptr<Device> ownedDevice_;
    Device* device_;
    bool memory_;
    void* owner_;

    Pen* pen_;
    Bitmap* bitmap_;
    std::uint64_t position_ = 0;  // the current position, x in the low half
    int dashPhase_ = 0;
    std::uint64_t writes_ = 0;
    // The selected pen with the background mode and colour: what every line is drawn with, and
    // the one place the background is kept.
    LineStyle lineStyle_{PenStyle{}, OPAQUE, RGB(255, 255, 255)};
    COLORREF textColour_ = RGB(0, 0, 0);
    // The pen as the inline line needs it: solid and one pixel wide, and its stored colour.
    bool solidPen_ = true;
    std::uint32_t penStored_ = PixelBuffer::ToStored(RGB(0, 0, 0));

    int mapMode_ = MM_TEXT;
    Point windowOrg_;
    Point viewportOrg_;
    Size windowExt_{1, 1};
    Size viewportExt_{1, 1};
    bool identity_ = true;   // MM_TEXT with both origins at 0: no arithmetic needed
    bool fastLines_ = true;  // lines go straight to the raster: identity, no fill held back
    bool pendingFill_ = false;
    Rect pendingRect_;  // in device units
    COLORREF pendingColour_ = 0;

    DeviceContext* previous_ = nullptr;  // the list of live contexts
    DeviceContext* next_ = nullptr;
};

}  // namespace sceneview
