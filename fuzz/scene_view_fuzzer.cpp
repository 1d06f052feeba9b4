// SPDX-License-Identifier: MIT

// Fuzzes the scene view: any sequence of SetRotation, Translate, Rotate, SetPerspective,
// FitToBox, SetViewport and Project, with any floats (NaN, infinities and huge values included),
// on a new view or on one fitted as the programs fit theirs. Each operation is checked for what
// it must change and leave alone (scene_ops.cpp).

#include <sceneview/scene/scene_view.h>

#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_input.h"
#include "fuzz/scene_ops.h"

using namespace sceneview;

// One input: a new or fitted view, then up to kMaxSceneOps checked operations.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    SceneView view;
    if (in.Flag()) {
        // The programs' own set-up: a 400 by 400 area fitted to the box from -1 to 1.
        constexpr int kArea = 400;
        constexpr float kFieldOfView = 45.0f;
        view.SetViewport(0, 0, kArea, kArea);
        view.boxMin = Point4(-1.0f, -1.0f, -1.0f);
        view.boxMax = Point4(1.0f, 1.0f, 1.0f);
        view.FitToBox(kFieldOfView, 1.0f);
    }
    for (int i = 0; i < kMaxSceneOps && !in.Empty(); ++i) ApplySceneOp(view, in);
    return 0;
}
