// SPDX-License-Identifier: MIT

#pragma once

// The ways HiddenLines writes its depth buffer, for tests: AVX-512 where the processor has it,
// else the portable code. Every way must hide the same pixels, so tests run each.

#include <sceneview/scene_export.h>

namespace sceneview {

/// True when this processor runs the AVX-512 way.
SCENEVIEW_SCENE_EXPORT bool HiddenLinesHasAvx512();
/// With true, the portable way from now on whatever the processor has; with false, the best way
/// it has again.
SCENEVIEW_SCENE_EXPORT void HiddenLinesForcePortable(bool portable);

}  // namespace sceneview
