// SPDX-License-Identifier: MIT

// Fuzzes ParseViewText, which reads whatever text is pasted into a SceneWidget: any bytes. A
// text it takes names a view with finite angles inside a turn and a zoom inside the limits, and
// that view's own text reads back to the same bits.

#include <sceneview/widget/view_text.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "fuzz/fuzz_check.h"

using namespace sceneview;

namespace {

bool WithinATurn(float degrees) {
    return std::isfinite(degrees) && std::abs(degrees) < 360.0f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<ViewState> view = ParseViewText(text);
    if (!view) return 0;
    FUZZ_CHECK(WithinATurn(view->angleX) && WithinATurn(view->angleY) && WithinATurn(view->angleZ),
               "a view's angles are finite and inside a turn");
    FUZZ_CHECK(view->zoomSteps >= kMinZoomSteps && view->zoomSteps <= kMaxZoomSteps,
               "a view's zoom is inside the limits");
    const std::optional<ViewState> back = ParseViewText(FormatViewText(*view));
    FUZZ_CHECK(back.has_value(), "a view's own text is read");
    FUZZ_CHECK(SameBits(back->angleX, view->angleX) && SameBits(back->angleY, view->angleY) &&
                   SameBits(back->angleZ, view->angleZ) && back->zoomSteps == view->zoomSteps,
               "a view's own text reads back to the same bits");
    return 0;
}
