// SPDX-License-Identifier: MIT

#include <sceneview/platform/draw/default_font.h>
#include <sceneview/platform/draw/default_qfont.h>
#include <sceneview/platform/draw/gui_application_scope.h>
#include <sceneview/platform/draw/pixel.h>
#include <sceneview/platform/draw/pixel_image.h>
#include <sceneview/platform/draw/svg_device.h>
#include <sceneview/platform/draw/text_renderer.h>
#include <sceneview/platform/draw/vector_page.h>

#include <QBuffer>
#include <QByteArray>
#include <QFontMetrics>
#include <QImage>
#include <QString>
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string_view>

namespace sceneview {

namespace {

// Elements are written to the file in pieces of about this many bytes.
constexpr std::size_t kFlushBytes = 1 << 16;
// Page coordinates are written with at most this many decimals: a hundredth of a pixel.
constexpr int kDecimals = 2;

void AppendNumber(std::string& out, double value) {
    char text[64];
    const auto result =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, kDecimals);
    std::string_view number(text, std::size_t(result.ptr - text));
    // "12.50" is written "12.5", "12.00" "12", and "-0.00" "0".
    while (number.back() == '0') number.remove_suffix(1);
    if (number.back() == '.') number.remove_suffix(1);
    if (number == "-0") number = "0";
    out += number;
}

void AppendInt(std::string& out, std::int64_t value) {
    char text[24];
    const auto result = std::to_chars(text, text + sizeof text, value);
    out.append(text, result.ptr);
}

// ` name="value"`, a whole number.
void AppendAttribute(std::string& out, const char* name, std::int64_t value) {
    out += ' ';
    out += name;
    out += "=\"";
    AppendInt(out, value);
    out += '"';
}

// `x y` of a point on the page.
void AppendPoint(std::string& out, double x, double y) {
    AppendNumber(out, x);
    out += ' ';
    AppendNumber(out, y);
}

void AppendColour(std::string& out, COLORREF colour) {
    constexpr char kHex[] = "0123456789abcdef";
    out += '#';
    for (const std::uint8_t channel : {GetRValue(colour), GetGValue(colour), GetBValue(colour)}) {
        out += kHex[channel >> 4];
        out += kHex[channel & 0xF];
    }
}

// Text for XML, in element content and in quoted attributes alike. The bytes are taken as
// UTF-8 as the screen takes them: a broken sequence becomes U+FFFD, and the characters XML
// cannot hold at all (most control characters, U+FFFE, U+FFFF) are left out.
void AppendEscaped(std::string& out, std::string_view text) {
    const QString string = QString::fromUtf8(text.data(), qsizetype(text.size()));
    const QByteArray utf8 = string.toUtf8();
    for (const char c : utf8) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                if (std::uint8_t(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') break;
                out += c;
        }
    }
    // U+FFFE and U+FFFF, EF BF BE and EF BF BF, are not XML characters.
    for (std::size_t at = out.find("\xEF\xBF"); at != std::string::npos;
         at = out.find("\xEF\xBF", at)) {
        if (at + 2 < out.size() && (out[at + 2] == '\xBE' || out[at + 2] == '\xBF')) {
            out.erase(at, 3);
        } else {
            at += 2;
        }
    }
}

// The pixels as a PNG file, byte for byte the same for the same pixels.
std::string PngOf(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toBase64().toStdString();
}

// The default font's ascent on the screen: how far a text's baseline lies below its top.
int ScreenAscent() {
    static unsigned generation = 0;
    static int ascent = 0;
    static bool known = false;
    if (!known || generation != DefaultFontGeneration()) {
        ascent = QFontMetrics(DefaultQFont()).ascent();
        generation = DefaultFontGeneration();
        known = true;
    }
    return ascent;
}

}  // namespace

