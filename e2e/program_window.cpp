// SPDX-License-Identifier: MIT

#include "e2e/program_window.h"

#include <filesystem>
#include <sstream>

namespace e2e {

namespace {

// Where the drawing area sits in the main dialog's template, in dialog units.
constexpr int kAreaLeftDu = 5;
constexpr int kAreaTopDu = 0;
constexpr double kAreaWidthDu = 250.0;
constexpr double kAreaHeightDu = 195.0;
constexpr int kPollMs = 100;

}  // namespace

std::string BinaryPath(const std::string& name) {
    return std::string(E2E_BIN_DIR) + "/" + name;
}

bool RunSnapshot(const std::string& program, const std::string& out, const std::string& options) {
    // Appended piece by piece: g++ 12 warns falsely (-Wrestrict) on "literal" + string.
    std::string command = "'";
    command += BinaryPath("snapshot");
    command += "' ";
    command += program;
    command += " '";
    command += out;
    command += "' ";
    // Left unquoted, so the shell splits it into separate arguments.
    command += options;
    command += " >/dev/null 2>&1";
    return Run(command) == 0 && std::filesystem::exists(out);
}

bool WaitUntilGone(unsigned long window, int timeoutMs) {
    // The time is counted in sleeps alone, so the xdotool runs come on top. With 250 it looks
    // after 0, 100 and 200 ms of sleep, then gives up.
    for (int waited = 0; waited <= timeoutMs; waited += kPollMs) {
        const std::string visible = Capture("xdotool search --onlyvisible --name '.' 2>/dev/null");
        std::istringstream ids(visible);
        unsigned long id = 0;
        bool found = false;
        while (ids >> id) found = found || id == window;
        if (!found) return true;
        SleepMs(kPollMs);
    }
    return false;
}

ProgramWindow::ProgramWindow(const std::string& path, const std::string& title) : program(path) {
    const auto id = program.WaitForWindow(title);
    // Leaves `window` at 0 and `started_` false, so callers check Started() before using the rest.
    if (!id) return;
    window = *id;
    SleepMs(600);  // the first frames
    const QRect geometry = WindowGeometry(window);
    // Measured only here: once the window moves, clicks and captures still go to the old place
    // until it is moved back.
    area_ = FindDrawingArea(Screenshot(), geometry);
    started_ = area_.width() > 0 && area_.height() > 0;
}

// The scale comes from the measured area, so it follows the font and pixel ratio. In an area of
// 500x390 pixels a unit is 2 pixels each way, and (265, 35) lands 520 right of and 70 below its
// top-left corner, beyond its right edge.
QPoint ProgramWindow::DialogUnitsToScreen(int x, int y) const {
    const double sx = area_.width() / kAreaWidthDu;
    const double sy = area_.height() / kAreaHeightDu;
    return QPoint(area_.left() + int((x - kAreaLeftDu) * sx),
                  area_.top() + int((y - kAreaTopDu) * sy));
}

void ProgramWindow::ClickDialogUnits(int x, int y) {
    const QPoint p = DialogUnitsToScreen(x, y);
    Click(p.x(), p.y());
}

QImage ProgramWindow::Capture() const {
    return Crop(Screenshot(), area_);
}

QImage ProgramWindow::Settle(int ms) const {
    SleepMs(ms);
    return Capture();
}

}  // namespace e2e
