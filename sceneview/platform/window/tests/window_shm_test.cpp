// SPDX-License-Identifier: MIT

// The drawing area shown from X shared memory, on a real X server: frames reach the area's own
// X window, the window's own repaints show the last frame, a new size gets a new segment, the
// segments go with the window, and SCENEVIEW_NO_SHM keeps the old path. At a fractional ratio
// the area is shown through Qt's backing store.

#include <gtest/gtest.h>
#include <sceneview/platform/draw/drawing_context.h>
#include <sceneview/platform/window/device_pixels.h>
#include <sceneview/platform/window/tests/window_test_dialog.h>
#include <sceneview/platform/window/tests/window_test_support.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace sceneview {

namespace {

using namespace window_test;

constexpr std::uint32_t kRgbMask = 0xFFFFFFu;
constexpr std::uint32_t kRedPixel = 0xFF0000u;
constexpr std::uint32_t kBluePixel = 0x0000FFu;
constexpr std::uint32_t kGreenPixel = 0x00FF00u;
constexpr int kShrunkBy = 40;

xcb_connection_t* Connection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

// Waits until the server has done every request sent so far.
void Sync() {
    std::free(xcb_get_input_focus_reply(Connection(), xcb_get_input_focus(Connection()), nullptr));
}

// How many pixels of `part` of the X window are not `rgb`; -1 when the server gives no image of
// that size.
int PixelsOtherThan(std::uint32_t window, const Rect& part, std::uint32_t rgb) {
    Sync();
    const int width = part.Width();
    const int height = part.Height();
    xcb_get_image_reply_t* image = xcb_get_image_reply(
        Connection(),
        xcb_get_image(Connection(), XCB_IMAGE_FORMAT_Z_PIXMAP, window, std::int16_t(part.left),
                      std::int16_t(part.top), std::uint16_t(width), std::uint16_t(height), ~0u),
        nullptr);
    if (image == nullptr) return -1;
    const int length = xcb_get_image_data_length(image);
    int other = -1;
    if (length == width * height * int(sizeof(std::uint32_t))) {
        const auto* words = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(image));
        other = 0;
        for (int i = 0; i < width * height; ++i)
            if ((words[i] & kRgbMask) != rgb) ++other;
    }
    std::free(image);
    return other;
}

// Fills the X window with `rgb` behind Qt's back, as a lost exposure leaves it undefined.
void Scribble(std::uint32_t window, int width, int height, std::uint32_t rgb) {
    xcb_connection_t* connection = Connection();
    const xcb_gcontext_t gc = xcb_generate_id(connection);
    xcb_create_gc(connection, gc, window, XCB_GC_FOREGROUND, &rgb);
    const xcb_rectangle_t all{0, 0, std::uint16_t(width), std::uint16_t(height)};
    xcb_poly_fill_rectangle(connection, window, gc, 1, &all);
    xcb_free_gc(connection, gc);
    Sync();
}

// Lays a window of `rgb` over `part` of the screen at `origin`, and takes it away: what lay under
// it is exposed.
void Cover(QPointF origin, const Rect& part, std::uint32_t rgb) {
    xcb_connection_t* connection = Connection();
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t cover = xcb_generate_id(connection);
    const std::uint32_t values[] = {rgb, 1};
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, cover, screen->root,
                      std::int16_t(origin.x()), std::int16_t(origin.y()),
                      std::uint16_t(part.Width()), std::uint16_t(part.Height()), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(connection, cover);
    Sync();
    xcb_destroy_window(connection, cover);
    Sync();
}

// The shared-memory segments this process made that the system still holds.
int OurSegments() {
    std::ifstream table("/proc/sysvipc/shm");
    std::string line;
    std::getline(table, line);  // the heading
    int count = 0;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        long key = 0, id = 0, size = 0, creator = 0;
        std::string perms;
        fields >> key >> id >> perms >> size >> creator;
        if (creator == long(getpid())) ++count;
    }
    return count;
}

bool WholeRatio(const QWidget* widget) {
    const double ratio = widget->devicePixelRatioF();
    return std::floor(ratio) == ratio;
}

void Fill(Window* window, COLORREF colour) {
    Rect client;
    window->GetClientRect(&client);
    DrawingContext* dc = window->GetDC();
    ASSERT_NE(dc, nullptr);
    dc->FillSolidRect(client, colour);
    window->ReleaseDC(dc);
}

class ShmDialogTest : public DialogTest {
  protected:
    void SetUp() override {
        ASSERT_NE(Connection(), nullptr) << "not on an X server";
        DialogTest::SetUp();
        placeholder = dialog.GetDlgItem(kPlaceholder);
        placeholder->GetClientRect(&client);
        RunEventsFor(50);
    }

