// SPDX-License-Identifier: MIT

#include <sceneview/platform/draw/pixel_image.h>
#include <sceneview/platform/window/device_pixels.h>
#include <sceneview/platform/window/shm_window_view.h>

#include <QWidget>
#include <cstdlib>

#if SCENEVIEW_HAVE_XCB_SHM
#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>
#endif

namespace sceneview {

namespace {

constexpr const char* kNoShmVariable = "SCENEVIEW_NO_SHM";

}  // namespace

bool ShmWindowView::AllowedByEnvironment() {
    const char* value = std::getenv(kNoShmVariable);
    return value == nullptr || *value == '\0';
}

#if SCENEVIEW_HAVE_XCB_SHM

namespace {

constexpr std::uint8_t kDepth = 24;
constexpr std::uint8_t kBitsPerPixel = 32;
constexpr std::uint32_t kRedMask = 0xFF0000u;
constexpr std::uint32_t kGreenMask = 0x00FF00u;
constexpr std::uint32_t kBlueMask = 0x0000FFu;
// The sizes of a put travel as 16-bit numbers.
constexpr int kLargestSide = 0xFFFF;
// Ours alone: the server attaches it only for a client on this machine whose user it can check
// (the X server grants a remote client no access to a segment closed to others), so a remote
// server refuses it instead of attaching some other segment of the same number.
constexpr int kSegmentMode = 0600;

xcb_connection_t* QtConnection() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

const xcb_visualtype_t* FindVisual(const xcb_setup_t* setup, xcb_visualid_t id) {
    for (auto screens = xcb_setup_roots_iterator(setup); screens.rem != 0;
         xcb_screen_next(&screens))
        for (auto depths = xcb_screen_allowed_depths_iterator(screens.data); depths.rem != 0;
             xcb_depth_next(&depths))
            for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem != 0;
                 xcb_visualtype_next(&visuals))
                if (visuals.data->visual_id == id) return visuals.data;
    return nullptr;
}

// Whether the server lays out `window`'s pixels as our words lie in memory: 24-bit colour in
// 32-bit words, red highest, least significant byte first.
bool TakesOurPixels(xcb_connection_t* connection, xcb_window_t window) {
    const xcb_setup_t* setup = xcb_get_setup(connection);
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST ||
        std::endian::native != std::endian::little)
        return false;
    bool wordsOfDepth = false;
    for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem != 0;
         xcb_format_next(&formats))
        if (formats.data->depth == kDepth)
            wordsOfDepth = formats.data->bits_per_pixel == kBitsPerPixel;
    if (!wordsOfDepth) return false;
    const xcb_get_geometry_cookie_t geometryAsked = xcb_get_geometry(connection, window);
    const xcb_get_window_attributes_cookie_t attributesAsked =
        xcb_get_window_attributes(connection, window);
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(connection, geometryAsked, nullptr);
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(connection, attributesAsked, nullptr);
    bool same = geometry != nullptr && attributes != nullptr && geometry->depth == kDepth;
    if (same) {
        const xcb_visualtype_t* visual = FindVisual(setup, attributes->visual);
        same = visual != nullptr && visual->_class == XCB_VISUAL_CLASS_TRUE_COLOR &&
               visual->red_mask == kRedMask && visual->green_mask == kGreenMask &&
               visual->blue_mask == kBlueMask;
    }
    std::free(geometry);
    std::free(attributes);
    return same;
}

// Gives `widget` an X window of its own, and none to its siblings: the dialog's other controls
// stay drawn and flushed with the dialog.
void MakeNative(QWidget* widget) {
    const bool siblingsStay =
        QCoreApplication::testAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings, true);
    widget->setAttribute(Qt::WA_NativeWindow);
    QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings, siblingsStay);
}

xcb_atom_t AtomNamed(xcb_connection_t* connection, std::string_view name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, std::uint16_t(name.size()), name.data()),
        nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// Takes from the child window the names Qt gives every window it makes: a child with the
