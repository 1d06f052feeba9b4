// SPDX-License-Identifier: MIT

// Compiled with nothing but the repository root on its include path: the view's public header
// must stand on its own, without Qt, and so must the hidden-line and depth-cue headers.
#include <sceneview/scene/hidden_lines.h>
#include <sceneview/scene/scene_view.h>

namespace sceneview {

#if __has_include(<QtCore/qglobal.h>) || __has_include(<qglobal.h>)
#error "Qt is on the include path of the header check; it must not be"
#endif
#ifdef QT_VERSION
#error "scene/scene_view.h pulled in a Qt header"
#endif

// Something to compile: the header's types are complete and usable.
int SceneViewHeaderCheck() {
    SceneView view;
    const DepthCue cue = DepthCue::ForBox(view);
    HiddenLines hidden;
    hidden.Begin(view, 1, 1, Hiding::Off);
    return view.combinedDirty + (cue.IsOn() ? 1 : 0);
}

}  // namespace sceneview
