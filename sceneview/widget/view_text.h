// SPDX-License-Identifier: MIT

#pragma once

/// \file
/// A SceneWidget's view as a short text, `view AX AY AZ ZOOM`: the rotation about X, Y and Z in
/// degrees, then the zoom in whole steps. It is what the widget copies and pastes; the numbers
/// are written in the C locale and read back to the same bits, so a pasted view is the copied
/// one exactly.

#include <optional>
#include <string>
#include <string_view>

namespace sceneview {

/// The fewest and most zoom steps a view may have: a quarter of the fitted size, and 256 times it.
///@{
inline constexpr int kMinZoomSteps = -8;
inline constexpr int kMaxZoomSteps = 32;
///@}
/// Zoom steps that double the picture's size; one step is a wheel notch.
inline constexpr int kZoomStepsPerDoubling = 4;

/// What a view is, apart from where zooming at a point has shifted the picture to.
struct ViewState {
    /// Rotation about X, Y and Z in degrees, applied in that order, as SceneView::SetRotation.
    ///@{
    float angleX = 0.0f;
    float angleY = 0.0f;
    float angleZ = 0.0f;
    ///@}
    /// Zoom in steps from the fitted picture: each step scales it by 2^(1/4); negative steps
    /// shrink it. Kept within kMinZoomSteps and kMaxZoomSteps.
    int zoomSteps = 0;

    /// Field by field, bit for bit.
    friend bool operator==(const ViewState&, const ViewState&) = default;
};

/// The text of a view, as `view 45 10 0 2`: each angle in the fewest digits that read back to
/// the same float.
std::string FormatViewText(const ViewState& view);

/// The view a text names, or nothing when the text is not exactly `view`, three finite angles
/// and a whole zoom within the limits, separated by blanks (spaces, tabs, line ends). Angles
/// beyond a full turn are brought into (-360, 360) as a drag does; a zoom outside the limits, a
/// missing or extra field, a comma or a text of more than 256 characters is refused.
std::optional<ViewState> ParseViewText(std::string_view text);

}  // namespace sceneview