SvgDevice::SvgDevice(const std::string& path, Size page) : page_(page) {
    if (page.cx <= 0 || page.cy <= 0) return;
    file_ = std::fopen(path.c_str(), "wb");
    if (file_ == nullptr) return;
    out_ += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out_ +=
        "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
        "version=\"1.1\"";
    AppendAttribute(out_, "width", page.cx);
    AppendAttribute(out_, "height", page.cy);
    out_ += " viewBox=\"0 0 ";
    AppendInt(out_, page.cx);
    out_ += ' ';
    AppendInt(out_, page.cy);
    out_ += "\">\n<defs><clipPath id=\"page\"><rect";
    AppendAttribute(out_, "width", page.cx);
    AppendAttribute(out_, "height", page.cy);
    out_ += "/></clipPath></defs>\n<g clip-path=\"url(#page)\">\n";
}

SvgDevice::~SvgDevice() {
    EndDocument();
}

BOOL SvgDevice::EndDocument() {
    if (file_ == nullptr) return FALSE;
    ClosePath();
    out_ += "</g>\n</svg>\n";
    Flush(true);
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    return closed && !writeFailed_ ? TRUE : FALSE;
}

void SvgDevice::Flush(bool always) {
    if (!always && out_.size() < kFlushBytes) return;
    if (std::fwrite(out_.data(), 1, out_.size(), file_) != out_.size()) writeFailed_ = true;
    out_.clear();
}

void SvgDevice::ClosePath() {
    if (!pathOpen_) return;
    out_ += "\"/>\n";
    pathOpen_ = false;
    Flush(false);
}

void SvgDevice::Line(Point from, Point to, const LineStyle& style, int* dashPhase) {
    if (file_ == nullptr) return;
    VectorStroke stroke;
    if (!StrokeOf(from, to, style, dashPhase, page_, &stroke)) return;
    const auto appendPiece = [this, &stroke] {
        out_ += 'M';
        AppendPoint(out_, stroke.x0, stroke.y0);
        out_ += 'L';
        AppendPoint(out_, stroke.x1, stroke.y1);
    };
    if (stroke.dashed) {
        // Each dashed line is its own path: SVG restarts a pattern at every piece, and the
        // pattern's length depends on the line's slope.
        ClosePath();
        const auto appendDashed = [&](COLORREF colour, double on, double off, double offset,
                                      bool gaps) {
            out_ += "<path";
            if (gaps) out_ += " class=\"dash-gaps\"";
            out_ += " fill=\"none\" stroke=\"";
            AppendColour(out_, colour);
            out_ += "\" stroke-dasharray=\"";
            AppendNumber(out_, on);
            out_ += ' ';
            AppendNumber(out_, off);
            out_ += "\" stroke-dashoffset=\"";
            AppendNumber(out_, offset);
            out_ += "\" d=\"";
            appendPiece();
            out_ += "\"/>\n";
        };
        if (style.bkMode == OPAQUE) {
            appendDashed(style.bkColour, stroke.dashOff, stroke.dashOn, stroke.gapOffset, true);
        }
        appendDashed(style.penColour, stroke.dashOn, stroke.dashOff, stroke.dashOffset, false);
        Flush(false);
        return;
    }
    // Solid lines of one pen go into one path, a piece each.
    if (pathOpen_ && (pathColour_ != style.penColour || pathWidth_ != stroke.width)) ClosePath();
    if (!pathOpen_) {
        out_ += "<path fill=\"none\" stroke=\"";
        AppendColour(out_, style.penColour);
        if (stroke.width != 1.0) {
            out_ += "\" stroke-width=\"";
            AppendNumber(out_, stroke.width);
        }
        out_ += "\" d=\"";
        pathOpen_ = true;
        pathColour_ = style.penColour;
        pathWidth_ = stroke.width;
        appendPiece();
    } else if (stroke.x0 == pathEndX_ && stroke.y0 == pathEndY_) {
        // A LineTo that goes on from the last one goes on in the path.
        out_ += 'L';
        AppendPoint(out_, stroke.x1, stroke.y1);
    } else {
        out_ += '\n';
        appendPiece();
    }
    pathEndX_ = stroke.x1;
    pathEndY_ = stroke.y1;
    Flush(false);
}

