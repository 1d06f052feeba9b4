// SPDX-License-Identifier: MIT

// The real Boxview dialog on the offscreen platform: its frames, its mouse handling, its ticks,
// its window-menu commands and its minimised painting.

#include <gtest/gtest.h>
#include <sceneview/platform/draw/gdi_objects.h>
#include <sceneview/platform/draw/pixel.h>
#include <sceneview/platform/resource/icon.h>
#include <sceneview/platform/resource/resources.h>
#include <sceneview/platform/window/messages.h>
#include <sceneview/platform/window/testing/widget_of.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <vector>

#include "boxview/boxview_resources.h"
#include "boxview/demo_dialog.h"
#include "shell/tests/dialog_harness.h"

using namespace sceneview;

namespace {

using harness::Pump;
using harness::TextAt;

constexpr COLORREF kYellow = RGB(255, 255, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// The dialog with a record of when each frame tick started and ended.
class RecordingDialog : public boxview::DemoDialog {
  public:
    // Only the frame timer's messages are timed. The start is stored before the base class handles
    // the tick and the end after it, so a tick that stops the timer is still counted, and the time
    // between a pair is the cost of that frame.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message != WM_TIMER || wParam != FRAME_TIMER)
            return DemoDialog::WindowProc(message, wParam, lParam);
        tickStarts.push_back(clock.nsecsElapsed());
        const LRESULT result = DemoDialog::WindowProc(message, wParam, lParam);
        tickEnds.push_back(clock.nsecsElapsed());
        return result;
    }

    // Started as the member is initialised, because a QElapsedTimer gives no meaningful reading
    // before start().
    QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    std::vector<qint64> tickStarts;
    std::vector<qint64> tickEnds;
};

// Where the marker of (1, 1, 1) starts on a drawing area of this size.
Point ExpectedMarker(int width, int height) {
    // A separate view with no mouse rotation, so the result holds only for an unturned box. The
    // corners repeat the dialog's half size of 2 and have to change with it.
    SceneView view;
    view.SetViewport(0, 0, width, height);
    view.boxMin = Point4(-2, -2, -2);
    view.boxMax = Point4(2, 2, 2);
    view.FitToBox(45.0f, float(double(width) / double(height)));
    const Point4 p = view.Project(Point4(1, 1, 1));
    return {ToPixel(p.x), ToPixel(p.y)};
}

using BoxviewDialog = harness::DialogFixture<RecordingDialog>;

TEST_F(BoxviewDialog, FirstFrameShowsHintAndMarkerOnBlack) {
    Rect client;
    placeholder->GetClientRect(&client);
    const QImage frame = Frame();
    ASSERT_EQ(frame.width(), client.Width());
    ASSERT_EQ(frame.height(), client.Height());
    // More than half of the pixels must be black, which leaves room for the hint, the marker and
    // the box lines.
    EXPECT_GT(harness::CountColour(frame, kBlack), frame.width() * frame.height() / 2);

    const QImage hint = harness::RenderText("Drag mouse to rotate...", kYellow);
    EXPECT_TRUE(TextAt(frame, {1, 1}, hint, kYellow));

    const Point marker = ExpectedMarker(client.Width(), client.Height());
    const QImage text = harness::RenderText("* <1, 1, 1>", kWhite);
    EXPECT_TRUE(TextAt(frame, marker, text, kWhite))
        << "marker not at " << marker.x << ", " << marker.y;
}

TEST_F(BoxviewDialog, MarkerOnA400By400Area) {
    // The figure the projection gives for a square area: the marker text starts at (138, 138).
    Rect r;
    // GetWindowRect answers in screen coordinates while MoveWindow takes the parent's client
    // coordinates, hence the conversion. The corner stays where it was and only the size changes.
    placeholder->GetWindowRect(&r);
    Point topLeft{r.left, r.top};
    dialog.ScreenToClient(&topLeft);
    placeholder->MoveWindow(topLeft.x, topLeft.y, 400, 400);
    // Attaches the view again, now that the placeholder has its new size.
    dialog.SetupScene();
    const QImage frame = Frame();
    ASSERT_EQ(frame.width(), 400);
    ASSERT_EQ(frame.height(), 400);
    EXPECT_EQ(ExpectedMarker(400, 400), (Point{138, 138}));
    EXPECT_TRUE(TextAt(frame, {138, 138}, harness::RenderText("* <1, 1, 1>", kWhite), kWhite));
}

TEST_F(BoxviewDialog, DragTurnsTheMarkerAndRightButtonTurnsItBack) {
    const QImage first = Frame();
    const QImage text = harness::RenderText("* <1, 1, 1>", kWhite);
    Rect client;
    placeholder->GetClientRect(&client);
    const Point start = ExpectedMarker(client.Width(), client.Height());

    // The pointer goes 50 pixels right and 30 down, so both angles must change. Each 60 ms pause
    // leaves room for a 25 ms frame tick before the next input.
    harness::PressButton(placeholder, {100, 100});
    Pump(60);
    harness::MovePointer(placeholder, {150, 130});
    Pump(60);
    harness::ReleaseButton(placeholder, {150, 130});
    const QImage turned = Frame();
    EXPECT_NE(dialog.view.mouse.angleX, 0.0f);
    EXPECT_NE(dialog.view.mouse.angleY, 0.0f);
    // Less than half of the text may still match at its old place, which shows that the marker
    // moved. The check after it looks for the marker where the dialog's own turned view projects
    // it.
    EXPECT_LT(harness::Coverage(turned, start, text, kWhite), 0.5);
    const Point4 p = dialog.view.Project(Point4(1, 1, 1));
    EXPECT_TRUE(TextAt(turned, {ToPixel(p.x), ToPixel(p.y)}, text, kWhite));

    harness::PressButton(placeholder, {120, 120}, true);
    Pump(60);
    harness::ReleaseButton(placeholder, {120, 120}, true);
    const QImage reset = Frame();
    // Whole images are compared, so the reset has to restore the starting view exactly and not
    // just nearly.
    EXPECT_EQ(reset, first);
}

// Ctrl with the arrow keys turns the box as a drag of 5 degrees a press would, pixel for pixel:
// 18 presses of Ctrl+Right are a drag of half the width, 90 degrees. Ctrl+0 turns it back as the
// right button does.
TEST_F(BoxviewDialog, CtrlArrowKeysTurnAsADragAndCtrlZeroTurnsBack) {
    const QImage first = Frame();
    Rect client;
    placeholder->GetClientRect(&client);
    // The keys are sent to the "Close" button, not to the dialog, so they must turn the box even
    // when a child control receives them.
    QWidget* close = WidgetOf(dialog.GetDlgItem(IDOK));
    for (int k = 0; k < 18; ++k) QTest::keyClick(close, Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(dialog.view.mouse.angleY, 90.0f);
    const QImage byKeys = Frame();
    EXPECT_NE(byKeys, first);

    QTest::keyClick(close, Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(Frame(), first);

    // Starting at a quarter of the width keeps the whole drag inside the area: at 400 pixels it
    // runs from 100 to 300. The exact 90 degrees below needs an even width; at 401 the drag would
    // be 200 pixels, or about 89.8 degrees.
    const int from = client.Width() / 4;
    const int y = client.Height() / 2;
    harness::PressButton(placeholder, {from, y});
    Pump(60);
    harness::MovePointer(placeholder, {from + client.Width() / 2, y});
    Pump(60);
    harness::ReleaseButton(placeholder, {from + client.Width() / 2, y});
    EXPECT_EQ(dialog.view.mouse.angleY, 90.0f) << "half of " << client.Width() << " pixels";
    EXPECT_EQ(Frame(), byKeys);

    // Up and Down turn about X as drags up and down do; Left undoes Right.
    struct Turn {
        Qt::Key key;
        float angleX, angleY;
    };
    // The angles add up from row to row, starting at X 0 and Y 90 after the drag: Down gives X -5,
    // two Ups give 0 and then 5, and Left takes Y from 90 to 85. Reordering the rows changes the
    // expected values.
    const Turn turns[] = {
        {Qt::Key_Down, -5.0f, 90.0f},
        {Qt::Key_Up, 0.0f, 90.0f},
        {Qt::Key_Up, 5.0f, 90.0f},
        {Qt::Key_Left, 5.0f, 85.0f},
    };
    for (const Turn& t : turns) {
        QTest::keyClick(close, t.key, Qt::ControlModifier);
        EXPECT_EQ(dialog.view.mouse.angleX, t.angleX) << t.key;
        EXPECT_EQ(dialog.view.mouse.angleY, t.angleY) << t.key;
    }
    harness::PressButton(placeholder, {120, 120}, true);
    Pump(60);
    harness::ReleaseButton(placeholder, {120, 120}, true);
    EXPECT_EQ(Frame(), first);
}

TEST_F(BoxviewDialog, TicksArePeriodPlusFrameApart) {
    Pump(400);
    ASSERT_GE(dialog.tickStarts.size(), 5u);
    ASSERT_EQ(dialog.tickStarts.size(), dialog.tickEnds.size());
    for (std::size_t k = 1; k < dialog.tickStarts.size(); ++k) {
        // Measured from the end of one frame to the start of the next, so a slow frame delays the
        // next tick instead of eating into the wait. The limit of 24 allows one millisecond less
        // than the 25 ms period.
        const double gapMs = double(dialog.tickStarts[k] - dialog.tickEnds[k - 1]) / 1e6;
        EXPECT_GE(gapMs, 24.0) << "tick " << k << " came " << gapMs
                               << " ms after the previous frame";
    }
    // At most one tick per 25 ms of waiting: nothing piles up.
    EXPECT_LE(dialog.tickStarts.size(), 400u / 25u + 1u);
}

struct SysCommandCase {
    UINT command;
    bool opensAbout;
    // GoogleTest finds this friend by argument-dependent lookup and uses it to print the parameter
    // when a case fails.
    friend void PrintTo(const SysCommandCase& c, std::ostream* os) {
        *os << "command " << c.command;
    }
};

class BoxviewSysCommand : public BoxviewDialog,
                          public ::testing::WithParamInterface<SysCommandCase> {};

TEST_P(BoxviewSysCommand, OpensTheAboutBoxForItsCommandsOnly) {
    bool opened = false;
    std::size_t ticksWhenOpened = 0, ticksBeforeClosing = 0;
    // Scheduled before the command is sent, because the about box holds up SendMessage until it
    // closes. The first callback looks for the box at 100 ms and the second closes it 150 ms
    // later; ticks counted in between show that frames go on behind it.
    harness::After(100, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        opened = modal != nullptr && modal->windowTitle() == "About Boxview";
        if (!opened) return;
        ticksWhenOpened = dialog.tickStarts.size();
        // The pointer is captured by value because it is a local of the outer callback, which has
        // returned by the time this one runs.
        harness::After(150, [&, modal] {
            ticksBeforeClosing = dialog.tickStarts.size();
            QTest::keyClick(modal, Qt::Key_Escape);
        });
    });
    dialog.SendMessage(WM_SYSCOMMAND, GetParam().command);
    // When no box opens, SendMessage returns at once and the 100 ms callback runs in here, finding
    // nothing.
    Pump(350);
    EXPECT_EQ(opened, GetParam().opensAbout);
    if (opened) {
        EXPECT_GT(ticksBeforeClosing, ticksWhenOpened) << "frames stopped behind the about box";
    }
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Masked with 0xFFF0, the values 16, 31 and 0x10010 all give 16, while 15 gives 0 and 32 stays 32.
// The cases thus cover both edges of the range and a command with higher bits set.
INSTANTIATE_TEST_SUITE_P(Commands, BoxviewSysCommand,
                         ::testing::Values(SysCommandCase{16, true}, SysCommandCase{31, true},
                                           SysCommandCase{0x10010, true}, SysCommandCase{15, false},
                                           SysCommandCase{32, false}));

TEST(BoxviewModal, CloseCommandsEndTheDialog) {
    struct Case {
        const char* what;
        std::function<void(boxview::DemoDialog&)> act;
        int result;
    };
    // The expected result is the id that ends the dialog: the window menu's close command and
    // Escape both count as Cancel, and only the button gives IDOK.
    const Case cases[] = {
        {"SC_CLOSE", [](boxview::DemoDialog& d) { d.SendMessage(WM_SYSCOMMAND, SC_CLOSE); },
         IDCANCEL},
        {"Close button",
         [](boxview::DemoDialog& d) {
             QWidget* close = WidgetOf(d.GetDlgItem(IDOK));
             QTest::mouseClick(close, Qt::LeftButton);
         },
         IDOK},
        {"Escape", [](boxview::DemoDialog& d) { QTest::keyClick(WidgetOf(&d), Qt::Key_Escape); },
         IDCANCEL},
    };
    for (const Case& c : cases) {
        boxview::DemoDialog dialog;
        // DoModal blocks, so the action is queued first and runs inside its loop. The captured
        // references stay valid because the dialog and the case outlive that call.
        harness::After(150, [&] { c.act(dialog); });
        // A failure to close ends it too, so the test cannot hang; the guard dies with the case.
        QTimer guard;
        guard.setSingleShot(true);
        // -100 equals none of the expected results, so a dialog ended by the guard fails the
        // comparison.
        QObject::connect(&guard, &QTimer::timeout, [&] { dialog.EndDialog(-100); });
        guard.start(3000);
        EXPECT_EQ(dialog.DoModal(), c.result) << c.what;
    }
}

// A main dialog template without the drawing area.
constexpr ControlTemplate kNoPlaceholderControls[] = {
    {ControlKind::Button, "Close", IDOK, 260, 7, 50, 14,
     WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON | WS_TABSTOP},
};

TEST(BoxviewWithoutPlaceholder, FirstTickStopsTheAnimationForGood) {
    const ResourceSet* original = GetResources();
    // A copy, since the registered set is const. Only the main dialog's controls are replaced; the
    // about box keeps its template, which the end of the test relies on.
    std::vector<DialogTemplate> dialogs(original->dialogs.begin(), original->dialogs.end());
    for (DialogTemplate& t : dialogs) {
        if (t.id == IDD_MAIN_DIALOG) {
            t.controls = kNoPlaceholderControls;
        }
    }
    const ResourceSet stripped{dialogs, original->strings, original->icons, original->version};
    // The set is passed by pointer, so it must live until the original is put back. The inner
    // block destroys the dialog before that happens.
    SetResources(&stripped);
    {
        RecordingDialog dialog;
        ASSERT_EQ(dialog.Create(), TRUE);
        Pump(300);
        // 300 ms would hold about ten ticks if the timer kept running.
        EXPECT_EQ(dialog.tickStarts.size(), 1u);
        // KillTimer answers FALSE when there is no such timer, which shows that the tick itself
        // removed it.
        EXPECT_EQ(dialog.KillTimer(FRAME_TIMER), FALSE) << "the frame timer still runs";
        // The dialog keeps working: the about box still opens from the window menu.
        bool opened = false;
        harness::After(100, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            opened = modal != nullptr && modal->windowTitle() == "About Boxview";
            // Escape goes to whatever modal window is up, even one with the wrong title, so that
            // SendMessage below can return.
            if (modal != nullptr) QTest::keyClick(modal, Qt::Key_Escape);
        });
        dialog.SendMessage(WM_SYSCOMMAND, IDM_ABOUTBOX);
        Pump(100);
        EXPECT_TRUE(opened);
        dialog.DestroyWindow();
    }
    SetResources(original);
}

// Through an assistive tool: a dialog with its scene named, and no hidden Cancel button.
TEST_F(BoxviewDialog, AssistiveToolsSeeTheDialogAndItsScene) {
    const harness::AccessibleView view = harness::SeenByAssistiveTools(&dialog);
    EXPECT_TRUE(view.dialogRole);
    EXPECT_EQ(view.name, "Boxview");
    EXPECT_EQ(view.children, (std::vector<std::string>{"Close", "Scene"}));
}

TEST_F(BoxviewDialog, QueryDragIconAnswersTheProgramIcon) {
    // Checked first, because the comparisons below would also hold if every handle were null.
    EXPECT_NE(dialog.icon, nullptr);
    EXPECT_EQ(reinterpret_cast<HICON>(dialog.SendMessage(WM_QUERYDRAGICON)), dialog.icon);
    EXPECT_EQ(dialog.GetIcon(TRUE), dialog.icon);
    EXPECT_EQ(dialog.GetIcon(FALSE), dialog.icon);
}

// While minimised the dialog paints its icon centred, with division truncating toward zero.
TEST(BoxviewMinimised, PaintsTheIconCentred) {
    struct Case {
        int width, height;
        Point icon;
    };
    // The corners follow (size - 32 + 1) / 2 for a 32-pixel icon: 69 / 2 gives 34, 19 / 2 gives 9
    // and 2 / 2 gives 1. For a width of 10 it is -21 / 2, which truncates to -10 where rounding
    // down would give -11.
    const Case cases[] = {{100, 50, {34, 9}}, {10, 50, {-10, 9}}, {33, 33, {1, 1}}};
    for (const Case& c : cases) {
        boxview::DemoDialog dialog;
        ASSERT_EQ(dialog.Create(), TRUE);
        // The dialog keeps its template's size; a test may give it another.
        WidgetOf(&dialog)->setFixedSize(c.width, c.height);
        dialog.ShowWindow(SW_MINIMIZE);
        Pump(50);
        ASSERT_EQ(dialog.IsIconic(), TRUE);
        const QImage painted = harness::GrabOwnPainting(&dialog);
        ASSERT_EQ(painted.width(), c.width);
        const Icon::Image* image = dialog.icon->BestImage(GetSystemMetrics(SM_CXICON));
        ASSERT_NE(image, nullptr);
        int compared = 0, same = 0;
        for (int y = 0; y < image->pixels.Height(); ++y) {
            for (int x = 0; x < image->pixels.Width(); ++x) {
                const int px = c.icon.x + x, py = c.icon.y + y;
                // Transparent icon pixels show the dialog's background, so they say nothing about
                // the icon's place.
                if (!image->opaque[std::size_t(y * image->pixels.Width() + x)]) continue;
                // In the 10-pixel-wide case the icon starts at x = -10, so only its columns 10 to
                // 19 can be compared.
                if (px < 0 || py < 0 || px >= painted.width() || py >= painted.height()) continue;
                ++compared;
                if (painted.pixel(px, py) == PixelBuffer::ToStored(image->pixels.GetPixel(x, y)))
                    ++same;
            }
        }
        // Without a minimum the next check could pass as 0 == 0 with no pixel compared.
        EXPECT_GT(compared, 50) << c.width << "x" << c.height;
        EXPECT_EQ(same, compared) << "icon not at " << c.icon.x << ", " << c.icon.y;
        dialog.DestroyWindow();
    }
}

}  // namespace

// Hands the harness the same resource set that the program registers, so the tests run on the real
// templates, strings and icon.
int main(int argc, char** argv) {
    return harness::RunTests(argc, argv, &boxview::kResources);
}
