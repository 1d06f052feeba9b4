// SPDX-License-Identifier: MIT

#pragma once

namespace sceneview {

/// A point or a record of four floats. Plain value type, kept inline because every projected
/// point passes through it.
struct Point4 {
    /// Coordinates; w is the homogeneous weight.
    ///@{
    float x, y, z, w;
    ///@}

    /// All four zero, w included.
    constexpr Point4() : x(0.0f), y(0.0f), z(0.0f), w(0.0f) {}
    /// A point with weight 1.
    constexpr Point4(float px, float py, float pz) : x(px), y(py), z(pz), w(1.0f) {}
    /// All four given.
    constexpr Point4(float px, float py, float pz, float pw) : x(px), y(py), z(pz), w(pw) {}
};

}  // namespace sceneview
