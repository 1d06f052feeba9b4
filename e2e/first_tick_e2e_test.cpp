// SPDX-License-Identifier: MIT

// Boxview's dialog in this process on an X server of the test's own, its pointer moved by the
// server itself (XTEST) and its frame tick run by the test one at a time: the first tick after
// the X server's events have arrived already shows them, and no tick waits on the server.

#include <gtest/gtest.h>
#include <sceneview/platform/resource/resources.h>
#include <sceneview/platform/window/input.h>
#include <sceneview/platform/window/messages.h>
#include <sceneview/platform/window/testing/widget_of.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QByteArray>
#include <QPoint>
#include <QRect>
#include <QTest>
#include <QWidget>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "boxview/boxview_resources.h"
#include "boxview/demo_dialog.h"
#include "e2e/x_session.h"

namespace {

using namespace sceneview;

constexpr std::uint8_t kEventTypeMask = 0x7F;  // without the bit of events another client sent
constexpr int kDeliveryTimeoutMs = 5000;
constexpr std::uint8_t kLeftButton = 1;
constexpr std::uint8_t kRightButton = 3;
constexpr int kOutsideMargin = 30;  // pixels between the dialog and a point outside it
constexpr char kMarkerName[] = "SCENEVIEW_TEST_INPUT_MARKER";

// Boxview's dialog whose frame tick runs only when the test says so: its timer's own ticks are
// dropped, so nothing polls the pointer between the test's steps.
class TickOnDemand : public boxview::DemoDialog {
  public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_TIMER && wParam == FRAME_TIMER && !ticking_) return 0;
        return DemoDialog::WindowProc(message, wParam, lParam);
    }
    // One frame tick, dispatched as the timer's are.
    void Tick() {
        ticking_ = true;
        SendMessage(WM_TIMER, FRAME_TIMER, 0);
        ticking_ = false;
    }

  private:
    bool ticking_ = false;
};

// A second connection to the server that makes it generate real input with XTEST, and marks the
// end of each batch with a client message to a window of ours: the server sends the events of
// the input to our connection before the marker, so once Qt has handled the marker, it has
// handled them.
class FakeInput {
  public:
    FakeInput() {
        int screenNumber = 0;
        connection_ = xcb_connect(nullptr, &screenNumber);
        if (xcb_connection_has_error(connection_) != 0) return;
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
        for (int s = 0; s < screenNumber && screens.rem > 0; ++s) xcb_screen_next(&screens);
        if (screens.rem == 0) return;
        root_ = screens.data->root;
        xcb_test_get_version_reply_t* version = xcb_test_get_version_reply(
            connection_, xcb_test_get_version(connection_, 2, 2), nullptr);
        if (version == nullptr) return;
        std::free(version);
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            connection_,
            xcb_intern_atom(connection_, 0, std::uint16_t(std::strlen(kMarkerName)), kMarkerName),
            nullptr);
        if (atom == nullptr) return;
        marker_ = atom->atom;
        std::free(atom);
    }
    ~FakeInput() { xcb_disconnect(connection_); }
    FakeInput(const FakeInput&) = delete;
    FakeInput& operator=(const FakeInput&) = delete;

    // Connected, with XTEST and the marker's atom.
    bool Ready() const { return marker_ != XCB_NONE; }
    xcb_atom_t MarkerAtom() const { return marker_; }

    void MoveTo(QPoint p) {
        xcb_test_fake_input(connection_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_,
                            std::int16_t(p.x()), std::int16_t(p.y()), 0);
    }
    void Press(std::uint8_t button) {
        xcb_test_fake_input(connection_, XCB_BUTTON_PRESS, button, XCB_CURRENT_TIME, XCB_NONE, 0, 0,
                            0);
    }
    void Release(std::uint8_t button) {
        xcb_test_fake_input(connection_, XCB_BUTTON_RELEASE, button, XCB_CURRENT_TIME, XCB_NONE, 0,
                            0, 0);
    }

    // Sends the marker after the input so far to `window`'s owner and waits until the server
    // has handled all of it; the marker's number.
    std::uint32_t Mark(xcb_window_t window) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = marker_;
        message.data.data32[0] = ++marks_;
        // No event mask: the event goes to the client that made the window, Qt.
        xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&message));
        std::free(
            xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
        return marks_;
    }

  private:
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = XCB_NONE;
    xcb_atom_t marker_ = XCB_NONE;
    std::uint32_t marks_ = 0;
};

// The latest marker Qt's connection has handed to the native event filters. Installed after the
// platform's filter, it is asked first and keeps the marker from Qt.
class MarkerFilter : public QAbstractNativeEventFilter {
  public:
    explicit MarkerFilter(xcb_atom_t atom) : atom_(atom) {}
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & kEventTypeMask) != XCB_CLIENT_MESSAGE) return false;
        const auto* client = reinterpret_cast<const xcb_client_message_event_t*>(event);
        if (client->type != atom_) return false;
        seen_ = client->data.data32[0];
        return true;
    }
    std::uint32_t Seen() const { return seen_; }

  private:
    xcb_atom_t atom_;
    std::uint32_t seen_ = 0;
};

