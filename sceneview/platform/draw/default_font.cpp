// SPDX-License-Identifier: MIT

#include <sceneview/platform/draw/default_font.h>

namespace sceneview {

namespace {

// Holds the one process-wide default font, created on first use inside State, together with a
// counter that lets users notice a new setting.
struct DefaultFontState {
    FontSpec face{kFallbackFontFamily, kFallbackFontPixelSize};
    unsigned generation = 0;
};

DefaultFontState& State() {
    static DefaultFontState state;
    return state;
}

}  // namespace

void SetDefaultFont(const char* family, int pixelSize) {
    DefaultFontState& state = State();
    if (family != nullptr && family[0] != '\0') state.face.family = family;
    if (pixelSize > 0) state.face.pixelSize = pixelSize;
    // Counts each call, even one that left both fields as they were.
    ++state.generation;
}

const FontSpec& GetDefaultFont() {
    return State().face;
}

unsigned DefaultFontGeneration() {
    return State().generation;
}

}  // namespace sceneview
