// SPDX-License-Identifier: MIT

#pragma once

// How a SceneWidget sets its view up for a picture of a given size: the bounds scaled into a
// cube about the origin (or kept in proportion), fitted with room to turn in, zoomed, and turned
// by the rotator's angles. Not installed.

#include <sceneview/widget/scene_content.h>

namespace sceneview {

class PictureZoom;
class SceneView;

// The vertical field of view the pictures are fitted with, degrees, as AttachWindow fits.
inline constexpr float kFramingFieldOfView = 45.0f;

// Sets `view` up for a picture of `width` by `height` pixels (both at least 1) showing `bounds`:
// viewport, the rotator's size, projection and model-view; the rotator's angles are kept and
// applied. With `keepProportions` the axes keep their lengths' ratios; without, each is
// stretched to the same length, the box drawn as a cube. An axis of no length keeps none.
void FrameView(SceneView& view, int width, int height, const Bounds& bounds, bool keepProportions,
               const PictureZoom& zoom);

}  // namespace sceneview
