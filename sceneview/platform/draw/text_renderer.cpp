// SPDX-License-Identifier: MIT

#include <sceneview/platform/draw/default_font.h>
#include <sceneview/platform/draw/drawing_constants.h>
#include <sceneview/platform/draw/gui_application_scope.h>
#include <sceneview/platform/draw/pixel.h>
#include <sceneview/platform/draw/raster.h>
#include <sceneview/platform/draw/text_renderer.h>

#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QStaticText>
#include <QString>
#include <QTransform>
#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sceneview {

namespace {

using i64 = std::int64_t;

// Texts up to this many bytes are laid out whole and kept; a frame's labels are far shorter.
// Longer ones are cut to what the target can show first, so their cost follows the target's
// size, not theirs.
constexpr int kShortText = 256;
// The most pixels of a whole text's scratch image (4 MB). A text whose image would be larger (a
// huge font) is drawn through an image of the part of the target it covers instead.
constexpr i64 kMaxWholeScratchPixels = i64(1) << 20;
// Bytes of a long text measured for each pixel it must reach across the target. Every glyph a
// text shows advances the pen; this bounds the cost of texts that pile up zero-width marks.
constexpr i64 kBytesPerVisiblePixel = 16;
// A long text is first measured over this many bytes for every few pixels it must reach (a byte
// of text covers more than that), but never fewer than kFirstPrefix.
constexpr i64 kPixelsPerFirstByte = 4;
constexpr i64 kFirstPrefix = 32;
// Bytes a UTF-8 sequence continues over past its first one, at most.
constexpr int kMaxContinuationBytes = 3;

// The first byte of the code point at or before `at`, so that a cut never splits one.
int CodePointStart(const char* text, int length, int at) {
    if (at <= 0 || at >= length) return std::clamp(at, 0, length);
    int start = at;
    while (start > 0 && at - start < kMaxContinuationBytes &&
           (static_cast<unsigned char>(text[start]) & 0xC0u) == 0x80u) {
        --start;
    }
    return (static_cast<unsigned char>(text[start]) & 0xC0u) == 0x80u ? at : start;
}

// Says once, on the first failure, why text is not drawn: a label missing from a picture should
// not leave its author guessing.
BOOL Refuse(const std::string& why) {
    static std::atomic<bool> told{false};
    if (!told.exchange(true)) {
        std::fprintf(stderr, "sceneview: text cannot be drawn: %s\n", why.c_str());
    }
    return FALSE;
}

// Text coordinates: the text cell's top-left corner is (0, 0).
struct Window {
    i64 left = 0;
    i64 top = 0;
    i64 right = 0;
    i64 bottom = 0;
    i64 Width() const { return right - left; }
    i64 Height() const { return bottom - top; }
    bool Empty() const { return right <= left || bottom <= top; }
};

}  // namespace

struct TextRenderer::Impl {
    // The default font's cell height, kept with the font's generation so that texts already laid
    // out are drawn without asking Qt anything.
    unsigned fontGeneration = 0;
    bool fontKnown = false;
    int cellHeight = 0;

    // Qt's font objects, only while a QGuiApplication exists: they must go before it does.
    struct QtFont {
        QFont font;
        QFontMetrics metrics;
        unsigned generation;
    };
    std::optional<QtFont> qt;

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
    // The runs of a text drawn without being kept; reused so that its storage stays.
    std::vector<Run> passing;

    bool FontCurrent() const { return fontKnown && fontGeneration == DefaultFontGeneration(); }

    // Needs a QGuiApplication.
    void EnsureQtFont() {
        const unsigned generation = DefaultFontGeneration();
        if (qt && qt->generation == generation) return;
        const FontSpec& face = GetDefaultFont();
        QFont font(QString::fromStdString(face.family));
        font.setPixelSize(face.pixelSize);
        // Glyph pixels are exactly the text colour, as the classic non-smoothed text was; it
        // also keeps frames comparable pixel for pixel.
        font.setStyleHint(QFont::SansSerif, QFont::NoAntialias);
        if (!qt) qAddPostRoutine(&TextRenderer::ReleaseQtObjects);
        qt.emplace(QtFont{font, QFontMetrics(font), generation});
        if (!FontCurrent() || cellHeight != qt->metrics.height()) {
            for (LaidOut& entry : laidOut) entry.valid = false;
        }
        cellHeight = qt->metrics.height();
        fontGeneration = generation;
        fontKnown = true;
    }

    // Glyph parts may reach past the cell (overhangs, accents) by up to this much.
    int Margin() const { return cellHeight; }

    Window WholeText(i64 width) const {
        return Window{-Margin(), -Margin(), width + Margin(), i64(cellHeight) + Margin()};
    }