    Window* placeholder = nullptr;
    Rect client;
};

TEST_F(ShmDialogTest, FramesReachTheAreasOwnWindowAndItsRepaintsShowTheLast) {
    Fill(placeholder, kRed);
    QWidget* area = Control(kPlaceholder);
    if (!WholeRatio(area)) {
        // Shown through the dialog's backing store: no window of its own.
        EXPECT_EQ(area->internalWinId(), 0u);
        EXPECT_EQ(PixelsOtherThan(std::uint32_t(widget->winId()),
                                  DevicePixels::Of(area).ClientInWindow(area), kRedPixel),
                  0);
        return;
    }
    ASSERT_NE(area->internalWinId(), 0u) << "the drawing area has no X window of its own";
    EXPECT_EQ(Control(kOkButton)->internalWinId(), 0u) << "its siblings were made native too";
    const auto window = std::uint32_t(area->internalWinId());
    EXPECT_EQ(PixelsOtherThan(window, client, kRedPixel), 0);
    EXPECT_EQ(Grab(kPlaceholder).pixel(client.Width() / 2, client.Height() / 2), qRgb(255, 0, 0));

    // Whatever the window lost, its own repaint is the frame; an exposure (another window lay
    // over it and went) repaints it too.
    Scribble(window, client.Width(), client.Height(), kGreenPixel);
    area->repaint();
    EXPECT_EQ(PixelsOtherThan(window, client, kRedPixel), 0) << "repainted";
    Cover(area->mapToGlobal(QPoint(0, 0)) * area->devicePixelRatioF(), client, kGreenPixel);
    EXPECT_TRUE(WaitFor([&] { return PixelsOtherThan(window, client, kRedPixel) == 0; }))
        << "exposed";
}

TEST_F(ShmDialogTest, EachNewSizeIsShownWhole) {
    QWidget* area = Control(kPlaceholder);
    const QSize full = area->size();
    area->resize(full.width() - kShrunkBy, full.height() - kShrunkBy);
    const struct {
        QSize size;
        COLORREF colour;
        std::uint32_t pixel;
    } steps[] = {{area->size(), kBlue, kBluePixel}, {full, kRed, kRedPixel}};
    for (const auto& step : steps) {
        area->resize(step.size);
        RunEventsFor(50);
        Rect shown;
        placeholder->GetClientRect(&shown);
        Fill(placeholder, step.colour);
        if (!WholeRatio(area)) {
            EXPECT_EQ(area->internalWinId(), 0u);
            continue;
        }
        const auto window = std::uint32_t(area->internalWinId());
        ASSERT_NE(window, 0u);
        xcb_get_geometry_reply_t* geometry =
            xcb_get_geometry_reply(Connection(), xcb_get_geometry(Connection(), window), nullptr);
        ASSERT_NE(geometry, nullptr);
        EXPECT_EQ(geometry->width, shown.Width());
        EXPECT_EQ(geometry->height, shown.Height());
        std::free(geometry);
        EXPECT_EQ(PixelsOtherThan(window, shown, step.pixel), 0) << shown.Width();
    }
}

TEST(ShmLifetime, TheSegmentGoesWithTheWindow) {
    ScopedResources resources;
    const int before = OurSegments();
    {
        TestDialog dialog;
        ASSERT_TRUE(dialog.Create());
        QWidget* widget = WidgetOf(&dialog);
        widget->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(widget));
        Window* placeholder = dialog.GetDlgItem(kPlaceholder);
        Fill(placeholder, kRed);
        Sync();
        if (WholeRatio(widget)) {
            EXPECT_EQ(OurSegments(), before + 1) << "no segment was made";
        }
        dialog.DestroyWindow();
        RunEventsFor(50);
    }
    Sync();
    EXPECT_EQ(OurSegments(), before);
}

TEST(ShmChoice, SceneviewNoShmKeepsTheBackingStore) {
    ScopedResources resources;
    setenv("SCENEVIEW_NO_SHM", "1", 1);
    TestDialog dialog;
    ASSERT_TRUE(dialog.Create());
    QWidget* widget = WidgetOf(&dialog);
    widget->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(widget));
    Window* placeholder = dialog.GetDlgItem(kPlaceholder);
    Fill(placeholder, kRed);
    unsetenv("SCENEVIEW_NO_SHM");
    QWidget* area = WidgetOf(placeholder);
    EXPECT_EQ(area->internalWinId(), 0u);
    EXPECT_EQ(PixelsOtherThan(std::uint32_t(widget->winId()),
                              DevicePixels::Of(area).ClientInWindow(area), kRedPixel),
              0);
    dialog.DestroyWindow();
}

}  // namespace

}  // namespace sceneview
