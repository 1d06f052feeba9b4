// SPDX-License-Identifier: MIT

#include <sceneview/platform/draw/check.h>
#include <sceneview/platform/draw/device_context.h>
#include <sceneview/platform/draw/gdi_objects.h>
#include <sceneview/platform/draw/mul_div.h>
#include <sceneview/platform/draw/pixel.h>
#include <sceneview/platform/draw/raster.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <utility>

namespace sceneview {

namespace {

using i64 = std::int64_t;

// Maps logical coordinates to device units and passes drawing on to a Device, which is either the
// context's own raster_ or one handed in. Live contexts form a doubly linked list from liveHead,
// which IsLive and DeselectEverywhere walk. Selected pens and bitmaps carry a count that selecting
// raises and Release lowers. DeferFillRect holds one fill back, and later drawing either drops it
// or carries it out first. UpdateIdentity must follow each change to the map mode, the origins,
// device_ or pendingFill_, because identity_ and fastLines_ are cached from them.
DeviceContext* liveHead = nullptr;
int liveCount = 0;

// Freed context blocks kept for the next context, so a frame's memory context costs no heap
// allocation in steady state. A few are enough: a frame has one memory context at a time.
constexpr int kRecycledBlocks = 4;
void* recycledBlocks[kRecycledBlocks] = {};
// Entries below this index are free blocks; the array works as a stack, so the block freed last is
// reused first.
int recycledCount = 0;

// One axis of the mapping: (value - fromOrigin) * toExtent / fromExtent + toOrigin. The
// difference stays below 2^32 and an extent is at most 2^31 in magnitude and never 0, as
// MulDivRound needs.
int MapAxis(int value, int fromOrigin, int fromExtent, int toOrigin, int toExtent) {
    // Widening before the subtraction keeps it from overflowing int. For example, value 30 with
    // origin 10 and extent 100, mapped to origin 5 and extent 200, gives 20 * 200 / 100 + 5 = 45.
    const i64 scaled = MulDivRound(i64(value) - fromOrigin, toExtent, fromExtent);
    return ClampToInt(scaled + toOrigin);
}

// A negative extent swaps the mapped corners, so they are put back in order here to keep left <=
// right and top <= bottom.
Rect Normalised(Point a, Point b) {
    return Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

int Sign(int v) {
    return v < 0 ? -1 : 1;
}

}  // namespace

void* DeviceContext::operator new(std::size_t size) {
    // The exact size test sends a larger derived object to the heap, since a recycled block would
    // be too small for it.
    if (size == sizeof(DeviceContext) && recycledCount > 0) return recycledBlocks[--recycledCount];
    return ::operator new(size);
}

void DeviceContext::operator delete(void* block) {
    if (block == nullptr) return;
    if (recycledCount < kRecycledBlocks) {
        recycledBlocks[recycledCount++] = block;
        return;
    }
    ::operator delete(block);
}

DeviceContext::DeviceContext(Device* device, bool memory, void* owner)
    : device_(device), memory_(memory), owner_(owner), pen_(Pen::Stock()), bitmap_(nullptr) {
    // Each context stores the same pointer, so repeating this changes nothing, and it is in place
    // before anything can be selected into a context.
    GdiObject::deselectEverywhere_ = &DeviceContext::DeselectEverywhere;
    if (memory_) {
        bitmap_ = Bitmap::Stock();
        raster_.SetBuffer(&bitmap_->Pixels());
    }
    // The initialiser set only the pointer; this fills the line style and the values cached from
    // the pen. Stock objects are not counted, so no selection count is raised here.
    UsePen(pen_);
    Link();
}

DeviceContext::~DeviceContext() {
    // Giving up the counts lets a bitmap that was selected here be selected into another context
    // later.
    Release(pen_);
    if (bitmap_ != nullptr) Release(bitmap_);
    Unlink();
}

DeviceContext* DeviceContext::CreateMemory() {
    DeviceContext* dc = new DeviceContext(nullptr, true, nullptr);
    // The device is the context's own member, so it can be set only once the object exists.
    // UpdateIdentity then has to run again, as fastLines_ depends on device_ being raster_.
    dc->device_ = &dc->raster_;
    dc->UpdateIdentity();
    return dc;
}

DeviceContext* DeviceContext::CreateSurface(PixelBuffer* surface, void* owner) {
    // With memory_ false, bitmap_ stays null and SelectBitmap refuses every bitmap, so the context
    // keeps drawing on the given surface.
    DeviceContext* dc = new DeviceContext(nullptr, false, owner);
    dc->raster_.SetBuffer(surface);
    dc->device_ = &dc->raster_;
    dc->UpdateIdentity();
    return dc;
}

DeviceContext* DeviceContext::CreateForDevice(Device* device) {
    if (device == nullptr) return nullptr;
    // The context keeps a plain pointer and does not take ownership: the device must stay alive
    // for as long as the context draws on it.
    DeviceContext* dc = new DeviceContext(device, false, nullptr);
    dc->UpdateIdentity();
    return dc;
}

DeviceContext* DeviceContext::CreateOwning(std::unique_ptr<Device> device) {
    if (!device) return nullptr;
    // The raw pointer is taken before the move and stays valid after it, because only ownership
    // changes hands.
    DeviceContext* dc = new DeviceContext(device.get(), false, nullptr);
    dc->ownedDevice_ = std::move(device);
    dc->UpdateIdentity();
    return dc;
}

BOOL DeviceContext::Delete(DeviceContext* dc) {
    if (!IsLive(dc)) return FALSE;
    delete dc;
    return TRUE;
}

BOOL DeviceContext::IsLive(const DeviceContext* dc) {
    if (dc == nullptr) return FALSE;
    // Only addresses are compared and dc itself is never read, so a pointer that matches no live
    // context gives FALSE without being followed.
    for (const DeviceContext* p = liveHead; p != nullptr; p = p->next_) {
        if (p == dc) return TRUE;
    }
    return FALSE;
}

int DeviceContext::LiveCount() {
    return liveCount;
}

GdiCounts GdiLiveCounts() {
    return GdiCounts{LivePenCount(), LiveBitmapCount(), DeviceContext::LiveCount()};
}

void DeviceContext::DeselectEverywhere(GdiObject* object) {
    // One pen may be selected in several contexts, so the walk goes on until its count reaches 0
    // and then stops early.
    for (DeviceContext* p = liveHead; p != nullptr && object->selections_ > 0; p = p->next_) {
        if (p->pen_ == object) {
            p->Release(object);
            p->UsePen(Pen::Stock());
        }
        if (p->bitmap_ == object) {
            p->pendingFill_ = false;  // the bitmap goes: nothing will ever read the fill
            // Dropping the held-back fill may allow fast lines again, so the cached flags are
            // refreshed.
            p->UpdateIdentity();
            p->Release(object);
            p->bitmap_ = Bitmap::Stock();
            p->raster_.SetBuffer(&p->bitmap_->Pixels());
        }
    }
}

void DeviceContext::Link() {
    next_ = liveHead;
    if (liveHead != nullptr) liveHead->previous_ = this;
    liveHead = this;
    ++liveCount;
}

void DeviceContext::Unlink() {
    // A null previous_ marks the head of the list, so liveHead itself has to move on.
    if (previous_ != nullptr) {
        previous_->next_ = next_;
    } else {
        liveHead = next_;
    }
    if (next_ != nullptr) next_->previous_ = previous_;
    previous_ = nullptr;
    next_ = nullptr;
    SCENEVIEW_CHECK(liveCount > 0);
    --liveCount;
    SCENEVIEW_CHECK((liveHead == nullptr) == (liveCount == 0));
}

void DeviceContext::Release(GdiObject* object) {
    // Stock objects are skipped here just as SelectPen and SelectBitmap skip them when counting,
    // which keeps the counts balanced.
    if (object == nullptr || object->IsStock()) return;
    SCENEVIEW_CHECK(object->selections_ > 0);
    --object->selections_;
}

void DeviceContext::UsePen(Pen* pen) {
    pen_ = pen;
    // Assigning through the PenStyle base replaces only the pen's part of lineStyle_; the
    // background mode and colour set on the context survive a change of pen.
    static_cast<PenStyle&>(lineStyle_) = pen->Line();
    solidPen_ = lineStyle_.penStyle != PS_DASH && lineStyle_.penWidth <= 1;
    penStored_ = PixelBuffer::ToStored(lineStyle_.penColour);
}

Pen* DeviceContext::SelectPen(Pen* pen) {
    if (pen == nullptr || !pen->IsCreated()) return nullptr;
    Pen* old = pen_;
    // Selecting the current pen again returns before the counts are touched.
    if (pen == old) return old;
    if (!pen->IsStock()) ++pen->selections_;
    Release(old);
    UsePen(pen);
    return old;
}

Bitmap* DeviceContext::SelectBitmap(Bitmap* bitmap) {
    if (!memory_ || bitmap == nullptr || !bitmap->IsCreated()) return nullptr;
    ResolvePendingFill();  // onto the bitmap it was made for
    Bitmap* old = bitmap_;
    if (bitmap == old) return old;
    // A bitmap lives in one memory context at a time, as the classic ones do.
    if (!bitmap->IsStock() && bitmap->selections_ > 0) return nullptr;
    if (!bitmap->IsStock()) ++bitmap->selections_;
    SCENEVIEW_CHECK(bitmap->IsStock() || bitmap->selections_ == 1);
    Release(old);
    bitmap_ = bitmap;
    // raster_ stays the same object and only its buffer changes, so device_ and fastLines_ remain
    // right without UpdateIdentity.
    raster_.SetBuffer(&bitmap_->Pixels());
    return old;
}

void DeviceContext::NotifyMove(int x, int y) {
    device_->MoveTo(ToDevice(Point{x, y}));
}

void DeviceContext::DeferFillRect(const Rect& rect, COLORREF colour) {
    // Only one fill can be held back, so an earlier one is carried out first.
    ResolvePendingFill();
    ++writes_;
    // The rectangle is stored in device units, so changing the mapping before the fill is carried
    // out does not move it.
    pendingRect_ = ToDeviceRect(rect);
    pendingColour_ = colour;
    pendingFill_ = true;
    // This clears fastLines_ while the fill waits, so lines are not drawn underneath it.
    UpdateIdentity();
}

void DeviceContext::ResolvePendingFill() {
    if (!pendingFill_) return;
    pendingFill_ = false;
    UpdateIdentity();
    device_->FillRect(pendingRect_, pendingColour_);
}

BOOL DeviceContext::LineToSlow(int x, int y) {
    ResolvePendingFill();
    // The position is kept in logical units and mapped anew for each line, so a mapping change
    // between two calls moves the start point too.
    const Point from = ToDevice(Unpack(position_));
    const Point to = ToDevice(Point{x, y});
    position_ = Pack(x, y);
    device_->Line(from, to, lineStyle_, &dashPhase_);
    return TRUE;
}

COLORREF DeviceContext::SetTextColor(COLORREF colour) {
    return std::exchange(textColour_, colour);
}

int DeviceContext::SetBkMode(int mode) {
    // An unknown mode returns 0 and leaves the current one in place.
    if (mode != OPAQUE && mode != TRANSPARENT) return 0;
    return std::exchange(lineStyle_.bkMode, mode);
}

COLORREF DeviceContext::SetBkColor(COLORREF colour) {
    return std::exchange(lineStyle_.bkColour, colour);
}

int DeviceContext::SetMapMode(int mode) {
    if (mode != MM_TEXT && mode != MM_ISOTROPIC && mode != MM_ANISOTROPIC) return 0;
    const int old = std::exchange(mapMode_, mode);
    if (mode == MM_TEXT) {
        // MM_TEXT has fixed 1:1 extents, which UpdateIdentity relies on. The other modes keep the
        // extents already set, so leaving MM_TEXT starts from 1:1.
        windowExt_ = Size{1, 1};
        viewportExt_ = Size{1, 1};
    }
    AdjustIsotropic();
    UpdateIdentity();
    return old;
}

Point DeviceContext::SetWindowOrg(int x, int y) {
    const Point old = std::exchange(windowOrg_, Point{x, y});
    UpdateIdentity();
    return old;
}

Point DeviceContext::SetViewportOrg(int x, int y) {
    const Point old = std::exchange(viewportOrg_, Point{x, y});
    UpdateIdentity();
    return old;
}

Size DeviceContext::SetExtent(Size* extent, int cx, int cy) {
    // Extents are divisors in MapAxis, so 0 is refused; an empty Size reports the failure.
    if (cx == 0 || cy == 0) return Size{};
    const Size old = *extent;
    // Extents are fixed at 1:1 in MM_TEXT; the classic call succeeds there and changes nothing.
    if (mapMode_ == MM_TEXT) return old;
    *extent = Size{cx, cy};
    // The adjustment only ever shrinks the viewport extent, so under MM_ISOTROPIC the window
    // extent should be set before the viewport extent. UpdateIdentity is not needed: identity_ is
    // false outside MM_TEXT.
    AdjustIsotropic();
    return old;
}

Size DeviceContext::SetWindowExt(int cx, int cy) {
    return SetExtent(&windowExt_, cx, cy);
}

Size DeviceContext::GetWindowExt() const {
    return windowExt_;
}

Size DeviceContext::SetViewportExt(int cx, int cy) {
    return SetExtent(&viewportExt_, cx, cy);
}

Size DeviceContext::GetViewportExt() const {
    return viewportExt_;
}

// In MM_ISOTROPIC one logical unit is as long on both axes: the viewport extent of the axis
// with the larger scale shrinks to match the other, keeping its sign.
void DeviceContext::AdjustIsotropic() {
    if (mapMode_ != MM_ISOTROPIC) return;
    const i64 vx = std::llabs(viewportExt_.cx);
    const i64 vy = std::llabs(viewportExt_.cy);
    const i64 wx = std::llabs(windowExt_.cx);
    const i64 wy = std::llabs(windowExt_.cy);
    // For a window of 100 x 100 and a viewport of -200 x 100, xScale is 20000 and yScale 10000, so
    // the x extent shrinks to 100 * 100 / 100 = 100 and becomes -100 with its sign.
    const i64 xScale = vx * wy;  // compares vx / wx with vy / wy without dividing
    const i64 yScale = vy * wx;
    if (xScale < yScale) {
        // The lower bound of 1 keeps an extent that rounds to 0 from becoming a divisor in
        // ToLogical.
        const int magnitude = std::max(1, ClampToInt(MulDivRound(vx, wy, wx)));
        viewportExt_.cy = Sign(viewportExt_.cy) * magnitude;
    } else if (yScale < xScale) {
        const int magnitude = std::max(1, ClampToInt(MulDivRound(vy, wx, wy)));
        viewportExt_.cx = Sign(viewportExt_.cx) * magnitude;
    }
}

void DeviceContext::UpdateIdentity() {
    // The extents need no test, as MM_TEXT holds them at 1:1.
    identity_ = mapMode_ == MM_TEXT && windowOrg_ == Point{} && viewportOrg_ == Point{};
    fastLines_ = identity_ && device_ == &raster_ && !pendingFill_;
}

Point DeviceContext::ToDevice(Point p) const {
    if (identity_) return p;
    return Point{MapAxis(p.x, windowOrg_.x, windowExt_.cx, viewportOrg_.x, viewportExt_.cx),
                 MapAxis(p.y, windowOrg_.y, windowExt_.cy, viewportOrg_.y, viewportExt_.cy)};
}

Point DeviceContext::ToLogical(Point p) const {
    if (identity_) return p;
    // This is ToDevice with the two sides exchanged. Rounding means a round trip may not return
    // the same value: with window extent 100 and viewport extent 10, logical 14 maps to 1 and back
    // to 10.
    return Point{MapAxis(p.x, viewportOrg_.x, viewportExt_.cx, windowOrg_.x, windowExt_.cx),
                 MapAxis(p.y, viewportOrg_.y, viewportExt_.cy, windowOrg_.y, windowExt_.cy)};
}

BOOL DeviceContext::LPtoDP(Point* points, int count) const {
    if (points == nullptr || count < 0) return FALSE;
    for (int i = 0; i < count; ++i) points[i] = ToDevice(points[i]);
    return TRUE;
}

BOOL DeviceContext::DPtoLP(Point* points, int count) const {
    if (points == nullptr || count < 0) return FALSE;
    for (int i = 0; i < count; ++i) points[i] = ToLogical(points[i]);
    return TRUE;
}

Rect DeviceContext::ToDeviceRect(const Rect& logical) const {
    return Normalised(ToDevice(Point{logical.left, logical.top}),
                      ToDevice(Point{logical.right, logical.bottom}));
}

int DeviceContext::GetClipBox(Rect* rect) const {
    if (rect == nullptr) return RGN_ERROR;
    // The box is the whole device surface expressed in logical units, so it changes with the
    // mapping.
    const Size extent = device_->Extent();
    *rect = Normalised(ToLogical(Point{0, 0}), ToLogical(Point{extent.cx, extent.cy}));
    return IsRectEmpty(*rect) ? NULLREGION : SIMPLEREGION;
}

BOOL DeviceContext::FillRect(const Rect& rect, COLORREF colour) {
    ++writes_;
    const Rect device = ToDeviceRect(rect);
    // A held-back fill that the new one hides completely is dropped unpainted. If 0,0,100,100 is
    // pending, a fill of the same rectangle drops it, while 0,0,100,99 leaves a row visible and so
    // carries it out first.
    if (pendingFill_) {
        const bool covers = device.left <= pendingRect_.left && device.top <= pendingRect_.top &&
                            device.right >= pendingRect_.right &&
                            device.bottom >= pendingRect_.bottom;
        if (covers) {
            pendingFill_ = false;
            UpdateIdentity();
        } else {
            ResolvePendingFill();
        }
    }
    device_->FillRect(device, colour);
    return TRUE;
}

BOOL DeviceContext::TextOut(int x, int y, const char* text, int length) {
    ++writes_;
    ResolvePendingFill();
    return device_->Text(ToDevice(Point{x, y}), text, length,
                         TextStyle{textColour_, lineStyle_.bkMode, lineStyle_.bkColour});
}

Size DeviceContext::GetTextExtent(const char* text, int length) const {
    const Size extent = device_->TextExtent(text, length);
    if (identity_) return extent;
    // Subtracting the mapped origin removes the offset of the origins, and the absolute value
    // removes a flipped axis. With window extent 100, viewport extent 200 and both origins 0, a
    // width of 40 pixels becomes 20.
    const Point origin = ToLogical(Point{0, 0});
    const Point corner = ToLogical(Point{extent.cx, extent.cy});
    return Size{ClampToInt(std::llabs(i64(corner.x) - origin.x)),
                ClampToInt(std::llabs(i64(corner.y) - origin.y))};
}

BOOL DeviceContext::BitBlt(int x, int y, int width, int height, DeviceContext* source, int xSource,
                           int ySource, std::uint32_t rop) {
    if (rop != SRCCOPY || source == nullptr) return FALSE;
    ++writes_;
    ResolvePendingFill();
    // The source's held-back fill is part of what it holds.
    source->ResolvePendingFill();
    const PixelBuffer* pixels = source->device_->Pixels();
    if (pixels == nullptr) return FALSE;
    const Rect dest =
        ToDeviceRect(Rect{x, y, ClampToInt(i64(x) + width), ClampToInt(i64(y) + height)});
    // Only the top-left corner of this rectangle is used, but mapping all of it finds that corner
    // even on a flipped axis. The block's size comes from dest, so pixels are never stretched.
    const Rect from = source->ToDeviceRect(Rect{xSource, ySource, ClampToInt(i64(xSource) + width),
                                                ClampToInt(i64(ySource) + height)});
    // Only the part inside both the source pixels and the destination device is copied.
    Block block{dest.left,
                dest.top,
                from.left,
                from.top,
                i64(dest.right) - dest.left,
                i64(dest.bottom) - dest.top};
    // A block clipped away entirely counts as success, since there is nothing to copy.
    if (!ClipBlock(&block, device_->Extent(), Size{pixels->Width(), pixels->Height()})) {
        return TRUE;
    }
    device_->CopyFrom(Point{int(block.destX), int(block.destY)},
                      Size{int(block.width), int(block.height)}, *pixels,
                      Point{int(block.sourceX), int(block.sourceY)});
    return TRUE;
}

BOOL DeviceContext::DrawImage(int x, int y, const PixelBuffer& image, const std::uint8_t* opaque) {
    ++writes_;
    ResolvePendingFill();
    // Only the corner is mapped; the image is passed on pixel for pixel, whatever the extents are.
    device_->DrawImage(ToDevice(Point{x, y}), image, opaque);
    return TRUE;
}

}  // namespace sceneview