    // Draws the text on a scratch image covering `window` and keeps which pixels its glyphs
    // cover. False when the image cannot be had.
    bool FindGlyphPixels(const QString& string, const Window& window, std::vector<Run>& runs,
                         std::string* why) {
        runs.clear();
        if (window.Empty()) return true;
        // Every window is bounded by the target or by kMaxWholeScratchPixels, so its sides fit
        // an int; QImage refuses what it cannot hold.
        const int width = ClampToInt(window.Width());
        const int height = ClampToInt(window.Height());
        QImage scratch(width, height, QImage::Format_RGB32);
        if (scratch.isNull()) {
            *why = "no memory for its " + std::to_string(width) + " x " + std::to_string(height) +
                   " pixel scratch image";
            return false;
        }
        scratch.fill(Qt::black);
        {
            QStaticText laidOut(string);
            laidOut.setTextFormat(Qt::PlainText);
            laidOut.prepare(QTransform(), qt->font);
            QPainter painter(&scratch);
            painter.setFont(qt->font);
            painter.setPen(Qt::white);
            painter.drawStaticText(QPoint(ClampToInt(-window.left), ClampToInt(-window.top)),
                                   laidOut);
        }
        for (int y = 0; y < height; ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(scratch.constScanLine(y));
            for (int x = 0; x < width; ++x) {
                if ((row[x] & PixelBuffer::kColourBits) == 0) continue;
                int end = x + 1;
                while (end < width && (row[end] & PixelBuffer::kColourBits) != 0) ++end;
                runs.push_back(Run{ClampToInt(y + window.top), ClampToInt(x + window.left),
                                   ClampToInt(end + window.left)});
                x = end;
            }
        }
        return true;
    }

    // The kept text, or null.
    LaidOut* Find(std::string_view key) {
        ++useClock;
        for (LaidOut& entry : laidOut) {
            if (entry.valid && entry.key == key) {
                entry.lastUse = useClock;
                return &entry;
            }
        }
        return nullptr;
    }

    // Lays a short text out and keeps it in place of the least recently used one. Its glyph
    // pixels are found too, unless their image would be too large to keep (then `runs` is
    // false and the text is drawn through a window each time). Needs a QGuiApplication.
    LaidOut* Keep(const char* text, int length, bool* runs, std::string* why) {
        LaidOut& entry = *std::min_element(
            laidOut.begin(), laidOut.end(), [](const LaidOut& a, const LaidOut& b) {
                return !a.valid || (b.valid && a.lastUse < b.lastUse);
            });
        const QString string = QString::fromUtf8(text, length);
        const int width = qt->metrics.horizontalAdvance(string);
        const Window whole = WholeText(width);
        *runs = whole.Width() * whole.Height() <= kMaxWholeScratchPixels;
        if (!*runs) return nullptr;
        entry.valid = false;
        if (!FindGlyphPixels(string, whole, entry.runs, why)) return nullptr;
        entry.key.assign(text, std::size_t(length));
        entry.width = width;
        entry.lastUse = useClock;
        entry.valid = true;
        return &entry;
    }

    // A text as drawn, and its width.
    struct Drawn {
        QString string;
        i64 width = 0;
    };
    Drawn Whole(const char* text, int length) const {
        Drawn drawn{QString::fromUtf8(text, length)};
        drawn.width = qt->metrics.horizontalAdvance(drawn.string);
        return drawn;
    }
    // The part of a long text that reaches `reach` pixels right of its start: the shortest of
    // prefixes doubling in length that is measured past it, so the cost follows `reach`. Needs a
    // QGuiApplication.
    Drawn VisiblePrefix(const char* text, int length, i64 reach) const {
        const i64 cap = std::min<i64>(length, kShortText + kBytesPerVisiblePixel * reach);
        i64 tried = std::min(cap, std::max(kFirstPrefix, reach / kPixelsPerFirstByte));
        for (;;) {
            Drawn prefix = Whole(text, CodePointStart(text, length, int(tried)));
            if (prefix.width >= reach || tried >= cap) return prefix;
            tried = std::min(cap, 2 * tried);
        }
    }
};

TextRenderer& TextRenderer::Instance() {
    static TextRenderer renderer;
    return renderer;
}

TextRenderer::Impl& TextRenderer::State() {
    if (impl_ == nullptr) impl_ = new Impl;
    return *impl_;
}

void TextRenderer::ReleaseQtObjects() {
    TextRenderer& renderer = Instance();
    if (renderer.impl_ != nullptr) renderer.impl_->qt.reset();
}

