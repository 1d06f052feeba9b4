// SPDX-License-Identifier: MIT

#include <sceneview/platform/draw/default_font.h>
#include <sceneview/platform/draw/pixel.h>
#include <sceneview/platform/draw/raster.h>
#include <sceneview/platform/draw/testing/vector_reader.h>
#include <sceneview/platform/draw/text_renderer.h>

#include <QByteArray>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QString>
#include <QXmlStreamReader>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace sceneview {

namespace {

// Reads an SVG picture in the form SvgDevice writes and draws it again with the raster, so the two
// can be compared pixel by pixel. ParseSvg and ReadSvgFile hand the bytes to a Reader, which
// collects the elements in document order and stops at the first thing it does not expect, with
// the reason in the picture's `error`. RedrawWithRaster then goes through the elements in that
// order and turns each path piece back into a raster line, counting those whose ends are not
// whole. PdfPageSize stands apart and asks the pdfinfo tool.
constexpr std::string_view kPngDataPrefix = "data:image/png;base64,";
// How near a whole pixel a recovered coordinate must be: the writer keeps two decimals.
constexpr double kExact = 0.02;

bool ParseNumber(const QString& text, double* value) {
    bool ok = false;
    *value = text.toDouble(&ok);
    return ok;
}

// A fraction such as "12.5" fails here; it is not cut to 12.
bool ParseInt(const QString& text, int* value) {
    bool ok = false;
    *value = text.toInt(&ok);
    return ok;
}

bool ParseColour(const QString& text, COLORREF* colour) {
    // "#ff8000" gives RGB(255, 128, 0); the short form "#f80" fails on its length.
    if (text.size() != 7 || text[0] != '#') return false;
    bool ok = false;
    const unsigned rgb = text.mid(1).toUInt(&ok, 16);
    if (!ok) return false;
    *colour = RGB(std::uint8_t(rgb >> 16), std::uint8_t(rgb >> 8), std::uint8_t(rgb));
    return true;
}

// "M x y L x y L x y M x y L x y": a piece for each L, from where the path stood.
bool ParsePieces(const QString& d, std::vector<SvgPiece>* pieces) {
    // The writer sets no spaces around its letters and may break the line before an M. Spacing the
    // letters out turns "M0.5 2.5L9.5 2.5" into "M 0.5 2.5 L 9.5 2.5", tokens in threes: letter,
    // x, y.
    QString spaced;
    for (const QChar c : d) {
        if (c == 'M' || c == 'L') {
            spaced += ' ';
            spaced += c;
            spaced += ' ';
        } else {
            spaced += c;
        }
    }
    const QStringList tokens = spaced.simplified().split(' ');
    double x = 0.0;
    double y = 0.0;
    bool placed = false;
    for (qsizetype i = 0; i < tokens.size(); i += 3) {
        double nx = 0.0;
        double ny = 0.0;
        // A group cut short fails, and so does an empty `d`, which splits into one empty token.
        if (i + 2 >= tokens.size() || !ParseNumber(tokens[i + 1], &nx) ||
            !ParseNumber(tokens[i + 2], &ny)) {
            return false;
        }
        if (tokens[i] == "L") {
            if (!placed) return false;
            pieces->push_back(SvgPiece{x, y, nx, ny});
        } else if (tokens[i] != "M") {
            return false;
        }
        x = nx;
        y = ny;
        placed = true;
    }
    // A path of moves alone strokes nothing and counts as bad.
    return !pieces->empty();
}

// Walks the XML once from the root down, so an instance serves a single Read. readNextStartElement
// enters the next child or stops at the parent's end tag; a branch that takes an element must
// therefore read to that element's end, or the loop around it would go on inside the element.
class Reader {
  public:
    explicit Reader(const QByteArray& bytes) : xml_(bytes) {}