// program's title, class and process would be one more of its windows to tools that look for
// the program's windows by them (xdotool search), and to window managers.
void DropTopLevelNames(xcb_connection_t* connection, xcb_window_t window) {
    const xcb_atom_t names[] = {XCB_ATOM_WM_NAME,
                                XCB_ATOM_WM_ICON_NAME,
                                XCB_ATOM_WM_CLASS,
                                AtomNamed(connection, "_NET_WM_NAME"),
                                AtomNamed(connection, "_NET_WM_ICON_NAME"),
                                AtomNamed(connection, "_NET_WM_PID")};
    for (const xcb_atom_t name : names)
        if (name != XCB_ATOM_NONE) xcb_delete_property(connection, window, name);
}

bool WholeRatio(double ratio) {
    return std::isfinite(ratio) && ratio >= 1.0 && std::floor(ratio) == ratio;
}

}  // namespace

// What the server holds for the view: the segment attached to it, the widget's window and a
// graphics context for it, on Qt's own connection, so a put is ordered with Qt's own requests
// for the window.
struct ShmWindowView::Server {
    ~Server() {
        const bool connected = connection != nullptr &&
                               QCoreApplication::instance() == application &&
                               QtConnection() == connection;
        if (connected) {
            if (putPending) xcb_discard_reply(connection, fence.sequence);
            if (segment != 0) xcb_shm_detach(connection, segment);
            if (gc != 0) xcb_free_gc(connection, gc);
            xcb_flush(connection);
        }
        // The segment was marked for removal once the server held it: this last detach on our
        // side frees it, and an ended server has dropped its own.
        if (memory != nullptr) shmdt(memory);
    }

    // A segment of at least `bytes` attached to the server, in place of the one held; false,
    // with none held, when the system or the server refuses it.
    bool Attach(std::size_t bytes) {
        if (memory != nullptr) {
            AwaitLastPut();
            xcb_shm_detach(connection, segment);
            shmdt(memory);
            memory = nullptr;
            segment = 0;
            capacity = 0;
        }
        const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | kSegmentMode);
        if (id < 0) return false;
        void* at = shmat(id, nullptr, 0);
        const xcb_shm_seg_t name = xcb_generate_id(connection);
        xcb_generic_error_t* refused = nullptr;
        if (at != reinterpret_cast<void*>(-1))
            refused =
                xcb_request_check(connection, xcb_shm_attach_checked(connection, name, id, 1));
        // Both ends hold it now (or one never will): it goes when the last one lets go, even
        // when the program does not end cleanly.
        shmctl(id, IPC_RMID, nullptr);
        if (at == reinterpret_cast<void*>(-1)) return false;
        if (refused != nullptr) {
            std::free(refused);
            shmdt(at);
            return false;
        }
        memory = at;
        segment = name;
        capacity = bytes;
        return true;
    }

    // Waits for the server to have done the last put, which it has long done unless it falls
    // behind: frames never pile up in the server, and the segment is not drawn over while the
    // server still reads it.
    void AwaitLastPut() {
        if (!putPending) return;
        putPending = false;
        void* reply = nullptr;
        xcb_generic_error_t* error = nullptr;
        if (xcb_poll_for_reply(connection, fence.sequence, &reply, &error) == 0)
            reply = xcb_get_input_focus_reply(connection, fence, &error);
        std::free(reply);
        std::free(error);
    }

    void Put(const PixelBuffer& frame) {
        xcb_shm_put_image(connection, window, gc, std::uint16_t(frame.Stride()),
                          std::uint16_t(frame.Height()), 0, 0, std::uint16_t(frame.Width()),
                          std::uint16_t(frame.Height()), 0, 0, kDepth, XCB_IMAGE_FORMAT_Z_PIXMAP, 0,
                          segment, 0);
        // The cheapest request with a reply: its answer says the put before it is done.
        fence = xcb_get_input_focus(connection);
        putPending = true;
        xcb_flush(connection);
    }

    xcb_connection_t* connection = nullptr;
    QCoreApplication* application = nullptr;  // whose connection it is
    xcb_window_t window = XCB_NONE;
    xcb_gcontext_t gc = 0;
    xcb_shm_seg_t segment = 0;
    void* memory = nullptr;
    std::size_t capacity = 0;
    xcb_get_input_focus_cookie_t fence{};
    bool putPending = false;
};

