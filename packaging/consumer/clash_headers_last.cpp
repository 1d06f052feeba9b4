// SPDX-License-Identifier: MIT

// Every installed header before Xlib's and GLib's: nothing of ours may break their definitions
// (GLib defines TRUE and FALSE only where they are missing, as we do). Runs the other file's
// drawing and a projection of its own, and fails unless both give what they must.

#include <X11/Xlib.h>
#include <glib.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "installed_headers.h"

sceneview::COLORREF DrawAfterForeignHeaders();

int main() {
    // Xlib's and GLib's names as their users write them.
    const Bool xTrue = True;
    const gboolean gTrue = TRUE;
    const gint largest = MAX(2, 3);

    sceneview::SceneView view;
    view.SetViewport(0, 0, 100, 100);
    view.boxMin = sceneview::Point4(-1, -1, -1);
    view.boxMax = sceneview::Point4(1, 1, 1);
    const int fitted = view.FitToBox(45.0f, 1.0f);
    const sceneview::Point4 centre = view.Project(sceneview::Point4(0, 0, 0));
    const sceneview::COLORREF line = DrawAfterForeignHeaders();
    std::printf("fit %d, centre at (%.1f, %.1f), line pixel %06X\n", fitted, double(centre.x),
                double(centre.y), unsigned(line));
    const bool ok = xTrue == 1 && gTrue == 1 && largest == 3 && fitted == TRUE &&
                    std::fabs(centre.x - 50.0f) < 0.5f && std::fabs(centre.y - 50.0f) < 0.5f &&
                    line == sceneview::RGB(255, 0, 0);
    return ok ? EXIT_SUCCESS : EXIT_FAILURE;
}
