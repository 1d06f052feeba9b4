// SPDX-License-Identifier: MIT

// Message maps: entry lookup by message, code and identifier range, the fall-back to the base
// class's map, the classic handler signatures, and Default for a window with no native window.

#include <gtest/gtest.h>
#include <sceneview/platform/app/application.h>
#include <sceneview/platform/resource/icon.h>
#include <sceneview/platform/window/message_map.h>
#include <sceneview/platform/window/window.h>

#include <vector>

namespace sceneview {

namespace {

// A window whose handlers record what reached them.
class RecordingWindow : public Window {
  public:
    // The lookup starts at the map this virtual call returns, so a message sent to an object is
    // matched against its most derived class first.
    const MessageMap* GetMessageMap() const override {
        // The map refers to this array rather than copying it, since a lookup returns the address
        // of an array element. The array therefore needs static storage.
        static constexpr MessageMapEntry kEntries[] = {
            OnSysCommandEntry<&RecordingWindow::OnSysCommand>(),
            OnTimerEntry<&RecordingWindow::OnTimer>(),
            OnQueryDragIconEntry<&RecordingWindow::OnQueryDragIcon>(),
            OnBnClickedEntry<&RecordingWindow::OnFirst>(10),
            OnCommandEntry<&RecordingWindow::OnRange>(BN_CLICKED, 20, 29),
            OnCommandEntry<&RecordingWindow::OnOtherCode>(5, 10, 10),
            OnMessageEntry<&RecordingWindow::OnRaw>(WM_SETICON),
        };
        // The qualified call bypasses virtual dispatch. An unqualified one would come back into
        // this override while the static is still being initialised, which is undefined behaviour.
        // The map is built once, on the first call.
        static const MessageMap map{Window::GetMessageMap(), kEntries};
        return &map;
    }

    void OnSysCommand(UINT id, LPARAM lParam) { calls.push_back({"sys", id, lParam}); }
    void OnTimer(UINT id) { calls.push_back({"timer", id, 0}); }
    HICON OnQueryDragIcon() { return icon; }
    void OnFirst() { calls.push_back({"first", 0, 0}); }
    // The identifier is not passed to this form of command handler, so the record holds 0 for it
    // whichever identifier in the range matched.
    void OnRange() { calls.push_back({"range", 0, 0}); }
    void OnOtherCode() { calls.push_back({"code5", 0, 0}); }
    // Scaling wParam by 1000 makes a swap of the two parameters visible in the result: 3 and 4
    // give 3004, swapped they would give 4003.
    LRESULT OnRaw(WPARAM wParam, LPARAM lParam) { return LRESULT(wParam) * 1000 + lParam; }

