// SPDX-License-Identifier: MIT

#pragma once

#include <sceneview/scene/point4.h>

#include <cstdint>
#include <ostream>
#include <vector>

namespace sceneview {

// One poll of the pointer and what the rotator must answer to it.
struct RotatorPoll {
    std::int32_t x, y;  // cursor, client pixels
    bool left, right;   // buttons held
    int result;         // what Update returns
};

// What a poll left in a result record: not touched, or the value given.
struct RecordExpectation {
    bool written;
    Point4 value;
};

// A drag scenario on a window of the given size, starting from angles set with SetRotation.
struct RotatorCase {
    const char* name;
    std::int32_t width, height;
    float startX, startY, startZ;
    std::vector<RotatorPoll> polls;
    // State after the last poll.
    float angleX, angleY, angleZ;
    std::int32_t dragging, lastX, lastY;
    // Records after the last poll.
    RecordExpectation motion, angles;
};

// Names the case in failure messages.
inline void PrintTo(const RotatorCase& c, std::ostream* os) {
    *os << c.name;
}

inline constexpr RecordExpectation kUntouched{false, Point4()};

// Written as (v0, v1, v2, 0).
constexpr RecordExpectation Written(float v0, float v1, float v2) {
    return {true, Point4(v0, v1, v2, 0.0f)};
}

// On a 360 by 180 window a drag of 2 pixels across or 1 pixel down makes one degree.
inline constexpr std::int32_t kWide = 360;
inline constexpr std::int32_t kHigh = 180;

// The drag scenarios, shared by the state-machine tests and the ones through the real pointer.
inline const std::vector<RotatorCase>& RotatorCases() {
    // One row a scenario: window, start angles, polls (x, y, left, right, result), end angles,
    // dragging, lastX, lastY, motion record, angles record.
    // clang-format off
    static const std::vector<RotatorCase> cases{
        {"DragTurnsAboutXAndY", kWide, kHigh, 45, 10, 0,
         {{100, 100, true, false, 0}, {110, 90, true, false, 1}},
         55, 15, 0, 1, 110, 90, Written(-10, 5, 0), Written(55, 15, 0)},
        {"FirstPollOnlyStartsDrag", kWide, kHigh, 0, 0, 0,
         {{10, 10, false, false, 0}, {50, 60, true, false, 0}},
         0, 0, 0, 1, 50, 60, Written(0, 0, 0), Written(0, 0, 0)},
        {"HeldStillWritesNothing", kWide, kHigh, 5, 6, 7,
         {{50, 60, true, false, 0}, {50, 60, true, false, 0}},
         5, 6, 7, 1, 50, 60, kUntouched, kUntouched},
        {"DownwardWrapsThroughFmod", kWide, kHigh, -350, 0, 0,
         {{100, 50, true, false, 0}, {100, 70, true, false, 1}},
         -10, 0, 0, 1, 100, 70, Written(20, 0, 0), Written(-10, 0, 0)},
        {"RightwardWrapsThroughFmod", kWide, kHigh, 0, 350, 0,
         {{100, 50, true, false, 0}, {140, 50, true, false, 1}},
         0, 10, 0, 1, 140, 50, Written(0, 20, 0), Written(0, 10, 0)},
        {"MoveReducesZ", kWide, kHigh, 0, 0, 400,
         {{100, 50, true, false, 0}, {102, 50, true, false, 1}},
         0, 1, 40, 1, 102, 50, Written(0, 1, 0), Written(0, 1, 40)},
        {"RightEdgeIsOutside", kWide, kHigh, 0, 0, 0,
         {{100, 50, true, false, 0}, {kWide, 50, true, false, 0}},
         0, 0, 0, 1, 100, 50, kUntouched, kUntouched},
        {"BottomEdgeIsOutside", kWide, kHigh, 0, 0, 0,
         {{100, 50, true, false, 0}, {100, kHigh, true, false, 0}},
         0, 0, 0, 1, 100, 50, kUntouched, kUntouched},
        {"RightButtonWinsOverDrag", kWide, kHigh, 45, 10, 0,
         {{100, 50, true, false, 0}, {120, 60, true, true, 1}},
         0, 0, 0, 0, 0, 0, Written(0, 0, 0), Written(0, 0, 0)},
        {"RightButtonResetsEveryPoll", kWide, kHigh, 45, 10, 0,
         {{100, 50, false, true, 1}, {100, 50, false, true, 1}},
         0, 0, 0, 0, 0, 0, Written(0, 0, 0), Written(0, 0, 0)},
        {"RightButtonOutsideIgnored", kWide, kHigh, 45, 10, 0,
         {{100, 50, true, false, 0}, {100, -1, false, true, 0}},
         45, 10, 0, 1, 100, 50, kUntouched, kUntouched},
        {"ReleaseInsideEndsDrag", kWide, kHigh, 0, 0, 0,
         {{100, 50, true, false, 0}, {120, 50, true, false, 1}, {130, 50, false, false, 0}},
         0, 10, 0, 0, 0, 0, Written(0, 0, 0), Written(0, 10, 0)},
        {"ReenteringTurnsByWholeMovement", kWide, kHigh, 0, 0, 0,
         {{100, 50, true, false, 0}, {500, 50, true, false, 0}, {-5, 70, true, false, 0},
          {130, 70, true, false, 1}},
         -20, 15, 0, 1, 130, 70, Written(20, 15, 0), Written(-20, 15, 0)},
        {"NoWindowYetEverythingOutside", 0, 0, 0, 0, 0,
         {{0, 0, true, false, 0}, {0, 0, false, true, 0}},
         0, 0, 0, 0, 0, 0, kUntouched, kUntouched},
    };
    // clang-format on
    return cases;
}

}  // namespace sceneview
