/*
 * Holds the program's one default font and a count of the calls that set it.
 */
#include "platform/default_font.h"

namespace {

struct DefaultFontState {
    FontSpec spec{kFallbackFontFamily, kFallbackFontPixelSize};
    unsigned generation = 0;
};

DefaultFontState& State() {
    static DefaultFontState state;
    return state;
}

}  // namespace

void SetDefaultFont(const char* family, int pixelSize) {
    DefaultFontState& state = State();
    // A null or empty family and a size below 1 keep the old values, yet the generation still
    // rises.
    if (family != nullptr && family[0] != '\0') state.spec.family = family;
    if (pixelSize > 0) state.spec.pixelSize = pixelSize;
    ++state.generation;
}

const FontSpec& GetDefaultFont() {
    return State().spec;
}

unsigned DefaultFontGeneration() {
    return State().generation;
}
