// SPDX-License-Identifier: MIT

#include <sceneview/scene/scene_view.h>
#include <sceneview/widget/picture_zoom.h>
#include <sceneview/widget/view_framing.h>

#include <algorithm>
#include <cmath>

namespace sceneview {

namespace {

constexpr double kHalf = 0.5;
constexpr int kAxes = 3;

}  // namespace

void FrameView(SceneView& view, int width, int height, const Bounds& bounds, bool keepProportions,
               const PictureZoom& zoom) {
    view.SetViewport(0, 0, width, height);
    view.mouse.SetSize(width, height);

    const double lo[kAxes] = {bounds.min.x, bounds.min.y, bounds.min.z};
    const double hi[kAxes] = {bounds.max.x, bounds.max.y, bounds.max.z};
    double middle[kAxes];
    double half[kAxes];
    double largest = 0.0;
    for (int a = 0; a < kAxes; ++a) {
        middle[a] = (lo[a] + hi[a]) * kHalf;
        half[a] = (hi[a] - lo[a]) * kHalf;
        largest = std::max(largest, half[a]);
    }
    // Each axis to -1 .. 1, or all by the largest; an axis of no length takes the largest's
    // scale, and a box of no size at all keeps its own.
    const double common = largest > 0.0 ? 1.0 / largest : 1.0;
    double scale[kAxes];
    double reach = 0.0;  // the farthest a scaled corner lies from the origin
    for (int a = 0; a < kAxes; ++a) {
        scale[a] = !keepProportions && half[a] > 0.0 ? 1.0 / half[a] : common;
        reach += (half[a] * scale[a]) * (half[a] * scale[a]);
    }
    reach = std::sqrt(reach);
    if (!(reach > 0.0)) reach = 1.0;

    // Fitted to the sphere the turning box stays in, as FitToBox says for a box that turns;
    // a picture taller than wide needs the sphere larger by the aspect's inverse.
    const double aspect = double(width) / height;
    if (aspect < 1.0) reach /= aspect;
    const float r = float(reach);
    view.boxMin = Point4(-r, -r, -r);
    view.boxMax = Point4(r, r, r);
    view.FitToBox(kFramingFieldOfView, float(aspect));
    view.projection = zoom.Apply(view.projection);
    view.boxMin = bounds.min;
    view.boxMax = bounds.max;

    view.SetRotation(view.mouse.angleX, view.mouse.angleY, view.mouse.angleZ, 1);
    Matrix4 toCube;
    for (int a = 0; a < kAxes; ++a) {
        toCube.At(a, a) = float(scale[a]);
        toCube.At(a, 3) = float(-middle[a] * scale[a]);
    }
    view.modelView.SetProduct(view.modelView, toCube);
    view.combinedDirty = 1;
}

}  // namespace sceneview
