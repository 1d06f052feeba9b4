// SPDX-License-Identifier: MIT

// A hundred thousand frames of each program's real dialog on the offscreen platform, ticked
// directly instead of every 25 ms: no frame may leave a pen, bitmap or drawing context behind,
// and resident memory must stay flat once the first frames have filled the caches.

#include <gtest/gtest.h>
#include <sceneview/platform/resource/resources.h>
#include <sceneview/platform/window/testing/widget_of.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include "boxview/boxview_resources.h"
#include "boxview/demo_dialog.h"
#include "shell/tests/dialog_harness.h"
#include "soak/frame_soak.h"
#include "wavegrid/demo_dialog.h"
#include "wavegrid/wavegrid_resources.h"

using namespace sceneview;

namespace {

constexpr long kFrames = 100'000;
// Resident memory is compared from this frame on: the first frames fill caches and pools.
constexpr long kSettledFrame = 1'000;
constexpr long kResidentSampleEvery = 1'000;
constexpr long long kAllowedGrowth = 1LL << 20;  // 1 MiB
constexpr double kMiB = 1024.0 * 1024.0;
constexpr std::size_t kSamplesPerLine = 10;

// A left-button drag lasts this many frames; every few drags a right click turns the scene back.
constexpr long kDragFrames = 250;
constexpr long kDragsPerReset = 8;
// How far the pointer sweeps during a drag, in pixels of the drawing area.
constexpr double kSweepX = 120.0;
constexpr double kSweepY = 90.0;

// The results of one run.
struct SoakResult {
    long frames = 0;
    double seconds = 0.0;
    soak::LiveObjectWatch* objects = nullptr;
    long long lastGrowth = 0;
    long long peakGrowth = 0;
    std::size_t residentAtSettled = 0;
    std::vector<std::size_t> residentSamples;  // one every kResidentSampleEvery frames
};

// Ticks `dialog` kFrames times; `beforeFrame(k)` may act as a user would before frame k, and
// `afterFrame(k)` may look at the result. Live objects are checked after every tick.
SoakResult RunFrames(Window& dialog, soak::LiveObjectWatch& objects,
                     const std::function<void(long)>& beforeFrame,
                     const std::function<void(long)>& afterFrame) {
    soak::ResidentWatch resident;
    QElapsedTimer clock;
    clock.start();
    for (long k = 0; k < kFrames; ++k) {
        beforeFrame(k);
        soak::Tick(dialog);
        objects.Check(k);
        afterFrame(k);
        if (k == kSettledFrame) resident.Start();
        if (k > kSettledFrame && k % kResidentSampleEvery == 0) resident.Sample();
    }
    resident.Sample();
    SoakResult result;
    result.frames = kFrames;
    result.seconds = double(clock.nsecsElapsed()) / 1e9;
    result.objects = &objects;
    result.lastGrowth = resident.LastGrowth();
    result.peakGrowth = resident.PeakGrowth();
    result.residentAtSettled = resident.Reference();
    result.residentSamples = resident.Samples();
    return result;
}

void Report(const char* program, const SoakResult& r) {
    std::printf(
        "%s: %ld frames in %.1f s (%.1f us a frame); resident %.2f MiB at frame %ld, "
        "growth to the end %+.3f MiB, largest %+.3f MiB\n",
        program, r.frames, r.seconds, r.seconds * 1e6 / double(r.frames),
        double(r.residentAtSettled) / kMiB, kSettledFrame, double(r.lastGrowth) / kMiB,
        double(r.peakGrowth) / kMiB);
    // Growth over frame kSettledFrame every ten samples, in KiB, to show when memory moved.
    std::printf("%s: resident growth in KiB at every %ld frames:", program,
                kResidentSampleEvery * kSamplesPerLine);
    for (std::size_t i = 0; i < r.residentSamples.size(); i += kSamplesPerLine)
        std::printf(" %+lld", (static_cast<long long>(r.residentSamples[i]) -
                               static_cast<long long>(r.residentAtSettled)) /
                                  1024);
    std::printf("\n");
}

void ExpectClean(const SoakResult& r) {
    EXPECT_EQ(r.objects->FirstMismatch(), -1)
        << r.objects->Mismatches() << " frames left other live counts: " << r.objects->Describe();
    EXPECT_GT(r.residentAtSettled, 0u) << "resident memory could not be read";
    EXPECT_LT(r.lastGrowth, kAllowedGrowth)
        << "resident memory grew by " << r.lastGrowth << " bytes";
    EXPECT_LT(r.peakGrowth, kAllowedGrowth)
        << "resident memory peaked " << r.peakGrowth << " bytes higher";
}

// Where the pointer is during frame `k` of a drag, in the drawing area of `area`.
Point SweepPoint(const Rect& area, long k) {
    const double t = double(k % kDragFrames) / double(kDragFrames);
    const double turn = 2.0 * 3.14159265358979 * t;
    const double cx = area.Width() / 2.0, cy = area.Height() / 2.0;
    return {int(cx + kSweepX * std::sin(turn)), int(cy + kSweepY * std::sin(2.0 * turn))};
}

// Drags over the drawing area in frames [from, to), one pointer move per frame; every few drags,
// and at the end, a right click turns the scene back. The buttons go down and up in different
// frames, so each poll of the mouse sees them as a user's would.
void DragStep(Window* placeholder, long k, long from, long to) {
    if (k < from || k > to + 1) return;
    Rect area;
    placeholder->GetClientRect(&area);
    const Point at = SweepPoint(area, k);
    const long inDrag = (k - from) % kDragFrames;
    const long drag = (k - from) / kDragFrames;
    const bool resetDrag = drag % kDragsPerReset == kDragsPerReset - 1;
    if (k == to + 1) {
        harness::ReleaseButton(placeholder, at, true);
    } else if (k == to) {
        harness::ReleaseButton(placeholder, at);
        harness::PressButton(placeholder, at, true);
    } else if (inDrag == 0) {
        harness::PressButton(placeholder, at);
    } else if (inDrag == kDragFrames - 2) {
        harness::ReleaseButton(placeholder, at);
        if (resetDrag) harness::PressButton(placeholder, at, true);
    } else if (inDrag == kDragFrames - 1) {
        if (resetDrag) harness::ReleaseButton(placeholder, at, true);
    } else {
        harness::MovePointer(placeholder, at);
    }
}

// The white pixels the drawing area shows: the box edges, which only the overlay draws white.
int WhitePixels(Window* placeholder) {
    return harness::CountColour(harness::Grab(placeholder), RGB(255, 255, 255));
}

// Ends the dialog as a user does, with its "Close" button, then destroys its window.
void CloseDialog(Window& dialog) {
    QTest::mouseClick(WidgetOf(dialog.GetDlgItem(IDOK)), Qt::LeftButton);
    soak::HandleEvents();
    dialog.DestroyWindow();
}

class Soak : public ::testing::Test {
  protected:
    void TearDown() override { SetResources(nullptr); }
};

TEST_F(Soak, BoxviewHundredThousandFrames) {
    SetResources(&boxview::kResources);
    boxview::DemoDialog dialog;
    ASSERT_EQ(dialog.Create(), TRUE);
    Window* placeholder = dialog.GetDlgItem(IDC_PLACEHOLDER);
    ASSERT_NE(placeholder, nullptr);
    harness::Pump(50);

    // Frames at rest, then dragging (the scene turns every frame), then at rest again after a
    // right click has turned it back.
    constexpr long kDragFrom = 40'000;
    constexpr long kDragTo = 70'000;
    soak::LiveObjectWatch objects;
    QImage first;
    bool turned = false;
    const SoakResult r = RunFrames(
        dialog, objects, [&](long k) { DragStep(placeholder, k, kDragFrom, kDragTo); },
        [&](long k) {
            if (k == 0) first = harness::Grab(placeholder);
            if (k > kDragFrom && k < kDragTo && dialog.view.mouse.angleX != 0.0f) turned = true;
        });
    Report("boxview", r);
    ExpectClean(r);
    EXPECT_TRUE(turned) << "the drags never turned the scene";
    // Turned back by the last right click, the last frame is the first one again.
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(harness::Grab(placeholder), first) << "the last frame differs from the first";
    CloseDialog(dialog);
}

TEST_F(Soak, WavegridHundredThousandFrames) {
    SetResources(&wavegrid::kResources);
    wavegrid::DemoDialog dialog;
    ASSERT_EQ(dialog.Create(), TRUE);
    Window* placeholder = dialog.GetDlgItem(IDC_PLACEHOLDER);
    ASSERT_NE(placeholder, nullptr);
    harness::Pump(50);

    auto click = [](Window& box) {
        QTest::mouseClick(WidgetOf(&box), Qt::LeftButton);
        soak::HandleEvents();
    };
    // The overlay off, then the bounding box with axes and coordinates, then a drag with the
    // overlay on, then the overlay off again.
    constexpr long kOverlayOn = 25'000;
    constexpr long kDragFrom = 50'000;
    constexpr long kDragTo = 75'000;
    soak::LiveObjectWatch objects;
    int expectedPhase = dialog.phase;
    long phaseSlips = 0;
    int whiteAtStart = -1, whiteWithOverlay = -1;
    bool turned = false;
    const SoakResult r = RunFrames(
        dialog, objects,
        [&](long k) {
            if (k == kOverlayOn) {
                click(dialog.boundingBoxCheck);
                click(dialog.axesCheck);
                click(dialog.coordinatesCheck);
            }
            if (k == kDragTo + 1) click(dialog.boundingBoxCheck);
            DragStep(placeholder, k, kDragFrom, kDragTo);
        },
        [&](long k) {
            // Every tick draws exactly one frame: the phase moves on by one step.
            expectedPhase = wavegrid::NextPhase(expectedPhase);
            if (dialog.phase != expectedPhase) {
                ++phaseSlips;
                expectedPhase = dialog.phase;
            }
            // The first grabs happen before memory is measured, so the later ones reuse their
            // storage instead of showing up as growth.
            if (k == 0) whiteAtStart = WhitePixels(placeholder);
            if (k == kOverlayOn + 1) whiteWithOverlay = WhitePixels(placeholder);
            if (k > kDragFrom && k < kDragTo && dialog.view.mouse.angleX != 45.0f) turned = true;
        });
    Report("wavegrid", r);
    ExpectClean(r);
    EXPECT_EQ(phaseSlips, 0) << "ticks that did not draw exactly one frame";
    EXPECT_EQ(dialog.boundingBoxCheck.GetCheck(), BST_UNCHECKED);
    EXPECT_EQ(dialog.axesCheck.GetCheck(), BST_CHECKED);
    EXPECT_EQ(dialog.coordinatesCheck.GetCheck(), BST_CHECKED);
    EXPECT_EQ(whiteAtStart, 0) << "an overlay was drawn before the bounding box was checked";
    EXPECT_GT(whiteWithOverlay, 0) << "the bounding box was not drawn while checked";
    EXPECT_EQ(WhitePixels(placeholder), 0)
        << "the overlay stayed after the bounding box was unchecked";
    EXPECT_TRUE(turned) << "the drags never turned the scene";
    CloseDialog(dialog);
    EXPECT_EQ(dialog.vertices, nullptr) << "Close left the vertex buffer allocated";
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