// The dialog shown on the server, the pointer driven by XTEST, and one tick at a time.
class FirstTickOnX : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(input.Ready()) << "no second connection with XTEST to the X server";
        QCoreApplication::instance()->installNativeEventFilter(&markers);
        ASSERT_EQ(dialog.Create(), TRUE);
        top = WidgetOf(&dialog);
        placeholder = dialog.GetDlgItem(IDC_PLACEHOLDER);
        ASSERT_NE(top, nullptr);
        ASSERT_NE(placeholder, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(top, kDeliveryTimeoutMs))
            << "the dialog was not shown";
        const QWidget* area = WidgetOf(placeholder);
        ASSERT_NE(area, nullptr);
        areaOnScreen = QRect(area->mapToGlobal(QPoint(0, 0)), area->size());
        const QRect dialogOnScreen = top->frameGeometry();
        outside =
            dialogOnScreen.left() > kOutsideMargin
                ? QPoint(dialogOnScreen.left() - kOutsideMargin, dialogOnScreen.center().y())
                : QPoint(dialogOnScreen.right() + kOutsideMargin, dialogOnScreen.center().y());
        ASSERT_FALSE(dialogOnScreen.contains(outside));
        center = QPoint(areaOnScreen.width() / 2, areaOnScreen.height() / 2);
    }

    void TearDown() override {
        for (std::uint8_t button : held) input.Release(button);
        if (!held.empty()) Deliver();
        dialog.DestroyWindow();
        QCoreApplication::instance()->removeNativeEventFilter(&markers);
    }

    // Lets Qt read and handle every event the server has made of the input so far.
    void Deliver() {
        const std::uint32_t marker = input.Mark(xcb_window_t(top->winId()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return markers.Seen() == marker; }, kDeliveryTimeoutMs))
            << "Qt did not handle the server's events within " << kDeliveryTimeoutMs << " ms";
    }

    // A point of the drawing area's client coordinates on the screen.
    QPoint OnScreen(QPoint client) const { return areaOnScreen.topLeft() + client; }
    void MoveTo(QPoint screen) {
        input.MoveTo(screen);
        Deliver();
    }
    void Press(std::uint8_t button) {
        input.Press(button);
        held.push_back(button);
        Deliver();
    }
    void Release(std::uint8_t button) {
        input.Release(button);
        std::erase(held, button);
        Deliver();
    }

    // Exactly one frame tick; it draws a frame and waits on the server for nothing.
    void Tick() {
        const unsigned queries = PointerServerQueries();
        const unsigned frames = dialog.FramesDrawn();
        dialog.Tick();
        EXPECT_EQ(dialog.FramesDrawn(), frames + 1) << "the tick drew no frame";
        EXPECT_EQ(PointerServerQueries(), queries) << "the tick waited on the X server";
    }

    const MouseRotator& Rotator() const { return dialog.view.mouse; }

    void ExpectAngles(const MouseRotator& want) const {
        EXPECT_EQ(Rotator().angleX, want.angleX);
        EXPECT_EQ(Rotator().angleY, want.angleY);
        EXPECT_EQ(Rotator().angleZ, want.angleZ);
    }

    // The rotator as a drag by (dx, dy) pixels turns `from`.
    static MouseRotator Dragged(MouseRotator from, QPoint by) {
        from.TurnBy(float(by.x() / double(from.pixelsPerDegreeX)),
                    float(by.y() / double(from.pixelsPerDegreeY)));
        return from;
    }

    // Presses the left button at `client` and runs the tick that starts the drag there.
    void StartDrag(QPoint client) {
        MoveTo(OnScreen(client));
        Tick();
        EXPECT_EQ(Rotator().dragging, 0);
        const MouseRotator before = Rotator();
        Press(kLeftButton);
        Tick();
        EXPECT_EQ(Rotator().dragging, 1) << "the first tick after the press did not start a drag";
        EXPECT_EQ(Rotator().lastX, client.x());
        EXPECT_EQ(Rotator().lastY, client.y());
        ExpectAngles(before);  // it only starts
    }

    FakeInput input;
    MarkerFilter markers{input.MarkerAtom()};
    TickOnDemand dialog;
    QWidget* top = nullptr;
    Window* placeholder = nullptr;
    QRect areaOnScreen;
    QPoint center;   // of the drawing area, in its client coordinates
    QPoint outside;  // a point of the screen outside the dialog
    std::vector<std::uint8_t> held;
};

struct DragCase {
    const char* name;
    std::vector<QPoint> moves;  // one tick after each, pixels
};

class FirstTickOfADrag : public FirstTickOnX, public testing::WithParamInterface<DragCase> {};

