// SPDX-License-Identifier: MIT

#include "boxview/demo_dialog.h"

#include <sceneview/platform/draw/pixel.h>

#include <string_view>

using namespace sceneview;

namespace boxview {

namespace {

// The box runs from -2 to 2 on each axis, so the marker at (1, 1, 1) lies inside it, halfway from
// the centre to a corner.
constexpr float kBoxHalfSize = 2.0f;
const Point4 kMarkerPoint(1.0f, 1.0f, 1.0f);
constexpr std::string_view kMarker = "* <1, 1, 1>";
constexpr COLORREF kMarkerColour = RGB(255, 255, 255);

}  // namespace

DemoDialog::DemoDialog(Window* parent) : DemoDialogFrame(parent) {
    icon = LoadIcon(IDR_MAINFRAME);
}

DemoDialog::~DemoDialog() = default;

void DemoDialog::SetupScene() {
    // The timer starts even without a drawing area: the first tick then stops it for good.
    if (Window* placeholder = GetDlgItem(IDC_PLACEHOLDER)) {
        // The context is borrowed for the attach alone and released before the timer starts.
        DrawingContext* dc = placeholder->GetDC();
        view.AttachWindow(dc, Point4(-kBoxHalfSize, -kBoxHalfSize, -kBoxHalfSize),
                          Point4(kBoxHalfSize, kBoxHalfSize, kBoxHalfSize));
        placeholder->ReleaseDC(dc);
    }
    SetTimer(FRAME_TIMER, FRAME_PERIOD_MS, nullptr);
}

void DemoDialog::DrawFrame() {
    DrawOnPlaceholder([this](BufferedDC& dc) {
        // Projected anew in each frame, so the marker follows the box as it turns.
        const Point4 marker = view.Project(kMarkerPoint);
        dc.SetTextColor(kMarkerColour);
        dc.SetBkMode(OPAQUE);
        dc.TextOut(ToPixel(marker.x), ToPixel(marker.y), kMarker.data(), int(kMarker.size()));

        // Drawn after the text, whose OPAQUE background would otherwise cover any box lines
        // beneath it.
        view.DrawBoundingBox(&dc, 1, 0);
    });
}

}  // namespace boxview
