// SPDX-License-Identifier: MIT

#pragma once

// The wireframe of one Wavegrid-like frame, for the drawing benchmarks: a 50 x 50 surface
// z = (cos + sin) / 2 turned 45 degrees about X and 10 about Y and projected in perspective onto
// a viewport, as segments in the order the program draws them.

#include <sceneview/platform/draw/win_types.h>

#include <vector>

namespace sceneview {

// One line of the wireframe, in viewport pixels.
struct Segment {
    Point from;
    Point to;
};

// The 4902 segments of a 50 x 50 grid: for each vertex its right and down neighbours, then the
// last row, then the last column.
std::vector<Segment> MakeWireframe(int viewportWidth, int viewportHeight);

}  // namespace sceneview
