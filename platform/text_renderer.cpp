#include "platform/text_renderer.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QStaticText>
#include <QString>
#include <QTransform>
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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

    // Laid-out texts with their cell widths. A frame draws the same dozen texts every time
    // (the hint, axis labels, corner coordinates), so laying each out once saves the shaping,
    // which costs more than the drawing.
    struct LaidOut {
        std::string key;
        QStaticText text;
        int width = 0;
        unsigned lastUse = 0;
        bool valid = false;
    };
    static constexpr std::size_t kLaidOutTexts = 32;
    std::array<LaidOut, kLaidOutTexts> laidOut;
    unsigned useClock = 0;

    void EnsureFont() {
        if (fontReady && fontGeneration == DefaultFontGeneration()) return;
        const FontSpec& face = GetDefaultFont();
        font = QFont(QString::fromStdString(face.family));
        font.setPixelSize(face.pixelSize);
        // Glyph pixels are exactly the text colour, as the classic non-smoothed text was; it
        // also keeps frames comparable pixel for pixel.
        font.setStyleHint(QFont::SansSerif, QFont::NoAntialias);
        metrics.emplace(font);
        for (LaidOut& entry : laidOut) entry.valid = false;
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

    // The laid-out text, from the cache or made now in place of the least recently used one.
    const LaidOut& Lookup(const char* text, int length) {
        EnsureFont();
        const std::string_view key(text, std::size_t(length));
        ++useClock;
        for (LaidOut& entry : laidOut) {
            if (entry.valid && entry.key == key) {
                entry.lastUse = useClock;
                return entry;
            }
        }
        LaidOut& entry = *std::min_element(
            laidOut.begin(), laidOut.end(), [](const LaidOut& a, const LaidOut& b) {
                return !a.valid || (b.valid && a.lastUse < b.lastUse);
            });
        const QString string = QString::fromUtf8(text, length);
        entry.key.assign(key);
        entry.text = QStaticText(string);
        entry.text.setTextFormat(Qt::PlainText);
        entry.text.prepare(QTransform(), font);
        entry.width = metrics->horizontalAdvance(string);
        entry.lastUse = useClock;
        entry.valid = true;
        return entry;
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
    const Impl::LaidOut& laidOut = state.Lookup(text, length);
    const int cellWidth = laidOut.width;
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
    painter.drawStaticText(QPoint(topLeft.x, topLeft.y), laidOut.text);
    return TRUE;
}

Size TextRenderer::Measure(const char* text, int length) {
    if (!Available() || length <= 0 || text == nullptr) return Size{};
    Impl& state = State();
    const Impl::LaidOut& laidOut = state.Lookup(text, length);
    return Size{laidOut.width, state.metrics->height()};
}
