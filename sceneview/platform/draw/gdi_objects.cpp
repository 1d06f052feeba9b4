// SPDX-License-Identifier: MIT

#include <sceneview/platform/draw/check.h>
#include <sceneview/platform/draw/gdi_objects.h>

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace sceneview {

namespace {

int livePens = 0;
int liveBitmaps = 0;

// Recycled pixel storage, keyed by size: a frame's bitmap is made and deleted every 25 ms at
// the same size, and reusing its memory saves the allocation, the zero fill and the page
// faults of half a megabyte per frame.
class StoragePool {
  public:
    static constexpr std::size_t kSlots = 2;
    // Storage above this many pixels is freed rather than kept (16 MiB).
    static constexpr long long kMaxPooledPixels = 1LL << 22;

    StoragePool() { buffers_.reserve(kSlots); }
    ~StoragePool() { destroyed_ = true; }

    // Moves a buffer of that size into `out`; false when none is kept.
    bool Take(int width, int height, PixelBuffer* out) {
        if (destroyed_) return false;
        for (std::size_t i = 0; i < buffers_.size(); ++i) {
            if (buffers_[i].Width() == width && buffers_[i].Height() == height) {
                *out = std::move(buffers_[i]);
                buffers_.erase(buffers_.begin() + std::ptrdiff_t(i));
                return true;
            }
        }
        return false;
    }

    // Keeps a buffer for later, dropping the oldest when full.
    void Give(PixelBuffer&& buffer) {
        if (destroyed_ || !enabled_) return;
        const long long pixels = static_cast<long long>(buffer.Width()) * buffer.Height();
        if (pixels == 0 || pixels > kMaxPooledPixels) return;
        if (buffers_.size() == kSlots) buffers_.erase(buffers_.begin());
        buffers_.push_back(std::move(buffer));
    }

    void SetEnabled(bool enabled) {
        enabled_ = enabled;
        if (!enabled) buffers_.clear();
    }

  private:
    std::vector<PixelBuffer> buffers_;
    bool enabled_ = true;
    // Bitmaps in static objects may be deleted after the pool; they then just free.
    static inline bool destroyed_ = false;
};

StoragePool& Pool() {
    static StoragePool pool;
    return pool;
}

}  // namespace

int LivePenCount() {
    return livePens;
}

int LiveBitmapCount() {
    return liveBitmaps;
}

BOOL GdiObject::DeleteObject() {
    if (!created_ || stock_) return FALSE;
    if (selections_ > 0 && deselectEverywhere_ != nullptr) deselectEverywhere_(this);
    // No context may keep drawing with a deleted object.
    SCENEVIEW_CHECK(selections_ == 0);
    ReleaseResource();
    created_ = false;
    return TRUE;
}

Pen::Pen(int style, int width, COLORREF colour) {
    CreatePen(style, width, colour);
}

Pen::~Pen() {
    DeleteObject();
}

BOOL Pen::CreatePen(int style, int width, COLORREF colour) {
    if (IsCreated()) return FALSE;
    line_ = PenStyle{style, width, colour};
    MarkCreated();
    ++livePens;
    return TRUE;
}

void Pen::ReleaseResource() {
    SCENEVIEW_CHECK(livePens > 0);
    --livePens;
}

Pen* Pen::Stock() {
    static Pen* const stock = [] {
        static Pen pen;
        pen.line_ = PenStyle{PS_SOLID, 1, RGB(0, 0, 0)};
        pen.MarkCreated();
        pen.MarkStock();
        return &pen;
    }();
    return stock;
}

Bitmap::~Bitmap() {
    DeleteObject();
}

BOOL Bitmap::CreateCompatibleBitmap(DrawingContext* dc, int width, int height) {
    if (dc == nullptr || IsCreated()) return FALSE;
    const int w = std::max(width, 0);
    const int h = std::max(height, 0);
    if (static_cast<long long>(w) * h > kMaxPixels) return FALSE;
    if (!Pool().Take(w, h, &pixels_)) pixels_.Resize(w, h);
    MarkCreated();
    ++liveBitmaps;
    return TRUE;
}

void Bitmap::ReleaseResource() {
    Pool().Give(std::move(pixels_));
    pixels_ = PixelBuffer();
    SCENEVIEW_CHECK(liveBitmaps > 0);
    --liveBitmaps;
}

Bitmap* Bitmap::Stock() {
    static Bitmap* const stock = [] {
        static Bitmap bitmap;
        bitmap.pixels_.Resize(1, 1);
        bitmap.MarkCreated();
        bitmap.MarkStock();
        return &bitmap;
    }();
    return stock;
}

void Bitmap::SetStoragePooling(bool enabled) {
    Pool().SetEnabled(enabled);
}

}  // namespace sceneview
