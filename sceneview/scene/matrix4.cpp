// SPDX-License-Identifier: MIT

#include <sceneview/scene/matrix4.h>

namespace sceneview {

void Matrix4::SetZero() {
    for (float& element : m) {
        element = 0.0f;
    }
}

void Matrix4::SetIdentity() {
    SetZero();
    for (int i = 0; i < kOrder; ++i) {
        At(i, i) = 1.0f;
    }
}

void Matrix4::SetProduct(const Matrix4& a, const Matrix4& b) {
    // Formed aside first so that the destination may be one of the operands; each element is
    // summed in double and rounded once when it is stored.
    float result[kElements];
    for (int i = 0; i < kOrder; ++i) {
        for (int j = 0; j < kOrder; ++j) {
            double sum = 0.0;
            for (int k = 0; k < kOrder; ++k) {
                sum += double(a.At(i, k)) * double(b.At(k, j));
            }
            result[kOrder * i + j] = float(sum);
        }
    }
    for (int e = 0; e < kElements; ++e) {
        m[e] = result[e];
    }
}

}  // namespace sceneview
