// SPDX-License-Identifier: MIT

#pragma once

// What the soak runs share: driving a dialog's frame tick directly, watching the live drawing
// objects after each frame, and reading the process's resident memory.

#include <sceneview/platform/draw/gdi_objects.h>

#include <cstddef>
#include <string>
#include <vector>

namespace sceneview {
class Window;
}  // namespace sceneview

namespace soak {

// The process's resident memory in bytes, from /proc/self/statm; 0 when it cannot be read.
std::size_t ResidentBytes();

// Runs one frame tick of `dialog` as its timer would (WM_TIMER with the frame timer), stops the
// timer the tick started again, so that the ticks are this function's alone, then lets Qt
// handle what the frame posted (the repaint of the drawing area).
void Tick(sceneview::Window& dialog);

// Lets Qt handle pending events (paints, input) without waiting.
void HandleEvents();

// Watches the live pens, bitmaps and drawing contexts against the counts at its construction
// and remembers the first frame that left them elsewhere.
class LiveObjectWatch {
  public:
    LiveObjectWatch();

    // Compares the live counts now with the starting ones, after `frame`.
    void Check(long frame);
    // The number of checks that found other counts.
    long Mismatches() const { return mismatches_; }
    // The first frame that found other counts, or -1.
    long FirstMismatch() const { return firstMismatch_; }
    // The starting counts, and those at the first mismatch, for a failure message.
    std::string Describe() const;

  private:
    sceneview::GdiCounts start_;
    sceneview::GdiCounts atFirstMismatch_;
    long mismatches_ = 0;
    long firstMismatch_ = -1;
};

// Resident memory from a chosen frame on: the value there, the largest seen and the last.
class ResidentWatch {
  public:
    // Takes the reference value now.
    void Start();
    // Takes a sample.
    void Sample();
    // Growth of the last sample and of the largest over the reference, in bytes (may be negative).
    long long LastGrowth() const {
        return static_cast<long long>(last_) - static_cast<long long>(reference_);
    }
    long long PeakGrowth() const {
        return static_cast<long long>(peak_) - static_cast<long long>(reference_);
    }
    // The reference value in bytes.
    std::size_t Reference() const { return reference_; }
    // Every sample since Start, in bytes, in order.
    const std::vector<std::size_t>& Samples() const { return samples_; }

  private:
    std::vector<std::size_t> samples_;
    std::size_t reference_ = 0;
    std::size_t peak_ = 0;
    std::size_t last_ = 0;
};

}  // namespace soak
