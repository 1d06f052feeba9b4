// SPDX-License-Identifier: MIT

#include <sceneview/platform/draw/pixel_buffer.h>
#include <sceneview/platform/window/backing_store_view.h>
#include <sceneview/platform/window/device_pixels.h>

#include <QBackingStore>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QWidget>
#include <QWindow>
#include <cstdint>

namespace sceneview {

namespace {

constexpr int kBytesPerPixel = int(sizeof(std::uint32_t));

// Formats whose pixels are ours as they are: 0xFFRRGGBB words.
bool SameLayout(QImage::Format format) {
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
           format == QImage::Format_ARGB32_Premultiplied;
}

// The widget's part of its window, in the window's logical coordinates.
QRect LogicalPartOf(const QWidget* widget) {
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

// The same part in the store's device pixels: the widget's client area in its window. Qt flushes
// the logical part to the same pixels, rounding each edge as ClientInWindow does.
QRect PartOf(const QWidget* widget, const DevicePixels& pixels) {
    const Rect part = pixels.ClientInWindow(widget);
    return QRect(part.left, part.top, part.Width(), part.Height());
}

}  // namespace

bool BackingStoreView::Begin(QWidget* widget, PixelBuffer* pixels) {
    if (IsOpen() || widget == nullptr || !widget->isVisible()) return false;
    QWidget* top = widget->window();
    // A widget with an X window of its own is shown from its own part of the store, which a
    // flush of the top-level window does not reach.
    if (widget != top && widget->internalWinId() != 0) return false;
    QBackingStore* store = top->backingStore();
    const DevicePixels pixelsOf = DevicePixels::Of(widget);
    // A window moved to a screen of another ratio than its dialog's has a store at that other
    // ratio: the frame is then drawn through Qt, which scales it.
    if (store == nullptr || top->windowHandle() == nullptr ||
        top->devicePixelRatioF() != pixelsOf.Ratio())
        return false;
    const QRect logical = LogicalPartOf(widget);
    if (logical.isEmpty() || !QRect(QPoint(0, 0), store->size()).contains(logical)) return false;
    const QRect rect = PartOf(widget, pixelsOf);
    // A frame's region is the same as the last one's: kept, it costs no allocation.
    if (rect != rect_ || region_.isEmpty()) region_ = QRegion(logical);
    rect_ = rect;
    store->beginPaint(region_);
    auto* image = dynamic_cast<QImage*>(store->paintDevice());
    if (image == nullptr || !SameLayout(image->format()) ||
        image->devicePixelRatio() != pixelsOf.Ratio() || !image->rect().contains(rect)) {
        store->endPaint();
        return false;
    }
    const int stride = int(image->bytesPerLine() / kBytesPerPixel);
    auto* first = reinterpret_cast<std::uint32_t*>(image->scanLine(rect.top())) + rect.left();
    pixels->Wrap(first, rect.width(), rect.height(), stride);
    store_ = store;
    top_ = top;
    return true;
}

void BackingStoreView::End(bool flush) {
    if (!IsOpen()) return;
    store_->endPaint();
    if (flush) store_->flush(region_, top_->windowHandle(), QPoint(0, 0));
    store_ = nullptr;
    top_ = nullptr;
}

bool BackingStoreView::PaintsIntoStore(QPainter& painter, const QWidget* widget) {
    QBackingStore* store = widget->window()->backingStore();
    const QPaintEngine* engine = painter.paintEngine();
    return store != nullptr && engine != nullptr && engine->paintDevice() == store->paintDevice();
}

void BackingStoreView::DrawStoredPart(QPainter& painter, const QWidget* widget) {
    QBackingStore* store = widget->window()->backingStore();
    auto* image = store != nullptr ? dynamic_cast<QImage*>(store->paintDevice()) : nullptr;
    if (image == nullptr) return;
    painter.drawImage(QPoint(0, 0), *image, PartOf(widget, DevicePixels::Of(widget)));
}

}  // namespace sceneview
