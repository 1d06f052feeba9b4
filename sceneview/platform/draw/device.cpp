// SPDX-License-Identifier: MIT

#include <sceneview/platform/draw/device.h>
#include <sceneview/platform/draw/text_renderer.h>

namespace sceneview {

// Measures through the shared TextRenderer, so devices that do not override this agree on text
// sizes.
Size Device::TextExtent(const char* text, int length) const {
    return TextRenderer::Instance().Measure(text, length);
}

}  // namespace sceneview
