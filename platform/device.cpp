/*
 * Measures text through the shared TextRenderer; the device's own state plays no part.
 */
#include "platform/device.h"

#include "platform/text_renderer.h"

Size Device::TextExtent(const char* text, int length) const {
    return TextRenderer::Instance().Measure(text, length);
}
