// SPDX-License-Identifier: MIT

#include <sceneview/platform/draw/drawing_context.h>
#include <sceneview/platform/draw/pixel_image.h>
#include <sceneview/platform/window/device_pixels.h>
#include <sceneview/platform/window/messages.h>
#include <sceneview/platform/window/native/native_window.h>
#include <sceneview/platform/window/native/paint_surface.h>
#include <sceneview/platform/window/widget_host.h>

#include <QApplication>
#include <QPainter>
#include <QWidget>
#include <algorithm>

namespace sceneview {

namespace {

COLORREF ToColorRef(const QColor& colour) {
    return RGB(std::uint8_t(colour.red()), std::uint8_t(colour.green()),
               std::uint8_t(colour.blue()));
}

}  // namespace

PaintSurface::PaintSurface(NativeWindow& owner, bool keepsDrawing)
    : window(owner), drawingStays(keepsDrawing) {}

COLORREF PaintSurface::BackgroundColour() const {
    const QWidget* widget = window.Widget();
    if (widget == nullptr) return ToColorRef(QApplication::palette().color(QPalette::Window));
    return ToColorRef(widget->palette().color(widget->backgroundRole()));
}

bool PaintSurface::FitSurface() {
    const QWidget* widget = window.Widget();
    const Rect client = DevicePixels::Of(widget).ClientInWindow(widget);
    return surface.Fit(client.Width(), client.Height());
}

void PaintSurface::PrepareSurface() {
    PixelBuffer& pixels = surface.Pixels();
    if (pixels.Width() == 0 || pixels.Height() == 0) return;
    QWidget* widget = window.Widget();
    QImage image = ImageOf(pixels);
    // Rendered at the surface's device resolution, so the window's own look stays sharp.
    image.setDevicePixelRatio(DevicePixels::Of(widget).Ratio());
    if (paintEvent != nullptr || renderingOwnLook) {
        // Inside the window's own painting it cannot be rendered again: start from the background.
        image.fill(widget->palette().color(widget->backgroundRole()));
        return;
    }
    // The surface starts as the window looks, so drawing on part of it leaves the rest as it was.
    renderingOwnLook = true;
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    renderingOwnLook = false;
}

DrawingContext* PaintSurface::AcquireDirect(Window* requester) {
    if (!direct.Begin(window.Widget(), &surface.Pixels())) return nullptr;
    surface.TakeWrapped();
    DrawingContext* dc = surface.Acquire(requester);
    if (dc == nullptr) {
        direct.End(false);
        surface.DropWrapped();
        return nullptr;
    }
    directDc = dc;
    writesAtAcquire = dc->outputHandle->Writes();
    nestedDrew = false;
    return dc;
}

int PaintSurface::ReleaseDirect(DrawingContext* dc) {
    if (dc != directDc) {
        // A second context out over the same open store: whatever it drew is flushed with the
        // first one's.
        if (!surface.Release(dc)) return 0;
        nestedDrew = true;
        return 1;
    }
    const bool drew = nestedDrew || dc->outputHandle->Writes() != writesAtAcquire;
    surface.Release(dc);
    direct.End(drew);
    surface.DropWrapped();
    directDc = nullptr;
    if (drew) ShowDirectFrame(true);
    return 1;
}

void PaintSurface::ShowDirectFrame(bool shown) {
    directShown = shown;
    // While the store holds our frame, Qt must not paint the window's background under it.
    if (QWidget* widget = window.Widget()) widget->setAttribute(Qt::WA_OpaquePaintEvent, shown);
}

DrawingContext* PaintSurface::AcquireDC(Window* requester) {
    QWidget* widget = window.Widget();
    if (widget == nullptr) return nullptr;
    if (drawingStays && !direct.IsOpen() && paintEvent == nullptr) {
        if (DrawingContext* dc = AcquireDirect(requester)) return dc;
        // The store no longer takes the frames (the window went to a screen of another ratio, or
        // was hidden): from now on the surface is what the window shows.
        if (directShown) ShowDirectFrame(false);
    }
    if (FitSurface()) PrepareSurface();
    return surface.Acquire(requester);
}

int PaintSurface::ReleaseDC(DrawingContext* dc) {
    if (direct.IsOpen()) return ReleaseDirect(dc);
    if (!surface.Release(dc)) return 0;
    // A group box shows the program's drawing from now on; other windows show it until they
    // next paint themselves.
    if (drawingStays)
        surface.SetShownAlways();
    else
        surface.SetPendingPaint();
    if (QWidget* widget = window.Widget()) widget->update();
    return 1;
}

PixelBuffer* PaintSurface::BeginPaint() {
    if (window.Widget() == nullptr) return nullptr;
    FitSurface();
    PixelBuffer& pixels = surface.Pixels();
    std::fill_n(pixels.Data(), std::size_t(pixels.Stride()) * std::size_t(pixels.Height()),
                PixelBuffer::ToStored(BackgroundColour()));
    return &pixels;
}

void PaintSurface::EndPaint() {
    surface.SetPendingPaint();
    QWidget* widget = window.Widget();
    if (paintEvent == nullptr && widget != nullptr) widget->update();
}

void PaintSurface::DrawSurface() {
    QWidget* widget = window.Widget();
    QImage image = ImageOf(surface.Pixels());
    // One surface pixel a device pixel: Qt neither enlarges nor blurs it.
    image.setDevicePixelRatio(DevicePixels::Of(widget).Ratio());
    QPainter painter(widget);
    painter.drawImage(QPoint(0, 0), image);
}

void PaintSurface::PaintDefault() {
    QWidget* widget = window.Widget();
    if (widget == nullptr) return;
    if (paintEvent == nullptr) {
        widget->update();
        return;
    }
    if (paintedDefault) return;
    paintedDefault = true;
    if (directShown) {
        // The frame is in the store already; only a paint elsewhere (a grab) needs it copied.
        QPainter painter(widget);
        if (!BackingStoreView::PaintsIntoStore(painter, widget))
            BackingStoreView::DrawStoredPart(painter, widget);
    } else if (surface.ShownAlways())
        DrawSurface();
    else
        window.Host()->PaintNatively(paintEvent);
}

void PaintSurface::HandlePaint(QPaintEvent* event) {
    if (window.Target() == nullptr || renderingOwnLook) {
        window.Host()->PaintNatively(event);
        return;
    }
    QPaintEvent* const outerEvent = paintEvent;
    const bool outerDefault = paintedDefault;
    paintEvent = event;
    paintedDefault = false;
    window.Send(WM_PAINT);
    if (window.Target() != nullptr && surface.TakePendingPaint()) DrawSurface();
    paintEvent = outerEvent;
    paintedDefault = outerDefault;
}

void PaintSurface::HandleResize() {
    surface.Invalidate();
    if (directShown) ShowDirectFrame(false);
}

}  // namespace sceneview
