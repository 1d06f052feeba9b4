// SPDX-License-Identifier: MIT

// The real Wavegrid dialog on the offscreen platform: its start, its check boxes, its ending.

#include <gtest/gtest.h>
#include <sceneview/platform/draw/drawing_context.h>
#include <sceneview/platform/draw/gdi_objects.h>
#include <sceneview/platform/window/testing/widget_of.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <vector>

#include "shell/tests/dialog_harness.h"
#include "wavegrid/demo_dialog.h"
#include "wavegrid/wavegrid_ids.h"
#include "wavegrid/wavegrid_resources.h"

using namespace sceneview;

namespace wavegrid {
namespace {

using harness::CountColour;
using harness::Grab;
using harness::Pump;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGrey = RGB(128, 128, 128);
constexpr COLORREF kYellow = RGB(255, 255, 0);
constexpr COLORREF kRed = RGB(255, 64, 64);
constexpr COLORREF kGreen = RGB(64, 255, 64);
constexpr COLORREF kBlue = RGB(64, 64, 255);
constexpr COLORREF kMagenta = RGB(255, 25, 255);

// What the overlay shows in a frame.
struct Overlay {
    bool box;
    bool axes;
    int magenta;
};

Overlay Look(const QImage& frame) {
    return {CountColour(frame, kWhite) > 0,
            CountColour(frame, kRed) > 0 && CountColour(frame, kGreen) > 0 &&
                CountColour(frame, kBlue) > 0,
            CountColour(frame, kMagenta)};
}

class WavegridDialog : public harness::DialogFixture<DemoDialog> {
  protected:
    void Click(int id) {
        QTest::mouseClick(WidgetOf(dialog.GetDlgItem(id)), Qt::LeftButton, {}, QPoint(5, 5));
    }
};

TEST_F(WavegridDialog, StartsWithTheBoxOffAndTheSceneTurned) {
    EXPECT_EQ(dialog.boundingBoxCheck.GetCheck(), BST_UNCHECKED);
    EXPECT_EQ(dialog.axesCheck.GetCheck(), BST_UNCHECKED);
    EXPECT_EQ(dialog.coordinatesCheck.GetCheck(), BST_UNCHECKED);
    EXPECT_EQ(dialog.boundingBoxCheck.IsWindowEnabled(), TRUE);
    EXPECT_EQ(dialog.axesCheck.IsWindowEnabled(), FALSE);
    EXPECT_EQ(dialog.coordinatesCheck.IsWindowEnabled(), FALSE);

    // The starting turn: 45 degrees about X and 10 about Y.
    EXPECT_EQ(dialog.view.mouse.angleX, 45.0f);
    EXPECT_EQ(dialog.view.mouse.angleY, 10.0f);
    EXPECT_EQ(dialog.view.mouse.angleZ, 0.0f);
    SceneView expected;
    expected.SetRotation(45, 10, 0, 1);
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(dialog.view.modelView.m[k], expected.modelView.m[k]) << k;

    // The first frames: the hint and the grey wireframe, no overlay.
    const QImage frame = Frame();
    EXPECT_TRUE(harness::TextAt(frame, {1, 1},
                                harness::RenderText("Drag mouse to rotate...", kYellow), kYellow));
    EXPECT_GT(CountColour(frame, kGrey), 2000);
    const Overlay overlay = Look(frame);
    EXPECT_FALSE(overlay.box);
    EXPECT_FALSE(overlay.axes);
    EXPECT_EQ(overlay.magenta, 0);
    ASSERT_NE(dialog.vertices, nullptr);
    EXPECT_EQ(dialog.columns, 50);
    EXPECT_EQ(dialog.rows, 50);
}

TEST_F(WavegridDialog, AnimatesOneFrameAtATime) {
    const int phase = dialog.phase;
    const QImage before = Grab(placeholder);
    dialog.SendMessage(WM_TIMER, FRAME_TIMER);
    EXPECT_EQ(dialog.phase, (phase + 1) % 360);
    EXPECT_NE(Grab(placeholder), before);
}

// The check boxes as a state machine: clicks from the start, and what follows.
struct ClickCase {
    const char* name;
    std::vector<int> clicks;
    bool boxChecked, axesChecked, coordinatesChecked;
    bool othersEnabled;
    bool box, axes, coordinates;  // what the overlay shows
    friend void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.name; }
};

class WavegridCheckBoxes : public WavegridDialog,
                           public ::testing::WithParamInterface<ClickCase> {};

TEST_P(WavegridCheckBoxes, OverlayFollowsTheBoundingBoxAlone) {
    const ClickCase& c = GetParam();
    for (int id : c.clicks) Click(id);
    EXPECT_EQ(dialog.boundingBoxCheck.GetCheck(), c.boxChecked ? BST_CHECKED : BST_UNCHECKED);
    EXPECT_EQ(dialog.axesCheck.GetCheck(), c.axesChecked ? BST_CHECKED : BST_UNCHECKED);
    EXPECT_EQ(dialog.coordinatesCheck.GetCheck(),
              c.coordinatesChecked ? BST_CHECKED : BST_UNCHECKED);
    EXPECT_EQ(dialog.axesCheck.IsWindowEnabled(), c.othersEnabled ? TRUE : FALSE);
    EXPECT_EQ(dialog.coordinatesCheck.IsWindowEnabled(), c.othersEnabled ? TRUE : FALSE);

    const Overlay overlay = Look(Frame());
    EXPECT_EQ(overlay.box, c.box);
    EXPECT_EQ(overlay.axes, c.axes);
    // The axis labels are magenta too; the eight corner texts are many more such pixels.
    constexpr int kLabelsAtMost = 150;
    if (c.coordinates) {
        EXPECT_GT(overlay.magenta, kLabelsAtMost);
    } else if (c.axes) {
        EXPECT_GT(overlay.magenta, 0);
        EXPECT_LE(overlay.magenta, kLabelsAtMost);
    } else {
        EXPECT_EQ(overlay.magenta, 0);
    }
}

constexpr int kBox = IDC_BOUNDING_BOX, kAxes = IDC_AXES, kCoordinates = IDC_COORDINATES;

INSTANTIATE_TEST_SUITE_P(
    Clicks, WavegridCheckBoxes,
    ::testing::Values(
        ClickCase{"DisabledBoxesIgnoreClicks",
                  {kAxes, kCoordinates},
                  false,
                  false,
                  false,
                  false,
                  false,
                  false,
                  false},
        ClickCase{"BoxOnly", {kBox}, true, false, false, true, true, false, false},
        ClickCase{"BoxAndAxes", {kBox, kAxes}, true, true, false, true, true, true, false},
        ClickCase{
            "BoxAndCoordinates", {kBox, kCoordinates}, true, false, true, true, true, false, true},
        ClickCase{
            "Everything", {kBox, kAxes, kCoordinates}, true, true, true, true, true, true, true},
        ClickCase{"BoxOffHidesAll",
                  {kBox, kAxes, kCoordinates, kBox},
                  false,
                  true,
                  true,
                  false,
                  false,
                  false,
                  false},
        ClickCase{"KeptWhileDisabled",
                  {kBox, kAxes, kCoordinates, kBox, kAxes},
                  false,
                  true,
                  true,
                  false,
                  false,
                  false,
                  false},
        ClickCase{"ComeBackWithTheBox",
                  {kBox, kAxes, kCoordinates, kBox, kBox},
                  true,
                  true,
                  true,
                  true,
                  true,
                  true,
                  true},
        ClickCase{
            "AxesOffAgain", {kBox, kAxes, kAxes}, true, false, false, true, true, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// One frame of the wave at `phase` with the dialog's options as they are, drawn through the
// printing path into a bitmap the size of the drawing area.
std::vector<COLORREF> FrameAt(DemoDialog& dialog, int phase) {
    Rect area;
    dialog.GetDlgItem(IDC_PLACEHOLDER)->GetClientRect(&area);
    DrawingContext dc;
    Bitmap bitmap;
    EXPECT_EQ(dc.CreateCompatibleDC(nullptr), TRUE);
    EXPECT_EQ(bitmap.CreateCompatibleBitmap(&dc, area.Width(), area.Height()), TRUE);
    Bitmap* old = dc.SelectObject(&bitmap);
    dialog.phase = phase;
    dialog.PrintFrame(&dc);
    dc.SelectObject(old);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < area.Height(); ++y)
        for (int x = 0; x < area.Width(); ++x) pixels.push_back(bitmap.Pixels().GetPixel(x, y));
    return pixels;
}

bool IsGrey(COLORREF c) {
    return c != RGB(0, 0, 0) && GetRValue(c) == GetGValue(c) && GetGValue(c) == GetBValue(c);
}

TEST_F(WavegridDialog, HiddenLinesAndDepthCueAreOffUntilAsked) {
    EXPECT_FALSE(dialog.hiddenLines);
    EXPECT_EQ(dialog.depthCueFar, 1.0f);
    constexpr int kPhase = 0;
    const std::vector<COLORREF> plain = FrameAt(dialog, kPhase);
    EXPECT_EQ(std::count(plain.begin(), plain.end(), kGrey),
              std::count_if(plain.begin(), plain.end(), IsGrey));
    // Turned on and off again, the frame is the classic one.
    dialog.hiddenLines = true;
    dialog.depthCueFar = 0.4f;
    FrameAt(dialog, kPhase);
    dialog.hiddenLines = false;
    dialog.depthCueFar = 1.0f;
    EXPECT_EQ(FrameAt(dialog, kPhase), plain);
}

// The wave's own far lines go, and only they: what is left is a part of the classic frame's grey
// pixels, and the box overlay is drawn whole.
TEST_F(WavegridDialog, HiddenLinesTakeAwayTheWavesFarLinesAndNotTheBox) {
    Click(IDC_BOUNDING_BOX);
    for (const int phase : {0, 90, 200}) {
        dialog.hiddenLines = false;
        const std::vector<COLORREF> plain = FrameAt(dialog, phase);
        dialog.hiddenLines = true;
        const std::vector<COLORREF> hidden = FrameAt(dialog, phase);
        ASSERT_EQ(hidden.size(), plain.size());
        int kept = 0, gone = 0;
        for (std::size_t i = 0; i < plain.size(); ++i) {
            ASSERT_EQ(hidden[i] == kWhite, plain[i] == kWhite) << i;  // the box, unhidden
            if (hidden[i] == kGrey) {
                ASSERT_EQ(plain[i], kGrey) << i;
                ++kept;
            } else if (plain[i] == kGrey) {
                ++gone;
            }
        }
        // Some of the wave is behind some other part of it at each phase; its front stays.
        EXPECT_GT(gone, 200) << phase;
        EXPECT_GT(kept, 5000) << phase;
    }
}

// Depth cueing draws the same pixels in greys from 40 % to 100 % of the wire's grey, near lines
// brighter than far ones.
TEST_F(WavegridDialog, DepthCueFadesTheWaveBetweenItsGreys) {
    constexpr int kPhase = 0;
    const std::vector<COLORREF> plain = FrameAt(dialog, kPhase);
    dialog.depthCueFar = 0.4f;
    const std::vector<COLORREF> cued = FrameAt(dialog, kPhase);
    dialog.hiddenLines = true;
    const std::vector<COLORREF> both = FrameAt(dialog, kPhase);
    dialog.depthCueFar = 1.0f;
    const std::vector<COLORREF> hidden = FrameAt(dialog, kPhase);
    int darkest = 255, brightest = 0;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        ASSERT_EQ(IsGrey(cued[i]), plain[i] == kGrey) << i;
        ASSERT_EQ(IsGrey(both[i]), hidden[i] == kGrey) << i;
        if (!IsGrey(cued[i])) continue;
        darkest = std::min(darkest, int(GetRValue(cued[i])));
        brightest = std::max(brightest, int(GetRValue(cued[i])));
    }
    EXPECT_GE(darkest, 51);  // 40 % of 128, rounded
    EXPECT_LE(brightest, 128);
    EXPECT_GT(brightest - darkest, 30);
}

// Through an assistive tool: the dialog and its named scene, no hidden Cancel button, and the
// toggle action on "Bounding box" does what a click does.
TEST_F(WavegridDialog, AssistiveToolsSeeTheDialogAndToggleTheBoxAsAClickDoes) {
    const harness::AccessibleView view = harness::SeenByAssistiveTools(&dialog);
    EXPECT_TRUE(view.dialogRole);
    EXPECT_EQ(view.name, "Wavegrid");
    EXPECT_EQ(view.children,
              (std::vector<std::string>{"Close", "Scene", "Bounding box", "Axes", "Coordinates"}));

    ASSERT_TRUE(harness::ToggleByAssistiveTool(&dialog.boundingBoxCheck));
    EXPECT_EQ(dialog.boundingBoxCheck.GetCheck(), BST_CHECKED);
    EXPECT_EQ(dialog.axesCheck.IsWindowEnabled(), TRUE);
    EXPECT_EQ(dialog.coordinatesCheck.IsWindowEnabled(), TRUE);
    EXPECT_TRUE(Look(Frame()).box);
    ASSERT_TRUE(harness::ToggleByAssistiveTool(&dialog.axesCheck));
    EXPECT_TRUE(Look(Frame()).axes);
    ASSERT_TRUE(harness::ToggleByAssistiveTool(&dialog.boundingBoxCheck));
    EXPECT_EQ(dialog.axesCheck.IsWindowEnabled(), FALSE);
    EXPECT_FALSE(Look(Frame()).box);
}

// Ctrl with the arrow keys turns the scene from the check boxes, as drags of 5 degrees a press
// would; the dialog's own keys go on doing what they did.
TEST_F(WavegridDialog, CtrlArrowKeysTurnTheSceneAndLeaveTheDialogKeysAlone) {
    QWidget* dialogWidget = WidgetOf(&dialog);
    dialogWidget->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialogWidget));
    QWidget* box = WidgetOf(&dialog.boundingBoxCheck);
    box->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), box);
    const QString tip = WidgetOf(placeholder)->toolTip();
    EXPECT_TRUE(tip.contains("Ctrl+arrow") && tip.contains("Ctrl+0")) << tip.toStdString();

    for (int k = 0; k < 18; ++k) QTest::keyClick(box, Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), box) << "Ctrl+Right moved the focus";
    EXPECT_EQ(dialog.boundingBoxCheck.GetCheck(), BST_UNCHECKED);
    EXPECT_EQ(dialog.view.mouse.angleX, 45.0f);
    EXPECT_EQ(dialog.view.mouse.angleY, 100.0f);
    const Matrix4 byKeys = dialog.view.modelView;

    // The same turn by a drag of half the width from the start.
    dialog.view.SetRotation(45.0f, 10.0f, 0.0f, 1);
    Rect client;
    placeholder->GetClientRect(&client);
    const int from = client.Width() / 4;
    const int y = client.Height() / 2;
    harness::PressButton(placeholder, {from, y});
    Pump(60);
    harness::MovePointer(placeholder, {from + client.Width() / 2, y});
    Pump(60);
    harness::ReleaseButton(placeholder, {from + client.Width() / 2, y});
    Pump(60);
    for (int e = 0; e < Matrix4::kElements; ++e)
        EXPECT_EQ(dialog.view.modelView.m[e], byKeys.m[e]) << e;

    // Ctrl+0 turns it back as the right button does: no turn at all, not the start.
    QTest::keyClick(box, Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(dialog.view.mouse.angleX, 0.0f);
    EXPECT_EQ(dialog.view.mouse.angleY, 0.0f);
    SceneView identity;
    for (int e = 0; e < Matrix4::kElements; ++e)
        EXPECT_EQ(dialog.view.modelView.m[e], identity.modelView.m[e]) << e;

    // Without Ctrl, or with Shift or Alt besides, the keys are the dialog's and turn nothing.
    QTest::keyClick(box, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(box, Qt::Key_Right, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(dialog.view.mouse.angleY, 0.0f);
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_EQ(dialog.boundingBoxCheck.GetCheck(), BST_CHECKED) << "Space no longer toggles";
    EXPECT_EQ(dialog.axesCheck.IsWindowEnabled(), TRUE);
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), WidgetOf(&dialog.axesCheck))
        << "Down no longer moves within the group";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), WidgetOf(&dialog.coordinatesCheck))
        << "Tab no longer moves to the next control";
    EXPECT_EQ(dialog.view.mouse.angleX, 0.0f);
    EXPECT_EQ(dialog.view.mouse.angleY, 0.0f);
}

