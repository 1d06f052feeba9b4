// SPDX-License-Identifier: MIT

#pragma once

namespace wavegrid {

// Wavegrid's own control numbers.
inline constexpr int IDC_BOUNDING_BOX = 1001;
inline constexpr int IDC_AXES = 1002;
inline constexpr int IDC_COORDINATES = 1003;

}  // namespace wavegrid