    SvgPicture Read() {
        if (!xml_.readNextStartElement() || xml_.name() != QStringLiteral("svg")) {
            return Fail("no <svg> element");
        }
        const auto a = xml_.attributes();
        // A missing attribute reads as an empty string, which does not parse, so it fails like a
        // malformed one.
        if (!ParseInt(a.value("width").toString(), &picture_.width) ||
            !ParseInt(a.value("height").toString(), &picture_.height)) {
            return Fail("the page has no whole width and height");
        }
        picture_.viewBox = a.value("viewBox").toString().toStdString();
        while (xml_.readNextStartElement()) {
            if (xml_.name() == QStringLiteral("defs")) {
                if (!ReadDefs()) return Fail(XmlError());
            } else if (xml_.name() == QStringLiteral("g")) {
                if (xml_.attributes().value("clip-path") != QStringLiteral("url(#page)")) {
                    return Fail("a group not clipped to the page");
                }
                if (!ReadDrawing()) return Fail(XmlError());
            } else {
                return Fail("unexpected <" + xml_.name().toString().toStdString() + ">");
            }
        }
        // The loop ends the same way at the closing </svg> and at broken XML; only hasError tells
        // them apart.
        if (xml_.hasError()) return Fail(xml_.errorString().toStdString());
        return picture_;
    }

  private:
    SvgPicture Fail(const std::string& error) {
        // The first error stands: Bad has already recorded the exact cause when Read calls Fail
        // again with XmlError's general text. The elements read up to then stay in the picture.
        if (picture_.error.empty()) picture_.error = error;
        return picture_;
    }

    std::string XmlError() const {
        return xml_.hasError() ? xml_.errorString().toStdString() : "unreadable drawing";
    }

    bool Bad(const std::string& error) {
        Fail(error);
        return false;
    }

    bool ReadDefs() {
        if (!xml_.readNextStartElement() || xml_.name() != QStringLiteral("clipPath") ||
            xml_.attributes().value("id") != QStringLiteral("page")) {
            return Bad("no page clip");
        }
        if (!xml_.readNextStartElement() || xml_.name() != QStringLiteral("rect") ||
            !ReadRect(&picture_.clip, nullptr)) {
            return Bad("the page clip is no rectangle");
        }
        // Each call reads to the end of the innermost open element. Three are open here, and after
        // the third Read's loop can go on to the element after <defs>.
        xml_.skipCurrentElement();  // the rect
        xml_.skipCurrentElement();  // the clipPath
        xml_.skipCurrentElement();  // the defs
        return true;
    }

    // Reads the attributes only and leaves the stream where it is, so the caller has to close the
    // element. `x` and `y` may be missing and count as 0, as in the page clip; the size must be
    // there. A null `fill` skips the colour.
    bool ReadRect(Rect* rect, COLORREF* fill) {
        const auto a = xml_.attributes();
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        if ((a.hasAttribute("x") && !ParseInt(a.value("x").toString(), &x)) ||
            (a.hasAttribute("y") && !ParseInt(a.value("y").toString(), &y)) ||
            !ParseInt(a.value("width").toString(), &width) ||
            !ParseInt(a.value("height").toString(), &height)) {
            return false;
        }
        *rect = Rect{x, y, x + width, y + height};
        return fill == nullptr || ParseColour(a.value("fill").toString(), fill);
    }