TEST_F(WavegridDialog, ATickAfterTheReleaseDrawsNothing) {
    const QImage before = Frame();
    dialog.ReleaseVertices();
    ASSERT_EQ(dialog.vertices, nullptr);
    const int phase = dialog.phase;
    dialog.SendMessage(WM_TIMER, FRAME_TIMER);
    Pump(60);
    EXPECT_EQ(dialog.phase, phase);
    EXPECT_EQ(Grab(placeholder), before);
}

// A dialog nobody can see draws no frames, and draws again as soon as it is back.
TEST_F(WavegridDialog, DrawsNothingWhileNobodyCanSeeIt) {
    struct Case {
        const char* how;
        int leave, back;
    };
    for (const Case& c :
         {Case{"minimised", SW_MINIMIZE, SW_RESTORE}, Case{"hidden", SW_HIDE, SW_SHOW}}) {
        Pump(harness::kFewFramesMs);
        const unsigned shown = dialog.FramesDrawn();
        Pump(harness::kFewFramesMs);
        ASSERT_GT(dialog.FramesDrawn(), shown) << c.how << ": no frames while shown";

        dialog.ShowWindow(c.leave);
        Pump(harness::kFewFramesMs);
        const unsigned left = dialog.FramesDrawn();
        // Many frame periods and more than one of the slower looks while unseen.
        Pump(4 * int(kUnseenPeriodMs));
        EXPECT_EQ(dialog.FramesDrawn(), left) << c.how;

        dialog.ShowWindow(c.back);
        Pump(int(kUnseenPeriodMs) + harness::kFewFramesMs);
        EXPECT_GT(dialog.FramesDrawn(), left) << c.how << ": no frames once back";
    }
}

