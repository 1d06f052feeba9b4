// SPDX-License-Identifier: MIT

#pragma once

// What the programs' widget tests share: the offscreen application, pointer input as a user
// gives it, reading back what a window shows, and reference renderings of texts.

#include <gtest/gtest.h>
#include <sceneview/platform/draw/win_types.h>
#include <sceneview/platform/window/window.h>

#include <QImage>
#include <functional>
#include <string>
#include <vector>

#include "shell/shell_ids.h"

namespace sceneview {
struct ResourceSet;
}  // namespace sceneview

namespace harness {

// Creates the offscreen QApplication and installs the program's resources; call from main.
int RunTests(int argc, char** argv, const sceneview::ResourceSet* resources);

// Lets the event loop run for `ms` milliseconds (timers fire, paints happen).
void Pump(int ms);
// Runs `check` from the event loop after `ms`, e.g. to look at a modal box and close it.
void After(int ms, std::function<void()> check);

// What the window shows now, as Qt paints it.
QImage Grab(sceneview::Window* window);
// What the window itself paints, without its child controls.
QImage GrabOwnPainting(sceneview::Window* window);

// Puts the pointer at a point of the window's client area, as a user moving the mouse.
void MovePointer(sceneview::Window* window, sceneview::Point client);
// Presses or releases a button at a point of the window's client area.
void PressButton(sceneview::Window* window, sceneview::Point client, bool right = false);
void ReleaseButton(sceneview::Window* window, sceneview::Point client, bool right = false);

// The text drawn the way the programs draw it: opaque, in `colour` on black, with its top-left
// corner at (0, 0) of an image just large enough.
QImage RenderText(const std::string& text, sceneview::COLORREF colour);

// The share of the pixels of `colour` in `reference` that have that colour in `image` at
// `offset`: 1 where the text is drawn exactly there, less where lines cross it or it is elsewhere.
double Coverage(const QImage& image, sceneview::Point offset, const QImage& reference,
                sceneview::COLORREF colour);

// The text is at `offset`: nearly all of it there (lines drawn later may cross it), and clearly
// less of it one pixel off in any direction.
bool TextAt(const QImage& image, sceneview::Point offset, const QImage& reference,
            sceneview::COLORREF colour);

// The number of pixels of exactly this colour.
int CountColour(const QImage& image, sceneview::COLORREF colour);

// What an assistive tool (a screen reader) sees of a window: whether it has the dialog role, its
// name, and the names of the children it lists.
struct AccessibleView {
    bool dialogRole = false;
    std::string name;
    std::vector<std::string> children;
};
AccessibleView SeenByAssistiveTools(sceneview::Window* window);
// Does an assistive tool's "toggle" action on a check box; false when it offers none.
bool ToggleByAssistiveTool(sceneview::Window* checkBox);

// Time for several frame ticks of 25 ms.
inline constexpr int kFewFramesMs = 120;

// A program's main dialog, made without a modal loop, with its drawing area at hand.
template <class ProgramDialog>
class DialogFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(dialog.Create(), TRUE);
        placeholder = dialog.GetDlgItem(IDC_PLACEHOLDER);
        ASSERT_NE(placeholder, nullptr);
    }
    void TearDown() override { dialog.DestroyWindow(); }

    // The drawing area after a few more frames.
    QImage Frame() {
        Pump(kFewFramesMs);
        return Grab(placeholder);
    }

    ProgramDialog dialog;
    sceneview::Window* placeholder = nullptr;
};

}  // namespace harness