    // The order of `elements` is the drawing order, in which later elements cover earlier ones.
    bool ReadDrawing() {
        while (xml_.readNextStartElement()) {
            const QString name = xml_.name().toString();
            const auto a = xml_.attributes();
            if (name == "rect") {
                SvgRect rect;
                if (!ReadRect(&rect.rect, &rect.fill)) return Bad("a bad <rect>");
                picture_.elements.emplace_back(rect);
                xml_.skipCurrentElement();
            } else if (name == "path") {
                SvgPath path;
                // The writer leaves stroke-width out when it is 1; the path then keeps the width
                // SvgPath starts with.
                if (!ParseColour(a.value("stroke").toString(), &path.stroke) ||
                    a.value("fill") != QStringLiteral("none") ||
                    (a.hasAttribute("stroke-width") &&
                     !ParseNumber(a.value("stroke-width").toString(), &path.width)) ||
                    !ParsePieces(a.value("d").toString(), &path.pieces)) {
                    return Bad("a bad <path>");
                }
                // An OPAQUE dashed line is written as two paths, the gaps in the background colour
                // first; the class marks that first one.
                path.gaps = a.value("class") == QStringLiteral("dash-gaps");
                if (a.hasAttribute("stroke-dasharray")) {
                    const QStringList dashes = a.value("stroke-dasharray").toString().split(' ');
                    path.dashed = true;
                    if (dashes.size() != 2 || !ParseNumber(dashes[0], &path.dashOn) ||
                        !ParseNumber(dashes[1], &path.dashOff) ||
                        !ParseNumber(a.value("stroke-dashoffset").toString(), &path.dashOffset)) {
                        return Bad("a bad dash pattern");
                    }
                }
                picture_.elements.emplace_back(std::move(path));
                xml_.skipCurrentElement();
            } else if (name == "text") {
                SvgText text;
                if (!ParseInt(a.value("x").toString(), &text.x) ||
                    !ParseInt(a.value("y").toString(), &text.y) ||
                    !ParseColour(a.value("fill").toString(), &text.fill)) {
                    return Bad("a bad <text>");
                }
                text.family = a.value("font-family").toString().toStdString();
                QString size = a.value("font-size").toString();
                // "13px" gives 13; a bare number or another unit fails.
                if (!size.endsWith("px") || !ParseInt(size.chopped(2), &text.pixelSize)) {
                    return Bad("a text size not in pixels");
                }
                text.preservesSpace = a.value("xml:space") == QStringLiteral("preserve");
                // This resolves the escapes ("&amp;" becomes "&") and reads past the end tag, so
                // no skipCurrentElement follows. A child element inside the text raises an XML
                // error, which ends the loop.
                text.text = xml_.readElementText().toStdString();
                picture_.elements.emplace_back(std::move(text));
            } else if (name == "image") {
                SvgImage image;
                if (!ReadRect(&image.rect, nullptr)) return Bad("a bad <image>");
                const QString href = a.value("xlink:href").toString();
                if (!href.startsWith(QString::fromUtf8(kPngDataPrefix.data(),
                                                       qsizetype(kPngDataPrefix.size())))) {
                    return Bad("an image that is no PNG data");
                }
                const QByteArray png =
                    QByteArray::fromBase64(href.mid(qsizetype(kPngDataPrefix.size())).toLatin1());
                // Data that does not decode gives a null image of 0 x 0, which the size check
                // below turns down for any element that has a size.
                const QImage decoded =
                    QImage::fromData(png, "PNG").convertToFormat(QImage::Format_ARGB32);
                if (decoded.width() != image.rect.Width() ||
                    decoded.height() != image.rect.Height()) {
                    return Bad("an image whose PNG is not its size");
                }
                image.pixels.Resize(decoded.width(), decoded.height());
                for (int y = 0; y < decoded.height(); ++y) {
                    for (int x = 0; x < decoded.width(); ++x) {
                        // Every alpha but 0 counts as opaque. The mask grows row by row: in an
                        // image 4 wide, pixel (1, 2) has entry 9.
                        const QRgb p = decoded.pixel(x, y);
                        image.pixels.SetPixel(x, y, RGB(qRed(p), qGreen(p), qBlue(p)));
                        image.opaque.push_back(qAlpha(p) != 0 ? 1 : 0);
                    }
                }
                picture_.elements.emplace_back(std::move(image));
                xml_.skipCurrentElement();
            } else {
                return Bad("unexpected <" + name.toStdString() + ">");
            }
        }
        return !xml_.hasError();
    }

    QXmlStreamReader xml_;
    SvgPicture picture_;
};

// The int nearest `v`, and whether it is that int to the writer's precision.
int Whole(double v, bool* exact) {
    const double nearest = std::round(v);
    // `exact` is only ever cleared, so one flag can gather several coordinates; the caller sets it
    // to true first. 12.01 passes as 12, while 12.4 gives 12 and clears it.
    if (std::abs(v - nearest) > kExact) *exact = false;
    return ToPixel(nearest);
}

// The ends of the raster's line that a piece strokes; `exact` false when they are not whole.
void LineOf(const SvgPiece& piece, double width, Point* from, Point* to, bool* exact) {
    // A stroke runs through pixel centres: 3.5 7.5 to 9.5 7.5 at width 1 is the line (3, 7) to (9,
    // 7). An even width lies half a unit further across the line's main direction, so at width 4
    // the same line is recovered from y = 8. Equal spans count as mainly horizontal.
    double shiftX = 0.5;
    double shiftY = 0.5;
    const int w = ToPixel(std::round(width));
    if (w > 1 && w % 2 == 0) {
        const bool xMajor = std::abs(piece.x1 - piece.x0) >= std::abs(piece.y1 - piece.y0);
        (xMajor ? shiftY : shiftX) += 0.5;
    }
    *from = Point{Whole(piece.x0 - shiftX, exact), Whole(piece.y0 - shiftY, exact)};
    *to = Point{Whole(piece.x1 - shiftX, exact), Whole(piece.y1 - shiftY, exact)};
}

}  // namespace