// Each move of a drag inside the drawing area turns the scene by it in the first tick after it,
// by the whole move, not by part of it nor one tick late.
TEST_P(FirstTickOfADrag, TurnsByTheWholeMove) {
    QPoint at = center;
    StartDrag(at);
    for (std::size_t i = 0; i < GetParam().moves.size(); ++i) {
        SCOPED_TRACE("move " + std::to_string(i));
        const QPoint by = GetParam().moves[i];
        const MouseRotator want = Dragged(Rotator(), by);
        ASSERT_TRUE(want.angleX != Rotator().angleX || want.angleY != Rotator().angleY);
        at += by;
        ASSERT_TRUE(QRect(QPoint(0, 0), areaOnScreen.size()).contains(at));
        MoveTo(OnScreen(at));
        Tick();
        ExpectAngles(want);
        EXPECT_EQ(Rotator().lastX, at.x());
        EXPECT_EQ(Rotator().lastY, at.y());
        // A tick with the pointer still turns no further.
        Tick();
        ExpectAngles(want);
    }
    Release(kLeftButton);
    Tick();
    EXPECT_EQ(Rotator().dragging, 0) << "the first tick after the release did not end the drag";
}

INSTANTIATE_TEST_SUITE_P(Moves, FirstTickOfADrag,
                         testing::Values(DragCase{"Right", {{36, 0}}}, DragCase{"Up", {{0, -20}}},
                                         DragCase{"LeftAndDown", {{-25, 17}}},
                                         DragCase{"PixelByPixel", {{1, 0}, {0, 1}, {-1, -1}}},
                                         DragCase{"ThereAndBack", {{60, 40}, {-60, -40}}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A drag that leaves the window turns nothing while outside, its release outside ends it, and
// the pointer back in without a button turns nothing more, tick by tick.
TEST_F(FirstTickOnX, ADragReleasedOutsideTurnsOnlyByItsPartInside) {
    StartDrag(center);
    const QPoint by(-40, 20);
    const MouseRotator turned = Dragged(Rotator(), by);
    MoveTo(OnScreen(center + by));
    Tick();
    ExpectAngles(turned);

    MoveTo(outside);
    Tick();
    ExpectAngles(turned);
    EXPECT_EQ(Rotator().dragging, 1) << "leaving the window ended the drag";
    MoveTo(outside + QPoint(0, kOutsideMargin));
    Tick();
    ExpectAngles(turned);
    Release(kLeftButton);
    Tick();
    ExpectAngles(turned);

    MoveTo(OnScreen(center + QPoint(25, -15)));
    Tick();
    ExpectAngles(turned);
    EXPECT_EQ(Rotator().dragging, 0) << "back in without a button, the drag went on";
    MoveTo(OnScreen(center));
    Tick();
    ExpectAngles(turned);
}

// A drag that leaves the window with the button held and comes back turns, in the first tick
// back, by the way from where it was last seen inside.
TEST_F(FirstTickOnX, ADragBackInWithTheButtonHeldGoesOnFromWhereItLeft) {
    StartDrag(center);
    const QPoint last = center + QPoint(30, -10);
    const MouseRotator before = Rotator();
    MoveTo(OnScreen(last));
    Tick();
    const MouseRotator turned = Dragged(before, last - center);
    ExpectAngles(turned);

    MoveTo(outside);
    Tick();
    ExpectAngles(turned);
    const QPoint back = center + QPoint(-20, 15);
    MoveTo(OnScreen(back));
    Tick();
    ExpectAngles(Dragged(turned, back - last));
    EXPECT_EQ(Rotator().lastX, back.x());
    EXPECT_EQ(Rotator().lastY, back.y());
}

// The right button turns the scene back in the first tick after its press.
TEST_F(FirstTickOnX, TheRightButtonResetsInTheFirstTickAfterItsPress) {
    StartDrag(center);
    MoveTo(OnScreen(center + QPoint(50, 30)));
    Tick();
    ASSERT_NE(Rotator().angleY, 0.0f);
    ASSERT_NE(Rotator().angleX, 0.0f);
    Release(kLeftButton);
    Tick();

    Press(kRightButton);
    Tick();
    EXPECT_EQ(Rotator().angleX, 0.0f);
    EXPECT_EQ(Rotator().angleY, 0.0f);
    EXPECT_EQ(Rotator().angleZ, 0.0f);
    EXPECT_EQ(Rotator().dragging, 0);
    Release(kRightButton);
    Tick();
    EXPECT_EQ(Rotator().angleY, 0.0f);
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // A server of its own: nobody else moves its pointer, and no other test waits for it.
    const e2e::XServer server({"1280x1024x24"});
    if (!server.Running()) {
        std::fprintf(stderr, "first_tick_e2e: Xvfb did not start\n");
        return 1;
    }
    const e2e::ScopedDisplay display(server.Display());
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    QApplication app(argc, argv);
    SetResources(&boxview::kResources);
    const int status = RUN_ALL_TESTS();
    SetResources(nullptr);
    return status;
}