void SvgDevice::FillRect(const Rect& rect, COLORREF colour) {
    if (file_ == nullptr) return;
    const int left = std::max(rect.left, 0);
    const int top = std::max(rect.top, 0);
    const int right = std::min(rect.right, page_.cx);
    const int bottom = std::min(rect.bottom, page_.cy);
    if (right <= left || bottom <= top) return;
    ClosePath();
    out_ += "<rect";
    AppendAttribute(out_, "x", left);
    AppendAttribute(out_, "y", top);
    AppendAttribute(out_, "width", right - left);
    AppendAttribute(out_, "height", bottom - top);
    out_ += " fill=\"";
    AppendColour(out_, colour);
    out_ += "\"/>\n";
    Flush(false);
}

BOOL SvgDevice::Text(Point topLeft, const char* text, int length, const TextStyle& style) {
    if (file_ == nullptr || length < 0 || (text == nullptr && length > 0)) return FALSE;
    if (length == 0) return TRUE;
    // Qt's fonts give the cell and the baseline. A program that made no application gets one for
    // this call, as the raster's texts do; where none can be had, measuring fails and says why.
    GuiApplicationScope gui;
    const bool fonts = gui.Enter();
    // The cell the screen fills and the baseline it draws on, so the text stands where it
    // stands on the screen.
    const Size cell = TextExtent(text, length);
    if (!fonts || cell == Size{}) return FALSE;
    const std::int64_t left = topLeft.x;
    const std::int64_t top = topLeft.y;
    if (left >= page_.cx || top >= page_.cy || left + cell.cx <= 0 || top + cell.cy <= 0) {
        return TRUE;
    }
    if (style.bkMode == OPAQUE) {
        FillRect(Rect{topLeft.x, topLeft.y, ClampToInt(left + cell.cx), ClampToInt(top + cell.cy)},
                 style.bkColour);
    }
    ClosePath();
    const FontSpec& face = GetDefaultFont();
    out_ += "<text";
    AppendAttribute(out_, "x", left);
    AppendAttribute(out_, "y", top + ScreenAscent());
    out_ += " fill=\"";
    AppendColour(out_, style.textColour);
    out_ += "\" font-family=\"";
    AppendEscaped(out_, face.family);
    out_ += "\" font-size=\"";
    AppendInt(out_, face.pixelSize);
    out_ += "px\" xml:space=\"preserve\">";
    AppendEscaped(out_, std::string_view(text, std::size_t(length)));
    out_ += "</text>\n";
    Flush(false);
    return TRUE;
}

void SvgDevice::CopyFrom(Point destOrigin, Size size, const PixelBuffer& source,
                         Point sourceOrigin) {
    if (file_ == nullptr) return;
    const PixelBuffer block = VisibleBlock(source, sourceOrigin, size, page_, &destOrigin);
    if (block.Width() == 0) return;
    WriteImage(destOrigin, block.Width(), block.Height(), PngOf(ImageOf(block)));
}

void SvgDevice::DrawImage(Point origin, const PixelBuffer& image, const std::uint8_t* opaque) {
    if (file_ == nullptr || image.Width() == 0 || image.Height() == 0) return;
    const std::int64_t left = origin.x;
    const std::int64_t top = origin.y;
    if (left >= page_.cx || top >= page_.cy || left + image.Width() <= 0 ||
        top + image.Height() <= 0) {
        return;
    }
    WriteImage(origin, image.Width(), image.Height(), PngOf(MaskedImageOf(image, opaque)));
}

void SvgDevice::WriteImage(Point origin, int width, int height, const std::string& png) {
    ClosePath();
    out_ += "<image";
    AppendAttribute(out_, "x", origin.x);
    AppendAttribute(out_, "y", origin.y);
    AppendAttribute(out_, "width", width);
    AppendAttribute(out_, "height", height);
    out_ += " style=\"image-rendering:pixelated\" xlink:href=\"data:image/png;base64,";
    out_ += png;
    out_ += "\"/>\n";
    Flush(false);
}

}  // namespace sceneview
