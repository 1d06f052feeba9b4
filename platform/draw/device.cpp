/*
 * Text size comes from the shared TextRenderer instance, not from the device.
 */
#include "platform/draw/device.h"

#include "platform/draw/text_renderer.h"

Size Device::TextExtent(const char* text, int length) const {
    return TextRenderer::Instance().Measure(text, length);
}
