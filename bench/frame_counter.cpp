// SPDX-License-Identifier: MIT

// Counts the frames a window shows, as the X server sees them: each change to the window's
// contents raises a damage event, and the damage is cleared at once, so the next frame raises
// the next one. The same count for our programs and for the reference dialog.
//
//   frame_counter WINDOW-ID SECONDS   prints the number of frames shown in that time

#include <poll.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kMillisecondsPerSecond = 1000;

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: frame_counter WINDOW-ID SECONDS\n", stderr);
        return 2;
    }
    const auto window = xcb_window_t(std::strtoul(argv[1], nullptr, 0));
    const double seconds = std::atof(argv[2]);
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) != 0) {
        std::fputs("frame_counter: cannot open the display\n", stderr);
        return 1;
    }
    const xcb_query_extension_reply_t* extension =
        xcb_get_extension_data(connection, &xcb_damage_id);
    if (extension == nullptr || extension->present == 0) {
        std::fputs("frame_counter: the X server has no DAMAGE extension\n", stderr);
        return 1;
    }
    std::free(xcb_damage_query_version_reply(
        connection,
        xcb_damage_query_version(connection, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION),
        nullptr));
    const xcb_damage_damage_t damage = xcb_generate_id(connection);
    xcb_damage_create(connection, damage, window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
    xcb_flush(connection);

    const auto end = std::chrono::steady_clock::now() +
                     std::chrono::milliseconds(long(seconds * kMillisecondsPerSecond));
    long frames = 0;
    pollfd descriptor{xcb_get_file_descriptor(connection), POLLIN, 0};
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        poll(&descriptor, 1, int(left.count()));
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            if ((event->response_type & 0x7F) == extension->first_event + XCB_DAMAGE_NOTIFY) {
                ++frames;
                xcb_damage_subtract(connection, damage, XCB_NONE, XCB_NONE);
            }
            std::free(event);
        }
        xcb_flush(connection);
        if (xcb_connection_has_error(connection) != 0) break;
    }
    std::printf("%ld\n", frames);
    xcb_disconnect(connection);
    return 0;
}