SvgPicture ParseSvg(const std::string& text) {
    return Reader(QByteArray(text.data(), qsizetype(text.size()))).Read();
}

SvgPicture ReadSvgFile(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        // An unreadable file is reported as a bad picture is, so callers have one `error` to look
        // at.
        SvgPicture picture;
        picture.error = "cannot read " + path;
        return picture;
    }
    return Reader(file.readAll()).Read();
}

RedrawnSvg RedrawWithRaster(const SvgPicture& picture, COLORREF paper) {
    RedrawnSvg out;
    out.pixels.Resize(picture.width, picture.height);
    FillRect(out.pixels, Rect{0, 0, picture.width, picture.height}, paper);
    // Each text below changes the program-wide default font. This copy puts it back at the end, so
    // a return added in between would have to restore it too.
    const FontSpec before = GetDefaultFont();
    for (const SvgElement& element : picture.elements) {
        if (const auto* rect = std::get_if<SvgRect>(&element)) {
            FillRect(out.pixels, rect->rect, rect->fill);
        } else if (const auto* path = std::get_if<SvgPath>(&element)) {
            for (const SvgPiece& piece : path->pieces) {
                bool exact = true;
                Point from;
                Point to;
                LineOf(piece, path->width, &from, &to, &exact);
                // TRANSPARENT leaves the gaps of a dashed line as they are; the gap path, where
                // there is one, has filled them by then.
                LineStyle style{
                    {PS_SOLID, ToPixel(std::round(path->width)), path->stroke}, TRANSPARENT, 0};
                int phase = 0;
                // A gap stroke covers every pixel of its line in the gap colour; the dashes
                // drawn after it cover theirs again, which gives the OPAQUE line's pixels.
                if (path->dashed && !path->gaps) {
                    style.penStyle = PS_DASH;
                    // The dash is kDashOnPixels raster pixels long, so `unit` is the length of one
                    // pixel step along the line, which grows with the slope. With a unit of 1.25,
                    // an offset of 4.375 gives 4.375 / 1.25 - 0.5 = 3. A phase that is not whole
                    // makes the piece inexact as well.
                    const double unit = path->dashOn / kDashOnPixels;
                    phase = NormalisedDashPhase(Whole(path->dashOffset / unit - 0.5, &exact));
                }
                // An inexact piece is still drawn, from its rounded ends; the count lets the
                // caller notice it.
                if (!exact) ++out.inexactPieces;
                DrawLine(out.pixels, from, to, style, &phase);
            }
        } else if (const auto* text = std::get_if<SvgText>(&element)) {
            SetDefaultFont(text->family.c_str(), text->pixelSize);
            QFont font(QString::fromStdString(text->family));
            font.setPixelSize(text->pixelSize);
            // SVG places a text by its baseline, Draw by its top. With an ascent of 11, y = 31
            // goes back to 20.
            const int ascent = QFontMetrics(font).ascent();
            TextRenderer::Instance().Draw(out.pixels, Point{text->x, text->y - ascent},
                                          text->text.data(), int(text->text.size()),
                                          TextStyle{text->fill, TRANSPARENT, 0});
        } else if (const auto* image = std::get_if<SvgImage>(&element)) {
            // The corner is enough here: ReadDrawing lets through only images whose pixels match
            // the size of their rectangle.
            DrawMaskedImage(out.pixels, Point{image->rect.left, image->rect.top}, image->pixels,
                            image->opaque.data());
        }
    }
    SetDefaultFont(before.family.c_str(), before.pixelSize);
    return out;
}

std::string PdfPageSize(const std::string& path) {
    const std::string command = "pdfinfo '" + path + "' 2>&1";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return "pdfinfo did not start";
    std::string output;
    char chunk[256];
    while (std::fgets(chunk, sizeof chunk, pipe) != nullptr) output += chunk;
    ::pclose(pipe);
    const std::string label = "Page size:";
    const std::size_t at = output.find(label);
    // Without the label the whole output is the answer. The command joins stderr to it, so a
    // failure comes back with its message.
    if (at == std::string::npos) return output;
    const std::size_t start = output.find_first_not_of(' ', at + label.size());
    // From "Page size:   595 x 842 pts" this keeps "595 x 842 pts". If no newline follows, the
    // count is too large and substr stops at the end.
    return output.substr(start, output.find('\n', start) - start);
}

}  // namespace sceneview
