// SPDX-License-Identifier: MIT

#pragma once

#include <cmath>

namespace sceneview {

// The single-precision constants the view turns degrees into radians with. Both lie slightly
// above their exact values; the pictures and the figures the programs are checked against were
// made with them, so they are kept exactly.
inline constexpr float kPi = 3.1415927f;
// 1/180 rounded to single precision.
inline constexpr float kOneOver180 = 0.0055555557f;
// 1/180 in double precision, used where the fitting distance is worked out.
inline constexpr double kOneOver180Double = 0.005555555555555556;
// Degrees in a full turn: angles are kept in (-360, 360).
inline constexpr double kFullTurnDegrees = 360.0;

// An angle brought into (-360, 360) as the rotator keeps its angles: what is left of it after
// whole turns, worked out in double.
inline float ReducedDegrees(double degrees) {
    return float(std::fmod(degrees, kFullTurnDegrees));
}

}  // namespace sceneview
