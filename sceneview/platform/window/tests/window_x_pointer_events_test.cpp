// SPDX-License-Identifier: MIT

// The pointer as the X server's events tell it, fed events laid out as libxcb hands them over:
// positions, buttons, the implicit grab of a press, and which of our windows the pointer is in.

#include <gtest/gtest.h>
#include <sceneview/platform/window/x_pointer_events.h>

#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace sceneview {

namespace {

// Each test builds raw events byte by byte, hands them to XPointerEvents::See and compares what
// the object then reports with values written in the test. The main test is driven by a table: a
// Sequence is a list of Steps, Feed turns a Step into an XInput 2 event through XiBytes or a core
// event through SeeCore, and the expectations are read after each one. One XPointerEvents lives
// through a whole sequence, so a step's expected values depend on the steps before it. The input
// opcode has to be set before the XInput 2 events are fed, since that is how they are recognised.
constexpr std::uint8_t kOpcode = 131;
constexpr xcb_window_t kRoot = 0x50d;
constexpr xcb_window_t kOurs = 0x200006;
constexpr xcb_window_t kOther = 0x200010;
constexpr std::uint8_t kInferior = XCB_NOTIFY_DETAIL_INFERIOR;
constexpr std::uint8_t kNonlinear = XCB_NOTIFY_DETAIL_NONLINEAR;

// One XInput 2 event as bytes: the wire header, libxcb's full sequence, the rest.
class XiBytes {
  public:
    XiBytes(std::uint16_t type, xcb_window_t window, std::uint32_t sequence, double x, double y,
            std::uint32_t buttonBits, bool crossing) {
        bytes_.fill(0);
        bytes_[0] = XCB_GE_GENERIC;
        bytes_[1] = kOpcode;
        // The length counts four-byte units after the 32-byte header and the four bytes of full
        // sequence: (96 - 36) / 4 = 15.
        const std::uint32_t words = (bytes_.size() - 36) / 4;
        Put(4, words);
        Put(8, type);
        Put(20, kRoot);
        Put(24, window);
        // libxcb inserts these four bytes after the first 32, so each field that follows sits four
        // bytes later than on the wire: the root position is at 36, not 32.
        Put(32, sequence);
        // Positions are 16.16 fixed point: 120.75 becomes 7913472, whose upper 16 bits are 120 and
        // lower 16 bits the fraction.
        Put(36, std::int32_t(x * 65536.0));
        Put(40, std::int32_t(y * 65536.0));
        // Crossing and device events part ways after the positions, so the count of mask words and
        // the mask itself have different offsets. The count is 1 in both, as buttonBits is a
        // single 32-bit word.
        if (crossing) {
            bytes_[52] = 1;  // same screen
            Put(54, std::uint16_t(1));
            Put(76, buttonBits);
        } else {
            Put(52, std::uint16_t(1));
            Put(84, buttonBits);
        }
    }
    template <typename T>
    void Put(std::size_t offset, T value) {
        // The type of the argument decides how many bytes are written, so callers cast to the
        // field's exact width. There is no bounds check: offset plus size must stay within the 96
        // bytes.
        std::memcpy(bytes_.data() + offset, &value, sizeof value);
    }
    // The pointer leads into this object's own bytes. A temporary XiBytes therefore lasts just
    // long enough for a See call in the same full expression.
    const xcb_generic_event_t* Event() const {
        return reinterpret_cast<const xcb_generic_event_t*>(bytes_.data());
    }