BOOL TextRenderer::Draw(PixelBuffer& buffer, Point topLeft, const char* text, int length,
                        const TextStyle& style) {
    if (length < 0 || (text == nullptr && length > 0)) return FALSE;
    if (length == 0 || buffer.Width() == 0 || buffer.Height() == 0) return TRUE;
    if (const std::string why = GuiApplicationScope::Refusal(); !why.empty()) return Refuse(why);
    Impl& state = State();
    // Entered only when Qt is asked something; a kept text is drawn without it.
    GuiApplicationScope gui;
    if (!state.FontCurrent()) {
        if (!gui.Enter()) return Refuse(gui.Why());
        state.EnsureQtFont();
    }
    const int cellHeight = state.cellHeight;
    if (cellHeight <= 0) return Refuse("the font has no height");

    // A cell wholly outside the buffer is skipped, which also keeps far-away positions out of
    // Qt's coordinate arithmetic.
    const i64 left = topLeft.x;
    const i64 top = topLeft.y;
    if (left >= buffer.Width() || top >= buffer.Height() || top + cellHeight <= 0) return TRUE;

    // The glyph runs: kept ones for a short text, otherwise found for the part of the target
    // the text covers. `cellWidth` is the whole text's, or a long text's drawn part's, which
    // reaches past the target's right edge.
    const std::vector<Impl::Run>* runs = nullptr;
    i64 cellWidth = 0;
    const std::string_view key(text, std::size_t(length));
    if (length <= kShortText) {
        if (const Impl::LaidOut* kept = state.Find(key)) {
            runs = &kept->runs;
            cellWidth = kept->width;
        }
    }
    if (runs == nullptr) {
        if (!gui.Enter()) return Refuse(gui.Why());
        state.EnsureQtFont();
        std::string why;
        bool keepable = false;
        if (length <= kShortText) {
            if (const Impl::LaidOut* kept = state.Keep(text, length, &keepable, &why)) {
                runs = &kept->runs;
                cellWidth = kept->width;
            } else if (keepable) {
                return Refuse(why);
            }
        }
        if (runs == nullptr) {
            const i64 reach = buffer.Width() - left + 2 * i64(state.Margin());
            const Impl::Drawn drawn = length <= kShortText
                                          ? state.Whole(text, length)
                                          : state.VisiblePrefix(text, length, reach);
            cellWidth = drawn.width;
            const Window whole = state.WholeText(cellWidth);
            const Window window{std::max(whole.left, -left), std::max(whole.top, -top),
                                std::min(whole.right, buffer.Width() - left),
                                std::min(whole.bottom, buffer.Height() - top)};
            if (!state.FindGlyphPixels(drawn.string, window, state.passing, &why)) {
                return Refuse(why);
            }
            runs = &state.passing;
        }
    }
    if (left + cellWidth <= 0) return TRUE;

    if (style.bkMode == OPAQUE) {
        FillRect(
            buffer,
            Rect{topLeft.x, topLeft.y, ClampToInt(std::min<i64>(left + cellWidth, buffer.Width())),
                 ClampToInt(std::min<i64>(top + cellHeight, buffer.Height()))},
            style.bkColour);
    }
    const std::uint32_t colour = PixelBuffer::ToStored(style.textColour);
    std::uint32_t* pixels = buffer.Data();
    const i64 stride = buffer.Stride();
    for (const Impl::Run& run : *runs) {
        const i64 y = top + run.y;
        if (y < 0 || y >= buffer.Height()) continue;
        const i64 x0 = std::max<i64>(left + run.x0, 0);
        const i64 x1 = std::min<i64>(left + run.x1, buffer.Width());
        if (x0 >= x1) continue;
        std::fill(pixels + y * stride + x0, pixels + y * stride + x1, colour);
    }
    return TRUE;
}

Size TextRenderer::Measure(const char* text, int length) {
    if (length <= 0 || text == nullptr) return Size{};
    if (const std::string why = GuiApplicationScope::Refusal(); !why.empty()) {
        Refuse(why);
        return Size{};
    }
    Impl& state = State();
    GuiApplicationScope gui;
    if (!state.FontCurrent()) {
        if (!gui.Enter()) {
            Refuse(gui.Why());
            return Size{};
        }
        state.EnsureQtFont();
    }
    if (length <= kShortText) {
        if (const Impl::LaidOut* kept = state.Find(std::string_view(text, std::size_t(length)))) {
            return Size{kept->width, state.cellHeight};
        }
    }
    if (!gui.Enter()) {
        Refuse(gui.Why());
        return Size{};
    }
    state.EnsureQtFont();
    std::string why;
    bool keepable = false;
    if (length <= kShortText) {
        if (const Impl::LaidOut* kept = state.Keep(text, length, &keepable, &why)) {
            return Size{kept->width, state.cellHeight};
        }
    }
    // Measuring needs no image: a long text is measured whole.
    return Size{ClampToInt(state.Whole(text, length).width), state.cellHeight};
}

}  // namespace sceneview
