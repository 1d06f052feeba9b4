// SPDX-License-Identifier: MIT

#pragma once

// Drives a real program on the X server named by DISPLAY, the way a user would: starts it,
// finds its window, moves and clicks the pointer and types keys with xdotool, and reads the
// screen back with ImageMagick's import.

#include <sys/types.h>

#include <QImage>
#include <QRect>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

// Runs a command through the shell and returns its standard output.
std::string Capture(const std::string& command);
// Runs a command through the shell and returns its exit status.
int Run(const std::string& command);

// A program started for a test; it is killed at the end if it is still running.
class Program {
  public:
    // Starts `path` with `args`; with `stderrPath` its standard error goes to that file.
    explicit Program(const std::string& path, const std::vector<std::string>& args = {},
                     const std::string& stderrPath = "");
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Waits until a window with this exact title is mapped; its X id, or empty.
    std::optional<unsigned long> WaitForWindow(const std::string& title, int timeoutMs = 10000);
    // Waits for the process to end; its exit status, or empty on time-out.
    std::optional<int> WaitForExit(int timeoutMs = 10000);
    // True while the process runs.
    bool Running();
    // Sends a signal to the process while it runs.
    void Signal(int signal);
    // The process's id.
    pid_t Pid() const { return pid_; }

  private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

// An X server of a test's own (Xvfb) with the screens given ("1280x1024x24" each) and any further
// `options` of the server ("-extension", "MIT-SHM"), on a display number the server picks itself;
// stopped when the object goes.
class XServer {
  public:
    explicit XServer(const std::vector<std::string>& screens,
                     const std::vector<std::string>& options = {});
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // The server is up and taking connections.
    bool Running() const { return display_ >= 0; }
    // The DISPLAY naming one of its screens, ":N.S".
    std::string Display(int screen = 0) const;

  private:
    pid_t pid_ = -1;
    int display_ = -1;
};

// Points DISPLAY at `display` while the object lives, for the programs and tools a test runs.
class ScopedDisplay {
  public:
    explicit ScopedDisplay(const std::string& display);
    ~ScopedDisplay();
    ScopedDisplay(const ScopedDisplay&) = delete;
    ScopedDisplay& operator=(const ScopedDisplay&) = delete;

  private:
    std::optional<std::string> previous_;
};

// Waits for a visible window with this exact title; its X id, or empty on time-out or when
// `owner` (if given) has ended.
std::optional<unsigned long> WaitForTitle(const std::string& title, int timeoutMs,
                                          Program* owner = nullptr);
// The window's position and size on the screen.
QRect WindowGeometry(unsigned long window);
// A screenshot of the whole screen.
QImage Screenshot();
// The part of a screenshot a rectangle covers.
QImage Crop(const QImage& image, const QRect& rect);
// The drawing area of the programs: the region of the window not painted as dialog background.
QRect FindDrawingArea(const QImage& screen, const QRect& window);

// Moves the pointer on the screen DISPLAY names (xdotool alone would move it on screen 0).
void MoveTo(int x, int y);
void Press(int button);
void Release(int button);
void Click(int x, int y, int button = 1);
// Presses the left button at `from`, moves in steps to `to`, and releases it there.
void Drag(QPoint from, QPoint to, int steps = 8, int stepDelayMs = 40);
void Key(const std::string& keys);
void SleepMs(int ms);

// The number of pixels in the area whose colour is exactly `rgb` (0xRRGGBB).
int CountColour(const QImage& image, const QRect& area, unsigned rgb);
// The number of pixels whose colour is within `tolerance` of `rgb` in each channel.
int CountNear(const QImage& image, const QRect& area, unsigned rgb, int tolerance);
// The smallest rectangle holding every pixel of `area` within `tolerance` of `rgb`.
QRect BoundsOf(const QImage& image, const QRect& area, unsigned rgb, int tolerance);
// The number of pixels that differ between two equally sized images.
int CountDifferent(const QImage& a, const QImage& b);

}  // namespace e2e
