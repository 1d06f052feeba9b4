// SPDX-License-Identifier: MIT

// A shared object of someone else's (a plugin, a language binding) with the scene library in
// it: a static library must be position-independent to link here, and its names stay inside.

#include <sceneview/scene/scene_view.h>

// The one name the plugin shows: fits a view to a box, TRUE when it could.
extern "C" __attribute__((visibility("default"))) int sceneview_plugin_fit() {
    sceneview::SceneView view;
    view.SetViewport(0, 0, 100, 100);
    view.boxMin = sceneview::Point4(-1, -1, -1);
    view.boxMax = sceneview::Point4(1, 1, 1);
    return view.FitToBox(45.0f, 1.0f);
}
