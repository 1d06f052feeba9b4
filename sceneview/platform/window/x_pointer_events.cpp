// SPDX-License-Identifier: MIT

#include <sceneview/platform/window/x_pointer_events.h>

#include <cstddef>
#include <cstring>

namespace sceneview {

namespace {

constexpr std::uint8_t kEventTypeMask = 0x7F;  // without the bit of events another client sent
constexpr std::uint16_t kButtonMasks = XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3 |
                                       XCB_BUTTON_MASK_4 | XCB_BUTTON_MASK_5;
constexpr std::uint32_t kLastMaskedButton = 5;
constexpr int kFixedPointShift = 16;           // XInput 2 positions are 16.16 fixed point
constexpr std::uint8_t kSameScreenBit = 0x02;  // of a core crossing event's same_screen_focus

// The XInput 2 event types we read (XI_ButtonPress ... XI_Leave).
constexpr std::uint16_t kXiButtonPress = 4;
constexpr std::uint16_t kXiButtonRelease = 5;
constexpr std::uint16_t kXiMotion = 6;
constexpr std::uint16_t kXiEnter = 7;
constexpr std::uint16_t kXiLeave = 8;

// Where the fields of an XInput 2 event lie as libxcb hands it over: the 32 bytes of the wire
// header, then the 4 bytes of the full sequence number libxcb puts there, then the rest of the
// wire event.
struct XiOffsets {
    static constexpr std::size_t kEventType = 8;
    static constexpr std::size_t kDetail = 16;  // the button of a press or release
    static constexpr std::size_t kRoot = 20;
    static constexpr std::size_t kEvent = 24;
    static constexpr std::size_t kRootX = 36;
    static constexpr std::size_t kRootY = 40;
    // A press, release or motion.
    static constexpr std::size_t kDeviceButtonsLength = 52;
    static constexpr std::size_t kDeviceButtons = 84;
    // An enter or leave.
    static constexpr std::size_t kCrossingDetail = 19;
    static constexpr std::size_t kSameScreen = 52;
    static constexpr std::size_t kCrossingButtonsLength = 54;
    static constexpr std::size_t kCrossingButtons = 76;
};
constexpr std::size_t kWireHeader = 32;
constexpr std::size_t kFullSequence = 4;
constexpr std::size_t kWordBytes = 4;

// An XInput 2 event's bytes, read with bounds: a field past the end reads as zero.
class XiEvent {
  public:
    explicit XiEvent(const xcb_generic_event_t* event)
        : bytes_(reinterpret_cast<const unsigned char*>(event)),
          size_(kWireHeader + kFullSequence +
                std::size_t(reinterpret_cast<const xcb_ge_generic_event_t*>(event)->length) *
                    kWordBytes) {}

    template <typename T>
    T Read(std::size_t offset) const {
        T value{};
        if (offset + sizeof(T) <= size_) std::memcpy(&value, bytes_ + offset, sizeof(T));
        return value;
    }
    int Position(std::size_t offset) const {
        return Read<std::int32_t>(offset) >> kFixedPointShift;  // rounds down, as the server does
    }
    // The button mask that follows at `maskOffset`, `lengthOffset` giving its length in words, as
    // XCB_BUTTON_MASK_* bits: bit n of the mask is button n.
    std::uint16_t Buttons(std::size_t lengthOffset, std::size_t maskOffset) const {
        if (Read<std::uint16_t>(lengthOffset) == 0) return 0;
        const auto mask = Read<std::uint32_t>(maskOffset);
        std::uint16_t buttons = 0;
        for (std::uint32_t b = 1; b <= kLastMaskedButton; ++b)
            if ((mask & (1u << b)) != 0) buttons |= std::uint16_t(XCB_BUTTON_MASK_1 << (b - 1));
        return buttons;
    }

