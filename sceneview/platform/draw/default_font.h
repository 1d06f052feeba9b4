// SPDX-License-Identifier: MIT

#pragma once

/// \file
/// The font every drawing context draws its text in: the dialog font. No font is ever selected
/// into a context; the windowing side sets this one once it knows the dialog font.

#include <sceneview/scene_export.h>

#include <string>

namespace sceneview {

/// A font by family name and height in pixels.
struct FontSpec {
    std::string family;  ///< as the system's font configuration names it
    int pixelSize = 0;   ///< the height in pixels
};

/// The font used until SetDefaultFont is called: an always-present sans-serif face.
///@{
inline constexpr const char* kFallbackFontFamily = "DejaVu Sans";
inline constexpr int kFallbackFontPixelSize = 11;
///@}

/// Makes `family` at `pixelSize` pixels the font of every context's text. A null or empty family
/// keeps the current family; a size of 0 or below keeps the current size.
SCENEVIEW_SCENE_EXPORT void SetDefaultFont(const char* family, int pixelSize);
/// The current default font.
SCENEVIEW_SCENE_EXPORT const FontSpec& GetDefaultFont();
/// Changes whenever the default font changes, so renderers know when to rebuild their font.
SCENEVIEW_SCENE_EXPORT unsigned DefaultFontGeneration();

}  // namespace sceneview
