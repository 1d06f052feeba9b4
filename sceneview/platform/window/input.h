// SPDX-License-Identifier: MIT

#pragma once

// The pointer as the programs poll it: where it is and which buttons are down. No call waits on
// a window server. On X11 the answer comes from the events the X server has sent to our windows
// (motion, presses and releases, also those of the implicit grab of a press inside, so a drag
// that leaves the window is followed until its release) and, where those cannot tell (the pointer
// outside our windows with no grab of ours), from a question put to the server at a previous poll
// and answered since, so a button held outside every window of the program still counts a poll
// later. Elsewhere the answer is the latest pointer state Qt has seen. The reads of one message
// share one state.
//
// "Pressed since the previous query" is known from the presses delivered to the program and
// from the button being down now and up at the previous query; a press and release both made
// outside the program's windows between two queries leave no trace.

#include <sceneview/platform/draw/win_types.h>
#include <sceneview/window_export.h>

#include <cstdint>

namespace sceneview {

class Window;

// Virtual keys of the pointer buttons and the modifier keys.
inline constexpr int VK_LBUTTON = 0x01;  // left button
inline constexpr int VK_RBUTTON = 0x02;  // right button
inline constexpr int VK_MBUTTON = 0x04;  // middle button
inline constexpr int VK_SHIFT = 0x10;    // either Shift key
inline constexpr int VK_CONTROL = 0x11;  // either Ctrl key
inline constexpr int VK_MENU = 0x12;     // either Alt key

// The bits of a GetAsyncKeyState result.
inline constexpr std::uint16_t kKeyDownBit = 0x8000;     // down now
inline constexpr std::uint16_t kKeyPressedBit = 0x0001;  // pressed since the previous query

// The cursor position in screen (device) pixels; FALSE (and the point untouched) without a running
// Qt application.
SCENEVIEW_WINDOW_EXPORT BOOL GetCursorPos(Point* point);
// The state of a pointer button or modifier key: bit 15 set while it is down, bit 0 set when a
// button was pressed since the previous query of that button. 0 for other keys.
SCENEVIEW_WINDOW_EXPORT std::int16_t GetAsyncKeyState(int virtualKey);
// The state of a modifier key (VK_SHIFT, VK_CONTROL, VK_MENU) as of the input message being
// handled (GetAsyncKeyState answers the same for them: the latest input event Qt delivered): bit 15
// set while it was down then. 0 for other keys.
SCENEVIEW_WINDOW_EXPORT std::int16_t GetKeyState(int virtualKey);

// TRUE when the pointer is over `window`'s top-level window and no other top-level window lies
// above it there (on X11 as the crossing events of that window tell). Where the platform cannot
// tell (no X server), TRUE for a live window: Qt then delivers the pointer of its own windows
// only.
SCENEVIEW_WINDOW_EXPORT BOOL IsPointerOver(const Window* window);

// How many times the pointer input waited on the X server for an answer, for tests and
// benchmarks: once per connection for its input extension, at most once at the start when
// nothing has told where the pointer is yet, and never in the polls after.
SCENEVIEW_WINDOW_EXPORT unsigned PointerServerQueries();

}  // namespace sceneview
