// SPDX-License-Identifier: MIT

#include <sceneview/platform/draw/default_font.h>
#include <sceneview/platform/draw/default_qfont.h>
#include <sceneview/platform/draw/drawing_constants.h>
#include <sceneview/platform/draw/pdf_device.h>
#include <sceneview/platform/draw/pixel_image.h>
#include <sceneview/platform/draw/vector_page.h>

#include <QFile>
#include <QFileDevice>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QLineF>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPen>
#include <QSizeF>
#include <QString>
#include <QVector>
#include <algorithm>
#include <cstdint>
#include <optional>

namespace sceneview {

namespace {

// Draws lines, rectangles, text and images onto one PDF page through a QPainter on a QPdfWriter.
// The constructor opens the file, lays out the page and starts the painter; drawing calls do
// nothing unless all of that succeeded. Strokes are gathered in Impl rather than drawn at once, so
// every other drawing call first flushes them with DrawLines, which keeps later shapes on top of
// earlier lines. EndDocument flushes the last batch and finishes the file, and the destructor
// calls it too.
QColor ToQColor(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// A pen for one stroke; Qt measures dashes in pen widths, and dashed strokes are 1 wide.
QPen StrokePen(COLORREF colour, const VectorStroke& stroke, double on, double off, double offset) {
    QPen pen(ToQColor(colour));
    pen.setWidthF(stroke.width);
    // Flat caps end each dash at its exact length; Qt's default square cap would add half a pen
    // width at both ends and eat into the gaps.
    pen.setCapStyle(Qt::FlatCap);
    if (stroke.dashed) {
        pen.setDashPattern(QVector<qreal>{on, off});
        pen.setDashOffset(offset);
    }
    return pen;
}

}  // namespace

// Member order matters: the writer is built on the file, and the painter, declared after both, is
// destroyed before them.
struct PdfDevice::Impl {
    Impl(const QString& path, Size pageSize) : file(path), writer(&file), page(pageSize) {}
    // Opened here rather than by the writer, so a file that cannot be made is refused quietly,
    // with errno telling why.
    QFile file;
    QPdfWriter writer;
    QPainter painter;
    Size page;
    QFont font;
    std::optional<QFontMetrics> metrics;
    unsigned fontGeneration = 0;
    bool open = false;

    // Rebuilds font and metrics on first use and whenever the default font's generation has moved
    // on. Gathered lines need no flush here, because a font change does not affect them.
    void EnsureFont() {
        if (metrics && fontGeneration == DefaultFontGeneration()) return;
        font = DefaultQFont();
        // Metrics as laid out on the page, not on the screen.
        metrics.emplace(font, &writer);
        fontGeneration = DefaultFontGeneration();
        painter.setFont(font);
    }

    // A frame draws thousands of lines in one pen: they are handed to the painter together,
    // when the pen changes or something else is drawn, which costs a third of a call each.
    std::optional<QPen> pen;
    QVector<QLineF> lines;

    // Pen equality covers the dash pattern and offset, so a dashed line starting at another offset
    // begins a new batch. The old batch is drawn before the pen is replaced, which keeps strokes
    // in call order.
    void Stroke(const VectorStroke& stroke, const QPen& strokePen) {
        if (!pen || *pen != strokePen) {
            DrawLines();
            pen = strokePen;
        }
        lines.append(QLineF(stroke.x0, stroke.y0, stroke.x1, stroke.y1));
    }

