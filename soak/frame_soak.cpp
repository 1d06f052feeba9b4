// SPDX-License-Identifier: MIT

#include "soak/frame_soak.h"

#include <sceneview/platform/window/messages.h>
#include <sceneview/platform/window/window.h>
#include <unistd.h>

#include <QCoreApplication>
#include <algorithm>
#include <fstream>
#include <sstream>

#include "shell/shell_ids.h"

using namespace sceneview;

namespace soak {

namespace {

// Measures whether running frames leaves drawing objects or memory behind. A LiveObjectWatch takes
// its baseline when constructed and compares the live counts with it at each Check, while a
// ResidentWatch needs Start before Sample to set its reference. Tick supplies a frame by sending
// the dialog's timer message directly.
std::string Format(const GdiCounts& counts) {
    std::ostringstream out;
    out << counts.pens << " pens, " << counts.bitmaps << " bitmaps, " << counts.deviceContexts
        << " drawing contexts";
    return out.str();
}

}  // namespace

std::size_t ResidentBytes() {
    // statm: total program size, then resident pages, in pages.
    std::ifstream statm("/proc/self/statm");
    std::size_t sizePages = 0, residentPages = 0;
    // Zero stands for an unreadable figure; otherwise pages become bytes, e.g. 2500 pages of 4096
    // bytes give 10240000.
    if (!(statm >> sizePages >> residentPages)) return 0;
    const long pageSize = sysconf(_SC_PAGESIZE);
    return pageSize > 0 ? residentPages * static_cast<std::size_t>(pageSize) : 0;
}

void Tick(Window& dialog) {
    dialog.SendMessage(WM_TIMER, FRAME_TIMER);
    // The tick starts the dialog's own timer again; stopped here, it cannot add a frame of its
    // own when a loaded machine holds the process past its period before the events are handled.
    dialog.KillTimer(FRAME_TIMER);
    HandleEvents();
}

void HandleEvents() {
    QCoreApplication::processEvents();
}

LiveObjectWatch::LiveObjectWatch() : start_(GdiLiveCounts()) {}

void LiveObjectWatch::Check(long frame) {
    const GdiCounts now = GdiLiveCounts();
    if (now == start_) return;
    // Later mismatches only add to the count, and a return to the starting counts does not clear
    // the first one.
    if (firstMismatch_ < 0) {
        firstMismatch_ = frame;
        atFirstMismatch_ = now;
    }
    ++mismatches_;
}

std::string LiveObjectWatch::Describe() const {
    std::string text = "started with " + Format(start_);
    if (firstMismatch_ >= 0)
        text += "; after frame " + std::to_string(firstMismatch_) + ": " + Format(atFirstMismatch_);
    return text;
}

void ResidentWatch::Start() {
    reference_ = ResidentBytes();
    samples_.clear();
    // Starting at the reference keeps the peak from falling below it, even when each sample is
    // smaller.
    peak_ = reference_;
    last_ = reference_;
}

void ResidentWatch::Sample() {
    last_ = ResidentBytes();
    samples_.push_back(last_);
    peak_ = std::max(peak_, last_);
}

}  // namespace soak