  private:
    const unsigned char* bytes_;
    std::size_t size_;
};

std::uint16_t MaskOf(std::uint32_t button) {
    if (button < 1 || button > kLastMaskedButton) return 0;
    return std::uint16_t(XCB_BUTTON_MASK_1 << (button - 1));
}

}  // namespace

bool ReplyIsNewer(std::uint32_t request, std::uint32_t eventSequence) {
    return std::int32_t(request - eventSequence) > 0;
}

std::uint16_t XPointerEvents::TakePresses() {
    const std::uint16_t presses = presses_;
    presses_ = 0;
    return presses;
}

void XPointerEvents::Move(std::uint32_t sequence, xcb_window_t root, int x, int y) {
    known_ = true;
    sequence_ = sequence;
    last_.root = root;
    last_.x = x;
    last_.y = y;
}

void XPointerEvents::Press(std::uint32_t sequence, std::uint32_t button) {
    sequence_ = sequence;
    last_.buttons |= MaskOf(button);
    presses_ |= MaskOf(button);
    // A press in our window holds every pointer event for it until the last button is up.
    grabbed_ = true;
}

void XPointerEvents::Release(std::uint32_t sequence, std::uint32_t button) {
    sequence_ = sequence;
    last_.buttons &= std::uint16_t(~MaskOf(button));
    if ((last_.buttons & kButtonMasks) == 0) grabbed_ = false;
}

void XPointerEvents::SeeButtons(std::uint16_t buttons) {
    last_.buttons = buttons;
    // All up: the grab, if any, is over even if its release went astray.
    if (buttons == 0) grabbed_ = false;
}

void XPointerEvents::Enter(xcb_window_t window, xcb_window_t root) {
    // Qt watches the root window too, which is nobody's window.
    if (window == root) return;
    // Entering a window of ours while inside another is entering a child: the outermost stays.
    if (inside_ == XCB_NONE) inside_ = window;
}

void XPointerEvents::Leave(xcb_window_t window, std::uint8_t detail) {
    // Into a child the pointer is still inside.
    if (detail == XCB_NOTIFY_DETAIL_INFERIOR) return;
    if (window == inside_) inside_ = XCB_NONE;
}

void XPointerEvents::SeeInput(const xcb_generic_event_t* generic) {
    const XiEvent event(generic);
    const auto sequence = generic->full_sequence;
    const auto type = event.Read<std::uint16_t>(XiOffsets::kEventType);
    const auto root = event.Read<xcb_window_t>(XiOffsets::kRoot);
    const auto window = event.Read<xcb_window_t>(XiOffsets::kEvent);
    const int x = event.Position(XiOffsets::kRootX);
    const int y = event.Position(XiOffsets::kRootY);
    switch (type) {
        case kXiButtonPress:
        case kXiButtonRelease:
        case kXiMotion:
            Move(sequence, root, x, y);
            if (type == kXiMotion) {
                SeeButtons(
                    event.Buttons(XiOffsets::kDeviceButtonsLength, XiOffsets::kDeviceButtons));
            } else if (type == kXiButtonPress) {
                Press(sequence, event.Read<std::uint32_t>(XiOffsets::kDetail));
            } else {
                Release(sequence, event.Read<std::uint32_t>(XiOffsets::kDetail));
            }
            break;
        case kXiEnter:
        case kXiLeave: {
            // On another screen the position is not on our root.
            if (event.Read<std::uint8_t>(XiOffsets::kSameScreen) != 0) Move(sequence, root, x, y);
            sequence_ = sequence;
            if (!grabbed_)
                last_.buttons =
                    event.Buttons(XiOffsets::kCrossingButtonsLength, XiOffsets::kCrossingButtons);
            const auto detail = event.Read<std::uint8_t>(XiOffsets::kCrossingDetail);
            if (type == kXiEnter) {
                Enter(window, root);
            } else {
                Leave(window, detail);
            }
            break;
        }
        default:
            break;
    }
}

void XPointerEvents::See(const xcb_generic_event_t* event) {
    switch (event->response_type & kEventTypeMask) {
        case XCB_GE_GENERIC:
            if (inputOpcode_ != 0 &&
                reinterpret_cast<const xcb_ge_generic_event_t*>(event)->extension == inputOpcode_)
                SeeInput(event);
            break;
        case XCB_BUTTON_PRESS:
        case XCB_BUTTON_RELEASE: {
            const auto* button = reinterpret_cast<const xcb_button_press_event_t*>(event);
            Move(event->full_sequence, button->root, button->root_x, button->root_y);
            if ((event->response_type & kEventTypeMask) == XCB_BUTTON_PRESS) {
                Press(event->full_sequence, button->detail);
            } else {
                Release(event->full_sequence, button->detail);
            }
            break;
        }
        case XCB_MOTION_NOTIFY: {
            const auto* motion = reinterpret_cast<const xcb_motion_notify_event_t*>(event);
            Move(event->full_sequence, motion->root, motion->root_x, motion->root_y);
            SeeButtons(motion->state & kButtonMasks);
            break;
        }
        case XCB_ENTER_NOTIFY:
        case XCB_LEAVE_NOTIFY: {
            const auto* crossing = reinterpret_cast<const xcb_enter_notify_event_t*>(event);
            if ((crossing->same_screen_focus & kSameScreenBit) != 0)
                Move(event->full_sequence, crossing->root, crossing->root_x, crossing->root_y);
            sequence_ = event->full_sequence;
            if (!grabbed_) last_.buttons = crossing->state & kButtonMasks;
            if ((event->response_type & kEventTypeMask) == XCB_ENTER_NOTIFY) {
                Enter(crossing->event, crossing->root);
            } else {
                Leave(crossing->event, crossing->detail);
            }
            break;
        }
        case XCB_UNMAP_NOTIFY:
            // A window that is not shown holds no pointer, whatever crossing events follow.
            if (reinterpret_cast<const xcb_unmap_notify_event_t*>(event)->window == inside_)
                inside_ = XCB_NONE;
            break;
        case XCB_DESTROY_NOTIFY:
            if (reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window == inside_)
                inside_ = XCB_NONE;
            break;
        default:
            break;
    }
}

}  // namespace sceneview
