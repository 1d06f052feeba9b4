// SPDX-License-Identifier: MIT

#include <sceneview/platform/app/display_check.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

namespace sceneview {

namespace {

constexpr std::string_view kPlatformOption = "-platform";
constexpr std::string_view kDisplayOption = "-display";
// Qt's own fallback, the platform it was built to start on.
constexpr std::string_view kDefaultPlatform = "xcb";
// What libwayland connects to when WAYLAND_DISPLAY is not set.
constexpr std::string_view kDefaultWaylandDisplay = "wayland-0";

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::string Lower(std::string text) {
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The value of a Qt option (`-name value`, or `--name value`); the last one given wins, as in Qt.
std::string OptionValue(int argc, const char* const* argv, std::string_view name) {
    std::string value;
    for (int i = 1; i + 1 < argc; ++i) {
        std::string_view arg = argv[i] != nullptr ? argv[i] : "";
        if (arg.starts_with("--")) arg.remove_prefix(1);
        if (arg == name) value = argv[++i];
    }
    return value;
}

bool IsWayland(std::string_view platform) {
    return platform.starts_with("wayland");
}

// The fewest bits of a screen's pixel that Qt's raster windows draw on (its 15-bit format).
constexpr int kFewestColourBits = 15;

const char* VisualClassName(std::uint8_t visualClass) {
    switch (visualClass) {
        case XCB_VISUAL_CLASS_STATIC_GRAY:
            return "StaticGray";
        case XCB_VISUAL_CLASS_GRAY_SCALE:
            return "GrayScale";
        case XCB_VISUAL_CLASS_STATIC_COLOR:
            return "StaticColor";
        case XCB_VISUAL_CLASS_PSEUDO_COLOR:
            return "PseudoColor";
        case XCB_VISUAL_CLASS_TRUE_COLOR:
            return "TrueColor";
        case XCB_VISUAL_CLASS_DIRECT_COLOR:
            return "DirectColor";
        default:
            return "unknown";
    }
}

// Qt's windows take the screen's root visual, and its painting crashes on one with a colour map
// (8-bit PseudoColor, say): such a screen is refused before Qt paints. A screen the server lacks
// is Qt's to report.
std::string ScreenProblem(xcb_connection_t* connection, int screenNumber,
                          const std::string& display) {
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) xcb_screen_next(&screens);
    if (screens.rem <= 0) return "";
    const xcb_screen_t* screen = screens.data;
    for (xcb_depth_iterator_t depths = xcb_screen_allowed_depths_iterator(screen); depths.rem > 0;
         xcb_depth_next(&depths)) {
        for (xcb_visualtype_iterator_t visuals = xcb_depth_visuals_iterator(depths.data);
             visuals.rem > 0; xcb_visualtype_next(&visuals)) {
            const xcb_visualtype_t* visual = visuals.data;
            if (visual->visual_id != screen->root_visual) continue;
            const bool direct = visual->_class == XCB_VISUAL_CLASS_TRUE_COLOR ||
                                visual->_class == XCB_VISUAL_CLASS_DIRECT_COLOR;
            if (direct && depths.data->depth >= kFewestColourBits) return "";
            return "cannot draw on the screen of the display \"" + display + "\" (" +
                   std::to_string(depths.data->depth) + "-bit " + VisualClassName(visual->_class) +
                   "; a TrueColor screen of " + std::to_string(kFewestColourBits) +
                   " bits or more is needed)";
        }
    }
    return "";
}

// The X display Qt's xcb platform would open: its -display option, else DISPLAY.
std::string XDisplay(int argc, const char* const* argv) {
    std::string display = OptionValue(argc, argv, kDisplayOption);
    return display.empty() ? Environment("DISPLAY") : display;
}

bool WaylandGiven() {
    return !Environment("WAYLAND_DISPLAY").empty() || !Environment("WAYLAND_SOCKET").empty();
}

std::string XcbProblem(int argc, const char* const* argv) {
    const std::string display = XDisplay(argc, argv);
    if (display.empty()) {
        return Environment("WAYLAND_DISPLAY").empty()
                   ? "no X display to open (DISPLAY is not set)"
                   : "no X display to open (DISPLAY is not set; QT_QPA_PLATFORM=wayland uses "
                     "WAYLAND_DISPLAY)";
    }
    int screen = 0;
    xcb_connection_t* connection = xcb_connect(display.c_str(), &screen);
    const int error = xcb_connection_has_error(connection);
    std::string screenProblem =
        error == 0 ? ScreenProblem(connection, screen, display) : std::string();
    xcb_disconnect(connection);
    if (error == 0) return screenProblem;
    if (error != XCB_CONN_CLOSED_INVALID_SCREEN) {
        return "cannot open the display \"" + display +
               "\" (is an X server or Wayland compositor running?)";
    }
    // The server is there; the name asks for a screen beyond its last one.
    connection = xcb_connect(display.c_str(), nullptr);
    const int screens = xcb_connection_has_error(connection) != 0
                            ? 0
                            : xcb_setup_roots_length(xcb_get_setup(connection));
    xcb_disconnect(connection);
    return "cannot open the display \"" + display + "\" (its X server has no screen " +
           std::to_string(screen) + ", only " + std::to_string(screens) +
           (screens == 1 ? " screen" : " screens") + ")";
}

// True when something accepts connections on the Unix socket at `path`.
bool Listening(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool connected =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

std::string WaylandProblem() {
    // A compositor that started us hands over a connected socket instead of a name.
    if (!Environment("WAYLAND_SOCKET").empty()) return "";
    std::string display = Environment("WAYLAND_DISPLAY");
    if (display.empty()) display = kDefaultWaylandDisplay;
    std::string path = display;
    if (!display.starts_with('/')) {
        const std::string runtimeDir = Environment("XDG_RUNTIME_DIR");
        if (runtimeDir.empty()) {
            return "cannot open the Wayland display \"" + display +
                   "\" (XDG_RUNTIME_DIR is not set)";
        }
        path = runtimeDir + "/" + display;
    }
    if (Listening(path)) return "";
    return "cannot open the Wayland display \"" + display + "\" (is a Wayland compositor running?)";
}

std::string ProblemOf(const std::string& platform, int argc, const char* const* argv) {
    if (platform == kDefaultPlatform) return XcbProblem(argc, argv);
    if (IsWayland(platform)) return WaylandProblem();
    // offscreen, minimal, vnc, linuxfb, eglfs: nothing to connect to beforehand. A platform
    // Qt has no plugin for is Qt's to report.
    return "";
}

}  // namespace

std::string PlatformToSet(int argc, const char* const* argv) {
    if (!OptionValue(argc, argv, kPlatformOption).empty() ||
        !Environment("QT_QPA_PLATFORM").empty())
        return "";
    // A session that names its window system gets Qt's own choice. A compositor started by hand
    // (from a text console, XDG_SESSION_TYPE=tty, or none at all) offers only WAYLAND_DISPLAY;
    // whether Qt tries Wayland there differs between its versions, so the choice is made for
    // it, and the display check and Qt agree.
    const std::string session = Environment("XDG_SESSION_TYPE");
    if (session == "x11" || session == "wayland") return "";
    if (!XDisplay(argc, argv).empty() || !WaylandGiven()) return "";
    return "wayland";
}

std::vector<std::string> PlatformCandidates(int argc, const char* const* argv) {
    std::string names = OptionValue(argc, argv, kPlatformOption);
    if (names.empty()) names = Environment("QT_QPA_PLATFORM");
    if (names.empty()) names = PlatformToSet(argc, argv);
    if (names.empty()) {
        names = kDefaultPlatform;
        // Qt's rule: a Wayland session starts on Wayland first, except on GNOME, where it
        // stays with X11 (Xwayland).
        if (Environment("XDG_SESSION_TYPE") == "wayland") {
            const bool gnome =
                Lower(Environment("XDG_CURRENT_DESKTOP")).find("gnome") != std::string::npos ||
                Lower(Environment("XDG_SESSION_DESKTOP")).find("gnome") != std::string::npos;
            if (!gnome) names = "wayland;" + names;
        }
    }
    std::vector<std::string> candidates;
    std::string_view rest = names;
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find(';'), rest.size());
        std::string_view entry = rest.substr(0, end);
        rest.remove_prefix(std::min(end + 1, rest.size()));
        entry = entry.substr(0, entry.find(':'));  // "xcb:option=value" starts "xcb"
        if (!entry.empty()) candidates.emplace_back(entry);
    }
    return candidates;
}

std::string DisplayProblem(int argc, const char* const* argv) {
    const std::vector<std::string> candidates = PlatformCandidates(argc, argv);
    std::string first;
    for (const std::string& platform : candidates) {
        std::string problem = ProblemOf(platform, argc, argv);
        if (problem.empty()) return "";
        if (first.empty()) first = std::move(problem);
    }
    const bool chosen = !OptionValue(argc, argv, kPlatformOption).empty() ||
                        !Environment("QT_QPA_PLATFORM").empty();
    if (!first.empty() && !chosen && Environment("DISPLAY").empty() &&
        Environment("WAYLAND_DISPLAY").empty()) {
        return "no display to open (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    }
    return first;
}

}  // namespace sceneview