TEST(WavegridModal, CloseAndCancelReleaseTheBufferAndEnd) {
    struct Case {
        const char* what;
        std::function<void(DemoDialog&)> act;
        int result;
    };
    const Case cases[] = {
        {"Close button",
         [](DemoDialog& d) { QTest::mouseClick(WidgetOf(d.GetDlgItem(IDOK)), Qt::LeftButton); },
         IDOK},
        {"Cancel command", [](DemoDialog& d) { d.SendMessage(WM_COMMAND, IDCANCEL); }, IDCANCEL},
        {"window menu Close", [](DemoDialog& d) { d.SendMessage(WM_SYSCOMMAND, SC_CLOSE); },
         IDCANCEL},
    };
    for (const Case& c : cases) {
        DemoDialog dialog;
        bool hadBuffer = false;
        harness::After(150, [&] {
            hadBuffer = dialog.vertices != nullptr;
            c.act(dialog);
        });
        QTimer guard;  // ends a dialog that failed to close, so the test cannot hang
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [&] { dialog.EndDialog(-100); });
        guard.start(3000);
        EXPECT_EQ(dialog.DoModal(), c.result) << c.what;
        EXPECT_TRUE(hadBuffer) << c.what;
        EXPECT_EQ(dialog.vertices, nullptr) << c.what;
    }
}

}  // namespace
}  // namespace wavegrid

int main(int argc, char** argv) {
    return harness::RunTests(argc, argv, &wavegrid::kResources);
}
