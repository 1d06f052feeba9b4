// SPDX-License-Identifier: MIT

#pragma once

// The scene view's operations as the fuzz targets drive them: each decoded from the input,
// applied, and checked for what it must change and what it must leave alone.

#include <sceneview/scene/scene_view.h>

#include "fuzz/fuzz_input.h"

// The most operations one input applies, so that every input runs in well under a millisecond.
inline constexpr int kMaxSceneOps = 64;

// Applies one operation decoded from `in` (SetRotation, Translate, Rotate, SetPerspective,
// FitToBox, SetViewport, Project, a new bounding box, CotangentDeg and FitDistance, or a refused
// AttachWindow) and aborts when an invariant is broken.
void ApplySceneOp(sceneview::SceneView& view, FuzzInput& in);

// Gives the view a bounding box of eight decoded floats (both corners, w included).
void SetBoxFrom(sceneview::SceneView& view, FuzzInput& in);
