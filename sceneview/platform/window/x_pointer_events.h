// SPDX-License-Identifier: MIT

#pragma once

// The pointer as the X server's own events to our windows tell it, so that a poll needs no round
// trip: motion, presses and releases (also those of the implicit grab that follows a press in our
// window, so a drag that leaves the window keeps reporting and its release outside is seen), and
// the crossing events that say which of our windows the pointer is in. Both the XInput 2 events
// Qt selects and the core events it falls back to are read; Qt's native event filter hands them
// over before Qt acts on them, so a window Qt blocks behind a modal dialog still reports. What
// the events cannot tell is where the pointer is outside our windows with no grab of ours, and
// which buttons are down there: Tells() says when they do. Private to the platform.

#include <xcb/xcb.h>

#include <cstdint>

namespace sceneview {

class XPointerEvents {
  public:
    // The pointer as of the latest event: root position in device pixels (the server counts
    // device pixels, as the platform does), the root it is on, and the buttons down as the
    // XCB_BUTTON_MASK_* bits.
    struct Pointer {
        int x = 0;
        int y = 0;
        xcb_window_t root = XCB_NONE;
        std::uint16_t buttons = 0;
    };

    // The major opcode of the XInput extension, whose events come as generic events; 0 while
    // the server has none or it is not known.
    void SetInputOpcode(std::uint8_t opcode) { inputOpcode_ = opcode; }
    // Reads one event of the server; events that say nothing of the pointer are passed by.
    void See(const xcb_generic_event_t* event);
    // Forgets everything, for a new connection.
    void Reset() { *this = XPointerEvents{}; }

    // Whether any event has told where the pointer is.
    bool Known() const { return known_; }
    const Pointer& Last() const { return last_; }
    // The sequence number of the latest pointer event: it was made after the server had handled
    // the requests up to this one.
    std::uint32_t Sequence() const { return sequence_; }
    // The first of our windows a crossing into them named, XCB_NONE when the pointer is in none:
    // mostly the outermost, but a native child's core event can come before its parent's XInput 2
    // one, and then it is the child.
    xcb_window_t Inside() const { return inside_; }
    // Whether every change of the pointer comes to us as an event: it is in one of our windows,
    // or a press in one of them holds the implicit grab.
    bool Tells() const { return inside_ != XCB_NONE || grabbed_; }
    // The buttons pressed in our windows since the previous call, as XCB_BUTTON_MASK_* bits.
    std::uint16_t TakePresses();

  private:
    void Move(std::uint32_t sequence, xcb_window_t root, int x, int y);
    void Press(std::uint32_t sequence, std::uint32_t button);
    void Release(std::uint32_t sequence, std::uint32_t button);
    void SeeButtons(std::uint16_t buttons);
    void Enter(xcb_window_t window, xcb_window_t root);
    void Leave(xcb_window_t window, std::uint8_t detail);
    void SeeInput(const xcb_generic_event_t* generic);

    std::uint8_t inputOpcode_ = 0;
    bool known_ = false;
    Pointer last_;
    std::uint32_t sequence_ = 0;
    xcb_window_t inside_ = XCB_NONE;
    bool grabbed_ = false;
    std::uint16_t presses_ = 0;
};

// Whether the reply to request `request` is newer than an event of sequence `eventSequence`:
// the event was made before the server handled the request. Sequence numbers wrap.
bool ReplyIsNewer(std::uint32_t request, std::uint32_t eventSequence);

}  // namespace sceneview
