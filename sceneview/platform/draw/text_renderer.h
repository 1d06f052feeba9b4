// SPDX-License-Identifier: MIT

#pragma once

// Draws text into a PixelBuffer with Qt's font engine. Each text is laid out and drawn once on a
// scratch image to find its glyph pixels; drawing it then stores those runs of pixels straight
// into the buffer. One renderer serves the whole program (the drawing layer runs on the
// user-interface thread only) and keeps the font's height and the laid-out texts between calls,
// so a frame's few texts are cheap and need nothing of Qt once laid out. Glyphs are drawn without
// smoothing: every glyph pixel is the text colour.
//
// Qt's fonts need a QGuiApplication. In a program that made none, a call that needs Qt makes one
// for the call's length (see GuiApplicationScope); where none can be made (a QCoreApplication
// exists, or the call is not on the main thread), the call fails, and the first failure says why
// on stderr. A text longer than the target can show is cut to what it can show before anything
// is drawn, so its cost follows the target's size.

#include <sceneview/platform/draw/paint_styles.h>
#include <sceneview/platform/draw/pixel_buffer.h>
#include <sceneview/platform/draw/win_types.h>

namespace sceneview {

class TextRenderer {
  public:
    // The program's renderer.
    static TextRenderer& Instance();

    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // Draws `length` bytes of UTF-8 text in the default font with its top-left corner at
    // `topLeft`; in OPAQUE mode the text cell is filled with the background colour first.
    // FALSE when `length` is negative, `text` is null, or Qt's fonts cannot be had.
    BOOL Draw(PixelBuffer& buffer, Point topLeft, const char* text, int length,
              const TextStyle& style);
    // The text cell's width and height in pixels; (0, 0) when Qt's fonts cannot be had.
    Size Measure(const char* text, int length);

  private:
    struct Impl;
    TextRenderer() = default;
    ~TextRenderer() = default;
    Impl& State();
    static void ReleaseQtObjects();
    Impl* impl_ = nullptr;
};

}  // namespace sceneview
