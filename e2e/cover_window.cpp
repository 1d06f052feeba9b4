// SPDX-License-Identifier: MIT

// Another program's plain X window, for tests that put something over our windows: a grey
// window titled "Cover" at the given place, shown until the process is killed. Override-redirect,
// so that no window manager moves it.

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr std::uint32_t kGrey = 0x808080;
constexpr const char* kTitle = "Cover";

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fputs("usage: cover_window X Y WIDTH HEIGHT\n", stderr);
        return 2;
    }
    const int x = std::atoi(argv[1]);
    const int y = std::atoi(argv[2]);
    const int width = std::atoi(argv[3]);
    const int height = std::atoi(argv[4]);
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) != 0) {
        std::fputs("cover_window: cannot open the display\n", stderr);
        return 1;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t window = xcb_generate_id(connection);
    const std::uint32_t values[] = {kGrey, 1};
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, std::int16_t(x),
                      std::int16_t(y), std::uint16_t(width), std::uint16_t(height), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME,
                        XCB_ATOM_STRING, 8, std::uint32_t(std::strlen(kTitle)), kTitle);
    xcb_map_window(connection, window);
    xcb_flush(connection);
    // Stays up, handling nothing, until killed.
    while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) std::free(event);
    xcb_disconnect(connection);
    return 0;
}
