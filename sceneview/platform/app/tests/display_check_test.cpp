// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>
#include <sceneview/platform/app/display_check.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace sceneview {

namespace {

namespace fs = std::filesystem;

// Every variable the check reads; each case starts with all of them unset.
const char* const kVariables[] = {
    "DISPLAY",         "WAYLAND_DISPLAY",  "WAYLAND_SOCKET",      "QT_QPA_PLATFORM",
    "XDG_RUNTIME_DIR", "XDG_SESSION_TYPE", "XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP",
};

// Placeholders in the cases, replaced by the fixture's sockets and display.
constexpr const char* kRuntime = "{runtime}";  // a runtime folder holding the two sockets
constexpr const char* kLive = "{live}";        // a socket something listens on
constexpr const char* kStale = "{stale}";      // a socket file nobody listens on any more
constexpr const char* kFree = "{free}";        // an X display no server has

// X display numbers well above those tools/with-xvfb.sh hands out.
constexpr int kFirstFreeDisplay = 500;
// The range takes in both ends, so 101 numbers are tried, 500 to 600, before the suite's set-up
// fails.
constexpr int kLastFreeDisplay = 600;

const std::string kNeither = "no display to open (neither DISPLAY nor WAYLAND_DISPLAY is set)";
const std::string kNoX = "no X display to open (DISPLAY is not set)";
// Expected only where WAYLAND_DISPLAY is set as well: XOptionsAreNotPartOfTheName leaves it unset
// and expects kNoX instead.
const std::string kNoXButWayland =
    "no X display to open (DISPLAY is not set; QT_QPA_PLATFORM=wayland uses WAYLAND_DISPLAY)";
// Keeps its placeholder because the display is picked only in SetUpTestSuite, after this constant
// is built; a comparison has to pass it through Expand first.
const std::string kCannotX =
    "cannot open the display \"{free}\" (is an X server or Wayland compositor running?)";

// `name` is the socket's name as the variable gives it, not its full path. WaylandDefaultName
// leaves the variable unset and expects "wayland-0" here.
std::string CannotWayland(const std::string& name) {
    return "cannot open the Wayland display \"" + name + "\" (is a Wayland compositor running?)";
}

sockaddr_un AddressOf(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // At most one character less than the array is copied, so the last byte stays the zero of the
    // initialiser and ends the string. The path has to fit in that length, or the socket would be
    // bound under a shortened name.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    return address;
}

// A socket bound at `path`; listening when `listen`, else closed again, leaving its file.
int BindSocket(const std::string& path, bool listen) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un address = AddressOf(path);
    // bind creates the socket's file and fails when the path already exists, so a path can be
    // bound again only after its file is removed.
    if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return -1;
    // Nothing accepts: the backlog must hold every connection the cases make.
    if (listen && ::listen(fd, SOMAXCONN) == 0) return fd;
    ::close(fd);
    // With `listen` set this line is reached only when listening failed, hence -1. Otherwise 0
    // means the stale file is in place; it is not a descriptor to close.
    return listen ? -1 : 0;
}

// The environment of the case; each variable not named is unset.
using Environment = std::map<std::string, std::string>;

// Holds what the cases share: the folder with its sockets and the unused X display are static and
// made once per suite, while `saved` belongs to a single test. The parameterised suites derive
// from it, so each of their tests also starts with a cleared environment and ends with the old one
// put back.
class DisplayCheck : public testing::Test {
  protected:
    // Runs again for each suite derived from this class, on the same static members. The folder
    // has the same name each time, so binding works again only because TearDownTestSuite removed
    // the old files. `freeDisplay` keeps its value from an earlier suite, which ends the search
    // loop before its first step.
    static void SetUpTestSuite() {
        // The process id keeps test programs running at the same time out of each other's folders.
        runtime = fs::temp_directory_path() / ("display-check-" + std::to_string(::getpid()));
        fs::create_directories(runtime);
        listening = BindSocket((runtime / "live").string(), true);
        ASSERT_GE(listening, 0) << "a listening socket in " << runtime;
        ASSERT_EQ(BindSocket((runtime / "stale").string(), false), 0);
        for (int n = kFirstFreeDisplay; n <= kLastFreeDisplay && freeDisplay.empty(); ++n) {
            const std::string number = std::to_string(n);
            // An X server on display n keeps a socket and a lock file under these names, so a
            // number counts as free only when both are absent. No server is contacted for this.
            if (!fs::exists("/tmp/.X11-unix/X" + number) &&
                !fs::exists("/tmp/.X" + number + "-lock"))
                freeDisplay = ":" + number;
        }
        ASSERT_FALSE(freeDisplay.empty()) << "no free X display number";
    }
    static void TearDownTestSuite() {
        if (listening >= 0) ::close(listening);
        // Takes both socket files with it; closing a socket leaves its file behind, and the next
        // suite binds the same paths.
        fs::remove_all(runtime);
    }