namespace {

std::size_t BytesFor(int width, int height) {
    return std::size_t(width) * std::size_t(height) * sizeof(std::uint32_t);
}

}  // namespace

ShmWindowView::ShmWindowView() = default;

ShmWindowView::~ShmWindowView() = default;

ShmWindowView::Opened ShmWindowView::Begin(QWidget* widget, PixelBuffer* pixels) {
    if (open_ || widget == nullptr || !widget->isVisible()) return Opened::No;
    const DevicePixels pixelsOf = DevicePixels::Of(widget);
    const Rect client = pixelsOf.ClientInWindow(widget);
    const int width = client.Width();
    const int height = client.Height();
    if (width <= 0 || height <= 0 || width > kLargestSide || height > kLargestSide)
        return Opened::No;
    if (!decided_) {
        decided_ = true;
        ratio_ = pixelsOf.Ratio();
        xcb_connection_t* connection = QtConnection();
        const QWidget* top = widget->window();
        // At a fractional ratio Qt rounds a native window's place and size its own way, not as
        // the dialog's device pixels round.
        if (!AllowedByEnvironment() || connection == nullptr || !WholeRatio(ratio_) ||
            top->internalWinId() == 0)
            return Opened::No;
        const xcb_query_extension_reply_t* extension =
            xcb_get_extension_data(connection, &xcb_shm_id);
        if (extension == nullptr || extension->present == 0 ||
            !TakesOurPixels(connection, xcb_window_t(top->internalWinId())))
            return Opened::No;
        auto server = std::make_unique<Server>();
        server->connection = connection;
        server->application = QCoreApplication::instance();
        if (!server->Attach(BytesFor(width, height))) return Opened::No;
        MakeNative(widget);
        server->window = xcb_window_t(widget->winId());
        DropTopLevelNames(connection, server->window);
        // Qt gives a child the visual of its window as a rule; should it not, the widget stays
        // native but is shown through Qt.
        if (!TakesOurPixels(connection, server->window)) return Opened::No;
        server->gc = xcb_generate_id(connection);
        const std::uint32_t noExposures = 0;
        xcb_create_gc(connection, server->gc, server->window, XCB_GC_GRAPHICS_EXPOSURES,
                      &noExposures);
        server_ = std::move(server);
    }
    // A dialog moved to a screen of another ratio than its own: Qt scales its frames there.
    if (server_ == nullptr || widget->devicePixelRatioF() != ratio_ || pixelsOf.Ratio() != ratio_ ||
        xcb_window_t(widget->internalWinId()) != server_->window)
        return Opened::No;
    server_->AwaitLastPut();
    const bool fresh = width != frame_.Width() || height != frame_.Height();
    if (BytesFor(width, height) > server_->capacity && !server_->Attach(BytesFor(width, height))) {
        // The system has no more shared memory for it: from now on Qt shows the widget.
        server_.reset();
        frame_ = PixelBuffer();
        framePut_ = false;
        return Opened::No;
    }
    auto* words = static_cast<std::uint32_t*>(server_->memory);
    frame_.Wrap(words, width, height, width);
    pixels->Wrap(words, width, height, width);
    if (fresh) framePut_ = false;
    open_ = true;
    return fresh ? Opened::Fresh : Opened::Kept;
}

void ShmWindowView::End(bool put) {
    if (!open_) return;
    open_ = false;
    if (!put || server_ == nullptr) return;
    server_->Put(frame_);
    framePut_ = true;
}

#else  // built without xcb-shm: every frame goes through Qt

struct ShmWindowView::Server {};

ShmWindowView::ShmWindowView() = default;

ShmWindowView::~ShmWindowView() = default;

ShmWindowView::Opened ShmWindowView::Begin(QWidget*, PixelBuffer*) {
    decided_ = true;
    return Opened::No;
}

void ShmWindowView::End(bool) {
    open_ = false;
}

#endif

QImage ShmWindowView::LastFrame() {
    if (!framePut_ || server_ == nullptr) return QImage();
    QImage image = ImageOf(frame_);
    // One segment pixel a device pixel: Qt neither enlarges nor blurs it.
    image.setDevicePixelRatio(ratio_);
    return image;
}

}  // namespace sceneview
