// SPDX-License-Identifier: MIT

#include "wavegrid/demo_dialog.h"

#include <sceneview/platform/draw/gdi_objects.h>
#include <sceneview/scene/depth_cue.h>

#include <cstddef>

#include "wavegrid/wavegrid_ids.h"

using namespace sceneview;

namespace wavegrid {

namespace {

const Point4 kBoxMin(-1.0f, -1.0f, -1.0f);
const Point4 kBoxMax(1.0f, 1.0f, 1.0f);
constexpr float kStartAngleX = 45.0f;
constexpr float kStartAngleY = 10.0f;
constexpr float kStartAngleZ = 0.0f;
constexpr int kResetRotation = 1;
constexpr COLORREF kWireColour = RGB(128, 128, 128);
constexpr int kWireWidth = 1;

// A box in the indeterminate state counts as unchecked, since only BST_CHECKED matches.
bool IsChecked(Button& box) {
    return box.SendMessage(BM_GETCHECK) == BST_CHECKED;
}

}  // namespace

DemoDialog::DemoDialog(Window* parent) : DemoDialogFrame(parent) {
    icon = LoadIcon(IDR_MAINFRAME);
    vertices = nullptr;
}

// A dialog destroyed without Close or Cancel would otherwise lose its buffer.
DemoDialog::~DemoDialog() {
    // OnOK and OnCancel may already have released the buffer, so this can be the second call for
    // one dialog.
    ReleaseVertices();
}

const MessageMap* DemoDialog::GetMessageMap() const {
    static constexpr MessageMapEntry kEntries[] = {
        OnBnClickedEntry<&DemoDialog::OnBoundingBoxClicked>(IDC_BOUNDING_BOX),
    };
    // Static, because the caller receives a pointer that must stay valid after the return.
    static const MessageMap map{DemoDialogFrame::GetMessageMap(), kEntries};
    return &map;
}

void DemoDialog::DoDataExchange(DataExchange* dx) {
    // Ties the members to the dialog's controls; SetupCheckBoxes and IsChecked send messages
    // through them, so the exchange has to come first.
    DDX_Control(dx, IDC_AXES, axesCheck);
    DDX_Control(dx, IDC_COORDINATES, coordinatesCheck);
    DDX_Control(dx, IDC_BOUNDING_BOX, boundingBoxCheck);
}

void DemoDialog::SetupCheckBoxes() {
    // BM_SETCHECK raises no click notification, so OnBoundingBoxClicked does not run and the two
    // dependent boxes are disabled by hand below.
    boundingBoxCheck.SendMessage(BM_SETCHECK, BST_UNCHECKED);
    coordinatesCheck.EnableWindow(FALSE);
    axesCheck.EnableWindow(FALSE);
}

void DemoDialog::SetupScene() {
    CreateGrid(vertices, columns, rows);
    Window* placeholder = GetDlgItem(IDC_PLACEHOLDER);
    if (placeholder == nullptr) return;  // no drawing area: no view, no frames
    DrawingContext* dc = placeholder->GetDC();
    view.AttachWindow(dc, kBoxMin, kBoxMax);
    placeholder->ReleaseDC(dc);
    view.SetRotation(kStartAngleX, kStartAngleY, kStartAngleZ, kResetRotation);
    // Started last, so that the first tick finds the grid, the view and the rotation in place.
    SetTimer(FRAME_TIMER, FRAME_PERIOD_MS, nullptr);
}

void DemoDialog::DrawFrame() {
    // A tick that arrives once the buffer is gone has nothing to draw.
    if (vertices == nullptr) return;
    DrawOnPlaceholder([this](BufferedDC& dc) {
        // The heights use the current phase before it advances, so the first frame shows phase 0.
        // Both steps sit inside the callback: the wave moves on only when a frame is drawn.
        ComputeHeights(vertices, columns, rows, phase);
        phase = NextPhase(phase);
        Pen wirePen(PS_SOLID, kWireWidth, kWireColour);
        Pen* previousPen = dc.SelectObject(&wirePen);
        const DepthCue cue = depthCueFar < 1.0f ? DepthCue::ForBox(view, depthCueFar) : DepthCue();
        if (hiddenLines || cue.IsOn()) {
            // HiddenLines projects the grid itself; the vertices' own pixels are not drawn.
            DrawMeshWithDepth(dc, cue);
        } else {
            ProjectVertices(view, vertices, columns, rows);
            DrawWireframe(dc, vertices, columns, rows);
        }
        // The pen must leave the context before DeleteObject, as GDI does not allow deleting a
        // selected pen.
        dc.SelectObject(previousPen);

        const bool boundingBox = IsChecked(boundingBoxCheck);
        const bool coordinates = IsChecked(coordinatesCheck);
        const bool axes = IsChecked(axesCheck);
        // Axes and coordinates are drawn only as part of the box: with "Axes" still checked but
        // "Bounding box" cleared, neither appears.
        if (boundingBox) view.DrawBoundingBox(&dc, axes ? 1 : 0, coordinates ? 1 : 0);

        wirePen.DeleteObject();
    });
}

void DemoDialog::DrawMeshWithDepth(DrawingContext& dc, const DepthCue& cue) {
    static_assert(sizeof(MeshVertex) % sizeof(float) == 0);
    // The stride is counted in floats, not bytes: a vertex of 20 bytes would give 5. The assertion
    // keeps the division exact.
    constexpr std::size_t kVertexFloats = sizeof(MeshVertex) / sizeof(float);
    hidden.Begin(view, int(view.viewport.width), int(view.viewport.height),
                 hiddenLines ? Hiding::On : Hiding::Off);
    // Rows come before columns here, the reverse of ComputeHeights and ProjectVertices; the
    // compiler would accept them swapped.
    hidden.AddGrid(&vertices[0].x, kVertexFloats, rows, columns);
    if (cue.IsOn()) {
        hidden.DrawGridLines(dc, cue, PS_SOLID, kWireWidth, kWireColour);
    } else {
        // No pen is passed here; DrawFrame still has its wire pen selected in the context.
        hidden.DrawGridLines(dc);
    }
}

void DemoDialog::OnBoundingBoxClicked() {
    const BOOL enable = IsChecked(boundingBoxCheck) ? TRUE : FALSE;
    coordinatesCheck.EnableWindow(enable);
    axesCheck.EnableWindow(enable);
}

void DemoDialog::ReleaseVertices() {
    // The qualified name is needed: a plain ReleaseVertices would find this member, which takes no
    // argument.
    wavegrid::ReleaseVertices(vertices);
}

void DemoDialog::OnOK() {
    // Stopped first, so no tick can reach a frame between the release and the end of the loop.
    KillTimer(FRAME_TIMER);
    ReleaseVertices();
    Dialog::OnOK();
}

void DemoDialog::OnCancel() {
    // Same order as in OnOK: timer, buffer, then the base class.
    KillTimer(FRAME_TIMER);
    ReleaseVertices();
    Dialog::OnCancel();
}

}  // namespace wavegrid
