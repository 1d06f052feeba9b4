// SPDX-License-Identifier: MIT

#include <sceneview/platform/draw/default_font.h>
#include <sceneview/platform/draw/drawing_constants.h>
#include <sceneview/platform/draw/raster.h>
#include <sceneview/platform/draw/text_renderer.h>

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
#include <vector>

namespace sceneview {

struct TextRenderer::Impl {
    unsigned fontGeneration = 0;
    bool fontReady = false;
    QFont font;
    std::optional<QFontMetrics> metrics;

    // One row's run of glyph pixels, relative to the text's top-left corner.
    struct Run {
        int y = 0;
        int x0 = 0;
        int x1 = 0;  // one past the last pixel
    };
    // Laid-out texts with their cell widths. A frame draws the same dozen texts every time
    // (the hint, axis labels, corner coordinates), so laying each out once saves the shaping,
    // which costs more than the drawing.
    struct LaidOut {
        std::string key;
        QStaticText text;
        int width = 0;
        // The glyph pixels, found once by drawing the text in white on black: glyphs are drawn
        // without smoothing, so a pixel is either the text colour or untouched, and a frame's
        // texts then cost a few runs of stores instead of a painter each.
        std::vector<Run> runs;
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

    // Draws the text once off to the side and keeps which pixels its glyphs cover. The margin
    // catches glyph parts that reach past the cell (overhangs, accents).
    void FindGlyphPixels(LaidOut& entry) {
        const int margin = metrics->height();
        const int width = entry.width + 2 * margin;
        const int height = metrics->height() + 2 * margin;
        QImage scratch(width, height, QImage::Format_RGB32);
        scratch.fill(Qt::black);
        {
            QPainter painter(&scratch);
            painter.setFont(font);
            painter.setPen(Qt::white);
            painter.drawStaticText(QPoint(margin, margin), entry.text);
        }
        entry.runs.clear();
        for (int y = 0; y < height; ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(scratch.constScanLine(y));
            for (int x = 0; x < width; ++x) {
                if ((row[x] & PixelBuffer::kColourBits) == 0) continue;
                int end = x + 1;
                while (end < width && (row[end] & PixelBuffer::kColourBits) != 0) ++end;
                entry.runs.push_back(Run{y - margin, x - margin, end - margin});
                x = end;
            }
        }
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
        FindGlyphPixels(entry);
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
    const std::uint32_t colour = PixelBuffer::ToStored(style.textColour);
    std::uint32_t* pixels = buffer.Data();
    const std::int64_t stride = buffer.Stride();
    for (const Impl::Run& run : laidOut.runs) {
        const std::int64_t y = top + run.y;
        if (y < 0 || y >= buffer.Height()) continue;
        const std::int64_t x0 = std::max<std::int64_t>(left + run.x0, 0);
        const std::int64_t x1 = std::min<std::int64_t>(left + run.x1, buffer.Width());
        if (x0 >= x1) continue;
        std::fill(pixels + y * stride + x0, pixels + y * stride + x1, colour);
    }
    return TRUE;
}

Size TextRenderer::Measure(const char* text, int length) {
    if (!Available() || length <= 0 || text == nullptr) return Size{};
    Impl& state = State();
    const Impl::LaidOut& laidOut = state.Lookup(text, length);
    return Size{laidOut.width, state.metrics->height()};
}

}  // namespace sceneview
