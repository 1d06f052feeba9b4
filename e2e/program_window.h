// SPDX-License-Identifier: MIT

#pragma once

// One of our programs on the X server, with its window and drawing area found on the screen.

#include <QImage>
#include <QPoint>
#include <QRect>
#include <optional>
#include <string>

#include "e2e/x_session.h"

namespace e2e {

// Where a user clicks the main dialog's controls, in dialog units.
inline const QPoint kBoundingBoxDu(265, 35);
inline const QPoint kAxesDu(270, 51);
inline const QPoint kCoordinatesDu(270, 65);
inline const QPoint kCloseDu(285, 14);
// The "Close" button itself, kept clear of random input.
inline const QRect kCloseButtonDu(260, 7, 50, 14);

// The path of a program built beside the tests.
std::string BinaryPath(const std::string& name);
// Runs the snapshot tool quietly: snapshot PROGRAM OUT OPTIONS; true when it wrote OUT.
bool RunSnapshot(const std::string& program, const std::string& out, const std::string& options);
// Waits until the window is no longer visible.
bool WaitUntilGone(unsigned long window, int timeoutMs);

class ProgramWindow {
  public:
    ProgramWindow(const std::string& path, const std::string& title);

    // The window appeared and its drawing area was found.
    bool Started() const { return started_; }
    // The drawing area in screen pixels.
    QRect DrawingArea() const { return area_; }
    // A point of the drawing area in screen pixels.
    QPoint ToScreen(QPoint inArea) const { return area_.topLeft() + inArea; }
    // A point of the dialog given in dialog units, in screen pixels.
    QPoint DialogUnitsToScreen(int x, int y) const;
    // Clicks the left button at a point given in dialog units.
    void ClickDialogUnits(int x, int y);
    // The drawing area as it is now.
    QImage Capture() const;
    // Waits a few frames, then captures the drawing area.
    QImage Settle(int ms = 400) const;

    Program program;
    unsigned long window = 0;

  private:
    bool started_ = false;
    QRect area_;
};

}  // namespace e2e