    void SetUp() override {
        for (const char* name : kVariables) {
            // The value is copied into a string before unsetenv can invalidate the pointer. A
            // variable that was unset gets no entry, which lets TearDown tell it from one that was
            // set but empty.
            if (const char* value = std::getenv(name)) saved[name] = value;
            ::unsetenv(name);
        }
    }
    // Goes through the whole list, not just `saved`, so a variable that a case added and that was
    // unset before is removed again.
    void TearDown() override {
        for (const char* name : kVariables) {
            const auto it = saved.find(name);
            if (it != saved.end()) {
                ::setenv(name, it->second.c_str(), 1);
            } else {
                ::unsetenv(name);
            }
        }
    }

    // Replaces each placeholder wherever it stands in the text: with the folder
    // /tmp/display-check-42, "{runtime}/live" becomes "/tmp/display-check-42/live". The braces are
    // part of the token, so the plain word "live" is left alone.
    static std::string Expand(std::string text) {
        // Built at each call, since the folder and the free display are known only once the suite
        // is set up.
        const std::pair<const char*, std::string> names[] = {
            {kRuntime, runtime.string()},
            {kLive, "live"},
            {kStale, "stale"},
            {kFree, freeDisplay},
        };
        for (const auto& [token, value] : names) {
            // The search goes on behind the inserted value, so a value that held its own token
            // could not make the loop run for ever.
            for (std::size_t at = text.find(token); at != std::string::npos;
                 at = text.find(token, at + value.size()))
                text.replace(at, std::strlen(token), value);
        }
        return text;
    }

    // Expects the variables cleared by SetUp. A case may name only variables listed in kVariables:
    // TearDown restores no others, so another one would leak into the tests that follow.
    void Apply(const Environment& environment) {
        for (const auto& [name, value] : environment)
            ::setenv(name.c_str(), Expand(value).c_str(), 1);
    }

    // argv with the program's name first.
    static std::vector<std::string> Arguments(const std::vector<std::string>& options) {
        // Fills the place of argv[0], so a case's options start at index 1 as in a real command
        // line.
        std::vector<std::string> arguments{"probe"};
        for (const std::string& option : options) arguments.push_back(Expand(option));
        return arguments;
    }
    // The pointers lead into the strings of `arguments`, which must outlive the result and stay
    // unchanged while it is used; the tests keep both in local variables for that reason.
    static std::vector<const char*> Pointers(const std::vector<std::string>& arguments) {
        std::vector<const char*> argv;
        for (const std::string& a : arguments) argv.push_back(a.c_str());
        // Ends the array as main's argv ends. The tests pass arguments.size() as argc, which does
        // not count this entry.
        argv.push_back(nullptr);
        return argv;
    }

    static inline fs::path runtime;
    static inline int listening = -1;
    // Holds the colon too, as in ":500", so it can serve directly as a DISPLAY value or a -display
    // argument.
    static inline std::string freeDisplay;
    std::map<std::string, std::string> saved;
};

struct ProblemCase {
    const char* name;
    Environment environment;
    std::vector<std::string> options;
    std::string problem;  // empty: the program may start
};

// Names the case in failure messages.
void PrintTo(const ProblemCase& c, std::ostream* os) {
    *os << c.name;
}