  private:
    // The bytes are read through a cast to xcb's event struct, so they need at least that struct's
    // alignment.
    alignas(8) std::array<unsigned char, 96> bytes_{};
};

// A step: an event (XInput 2 or core), then what the source must say.
struct Step {
    enum Kind {
        kXiMotion,
        kXiPress,
        kXiRelease,
        kXiEnter,
        kXiLeave,
        kCoreMotion,
        kCoreEnter,
        kCoreLeave,
        kUnmap
    };
    Kind kind;
    xcb_window_t window;
    double x, y;
    std::uint32_t detailOrButtons;  // a button, a crossing's detail, or XInput 2 button bits
    // Expected after the event.
    int wantX, wantY;
    std::uint16_t wantButtons;
    // XCB_NONE when the pointer is in none of our windows.
    xcb_window_t wantInside;
    // In the table this is true while the pointer is inside or a button pressed in our window is
    // still down.
    bool wantTells;
};

struct Sequence {
    // Becomes the test's name, so it must be unique and hold only letters, digits and underscores.
    const char* name;
    std::vector<Step> steps;
};

// A core event as xcb hands it over: its 32 bytes from the wire followed by the full sequence
// number, which the source reads.
template <class CoreEvent>
void SeeCore(XPointerEvents& events, const CoreEvent& event, std::uint32_t sequence) {
    // A larger struct would spill over the full sequence number. A shorter one, such as the unmap
    // event, leaves the rest zero.
    static_assert(sizeof(CoreEvent) <= offsetof(xcb_generic_event_t, full_sequence));
    xcb_generic_event_t generic{};
    std::memcpy(&generic, &event, sizeof(CoreEvent));
    generic.full_sequence = sequence;
    events.See(&generic);
}

void Feed(XPointerEvents& events, const Step& step, std::uint32_t sequence) {
    switch (step.kind) {
        case Step::kXiMotion:
            events.See(
                XiBytes(6, step.window, sequence, step.x, step.y, step.detailOrButtons, false)
                    .Event());
            return;
        case Step::kXiPress:
        case Step::kXiRelease: {
            // The button mask is left 0 and the button travels in the detail field alone, so the
            // expected buttons have to be built up from the presses and releases seen.
            XiBytes bytes(step.kind == Step::kXiPress ? 4 : 5, step.window, sequence, step.x,
                          step.y, 0, false);
            bytes.Put(16, step.detailOrButtons);
            events.See(bytes.Event());
            return;
        }
        case Step::kXiEnter:
        case Step::kXiLeave: {
            XiBytes bytes(step.kind == Step::kXiEnter ? 7 : 8, step.window, sequence, step.x,
                          step.y, 0, true);
            // One byte wide on purpose: the root window starts at offset 20, and a wider value
            // would overwrite it.
            bytes.Put(19, std::uint8_t(step.detailOrButtons));
            events.See(bytes.Event());
            return;
        }
        case Step::kCoreMotion: {
            xcb_motion_notify_event_t motion{};
            motion.response_type = XCB_MOTION_NOTIFY;
            motion.root = kRoot;
            motion.event = step.window;
            motion.root_x = std::int16_t(step.x);
            motion.root_y = std::int16_t(step.y);
            motion.state = std::uint16_t(step.detailOrButtons);
            SeeCore(events, motion, sequence);
            return;
        }
        case Step::kCoreEnter:
        case Step::kCoreLeave: {
            // xcb uses the same struct for enter and leave; only response_type tells them apart.
            xcb_enter_notify_event_t crossing{};
            crossing.response_type =
                step.kind == Step::kCoreEnter ? XCB_ENTER_NOTIFY : XCB_LEAVE_NOTIFY;
            crossing.root = kRoot;
            crossing.event = step.window;
            crossing.root_x = std::int16_t(step.x);
            crossing.root_y = std::int16_t(step.y);
            crossing.detail = std::uint8_t(step.detailOrButtons);
            crossing.same_screen_focus = 0x02;
            SeeCore(events, crossing, sequence);
            return;
        }
        case Step::kUnmap: {
            xcb_unmap_notify_event_t unmap{};
            // An unmap carries no position, so the step expects the last known one to stay.
            unmap.response_type = XCB_UNMAP_NOTIFY;
            unmap.event = step.window;
            unmap.window = step.window;
            SeeCore(events, unmap, sequence);
            return;
        }
    }
}

class XPointerEventsTest : public testing::TestWithParam<Sequence> {};

TEST_P(XPointerEventsTest, FollowsThePointer) {
    XPointerEvents events;
    events.SetInputOpcode(kOpcode);
    EXPECT_FALSE(events.Known());
    // Raised before each use, so the first event has 101 and every later one is newer than the
    // last.
    std::uint32_t sequence = 100;
    int index = 0;
    for (const Step& step : GetParam().steps) {
        // The expectations below don't stop the test, so the trace tells which step of the
        // sequence failed.
        SCOPED_TRACE(index++);
        Feed(events, step, ++sequence);
        EXPECT_TRUE(events.Known());
        EXPECT_EQ(events.Last().x, step.wantX);
        EXPECT_EQ(events.Last().y, step.wantY);
        EXPECT_EQ(events.Last().buttons, step.wantButtons);
        EXPECT_EQ(events.Inside(), step.wantInside);
        EXPECT_EQ(events.Tells(), step.wantTells);
    }
}

// Expected buttons use the core protocol's mask, where button 1 is bit 8, while an XInput 2 mask
// has it at bit 1. The source must translate: kXiLeftBit (2) going in is kLeft (256) coming out.
constexpr std::uint16_t kLeft = XCB_BUTTON_MASK_1;
constexpr std::uint16_t kRight = XCB_BUTTON_MASK_3;
constexpr std::uint32_t kXiLeftBit = 1u << 1;  // bit n of an XInput 2 mask is button n
using S = Step;

// A row reads: kind, window, x, y, detail or buttons, then the expected x, y, buttons, window
// inside and Tells. In the drag, the leave clears the window but Tells stays true until the
// release. A motion with a button down that had no press in our window reports the button, yet
// neither puts the pointer inside nor starts a grab. Crossings with the inferior detail don't
// change the window, and neither does entering or leaving kOther while inside kOurs. In the core
// motion, Shift is dropped from the state and only the button remains.
INSTANTIATE_TEST_SUITE_P(
    Sequences, XPointerEventsTest,
    testing::Values(
        Sequence{"InAndOutOfOurWindow",
                 {{S::kXiEnter, kOurs, 100, 80, kNonlinear, 100, 80, 0, kOurs, true},
                  // 16.16 fixed point: the whole pixel the pointer is in.
                  {S::kXiMotion, kOurs, 120.75, 90.25, 0, 120, 90, 0, kOurs, true},
                  {S::kXiLeave, kOurs, 5, 6, kNonlinear, 5, 6, 0, XCB_NONE, false}}},
        Sequence{"ADragOutOfTheWindowKeepsTheGrabUntilItsRelease",
                 {{S::kXiEnter, kOurs, 100, 80, kNonlinear, 100, 80, 0, kOurs, true},
                  {S::kXiPress, kOurs, 100, 80, 1, 100, 80, kLeft, kOurs, true},
                  {S::kXiLeave, kOurs, 30, 20, kNonlinear, 30, 20, kLeft, XCB_NONE, true},
                  {S::kXiMotion, kOurs, 10, 12, kXiLeftBit, 10, 12, kLeft, XCB_NONE, true},
                  {S::kXiRelease, kOurs, 10, 12, 1, 10, 12, 0, XCB_NONE, false}}},
        Sequence{"TwoButtonsHoldTheGrabUntilBothAreUp",
                 {{S::kXiEnter, kOurs, 100, 80, kNonlinear, 100, 80, 0, kOurs, true},
                  {S::kXiPress, kOurs, 100, 80, 1, 100, 80, kLeft, kOurs, true},
                  {S::kXiPress, kOurs, 100, 80, 3, 100, 80, kLeft | kRight, kOurs, true},
                  {S::kXiLeave, kOurs, 30, 20, kNonlinear, 30, 20, kLeft | kRight, XCB_NONE, true},
                  {S::kXiRelease, kOurs, 30, 20, 1, 30, 20, kRight, XCB_NONE, true},
                  {S::kXiRelease, kOurs, 30, 20, 3, 30, 20, 0, XCB_NONE, false}}},
        Sequence{"AMotionOutsideTheGrabReportsTheButtonsDown",
                 {{S::kXiEnter, kOurs, 100, 80, kNonlinear, 100, 80, 0, kOurs, true},
                  {S::kXiLeave, kOurs, 5, 6, kNonlinear, 5, 6, 0, XCB_NONE, false},
                  {S::kXiMotion, kOurs, 100, 80, kXiLeftBit, 100, 80, kLeft, XCB_NONE, false}}},
        Sequence{"TheRootAndChildrenAreNotWhereThePointerLeaves",
                 {{S::kXiEnter, kRoot, 100, 80, kInferior, 100, 80, 0, XCB_NONE, false},
                  {S::kXiEnter, kOurs, 100, 80, kNonlinear, 100, 80, 0, kOurs, true},
                  {S::kXiEnter, kOther, 101, 80, kNonlinear, 101, 80, 0, kOurs, true},
                  {S::kXiLeave, kOurs, 101, 80, kInferior, 101, 80, 0, kOurs, true},
                  {S::kXiLeave, kOther, 102, 80, kNonlinear, 102, 80, 0, kOurs, true},
                  {S::kXiLeave, kOurs, 103, 80, kNonlinear, 103, 80, 0, XCB_NONE, false}}},
        Sequence{"AnUnmappedWindowHoldsNoPointer",
                 {{S::kXiEnter, kOurs, 100, 80, kNonlinear, 100, 80, 0, kOurs, true},
                  {S::kUnmap, kOurs, 0, 0, 0, 100, 80, 0, XCB_NONE, false}}},
        Sequence{"CoreEventsWithoutTheExtension",
                 {{S::kCoreEnter, kOurs, 100, 80, kNonlinear, 100, 80, 0, kOurs, true},
                  {S::kCoreMotion, kOurs, 110, 85, kLeft | XCB_MOD_MASK_SHIFT, 110, 85, kLeft,
                   kOurs, true},
                  {S::kCoreLeave, kOurs, 3, 4, kNonlinear, 3, 4, 0, XCB_NONE, false}}}),
    [](const testing::TestParamInfo<Sequence>& info) { return std::string(info.param.name); });

TEST(XPointerEventsPresses, ArePressesInOurWindowsSinceTheLastTake) {
    XPointerEvents events;
    events.SetInputOpcode(kOpcode);
    // No enter event comes first: a press in our window counts without one.
    XiBytes press(4, kOurs, 1, 10, 10, 0, false);
    press.Put(16, std::uint32_t(3));
    events.See(press.Event());
    XiBytes release(5, kOurs, 2, 10, 10, 0, false);
    release.Put(16, std::uint32_t(3));
    events.See(release.Event());
    // The release doesn't cancel the press, so a click that is over before anyone asks is still
    // reported. Taking clears the record, hence 0 the second time.
    EXPECT_EQ(events.TakePresses(), XCB_BUTTON_MASK_3);
    EXPECT_EQ(events.TakePresses(), 0);
}

TEST(XPointerEventsPresses, AnotherExtensionsEventsAreNotThePointers) {
    XPointerEvents events;
    // The source expects 132 while XiBytes writes 131, so the motion must be ignored and the
    // pointer stay unknown.
    events.SetInputOpcode(kOpcode + 1);
    events.See(XiBytes(6, kOurs, 1, 10, 10, 0, false).Event());
    EXPECT_FALSE(events.Known());
}

// An answer is newer than an event the server made before it handled the question, across the
// wrap of sequence numbers too.
TEST(ReplyIsNewerTest, ComparesSequenceNumbers) {
    struct Case {
        std::uint32_t request, event;
        bool newer;
    };
    // Equal numbers are not newer. Across the wrap, 2 comes four steps after 0xFFFFFFFE and so is
    // newer, though a plain comparison would say the opposite; the last case is the same pair
    // reversed.
    const Case cases[] = {{10, 9, true},
                          {10, 10, false},
                          {10, 11, false},
                          {2, 0xFFFFFFFEu, true},
                          {0xFFFFFFFEu, 2, false}};
    for (const Case& c : cases)
        EXPECT_EQ(ReplyIsNewer(c.request, c.event), c.newer) << c.request << " " << c.event;
}

}  // namespace

}  // namespace sceneview
