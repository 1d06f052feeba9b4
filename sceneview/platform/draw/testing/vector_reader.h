// SPDX-License-Identifier: MIT

#pragma once

// Reads back the vector pages, for tests. Of the pictures SvgDevice writes: the elements in the
// order they were drawn, and the same picture drawn again with our raster, so that a test can
// lay it beside the pixels the screen got; it knows only the elements the writer makes, and
// anything else is an error, so a writer that starts making something new is seen. Of a PDF:
// its page size, as pdfinfo (poppler-utils) states it.

#include <sceneview/platform/draw/pixel_buffer.h>
#include <sceneview/platform/draw/win_types.h>

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace sceneview {

// One straight piece of a path, in page units.
struct SvgPiece {
    double x0 = 0.0;
    double y0 = 0.0;
    double x1 = 0.0;
    double y1 = 0.0;
};

// A <path>: its stroke and its pieces.
struct SvgPath {
    COLORREF stroke = 0;
    double width = 1.0;
    bool dashed = false;
    double dashOn = 0.0;
    double dashOff = 0.0;
    double dashOffset = 0.0;
    bool gaps = false;  // the gaps of a dashed line in an OPAQUE background
    std::vector<SvgPiece> pieces;
};

struct SvgRect {
    Rect rect;
    COLORREF fill = 0;
};

// A <text>: where its baseline starts, its font and its string (entities resolved).
struct SvgText {
    int x = 0;
    int y = 0;
    COLORREF fill = 0;
    std::string family;
    int pixelSize = 0;
    bool preservesSpace = false;
    std::string text;
};

// An <image> and the pixels of its PNG; `opaque` has a byte a pixel, 0 where the PNG is
// transparent.
struct SvgImage {
    Rect rect;
    PixelBuffer pixels;
    std::vector<std::uint8_t> opaque;
};

using SvgElement = std::variant<SvgPath, SvgRect, SvgText, SvgImage>;

struct SvgPicture {
    // Empty when the file is well-formed XML of the writer's elements; what went wrong otherwise.
    std::string error;
    int width = 0;
    int height = 0;
    std::string viewBox;
    // The rectangle everything drawn is clipped to.
    Rect clip;
    std::vector<SvgElement> elements;
};

// Reads the picture in `path`.
SvgPicture ReadSvgFile(const std::string& path);
// Reads a picture from its text.
SvgPicture ParseSvg(const std::string& text);

// The picture drawn again with our raster: each piece of a path as the line the raster draws
// between the pixels whose centres its ends are, dashed with the phase its dash offset gives;
// each text with the renderer of the screen, in the text's own font, its top at the baseline
// less the font's ascent. `inexactPieces` counts the pieces whose ends lie on no pixel centre
// (cut at the page's margin), which could only be drawn approximately.
struct RedrawnSvg {
    PixelBuffer pixels;
    int inexactPieces = 0;
};
RedrawnSvg RedrawWithRaster(const SvgPicture& picture, COLORREF paper);

// pdfinfo's page size of the PDF in `path`, "W x H pts" and what it adds ("(A4)"); all it said
// when it states none.
std::string PdfPageSize(const std::string& path);

}  // namespace sceneview