// Several cases pin a rule from two sides. With the stale socket, "wayland;offscreen" passes
// because the second platform can be reached, while "wayland;xcb" fails on both and must tell the
// first one's problem. Likewise "live" without XDG_RUNTIME_DIR is a problem, but the same socket
// given by its absolute path is not.
const std::vector<ProblemCase> kProblems{
    {"OffscreenNeedsNoDisplay", {{"QT_QPA_PLATFORM", "offscreen"}}, {}, ""},
    {"MinimalNeedsNoDisplay", {{"QT_QPA_PLATFORM", "minimal"}}, {}, ""},
    {"APlatformQtLacksIsQtsToReport", {{"QT_QPA_PLATFORM", "nosuchplatform"}}, {}, ""},
    {"NeitherVariable", {}, {}, kNeither},
    {"NeitherVariableInAWaylandSession", {{"XDG_SESSION_TYPE", "wayland"}}, {}, kNeither},
    {"UnusedXDisplay", {{"DISPLAY", kFree}}, {}, kCannotX},
    {"DisplayOptionBeforeTheVariable", {{"DISPLAY", ":0"}}, {"-display", kFree}, kCannotX},
    {"XChosenWithoutDisplay",
     {{"QT_QPA_PLATFORM", "xcb"}, {"XDG_RUNTIME_DIR", kRuntime}, {"WAYLAND_DISPLAY", kLive}},
     {},
     kNoXButWayland},
    {"XOptionsAreNotPartOfTheName", {{"QT_QPA_PLATFORM", "xcb:nomitshm"}}, {}, kNoX},
    {"X11SessionIgnoresWayland",
     {{"XDG_SESSION_TYPE", "x11"}, {"XDG_RUNTIME_DIR", kRuntime}, {"WAYLAND_DISPLAY", kLive}},
     {},
     kNoXButWayland},
    {"WaylandListening",
     {{"QT_QPA_PLATFORM", "wayland"}, {"XDG_RUNTIME_DIR", kRuntime}, {"WAYLAND_DISPLAY", kLive}},
     {},
     ""},
    {"WaylandNobodyListens",
     {{"QT_QPA_PLATFORM", "wayland"}, {"XDG_RUNTIME_DIR", kRuntime}, {"WAYLAND_DISPLAY", kStale}},
     {},
     CannotWayland("stale")},
    {"WaylandNoSocket",
     {{"QT_QPA_PLATFORM", "wayland"}, {"XDG_RUNTIME_DIR", kRuntime}, {"WAYLAND_DISPLAY", "gone"}},
     {},
     CannotWayland("gone")},
    {"WaylandDefaultName",
     {{"QT_QPA_PLATFORM", "wayland"}, {"XDG_RUNTIME_DIR", kRuntime}},
     {},
     CannotWayland("wayland-0")},
    {"WaylandAbsolutePathNeedsNoRuntimeFolder",
     {{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_DISPLAY", "{runtime}/live"}},
     {},
     ""},
    {"WaylandWithoutRuntimeFolder",
     {{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_DISPLAY", kLive}},
     {},
     "cannot open the Wayland display \"live\" (XDG_RUNTIME_DIR is not set)"},
    {"WaylandSocketHandedOver", {{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_SOCKET", "3"}}, {}, ""},
    {"NextPlatformOfTheList",
     {{"QT_QPA_PLATFORM", "wayland;offscreen"},
      {"XDG_RUNTIME_DIR", kRuntime},
      {"WAYLAND_DISPLAY", kStale}},
     {},
     ""},
    {"FirstPlatformsProblemIsTold",
     {{"QT_QPA_PLATFORM", "wayland;xcb"},
      {"XDG_RUNTIME_DIR", kRuntime},
      {"WAYLAND_DISPLAY", kStale},
      {"DISPLAY", kFree}},
     {},
     CannotWayland("stale")},
    {"PlatformOptionBeforeTheVariable",
     {{"QT_QPA_PLATFORM", "wayland"}, {"XDG_RUNTIME_DIR", kRuntime}, {"WAYLAND_DISPLAY", kStale}},
     {"-platform", "offscreen"},
     ""},
    {"DoubleDashPlatformOption", {}, {"--platform", "offscreen"}, ""},
    {"WaylandSessionStartsOnWayland",
     {{"XDG_SESSION_TYPE", "wayland"}, {"XDG_RUNTIME_DIR", kRuntime}, {"WAYLAND_DISPLAY", kLive}},
     {},
     ""},
    {"GnomeWaylandSessionStaysOnX",
     {{"XDG_SESSION_TYPE", "wayland"},
      {"XDG_CURRENT_DESKTOP", "ubuntu:GNOME"},
      {"XDG_RUNTIME_DIR", kRuntime},
      {"WAYLAND_DISPLAY", kLive}},
     {},
     kNoXButWayland},
    // A compositor started by hand names no session type; Qt alone would try X11 there.
    {"BareCompositorStartsOnWayland",
     {{"XDG_RUNTIME_DIR", kRuntime}, {"WAYLAND_DISPLAY", kLive}},
     {},
     ""},
    {"ConsoleSessionCompositorStartsOnWayland",
     {{"XDG_SESSION_TYPE", "tty"}, {"XDG_RUNTIME_DIR", kRuntime}, {"WAYLAND_DISPLAY", kLive}},
     {},
     ""},
    {"BareCompositorGone",
     {{"XDG_RUNTIME_DIR", kRuntime}, {"WAYLAND_DISPLAY", kStale}},
     {},
     CannotWayland("stale")},
};

class DisplayProblemCases : public DisplayCheck, public testing::WithParamInterface<ProblemCase> {};

TEST_P(DisplayProblemCases, TellsWhatIsMissing) {
    const ProblemCase& c = GetParam();
    Apply(c.environment);
    const std::vector<std::string> arguments = Arguments(c.options);
    const std::vector<const char*> argv = Pointers(arguments);
    // The expected text is expanded as well, because kCannotX names the display by its
    // placeholder.
    EXPECT_EQ(DisplayProblem(int(arguments.size()), argv.data()), Expand(c.problem));
}

// The case's name becomes the end of the test's name, as in
// Cases/DisplayProblemCases.TellsWhatIsMissing/NeitherVariable. It must therefore be unique within
// its table and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, DisplayProblemCases, testing::ValuesIn(kProblems),
                         [](const auto& info) { return std::string(info.param.name); });

struct CandidatesCase {
    const char* name;
    Environment environment;
    std::vector<std::string> options;
    std::vector<std::string> platforms;
};

// Names the case in failure messages.
void PrintTo(const CandidatesCase& c, std::ostream* os) {
    *os << c.name;
}

// In ListWithOptionsAndGaps, "xcb:nomitshm;;offscreen:x=1" splits at the semicolons into three
// parts; the empty one is dropped and the rest lose what follows the colon, leaving xcb and
// offscreen. A Wayland session lists xcb as a fallback, but a bare compositor gives wayland alone.
// The socket "wayland-1" is never created here: the cases test the choice, not whether it can be
// reached.
const std::vector<CandidatesCase> kCandidates{
    {"X11ByDefault", {}, {}, {"xcb"}},
    {"WaylandSessionFallsBackToX11", {{"XDG_SESSION_TYPE", "wayland"}}, {}, {"wayland", "xcb"}},
    {"GnomeSessionDesktop",
     {{"XDG_SESSION_TYPE", "wayland"}, {"XDG_SESSION_DESKTOP", "gnome"}},
     {},
     {"xcb"}},
    {"VariableReplacesTheDefault",
     {{"XDG_SESSION_TYPE", "wayland"}, {"QT_QPA_PLATFORM", "offscreen"}},
     {},
     {"offscreen"}},
    {"ListWithOptionsAndGaps",
     {{"QT_QPA_PLATFORM", "xcb:nomitshm;;offscreen:x=1"}},
     {},
     {"xcb", "offscreen"}},
    {"LastPlatformOptionWins",
     {{"QT_QPA_PLATFORM", "xcb"}},
     {"-platform", "wayland", "--platform", "minimal"},
     {"minimal"}},
    {"PlatformOptionWithoutValueIsIgnored", {}, {"-platform"}, {"xcb"}},
    {"BareCompositor", {{"WAYLAND_DISPLAY", "wayland-1"}}, {}, {"wayland"}},
    {"SocketHandedOverWithoutSession", {{"WAYLAND_SOCKET", "3"}}, {}, {"wayland"}},
    {"XDisplayBesideACompositor",
     {{"DISPLAY", ":1"}, {"WAYLAND_DISPLAY", "wayland-1"}},
     {},
     {"xcb"}},
    {"DisplayOptionBesideACompositor",
     {{"WAYLAND_DISPLAY", "wayland-1"}},
     {"-display", ":1"},
     {"xcb"}},
    {"X11SessionBesideACompositor",
     {{"XDG_SESSION_TYPE", "x11"}, {"WAYLAND_DISPLAY", "wayland-1"}},
     {},
     {"xcb"}},
    {"VariableBesideACompositor",
     {{"QT_QPA_PLATFORM", "xcb"}, {"WAYLAND_DISPLAY", "wayland-1"}},
     {},
     {"xcb"}},
};

class PlatformCandidatesCases : public DisplayCheck,
                                public testing::WithParamInterface<CandidatesCase> {};

TEST_P(PlatformCandidatesCases, InQtsOrder) {
    const CandidatesCase& c = GetParam();
    Apply(c.environment);
    const std::vector<std::string> arguments = Arguments(c.options);
    const std::vector<const char*> argv = Pointers(arguments);
    // Compares whole lists, so a wrong order or an additional platform fails too.
    EXPECT_EQ(PlatformCandidates(int(arguments.size()), argv.data()), c.platforms);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlatformCandidatesCases, testing::ValuesIn(kCandidates),
                         [](const auto& info) { return std::string(info.param.name); });

struct SetCase {
    const char* name;
    Environment environment;
    std::vector<std::string> options;
    std::string platform;  // what start-up hands Qt; empty: Qt chooses
};

// Names the case in failure messages.
void PrintTo(const SetCase& c, std::ostream* os) {
    *os << c.name;
}

// BareCompositor also stands in kCandidates with the same environment: what is handed to Qt there
// must agree with the candidates that are checked, so the two tables change together. A session
// type of "tty" counts as naming no window system, while "wayland" leaves the result empty because
// Qt picks Wayland by itself.
const std::vector<SetCase> kSetCases{
    {"NothingGiven", {}, {}, ""},
    {"BareCompositor", {{"WAYLAND_DISPLAY", "wayland-1"}}, {}, "wayland"},
    {"ConsoleSession",
     {{"XDG_SESSION_TYPE", "tty"}, {"WAYLAND_DISPLAY", "wayland-1"}},
     {},
     "wayland"},
    {"WaylandSessionIsQtsOwnChoice",
     {{"XDG_SESSION_TYPE", "wayland"}, {"WAYLAND_DISPLAY", "wayland-1"}},
     {},
     ""},
    {"XDisplayGiven", {{"DISPLAY", ":1"}, {"WAYLAND_DISPLAY", "wayland-1"}}, {}, ""},
    {"ChosenByTheVariable",
     {{"QT_QPA_PLATFORM", "offscreen"}, {"WAYLAND_DISPLAY", "wayland-1"}},
     {},
     ""},
    {"ChosenByTheOption", {{"WAYLAND_DISPLAY", "wayland-1"}}, {"-platform", "offscreen"}, ""},
};

class PlatformToSetCases : public DisplayCheck, public testing::WithParamInterface<SetCase> {};

TEST_P(PlatformToSetCases, OnlyWhereQtWouldMissTheDisplay) {
    const SetCase& c = GetParam();
    Apply(c.environment);
    const std::vector<std::string> arguments = Arguments(c.options);
    const std::vector<const char*> argv = Pointers(arguments);
    EXPECT_EQ(PlatformToSet(int(arguments.size()), argv.data()), c.platform);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlatformToSetCases, testing::ValuesIn(kSetCases),
                         [](const auto& info) { return std::string(info.param.name); });

// xcb connects to any screen number a display name asks for, and Qt then fails on it; the
// check names the screen. Needs the X server the test was started under (make test has one).
TEST_F(DisplayCheck, AScreenTheServerLacksIsNamed) {
    // SetUp has already unset DISPLAY, so the server the test was started under is known only from
    // `saved`.
    const auto given = saved.find("DISPLAY");
    if (given == saved.end() || given->second.empty()) GTEST_SKIP() << "no X server (DISPLAY)";
    std::string server = given->second;
    // Looks for the dot only after the last colon, since a host name may have dots of its own:
    // "box.lan:1.0" becomes "box.lan:1", and ":99" stays as it is.
    const std::size_t dot = server.find('.', server.rfind(':'));
    if (dot != std::string::npos) server.erase(dot);
    // No options are given, because a -display option would take precedence over the variable this
    // test changes.
    const std::vector<std::string> arguments = Arguments({});
    const std::vector<const char*> argv = Pointers(arguments);

    ::setenv("DISPLAY", (server + ".0").c_str(), 1);
    // Screen 0 has to pass first; otherwise the failure below could come from the server and not
    // from the screen number.
    ASSERT_EQ(DisplayProblem(int(arguments.size()), argv.data()), "") << server;
    // The expected message below spells this number out, so both change together. Screens count
    // from 0, so the server must have seven or fewer.
    constexpr int kMissingScreen = 7;
    const std::string missing = server + "." + std::to_string(kMissingScreen);
    ::setenv("DISPLAY", missing.c_str(), 1);
    // The second call in one process must see the new DISPLAY, so the check may not keep its first
    // answer.
    const std::string problem = DisplayProblem(int(arguments.size()), argv.data());
    // Only the start is compared, because what follows "only " depends on how many screens the
    // server has.
    EXPECT_TRUE(problem.starts_with("cannot open the display \"" + missing +
                                    "\" (its X server has no screen 7, only "))
        << problem;
}

}  // namespace

}  // namespace sceneview
