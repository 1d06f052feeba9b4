// SPDX-License-Identifier: MIT

#include <sceneview/platform/draw/default_font.h>
#include <sceneview/platform/draw/drawing_constants.h>
#include <sceneview/platform/draw/pdf_device.h>
#include <sceneview/platform/draw/pixel_image.h>
#include <sceneview/platform/draw/raster.h>

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QLineF>
#include <QPainter>
#include <QPdfWriter>
#include <QPen>
#include <QString>
#include <QVector>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace sceneview {

namespace {

QColor ToQColor(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// Lines are clipped to the page grown by this margin before Qt sees them, so far-away ints
// never reach the PDF writer's number formatting.
constexpr double kClipMargin = 16.0;

// Liang-Barsky: clips the segment to [lo, hi] on both axes; false when nothing is left.
bool ClipSegment(double* x0, double* y0, double* x1, double* y1, double xLo, double yLo, double xHi,
                 double yHi) {
    double t0 = 0.0;
    double t1 = 1.0;
    const double dx = *x1 - *x0;
    const double dy = *y1 - *y0;
    const double p[] = {-dx, dx, -dy, dy};
    const double q[] = {*x0 - xLo, xHi - *x0, *y0 - yLo, yHi - *y0};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0) {
            t0 = std::max(t0, t);
        } else {
            t1 = std::min(t1, t);
        }
        if (t0 > t1) return false;
    }
    const double sx = *x0;
    const double sy = *y0;
    *x0 = sx + t0 * dx;
    *y0 = sy + t0 * dy;
    *x1 = sx + t1 * dx;
    *y1 = sy + t1 * dy;
    return true;
}

}  // namespace

struct PdfDevice::Impl {
    explicit Impl(const QString& path) : writer(path) {}
    QPdfWriter writer;
    QPainter painter;
    QFont font;
    std::optional<QFontMetrics> metrics;
    unsigned fontGeneration = 0;
    bool open = false;

    void EnsureFont() {
        if (metrics && fontGeneration == DefaultFontGeneration()) return;
        const FontSpec& face = GetDefaultFont();
        font = QFont(QString::fromStdString(face.family));
        font.setPixelSize(face.pixelSize);
        font.setStyleHint(QFont::SansSerif);
        // Metrics as laid out on the page, not on the screen.
        metrics.emplace(font, &writer);
        fontGeneration = DefaultFontGeneration();
        painter.setFont(font);
    }
};

PdfDevice::PdfDevice(const std::string& path) {
    if (QGuiApplication::instance() == nullptr) return;
    impl_ = std::make_unique<Impl>(QString::fromStdString(path));
    impl_->writer.setResolution(kDotsPerInch);
    impl_->open = impl_->painter.begin(&impl_->writer);
}

PdfDevice::~PdfDevice() {
    EndDocument();
}

BOOL PdfDevice::IsOpen() const {
    return impl_ && impl_->open ? TRUE : FALSE;
}

BOOL PdfDevice::EndDocument() {
    if (!IsOpen()) return FALSE;
    impl_->open = false;
    return impl_->painter.end() ? TRUE : FALSE;
}

Size PdfDevice::Extent() const {
    if (!impl_) return Size{};
    return Size{impl_->writer.width(), impl_->writer.height()};
}

void PdfDevice::Line(Point from, Point to, const LineStyle& style, int* dashPhase) {
    if (!IsOpen()) return;
    const bool dashed = style.penStyle == PS_DASH && style.penWidth <= 1;
    const std::int64_t length =
        std::max(std::abs(std::int64_t(to.x) - from.x), std::abs(std::int64_t(to.y) - from.y));
    const int phase = dashPhase != nullptr ? NormalisedDashPhase(*dashPhase) : 0;
    if (dashed && dashPhase != nullptr) *dashPhase = AdvancedDashPhase(phase, length);
    const Size page = Extent();
    double x0 = from.x;
    double y0 = from.y;
    double x1 = to.x;
    double y1 = to.y;
    if (length == 0 || !ClipSegment(&x0, &y0, &x1, &y1, -kClipMargin, -kClipMargin,
                                    page.cx + kClipMargin, page.cy + kClipMargin)) {
        return;
    }
    QPen pen(ToQColor(style.penColour));
    pen.setCosmetic(true);
    pen.setWidth(std::max(1, style.penWidth));
    if (dashed) {
        pen.setDashPattern(QVector<qreal>{qreal(kDashOnPixels), qreal(kDashOffPixels)});
        pen.setDashOffset(phase);
    }
    QPainter& painter = impl_->painter;
    painter.setPen(pen);
    painter.setBackgroundMode(style.bkMode == OPAQUE ? Qt::OpaqueMode : Qt::TransparentMode);
    painter.setBackground(ToQColor(style.bkColour));
    painter.drawLine(QLineF(x0, y0, x1, y1));
}

