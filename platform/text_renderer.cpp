#include "platform/text_renderer.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <optional>

#include "platform/default_font.h"
#include "platform/drawing_constants.h"
#include "platform/raster.h"

struct TextRenderer::Impl {
    unsigned fontGeneration = 0;
    bool fontReady = false;
    QFont font;
    std::optional<QFontMetrics> metrics;

    // The wrapper of the buffer drawn into last; rebuilt only when the memory or size changes,
    // so the paint engine Qt attaches to it is reused from frame to frame.
    QImage image;
    const void* imageMemory = nullptr;
    int imageWidth = 0;
    int imageHeight = 0;

    QString scratch;

    void EnsureFont() {
        if (fontReady && fontGeneration == DefaultFontGeneration()) return;
        const FontSpec& spec = GetDefaultFont();
        font = QFont(QString::fromStdString(spec.family));
        font.setPixelSize(spec.pixelSize);
        // Glyph pixels are exactly the text colour, as the classic non-smoothed text was; it
        // also keeps frames comparable pixel for pixel.
        font.setStyleHint(QFont::SansSerif, QFont::NoAntialias);
        metrics.emplace(font);
        fontGeneration = DefaultFontGeneration();
        fontReady = true;
    }

    QImage& ImageOver(PixelBuffer& buffer) {
        if (imageMemory != buffer.Data() || imageWidth != buffer.Width() ||
            imageHeight != buffer.Height()) {
            image = QImage(reinterpret_cast<uchar*>(buffer.Data()), buffer.Width(), buffer.Height(),
                           buffer.Stride() * int(sizeof(std::uint32_t)), QImage::Format_RGB32);
            imageMemory = buffer.Data();
            imageWidth = buffer.Width();
            imageHeight = buffer.Height();
        }
        return image;
    }

    const QString& Text(const char* text, int length) {
        scratch = QString::fromUtf8(text, length);
        return scratch;
    }
};

TextRenderer& TextRenderer::Instance() {
    static TextRenderer renderer;
    return renderer;
}

BOOL TextRenderer::Available() {
    return QGuiApplication::instance() != nullptr ? TRUE : FALSE;
}

TextRenderer::Impl& TextRenderer::State() {
    if (impl_ == nullptr) {
        impl_ = new Impl;
        // Qt's font objects must go before the application does.
        qAddPostRoutine(&TextRenderer::ReleaseQtObjects);
    }
    return *impl_;
}

void TextRenderer::ReleaseQtObjects() {
    TextRenderer& renderer = Instance();
    delete renderer.impl_;
    renderer.impl_ = nullptr;
}

BOOL TextRenderer::Draw(PixelBuffer& buffer, Point topLeft, const char* text, int length,
                        const TextStyle& style) {
    if (!Available() || length < 0 || (text == nullptr && length > 0)) return FALSE;
    if (length == 0 || buffer.Width() == 0 || buffer.Height() == 0) return TRUE;
    Impl& state = State();
    state.EnsureFont();
    const QString& string = state.Text(text, length);
    const int cellWidth = state.metrics->horizontalAdvance(string);
    const int cellHeight = state.metrics->height();

    // A cell wholly outside the buffer is skipped, which also keeps far-away positions out of
    // Qt's coordinate arithmetic.
    const std::int64_t left = topLeft.x;
    const std::int64_t top = topLeft.y;
    if (left >= buffer.Width() || top >= buffer.Height() || left + cellWidth <= 0 ||
        top + cellHeight <= 0) {
        return TRUE;
    }
    if (style.bkMode == OPAQUE) {
        FillRect(buffer, Rect{topLeft.x, topLeft.y, int(left + cellWidth), int(top + cellHeight)},
                 style.bkColour);
    }
    QPainter painter(&state.ImageOver(buffer));
    painter.setFont(state.font);
    painter.setPen(QColor(GetRValue(style.textColour), GetGValue(style.textColour),
                          GetBValue(style.textColour)));
    painter.drawText(QPoint(topLeft.x, topLeft.y + state.metrics->ascent()), string);
    return TRUE;
}

Size TextRenderer::Measure(const char* text, int length) {
    if (!Available() || length <= 0 || text == nullptr) return Size{};
    Impl& state = State();
    state.EnsureFont();
    const QString& string = state.Text(text, length);
    return Size{state.metrics->horizontalAdvance(string), state.metrics->height()};
}
