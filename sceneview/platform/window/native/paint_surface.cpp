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
#include <QWindow>
#include <algorithm>

namespace sceneview {

namespace {

COLORREF ToColorRef(const QColor& colour) {
    return RGB(std::uint8_t(colour.red()), std::uint8_t(colour.green()),
               std::uint8_t(colour.blue()));
}

}  // namespace

PaintSurface::PaintSurface(NativeWindow& window, bool drawingStays)
    : window_(window), drawingStays_(drawingStays) {}

COLORREF PaintSurface::BackgroundColour() const {
    const QWidget* widget = window_.Widget();
    if (widget == nullptr) return ToColorRef(QApplication::palette().color(QPalette::Window));
    return ToColorRef(widget->palette().color(widget->backgroundRole()));
}

bool PaintSurface::FitSurface() {
    const QWidget* widget = window_.Widget();
    const Rect client = DevicePixels::Of(widget).ClientInWindow(widget);
    return surface_.Fit(client.Width(), client.Height());
}

void PaintSurface::PrepareSurface() {
    PixelBuffer& pixels = surface_.Pixels();
    if (pixels.Width() == 0 || pixels.Height() == 0) return;
    QWidget* widget = window_.Widget();
    QImage image = ImageOf(pixels);
    // Rendered at the surface's device resolution, so the window's own look stays sharp.
    image.setDevicePixelRatio(DevicePixels::Of(widget).Ratio());
    if (paintEvent_ != nullptr || renderingOwnLook_) {
        // Inside the window's own painting it cannot be rendered again: start from the background.
        image.fill(widget->palette().color(widget->backgroundRole()));
        return;
    }
    // The surface starts as the window looks, so drawing on part of it leaves the rest as it was.
    renderingOwnLook_ = true;
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    renderingOwnLook_ = false;
}

DrawingContext* PaintSurface::AcquireDirect(Window* requester) {
    QWidget* widget = window_.Widget();
    switch (shm_.Begin(widget, &surface_.Pixels())) {
        case ShmWindowView::Opened::Kept:
            surface_.TakeWrapped();
            return LendDirect(requester);
        case ShmWindowView::Opened::Fresh:
            surface_.TakeWrapped();
            PrepareSurface();
            return LendDirect(requester);
        case ShmWindowView::Opened::No:
            break;
    }
    if (!direct_.Begin(widget, &surface_.Pixels())) return nullptr;
    surface_.TakeWrapped();
    return LendDirect(requester);
}

DrawingContext* PaintSurface::LendDirect(Window* requester) {
    DrawingContext* dc = surface_.Acquire(requester);
    if (dc == nullptr) {
        EndDirect(false);
        surface_.DropWrapped();
        return nullptr;
    }
    directDc_ = dc;
    writesAtAcquire_ = dc->outputHandle->Writes();
    nestedDrew_ = false;
    return dc;
}

void PaintSurface::EndDirect(bool drew) {
    if (shm_.IsOpen()) {
        shm_.End(drew);
        if (drew) ShowFrameIn(Shown::Segment);
    } else {
        direct_.End(drew);
        if (drew) ShowFrameIn(Shown::Store);
    }
}

int PaintSurface::ReleaseDirect(DrawingContext* dc) {
    if (dc != directDc_) {
        // A second context out over the same open pixels: whatever it drew is shown with the
        // first one's.
        if (!surface_.Release(dc)) return 0;
        nestedDrew_ = true;
        return 1;
    }
    const bool drew = nestedDrew_ || dc->outputHandle->Writes() != writesAtAcquire_;
    surface_.Release(dc);
    EndDirect(drew);
    surface_.DropWrapped();
    directDc_ = nullptr;
    return 1;
}

void PaintSurface::ShowFrameIn(Shown where) {
    shown_ = where;
    // While the store or the segment holds our frame, Qt must not paint the window's background
    // under it.
    if (QWidget* widget = window_.Widget())
        widget->setAttribute(Qt::WA_OpaquePaintEvent, where != Shown::Nowhere);
}

bool PaintSurface::LeftScreen() {
    const QWidget* widget = window_.Widget();
    const QWidget* top = widget->window();
    // An unmapped window (by its window manager as it minimises it, or by another program) is
    // not exposed, though Qt still counts it visible.
    const QWindow* handle = top->windowHandle();
    const bool onScreen =
        widget->isVisible() && !top->isMinimized() && handle != nullptr && handle->isExposed();
    if (onScreen) seenOnScreen_ = true;
    return seenOnScreen_ && !onScreen;
}

DrawingContext* PaintSurface::AcquireDC(Window* requester) {
    QWidget* widget = window_.Widget();
    if (widget == nullptr) return nullptr;
    // Drawing nobody can see costs nothing: no surface, no copy, no flush.
    if (LeftScreen()) return unseen_.Acquire(requester);
    if (drawingStays_ && !direct_.IsOpen() && !shm_.IsOpen() && paintEvent_ == nullptr) {
        if (DrawingContext* dc = AcquireDirect(requester)) return dc;
        // Neither takes the frames now (the window went to a screen of another ratio, or was
        // hidden): from now on the surface is what the window shows.
        if (shown_ != Shown::Nowhere) ShowFrameIn(Shown::Nowhere);
    }
    if (FitSurface()) PrepareSurface();
    return surface_.Acquire(requester);
}

int PaintSurface::ReleaseDC(DrawingContext* dc) {
    if (unseen_.Release(dc)) return 1;
    if (direct_.IsOpen() || shm_.IsOpen()) return ReleaseDirect(dc);
    if (!surface_.Release(dc)) return 0;
    // A group box shows the program's drawing from now on; other windows show it until they
    // next paint themselves.
    if (drawingStays_)
        surface_.SetShownAlways();
    else
        surface_.SetPendingPaint();
    if (QWidget* widget = window_.Widget()) widget->update();
    return 1;
}

PixelBuffer* PaintSurface::BeginPaint() {
    if (window_.Widget() == nullptr) return nullptr;
    FitSurface();
    PixelBuffer& pixels = surface_.Pixels();
    std::fill_n(pixels.Data(), std::size_t(pixels.Stride()) * std::size_t(pixels.Height()),
                PixelBuffer::ToStored(BackgroundColour()));
    return &pixels;
}

void PaintSurface::EndPaint() {
    surface_.SetPendingPaint();
    QWidget* widget = window_.Widget();
    if (paintEvent_ == nullptr && widget != nullptr) widget->update();
}

void PaintSurface::DrawSurface() {
    QWidget* widget = window_.Widget();
    QImage image = ImageOf(surface_.Pixels());
    // One surface pixel a device pixel: Qt neither enlarges nor blurs it.
    image.setDevicePixelRatio(DevicePixels::Of(widget).Ratio());
    QPainter painter(widget);
    painter.drawImage(QPoint(0, 0), image);
}

void PaintSurface::PaintDefault() {
    QWidget* widget = window_.Widget();
    if (widget == nullptr) return;
    if (paintEvent_ == nullptr) {
        widget->update();
        return;
    }
    if (paintedDefault_) return;
    paintedDefault_ = true;
    if (shown_ == Shown::Store) {
        // The frame is in the store already; only a paint elsewhere (a grab) needs it copied.
        QPainter painter(widget);
        if (!BackingStoreView::PaintsIntoStore(painter, widget))
            BackingStoreView::DrawStoredPart(painter, widget);
    } else if (shown_ == Shown::Segment) {
        // The area's own window was exposed, or a grab: the frame is drawn again from the segment.
        QPainter painter(widget);
        painter.drawImage(QPoint(0, 0), shm_.LastFrame());
    } else if (surface_.ShownAlways())
        DrawSurface();
    else
        window_.Host()->PaintNatively(paintEvent_);
}

void PaintSurface::HandlePaint(QPaintEvent* event) {
    if (window_.Target() == nullptr || renderingOwnLook_) {
        window_.Host()->PaintNatively(event);
        return;
    }
    QPaintEvent* const outerEvent = paintEvent_;
    const bool outerDefault = paintedDefault_;
    paintEvent_ = event;
    paintedDefault_ = false;
    window_.Send(WM_PAINT);
    if (window_.Target() != nullptr && surface_.TakePendingPaint()) DrawSurface();
    paintEvent_ = outerEvent;
    paintedDefault_ = outerDefault;
}

void PaintSurface::HandleResize() {
    surface_.Invalidate();
    if (shown_ != Shown::Nowhere) ShowFrameIn(Shown::Nowhere);
}

}  // namespace sceneview