void PdfDevice::FillRect(const Rect& rect, COLORREF colour) {
    if (!IsOpen()) return;
    const Size page = Extent();
    const int left = std::max(rect.left, 0);
    const int top = std::max(rect.top, 0);
    const int right = std::min(rect.right, page.cx);
    const int bottom = std::min(rect.bottom, page.cy);
    if (right <= left || bottom <= top) return;
    impl_->painter.fillRect(QRect(left, top, right - left, bottom - top), ToQColor(colour));
}

BOOL PdfDevice::Text(Point topLeft, const char* text, int length, const TextStyle& style) {
    if (!IsOpen() || length < 0 || (text == nullptr && length > 0)) return FALSE;
    if (length == 0) return TRUE;
    impl_->EnsureFont();
    const QString string = QString::fromUtf8(text, length);
    const Size page = Extent();
    const int width = impl_->metrics->horizontalAdvance(string);
    const int height = impl_->metrics->height();
    const std::int64_t left = topLeft.x;
    const std::int64_t top = topLeft.y;
    if (left >= page.cx || top >= page.cy || left + width <= 0 || top + height <= 0) return TRUE;
    QPainter& painter = impl_->painter;
    if (style.bkMode == OPAQUE) {
        painter.fillRect(QRect(topLeft.x, topLeft.y, width, height), ToQColor(style.bkColour));
    }
    painter.setPen(ToQColor(style.textColour));
    painter.drawText(QPoint(topLeft.x, topLeft.y + impl_->metrics->ascent()), string);
    return TRUE;
}

Size PdfDevice::TextExtent(const char* text, int length) const {
    if (!impl_ || length <= 0 || text == nullptr) return Size{};
    impl_->EnsureFont();
    const QString string = QString::fromUtf8(text, length);
    return Size{impl_->metrics->horizontalAdvance(string), impl_->metrics->height()};
}

void PdfDevice::CopyFrom(Point destOrigin, Size size, const PixelBuffer& source,
                         Point sourceOrigin) {
    if (!IsOpen()) return;
    // Clip through the raster into a page-sized scratch so only the visible block is embedded.
    const Size page = Extent();
    PixelBuffer block(std::min(size.cx, page.cx), std::min(size.cy, page.cy));
    Blit(block, Point{0, 0}, Size{block.Width(), block.Height()}, source, sourceOrigin);
    impl_->painter.drawImage(QPoint(destOrigin.x, destOrigin.y), ImageOf(block));
}

void PdfDevice::DrawImage(Point origin, const PixelBuffer& image, const std::uint8_t* opaque) {
    if (!IsOpen()) return;
    QImage picture(image.Width(), image.Height(), QImage::Format_ARGB32);
    for (int y = 0; y < image.Height(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(picture.scanLine(y));
        for (int x = 0; x < image.Width(); ++x) {
            const std::size_t i = std::size_t(y) * std::size_t(image.Stride()) + std::size_t(x);
            const std::uint32_t pixel = image.Data()[i];
            // Without its alpha byte a pixel is transparent on the page.
            row[x] =
                (opaque == nullptr || opaque[i] != 0) ? pixel : (pixel & PixelBuffer::kColourBits);
        }
    }
    impl_->painter.drawImage(QPoint(origin.x, origin.y), picture);
}

}  // namespace sceneview
