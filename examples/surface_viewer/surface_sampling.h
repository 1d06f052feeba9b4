// SPDX-License-Identifier: MIT

#pragma once

// A formula's surface over the square the viewer shows, x and y from -1 to 1, or why it has
// none: a surface is drawn whole or not at all, so a single point where the formula is not
// finite (a division by zero, a root of a negative number) refuses it.

#include <sceneview/widget/scene_content.h>

#include <optional>
#include <string>

class Formula;

// The grid sizes the viewer offers, points a side.
inline constexpr int kMinGridSize = 2;
inline constexpr int kMaxGridSize = 256;

struct SampledSurface {
    std::optional<sceneview::GridSurface> surface;
    // Set when surface is not: "the formula is not finite at x=0, y=-1".
    std::string error;
};

// The heights of `formula` at gridSize by gridSize points, row by row from y = -1, each as the
// float the surface keeps (a value beyond a float's range is not finite either).
SampledSurface SampleFormula(const Formula& formula, int gridSize);
