// SPDX-License-Identifier: MIT

#pragma once

// Draws text into a PixelBuffer with Qt's font engine. Each text is laid out and drawn once on a
// scratch image to find its glyph pixels; drawing it then stores those runs of pixels straight
// into the buffer. Needs a QGuiApplication; without one nothing is drawn. One renderer serves the
// whole program (the drawing layer runs on the user-interface thread only) and keeps the font,
// its metrics and the laid-out texts between calls, so a frame's few texts are cheap. Glyphs are
// drawn without smoothing: every glyph pixel is the text colour.

#include <sceneview/platform/draw/paint_styles.h>
#include <sceneview/platform/draw/pixel_buffer.h>
#include <sceneview/platform/draw/win_types.h>

namespace sceneview {

class TextRenderer {
  public:
    // The program's renderer.
    static TextRenderer& Instance();
    // TRUE when a QGuiApplication exists, which text needs.
    static BOOL Available();

    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // Draws `length` bytes of UTF-8 text in the default font with its top-left corner at
    // `topLeft`; in OPAQUE mode the text cell is filled with the background colour first.
    // FALSE when there is no QGuiApplication, `length` is negative or `text` is null.
    BOOL Draw(PixelBuffer& buffer, Point topLeft, const char* text, int length,
              const TextStyle& style);
    // The text cell's width and height in pixels; (0, 0) without a QGuiApplication.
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
