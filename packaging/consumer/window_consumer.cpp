// SPDX-License-Identifier: MIT

// Links the window half of the installed library (AttachWindow and what it calls) and runs
// without a display: a view given no drawing context has no window to measure and refuses.

#include <sceneview/scene/scene_view.h>

#include <cstdlib>

using namespace sceneview;

int main() {
    SceneView view;
    return view.AttachWindow(nullptr, Point4(-1, -1, -1), Point4(1, 1, 1)) == 0 ? EXIT_SUCCESS
                                                                                : EXIT_FAILURE;
}
