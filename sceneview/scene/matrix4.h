// SPDX-License-Identifier: MIT

#pragma once

#include <sceneview/scene_export.h>

namespace sceneview {

/// A 4x4 single-precision matrix, row-major: row i, column j at m[4 * i + j]. Points are column
/// vectors multiplied on the right, so a translation sits in column 3.
struct SCENEVIEW_SCENE_EXPORT Matrix4 {
    /// Number of rows (and columns).
    static constexpr int kOrder = 4;
    /// Number of elements.
    static constexpr int kElements = kOrder * kOrder;

    /// The elements, row-major.
    float m[kElements];

    /// Starts as the identity.
    Matrix4() { SetIdentity(); }

    /// Sets every element to 0.
    void SetZero();
    /// Sets the identity: zeros, then 1 on the diagonal.
    void SetIdentity();
    /// Sets this matrix to a x b; either operand may be this matrix itself.
    void SetProduct(const Matrix4& a, const Matrix4& b);

    /// Element of row i, column j.
    float& At(int i, int j) { return m[kOrder * i + j]; }
    /// Element of row i, column j.
    float At(int i, int j) const { return m[kOrder * i + j]; }
};

}  // namespace sceneview