    // Draws the lines gathered so far; before anything else is drawn.
    void DrawLines() {
        if (lines.isEmpty()) return;
        // Set for each batch, because Text leaves its own pen in the painter. The pen is never
        // empty here: a line is appended only after Stroke has set one.
        painter.setPen(*pen);
        painter.drawLines(lines);
        lines.clear();
    }
};

PdfDevice::PdfDevice(const std::string& path, Size page) {
    if (QGuiApplication::instance() == nullptr) return;
    if (page.cx <= 0 || page.cy <= 0) page = kA4Page;
    impl_ = std::make_unique<Impl>(QString::fromStdString(path), page);
    if (!impl_->file.open(QIODevice::WriteOnly)) return;
    impl_->writer.setResolution(kDotsPerInch);
    const QPageSize size(QSizeF(page.cx, page.cy), QPageSize::Point, QString(),
                         QPageSize::ExactMatch);
    // The layout has to be in place before begin(), since Qt applies a later change only to a
    // following page. Zero margins put the origin at the page's corner.
    impl_->writer.setPageLayout(
        QPageLayout(size, QPageLayout::Portrait, QMarginsF(0.0, 0.0, 0.0, 0.0)));
    impl_->open = impl_->painter.begin(&impl_->writer);
    if (!impl_->open) return;
    impl_->painter.setClipRect(QRect(0, 0, page.cx, page.cy));
    // Lines carry their own gap strokes; Qt's opaque background stays out of it.
    impl_->painter.setBackgroundMode(Qt::TransparentMode);
}

PdfDevice::~PdfDevice() {
    EndDocument();
}

BOOL PdfDevice::IsOpen() const {
    return impl_ && impl_->open ? TRUE : FALSE;
}

// Succeeds at most once; later calls return FALSE. The painter ends before the file closes because
// ending it writes the rest of the document, and the error is read last so that a failed final
// flush counts.
BOOL PdfDevice::EndDocument() {
    if (!IsOpen()) return FALSE;
    impl_->DrawLines();
    impl_->open = false;
    const bool ended = impl_->painter.end();
    impl_->file.close();
    return ended && impl_->file.error() == QFileDevice::NoError ? TRUE : FALSE;
}

Size PdfDevice::Extent() const {
    if (!impl_) return Size{};
    return impl_->page;
}

void PdfDevice::Line(Point from, Point to, const LineStyle& style, int* dashPhase) {
    if (!IsOpen()) return;
    VectorStroke stroke;
    if (!StrokeOf(from, to, style, dashPhase, Extent(), &stroke)) return;
    if (stroke.dashed && style.bkMode == OPAQUE) {
        // The gap stroke swaps the on and off lengths, so the background colour falls where the
        // pen's dashes leave gaps.
        impl_->Stroke(stroke, StrokePen(style.bkColour, stroke, stroke.dashOff, stroke.dashOn,
                                        stroke.gapOffset));
    }
    impl_->Stroke(stroke, StrokePen(style.penColour, stroke, stroke.dashOn, stroke.dashOff,
                                    stroke.dashOffset));
}

void PdfDevice::FillRect(const Rect& rect, COLORREF colour) {
    if (!IsOpen()) return;
    const Size page = Extent();
    // Clamping comes before the subtraction, so extreme coordinates cannot overflow the width: on
    // a page 600 wide, -10 to 700 becomes 0 to 600. Empty or inverted rectangles return without
    // breaking the line batch.
    const int left = std::max(rect.left, 0);
    const int top = std::max(rect.top, 0);
    const int right = std::min(rect.right, page.cx);
    const int bottom = std::min(rect.bottom, page.cy);
    if (right <= left || bottom <= top) return;
    impl_->DrawLines();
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
    // The sums are 64-bit because a position near the int limit plus the width would overflow.
    // Text wholly off the page counts as success: at x = -30 a 30-wide text is skipped, at -29 it
    // is drawn.
    if (left >= page.cx || top >= page.cy || left + width <= 0 || top + height <= 0) return TRUE;
    impl_->DrawLines();
    QPainter& painter = impl_->painter;
    if (style.bkMode == OPAQUE) {
        painter.fillRect(QRect(topLeft.x, topLeft.y, width, height), ToQColor(style.bkColour));
    }
    painter.setPen(ToQColor(style.textColour));
    // Qt places text by its baseline, so the ascent is added to the top edge.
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
    // Only the visible block is embedded.
    const PixelBuffer block = VisibleBlock(source, sourceOrigin, size, Extent(), &destOrigin);
    if (block.Width() == 0) return;
    impl_->DrawLines();
    // Drawn at destOrigin as VisibleBlock leaves it, since that call receives its address.
    impl_->painter.drawImage(QPoint(destOrigin.x, destOrigin.y), ImageOf(block));
}

void PdfDevice::DrawImage(Point origin, const PixelBuffer& image, const std::uint8_t* opaque) {
    if (!IsOpen()) return;
    impl_->DrawLines();
    impl_->painter.drawImage(QPoint(origin.x, origin.y), MaskedImageOf(image, opaque));
}

}  // namespace sceneview