    struct Call {
        const char* handler;
        UINT id;
        LPARAM lParam;
        // The names are compared as text, because comparing the two const char pointers would test
        // addresses, and equal literals need not share one.
        friend bool operator==(const Call& a, const Call& b) {
            return std::string_view(a.handler) == b.handler && a.id == b.id && a.lParam == b.lParam;
        }
    };
    // Records are kept in order of arrival, so comparing the whole vector also checks the order
    // and that no handler ran twice.
    std::vector<Call> calls;
    HICON icon = nullptr;
};

// A class below RecordingWindow with one entry of its own that hides its base's timer handler.
class DerivedWindow : public RecordingWindow {
  public:
    const MessageMap* GetMessageMap() const override {
        static constexpr MessageMapEntry kEntries[] = {OnTimerEntry<&DerivedWindow::OnOwnTimer>()};
        // Chaining to the direct base keeps the RecordingWindow entries reachable; naming the
        // Window map here would drop them.
        static const MessageMap map{RecordingWindow::GetMessageMap(), kEntries};
        return &map;
    }
    void OnOwnTimer(UINT id) { calls.push_back({"ownTimer", id, 0}); }
};

using Call = RecordingWindow::Call;

TEST(MessageMapTest, HandlersGetTheClassicParameters) {
    RecordingWindow window;
    window.SendMessage(WM_SYSCOMMAND, 0xF060, 1234);
    window.SendMessage(WM_TIMER, 7);
    const std::vector<Call> expected = {{"sys", 0xF060, 1234}, {"timer", 7, 0}};
    EXPECT_EQ(window.calls, expected);
}

TEST(MessageMapTest, QueryDragIconReturnsTheHandlersIcon) {
    RecordingWindow window;
    // An icon without images is enough, as the test looks at nothing but its address. It has to
    // stay alive while the window holds the pointer.
    const Icon icon{std::vector<Icon::Image>{}};
    window.icon = &icon;
    EXPECT_EQ(window.SendMessage(WM_QUERYDRAGICON), reinterpret_cast<LRESULT>(&icon));
}

TEST(MessageMapTest, RawHandlerResultIsReturned) {
    RecordingWindow window;
    EXPECT_EQ(window.SendMessage(WM_SETICON, 3, 4), 3004);
}

// The name becomes part of the generated test's name, so it must be unique among the cases and
// made of letters, digits and underscores.
struct CommandCase {
    const char* name;
    UINT code;
    UINT id;
    const char* expectedHandler;  // null: no entry matches
};

class CommandRoutingTest : public testing::TestWithParam<CommandCase> {};

TEST_P(CommandRoutingTest, CodeAndIdentifierPickTheEntry) {
    const CommandCase& c = GetParam();
    RecordingWindow window;
    // MAKEWPARAM puts the identifier in the low word and the code in the high word: identifier 10
    // with code 5 gives 0x0005000A.
    window.SendMessage(WM_COMMAND, MAKEWPARAM(c.id, c.code), 0);
    if (c.expectedHandler == nullptr) {
        EXPECT_TRUE(window.calls.empty());
    } else {
        // This has to be an ASSERT, since the next line reads the first element. The size of one
        // also shows that a single entry runs per command.
        ASSERT_EQ(window.calls.size(), 1u);
        EXPECT_STREQ(window.calls[0].handler, c.expectedHandler);
    }
}

// Both ends of the range belong to it: 20 and 29 reach the handler, while their neighbours 19 and
// 30 match nothing.
INSTANTIATE_TEST_SUITE_P(
    Commands, CommandRoutingTest,
    testing::Values(CommandCase{"single", BN_CLICKED, 10, "first"},
                    CommandCase{"otherCodeSameId", 5, 10, "code5"},
                    CommandCase{"rangeStart", BN_CLICKED, 20, "range"},
                    CommandCase{"rangeEnd", BN_CLICKED, 29, "range"},
                    CommandCase{"belowRange", BN_CLICKED, 19, nullptr},
                    CommandCase{"aboveRange", BN_CLICKED, 30, nullptr},
                    CommandCase{"unknownCode", 6, 10, nullptr},
                    // Only the low word is the identifier: higher bits never reach the code.
                    CommandCase{"idKeepsOnlyItsLowWord", BN_CLICKED, 10 + 0x10000, "first"}),
    [](const testing::TestParamInfo<CommandCase>& info) { return std::string(info.param.name); });

TEST(MessageMapTest, NonCommandMessagesMatchWhateverTheirParameters) {
    // wParam of WM_TIMER is the timer id, not a code and identifier.
    RecordingWindow window;
    // The same wParam sent with WM_COMMAND would select the entry for code 5 and identifier 10, so
    // the message has to be compared as well.
    window.SendMessage(WM_TIMER, MAKEWPARAM(10, 5));
    ASSERT_EQ(window.calls.size(), 1u);
    EXPECT_STREQ(window.calls[0].handler, "timer");
}

TEST(MessageMapTest, DerivedEntriesComeFirstAndBaseEntriesStillApply) {
    DerivedWindow window;
    window.SendMessage(WM_TIMER, 1);
    window.SendMessage(WM_SYSCOMMAND, 16, 0);
    // One record for the timer message shows that the base's timer entry does not run after the
    // derived one.
    const std::vector<Call> expected = {{"ownTimer", 1, 0}, {"sys", 16, 0}};
    EXPECT_EQ(window.calls, expected);
}

TEST(MessageMapTest, UnhandledMessageOnAWindowWithoutNativeWindowGivesZero) {
    RecordingWindow window;
    EXPECT_EQ(window.SendMessage(WM_PAINT), 0);
    EXPECT_EQ(window.SendMessage(BM_GETCHECK), 0);
    EXPECT_TRUE(window.calls.empty());
}

TEST(MessageMapTest, FindMessageEntryWalksTheWholeChain) {
    static constexpr MessageMapEntry kBaseEntries[] = {
        {WM_CLOSE, 0, 0, 0, nullptr},
        {WM_PAINT, 0, 0, 0, [](CommandTarget&, WPARAM, LPARAM) -> LRESULT { return 1; }}};
    static const MessageMap base{nullptr, kBaseEntries};
    // With no entries of its own, this map can yield a result solely through its base.
    static const MessageMap derived{&base, {}};
    const MessageMapEntry* paint = FindMessageEntry(&derived, WM_PAINT, 0);
    ASSERT_NE(paint, nullptr);
    // Comparing addresses checks that the lookup returns the entry in the array itself, not a
    // copy.
    EXPECT_EQ(paint, &kBaseEntries[1]);
    // An entry without a handler is no entry.
    EXPECT_EQ(FindMessageEntry(&derived, WM_CLOSE, 0), nullptr);
    EXPECT_EQ(FindMessageEntry(nullptr, WM_PAINT, 0), nullptr);
}

// The application object takes the commands nobody else handles (the Help command).
class HelpApplication : public Application {
  public:
    const MessageMap* GetMessageMap() const override {
        // Equal first and last identifiers make a range of one command.
        static constexpr MessageMapEntry kEntries[] = {
            OnCommandEntry<&HelpApplication::OnHelpCommand>(BN_CLICKED, kHelp, kHelp)};
        static const MessageMap map{Application::GetMessageMap(), kEntries};
        return &map;
    }
    void OnHelpCommand() { ++helpCalls; }
    static constexpr UINT kHelp = 57670;
    int helpCalls = 0;
};

TEST(MessageMapTest, ApplicationRunsItsCommandEntries) {
    HelpApplication app;
    // Starting from -1 shows that the call itself stores the 0, although the handler returns void.
    LRESULT result = -1;
    EXPECT_TRUE(app.OnCmdMsg(MAKEWPARAM(HelpApplication::kHelp, BN_CLICKED), 0, &result));
    EXPECT_EQ(result, 0);
    // The next identifier lies outside the one-command range, so the command is reported as
    // unhandled and the count below stays at 1.
    EXPECT_FALSE(app.OnCmdMsg(MAKEWPARAM(HelpApplication::kHelp + 1, BN_CLICKED), 0));
    EXPECT_EQ(app.helpCalls, 1);
}

}  // namespace

}  // namespace sceneview
