// Dialogs on the offscreen platform: templates become real widgets at the converted positions,
// controls notify through the message map, timers tick (also inside nested modal loops), the
// keyboard and the close button end dialogs, the window menu sends system commands, and drawing
// on the group box shows.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFontMetrics>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/app/application.h"
#include "platform/draw/drawing_context.h"
#include "platform/draw/gdi_objects.h"
#include "platform/window/controls/button.h"
#include "platform/window/controls/static_widget.h"
#include "platform/window/data_exchange.h"
#include "platform/window/dialog.h"
#include "platform/window/menu.h"
#include "platform/window/message_map.h"
#include "platform/window/native_window.h"
#include "platform/window/paint_dc.h"
#include "platform/window/tests/window_allocation_counter.h"
#include "platform/window/tests/window_test_support.h"

namespace {

using namespace window_test;

// The system uses the low four bits of a system command's id itself, so an added command needs
// them clear; 16 is the smallest such id above zero.
constexpr UINT kAboutCommand = 16;
constexpr UINT kFrameTimer = 1;
constexpr UINT kFramePeriodMs = 25;
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
// A point of the test dialog's background, clear of every visible control (pixels).
constexpr QPoint kBackgroundPoint(470, 300);

// COLORREF keeps red in the low byte and QRgb keeps it in the third, so the channels are taken
// apart and rebuilt: RGB(255, 0, 0) is 0x000000FF and becomes 0xFFFF0000. qRgb sets the alpha to
// 255, as pixels of a Format_RGB32 image read back, so the two compare equal directly.
QRgb ToQRgb(COLORREF colour) {
    return qRgb(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

// The test dialog: records the notifications, commands, system commands, ticks and paints that
// reach it through its message map.
class TestDialog : public Dialog {
  public:
    explicit TestDialog(UINT templateId = kMainTemplate, Window* parent = nullptr)
        : Dialog(templateId, parent) {}

    // Chains to Dialog's map, so a message without an entry here falls to the base class. The
    // entries and the map are static because the returned pointer has to stay valid after the
    // call.
    const MessageMap* GetMessageMap() const override {
        static constexpr MessageMapEntry entries[] = {
            OnBnClickedEntry<&TestDialog::OnBoxClicked>(kBoxCheck),
            OnBnClickedEntry<&TestDialog::OnAxesClicked>(kAxesCheck),
            OnBnClickedEntry<&TestDialog::OnDisabledClicked>(kDisabledCheck),
            OnBnClickedEntry<&TestDialog::OnApply>(kApplyButton),
            OnSysCommandEntry<&TestDialog::OnSysCommand>(),
            OnTimerEntry<&TestDialog::OnTimer>(),
            OnPaintEntry<&TestDialog::OnPaint>(),
        };
        static const MessageMap map{Dialog::GetMessageMap(), entries};
        return &map;
    }

    // The base class goes first, so the hook meets a dialog that is already set up. Returning TRUE
    // leaves the initial focus to the dialog, and the tab order test counts on it being the first
    // tab stop.
    BOOL OnInitDialog() override {
        Dialog::OnInitDialog();
        if (onInit) onInit();
        return TRUE;
    }
    // Recorded before the base class ends the dialog. Leaving out the base call would keep a modal
    // dialog open after Enter or a click on the default button.
    void OnOK() override {
        events.push_back("OnOK");
        Dialog::OnOK();
    }
    void OnCancel() override {
        events.push_back("OnCancel");
        Dialog::OnCancel();
    }
    // The state is read inside the handler, so the entry proves the order: the box has toggled
    // before the notification arrives. The first click gives "box:1", the second "box:0".
    void OnBoxClicked() { events.push_back("box:" + std::to_string(boxCheck.GetCheck())); }
    void OnAxesClicked() { events.push_back("axes"); }
    void OnDisabledClicked() { events.push_back("disabled"); }
    void OnApply() {
        events.push_back("apply");
        if (onApply) onApply();
    }
    // Default passes the command on, and that is what turns SC_CLOSE into OnCancel. Without it the
    // close button would be recorded but the dialog would stay open.
    void OnSysCommand(UINT id, LPARAM) {
        sysCommands.push_back(id);
        Default();
    }
    // Counts before calling the hook, since the hook may end the dialog or run a nested modal loop
    // in which further ticks re-enter this handler.
    void OnTimer(UINT id) {
        ++ticks;
        if (onTimer) onTimer(id);
        Default();
    }
    // With paintBlue set, Default is not called and the blue fill takes the place of the dialog's
    // own background; otherwise the handler just counts and lets the normal painting happen.
    void OnPaint() {
        ++paints;
        if (!paintBlue) {
            Default();
            return;
        }
        PaintDC dc(this);
        Rect client;
        GetClientRect(&client);
        dc.FillSolidRect(client, kBlue);
    }

    // DoDataExchange binds this to the kBoxCheck control; from then on GetDlgItem returns this
    // very object for that id.
    Button boxCheck;
    // The three hooks let a test act from inside a handler; an empty one is skipped.
    std::function<void()> onInit;
    std::function<void()> onApply;
    std::function<void(UINT)> onTimer;
    // Kept in order of arrival. The tests compare the whole vector, so an extra notification fails
    // them just as a missing one does.
    std::vector<std::string> events;
    std::vector<UINT> sysCommands;
    int ticks = 0;
    int paints = 0;
    bool paintBlue = false;

  protected:
    void DoDataExchange(DataExchange* dx) override { DDX_Control(dx, kBoxCheck, boxCheck); }
};

// A modeless test dialog, shown and active, destroyed at the end of the test.
class DialogTest : public testing::Test {
  protected:
    // Create returns without running a modal loop, so the test body can drive the dialog directly.
    // A failed ASSERT here makes the framework skip the body, which would otherwise work on a null
    // widget. Waiting for exposure means that clicks and grabs meet a window that is really shown.
    void SetUp() override {
        ASSERT_TRUE(dialog.Create());
        widget = WidgetOf(&dialog);
        ASSERT_NE(widget, nullptr);
        widget->show();
        widget->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(widget));
    }
    // Also runs after tests that have destroyed the dialog themselves, so DestroyWindow has to
    // accept a dialog whose window is already gone.
    void TearDown() override { dialog.DestroyWindow(); }

    // The id must belong to a control of the dialog when the result is used unchecked, as Grab
    // does.
    QWidget* Control(int id) { return WidgetOf(dialog.GetDlgItem(id)); }
    // Paints the control into an image of a fixed format, so that whole images and single pixels
    // can be compared without a difference in format or alpha getting in the way.
    QImage Grab(int id) {
        return Control(id)->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    // Declared before the dialog, so it is constructed first and destroyed last, and the resources
    // outlast the dialog built from them.
    ScopedResources resources;
    TestDialog dialog;
    // Fetched once in SetUp; not to be used after a test has destroyed the dialog.
    QWidget* widget = nullptr;
};

// Templates measure in dialog units: a quarter of the average character width across and an eighth
// of the character height down. With base units of 6 by 13, for example, the dialog's 320 by 200
// units make a client area of 480 by 325 pixels.
TEST_F(DialogTest, ControlsStandAtTheirConvertedPositions) {
    // The base units measured independently: the classic face becomes DejaVu Sans at 11 pixels.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    const QFontMetrics metrics(font);
    // The average over the 52 letters is rounded before any conversion, and the order matters: an
    // alphabet 318 pixels wide averages 6.12 and counts as 6, making 320 units 480 pixels, where
    // the unrounded average would give 489.
    const double baseX = std::round(metrics.horizontalAdvance(QStringLiteral(
                                        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) /
                                    52.0);
    const double baseY = metrics.height();
    // Multiplies in floating point and rounds once at the end, halves away from zero: 5 units at a
    // base of 6 are 7.5 pixels, hence 8. Integer arithmetic would give 7.
    auto px = [](int units, double base, double perCharacter) {
        return int(std::round(units * base / perCharacter));
    };
    EXPECT_EQ(widget->font().family(), QStringLiteral("DejaVu Sans"));
    Rect client;
    dialog.GetClientRect(&client);
    // The template's size is that of the client area; a title bar and borders come on top of it.
    EXPECT_EQ(client, (Rect{0, 0, px(320, baseX, 4), px(200, baseY, 8)}));
    for (const ControlTemplate& control : kMainControls) {
        SCOPED_TRACE(control.text);
        const QWidget* controlWidget = Control(control.id);
        ASSERT_NE(controlWidget, nullptr);
        EXPECT_EQ(controlWidget->x(), px(control.x, baseX, 4));
        EXPECT_EQ(controlWidget->y(), px(control.y, baseY, 8));
        // The style bits mean different things for different kinds of control: SS_ICON and
        // BS_AUTOCHECKBOX are both 3, so without the check of the kind a check box would be taken
        // for an icon.
        if ((control.style & SS_TYPEMASK) == SS_ICON && control.kind == ControlKind::Static) {
            EXPECT_EQ(controlWidget->size(),
                      QSize(32, 32));  // an icon control takes the icon's size
        } else {
            EXPECT_EQ(controlWidget->width(), px(control.cx, baseX, 4));
            EXPECT_EQ(controlWidget->height(), px(control.cy, baseY, 8));
        }
    }
    Rect placeholder;
    dialog.GetDlgItem(kPlaceholder)->GetClientRect(&placeholder);
    // A client rectangle is relative to the control itself, so its corner is zero wherever the
    // control stands in the dialog.
    EXPECT_EQ(placeholder, (Rect{0, 0, px(250, baseX, 4), px(195, baseY, 8)}));
    Rect mapped{5, 0, 255, 195};
    // Converts the rectangle in place. At a base of 6 the right edge becomes 255 * 6 / 4 = 382.5,
    // rounded to 383.
    dialog.MapDialogRect(&mapped);
    EXPECT_EQ(mapped.right, px(255, baseX, 4));
}

TEST_F(DialogTest, StylesGiveVisibilityStateAndIdentity) {
    Window* hidden = dialog.GetDlgItem(kHiddenButton);
    Window* cancel = dialog.GetDlgItem(kCancelButton);
    Window* locked = dialog.GetDlgItem(kDisabledCheck);
    ASSERT_TRUE(hidden && cancel && locked);
    EXPECT_FALSE(hidden->IsWindowVisible());
    EXPECT_FALSE(cancel->IsWindowVisible());
    EXPECT_FALSE(cancel->IsWindowEnabled());
    EXPECT_FALSE(locked->IsWindowEnabled());
    EXPECT_TRUE(dialog.GetDlgItem(kOkButton)->IsWindowVisible());
    // A template's id serves here as an id that no control of this dialog has.
    EXPECT_EQ(dialog.GetDlgItem(kMissingTemplate), nullptr);
    EXPECT_EQ(locked->GetDlgCtrlID(), kDisabledCheck);
    EXPECT_EQ(locked->GetParent(), &dialog);
    EXPECT_EQ(dialog.GetDlgItem(kOkButton)->GetWindowText(), "Close");
    EXPECT_EQ(dialog.GetWindowText(), "Test dialog");
    // The cast is unchecked and relies on the dialog having made a Button object for this control.
    EXPECT_EQ(static_cast<Button*>(dialog.GetDlgItem(kOkButton))->GetButtonStyle(),
              BS_DEFPUSHBUTTON);
    // The default style has to reach the Qt button too, not just the value that GetButtonStyle
    // reports.
    EXPECT_TRUE(static_cast<QPushButton*>(Control(kOkButton))->isDefault());
    EXPECT_FALSE(static_cast<QPushButton*>(Control(kApplyButton))->isDefault());
}

TEST_F(DialogTest, CheckBoxTogglesThenNotifiesOnlyItsOwnEntry) {
    QTest::mouseClick(Control(kBoxCheck), Qt::LeftButton);
    EXPECT_EQ(dialog.events, (std::vector<std::string>{"box:1"}));
    QTest::mouseClick(Control(kBoxCheck), Qt::LeftButton);
    QTest::mouseClick(Control(kAxesCheck), Qt::LeftButton);
    EXPECT_EQ(dialog.events, (std::vector<std::string>{"box:1", "box:0", "axes"}));
    // This box has no bound member, so its state is read by message. Its handler merely records,
    // which shows that the control does the toggling itself.
    EXPECT_EQ(dialog.GetDlgItem(kAxesCheck)->SendMessage(BM_GETCHECK), BST_CHECKED);
}

// The ignored click must leave no trace and enabling must not notify: the box is still unchecked
// when the second click comes, so that one click takes it to checked and gives the single event.
TEST_F(DialogTest, DisabledControlIgnoresClicksUntilEnabled) {
    Window* locked = dialog.GetDlgItem(kDisabledCheck);
    QTest::mouseClick(Control(kDisabledCheck), Qt::LeftButton);
    EXPECT_TRUE(dialog.events.empty());
    EXPECT_EQ(locked->SendMessage(BM_GETCHECK), BST_UNCHECKED);
    EXPECT_TRUE(locked->EnableWindow(TRUE));   // it was disabled
    EXPECT_FALSE(locked->EnableWindow(TRUE));  // it was enabled
    QTest::mouseClick(Control(kDisabledCheck), Qt::LeftButton);
    EXPECT_EQ(dialog.events, (std::vector<std::string>{"disabled"}));
    EXPECT_EQ(locked->SendMessage(BM_GETCHECK), BST_CHECKED);
}

// A notification stands for a user's click. Setting the state from code stays silent, so a handler
// may set a check mark without calling itself again.
TEST_F(DialogTest, CheckMessagesSetAndReadWithoutNotifying) {
    Window* axes = dialog.GetDlgItem(kAxesCheck);
    axes->SendMessage(BM_SETCHECK, BST_CHECKED);
    EXPECT_EQ(axes->SendMessage(BM_GETCHECK), BST_CHECKED);
    axes->SendMessage(BM_SETCHECK, BST_UNCHECKED);
    EXPECT_EQ(axes->SendMessage(BM_GETCHECK), BST_UNCHECKED);
    // A push button has no check state and answers as unchecked.
    EXPECT_EQ(dialog.GetDlgItem(kOkButton)->SendMessage(BM_GETCHECK), BST_UNCHECKED);
    EXPECT_TRUE(dialog.events.empty());
}

// The member object outlives its window. Binding makes it the control's Window object, destroying
// the dialog detaches it, and calls on the detached object give neutral answers instead of
// reaching for a widget that has gone.
TEST_F(DialogTest, BoundMemberStandsForItsControlUntilTheWindowGoes) {
    ASSERT_TRUE(dialog.boxCheck.IsWindow());
    EXPECT_EQ(dialog.GetDlgItem(kBoxCheck), &dialog.boxCheck);
    dialog.boxCheck.SetCheck(BST_CHECKED);
    // Looks at the Qt widget directly, to show that SetCheck changed the real control.
    EXPECT_TRUE(static_cast<QAbstractButton*>(Control(kBoxCheck))->isChecked());
    dialog.DestroyWindow();
    EXPECT_FALSE(dialog.boxCheck.IsWindow());
    EXPECT_EQ(dialog.boxCheck.GetCheck(), BST_UNCHECKED);
    EXPECT_EQ(dialog.GetDlgItem(kBoxCheck), nullptr);
}

TEST_F(DialogTest, TimerFiresUntilKilled) {
    constexpr UINT kTimer = 5;
    constexpr UINT kPeriodMs = 20;
    std::vector<UINT> ids;
    dialog.onTimer = [&](UINT id) { ids.push_back(id); };
    EXPECT_EQ(dialog.SetTimer(kTimer, kPeriodMs), kTimer);
    ASSERT_TRUE(WaitFor([&] { return ids.size() >= 3; }));
    EXPECT_TRUE(dialog.KillTimer(kTimer));
    const std::size_t atKill = ids.size();
    // Eight periods are 160 ms, time for about eight more ticks if the timer were still running.
    RunEventsFor(8 * kPeriodMs);
    EXPECT_EQ(ids.size(), atKill);
    // Each recorded tick has to carry the id the timer was set with.
    EXPECT_EQ(ids, std::vector<UINT>(atKill, kTimer));
    // Killing a timer that no longer exists reports failure.
    EXPECT_FALSE(dialog.KillTimer(kTimer));
}

TEST_F(DialogTest, SetTimerAgainRestartsTheSameTimer) {
    constexpr UINT kTimer = 7;
    // At this period two ticks would take two minutes, so their quick arrival below shows that the
    // second call replaced it.
    EXPECT_EQ(dialog.SetTimer(kTimer, 60000), kTimer);
    EXPECT_EQ(dialog.SetTimer(kTimer, 20), kTimer);  // the new period applies
    ASSERT_TRUE(WaitFor([&] { return dialog.ticks >= 2; }));
    EXPECT_TRUE(dialog.KillTimer(kTimer));  // one kill stops it: there was only one
    const int atKill = dialog.ticks;
    RunEventsFor(200);
    EXPECT_EQ(dialog.ticks, atKill);
}

TEST(WindowTimerTest, NoTimerWithoutAWindow) {
    Window window;
    // Zero is the failure result, which is why the timers in these tests have ids other than zero.
    EXPECT_EQ(window.SetTimer(1, 25), 0u);
    EXPECT_FALSE(window.KillTimer(1));
}

// The outer dialog's first tick opens the nested one and stays inside DoModal, so later ticks
// re-enter the same handler with nestedOpen set. The fourth of them ends the nested dialog,
// DoModal returns, and the first tick goes on to end the outer dialog. If timers stood still
// during a nested loop, nothing would end either dialog and the test would hang.
TEST(ModalDialogTest, TimerKeepsFiringWhileANestedModalDialogIsOpen) {
    ScopedResources resources;
    constexpr int kTicksWanted = 4;
    TestDialog outer;
    TestDialog nested(kNestedTemplate);
    bool nestedOpen = false;
    int ticksWhileNested = 0;
    int nestedResult = 0;
    outer.onInit = [&] { outer.SetTimer(kFrameTimer, kFramePeriodMs); };
    outer.onTimer = [&](UINT) {
        if (nestedOpen) {
            // The equality ends the nested dialog once. A tick that still came before its loop
            // returned would raise the count to 5 and fail the last check.
            if (++ticksWhileNested == kTicksWanted) nested.EndDialog(IDOK);
            return;
        }
        // Once the nested dialog has returned its result, a late tick must not open it a second
        // time.
        if (nestedResult != 0) return;
        nestedOpen = true;
        nestedResult = nested.DoModal();  // runs inside the outer dialog's tick
        nestedOpen = false;
        outer.EndDialog(IDOK);
    };
    EXPECT_EQ(outer.DoModal(), IDOK);
    EXPECT_EQ(nestedResult, IDOK);
    EXPECT_EQ(ticksWhileNested, kTicksWanted);
}

TEST(ModalDialogTest, NoTickReachesADialogAfterItEnded) {
    ScopedResources resources;
    TestDialog dialog;
    dialog.onInit = [&] {
        dialog.SetTimer(1, 10);
        dialog.SetTimer(2, 10);
    };
    // Both timers are due in the same turn of the loop; the first tick ends the dialog.
    dialog.onTimer = [&](UINT) { dialog.EndDialog(IDOK); };
    // The sleep holds up the event loop for 30 ms, longer than both 10 ms periods, and so makes
    // both timers due together.
    EXPECT_EQ(RunModal(dialog, [] { QTest::qSleep(30); }), IDOK);
    // The second timer's tick was pending when the dialog ended; a count of 2 would mean it was
    // still delivered.
    EXPECT_EQ(dialog.ticks, 1);
    EXPECT_EQ(dialog.SetTimer(1, 10), 0u);  // no window any more
}

TEST(ModalDialogTest, MissingTemplateFails) {
    ScopedResources resources;
    TestDialog dialog(kMissingTemplate);
    // -1 reports that no dialog could be made, and differs from the command ids a dialog normally
    // ends with.
    EXPECT_EQ(dialog.DoModal(), -1);
    EXPECT_FALSE(dialog.Create());
    EXPECT_FALSE(dialog.IsWindow());
}

// The result arrives before there is a loop to stop, so DoModal has to remember it; otherwise it
// would start waiting for an end that has already happened. 42 shows that the value passed to
// EndDialog comes back unchanged.
TEST(ModalDialogTest, EndDialogDuringInitReturnsWithoutALoop) {
    ScopedResources resources;
    TestDialog dialog;
    dialog.onInit = [&] { dialog.EndDialog(42); };
    EXPECT_EQ(dialog.DoModal(), 42);
    EXPECT_FALSE(dialog.IsWindow());
}

// How a modal dialog is ended, and what reaches it.
struct EndingCase {
    // Becomes part of the test's name, so it has to be unique and made of letters, digits and
    // underscores.
    const char* name;
    // Runs while the modal loop is active and receives the dialog's widget.
    std::function<void(QWidget* dialogWidget)> act;
    std::vector<std::string> events;
    std::vector<UINT> sysCommands;
    // What DoModal returns: IDOK or IDCANCEL, by the command that ended the dialog.
    int result;
};

class DialogEndingTest : public testing::TestWithParam<EndingCase> {};

TEST_P(DialogEndingTest, ReachesTheRightHandler) {
    const EndingCase& c = GetParam();
    ScopedResources resources;
    TestDialog dialog;
    const int result = RunModal(dialog, [&] {
        QWidget* dialogWidget = WidgetOf(&dialog);
        // An act that leaves the dialog open is followed by the Escape below, so its case expects
        // a final "OnCancel" and IDCANCEL: Enter on the apply button gives "apply", then
        // "OnCancel".
        c.act(dialogWidget);
        // Whatever happened, the dialog ends here so the test cannot hang; an ended dialog is
        // hidden.
        if (dialogWidget->isVisible()) QTest::keyClick(dialogWidget, Qt::Key_Escape);
    });
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(dialog.events, c.events);
    EXPECT_EQ(dialog.sysCommands, c.sysCommands);
}

// Starts from the widget, since that is what a case's act is given. Neither lookup is checked: the
// widget must belong to a native window and the id to one of its controls.
QWidget* ControlOf(QWidget* dialogWidget, int id) {
    const NativeWindow* native = NativeWindow::FromWidget(dialogWidget);
    return native->FindChild(id)->Widget();
}

INSTANTIATE_TEST_SUITE_P(
    Endings, DialogEndingTest,
    testing::Values(
        EndingCase{"Escape",
                   [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); },
                   {"OnCancel"},
                   {},
                   IDCANCEL},
        EndingCase{"EnterOnTheDialog",
                   [](QWidget* w) { QTest::keyClick(w, Qt::Key_Return); },
                   {"OnOK"},
                   {},
                   IDOK},
        EndingCase{"KeypadEnterOnACheckBox",
                   [](QWidget* w) {
                       // The keypad's Enter is a different Qt key from Return, so it is tried
                       // separately. The check box does not use it up, and it reaches the dialog's
                       // default button.
                       QTest::keyClick(ControlOf(w, kBoxCheck), Qt::Key_Enter, Qt::KeypadModifier);
                   },
                   {"OnOK"},
                   {},
                   IDOK},
        EndingCase{"EnterOnAFocusedPushButtonIsItsCommand",
                   [](QWidget* w) { QTest::keyClick(ControlOf(w, kApplyButton), Qt::Key_Return); },
                   {"apply", "OnCancel"},
                   {},
                   IDCANCEL},
        EndingCase{"EnterWithTheDefaultButtonDisabledDoesNothing",
                   [](QWidget* w) {
                       // Disabled through Qt directly. Enter then does nothing, and the "OnCancel"
                       // expected here comes from the closing Escape.
                       ControlOf(w, kOkButton)->setEnabled(false);
                       QTest::keyClick(w, Qt::Key_Return);
                   },
                   {"OnCancel"},
                   {},
                   IDCANCEL},
        EndingCase{"CloseButtonIsTheCloseCommand",
                   [](QWidget* w) { w->close(); },
                   {"OnCancel"},
                   {SC_CLOSE},
                   IDCANCEL},
        EndingCase{"ClickOnTheDefaultButton",
                   [](QWidget* w) { QTest::mouseClick(ControlOf(w, kOkButton), Qt::LeftButton); },
                   {"OnOK"},
                   {},
                   IDOK}),
    [](const testing::TestParamInfo<EndingCase>& info) { return std::string(info.param.name); });

// Differs from the case with a disabled default button, where Enter has no effect: when the
// template has no default button at all, the dialog itself sends the OK command.
TEST(ModalDialogTest, EnterWithoutADefaultButtonIsTheOkCommand) {
    ScopedResources resources;
    TestDialog dialog(kBareTemplate);
    const int result =
        RunModal(dialog, [&] { QTest::keyClick(WidgetOf(&dialog), Qt::Key_Return); });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.events, (std::vector<std::string>{"OnOK"}));
}

TEST(ModalDialogTest, TabVisitsTheTabStopsInTemplateOrder) {
    ScopedResources resources;
    TestDialog dialog;
    std::vector<int> forward;
    std::vector<int> backward;
    RunModal(dialog, [&] {
        QWidget* dialogWidget = WidgetOf(&dialog);
        // Qt reports a focus widget just for the active window; before that the key clicks below
        // would be sent to a null widget.
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialogWidget));
        auto focused = [] {
            const NativeWindow* native = NativeWindow::FromWidget(QApplication::focusWidget());
            // 0 stands for no focus, or a focus outside the native windows, and matches none of
            // the expected ids.
            return native != nullptr ? native->Id() : 0;
        };
        forward.push_back(focused());  // the first tab stop has the focus after OnInitDialog
        // Four steps go from "Close" through the apply button and both check boxes and back to
        // "Close", so the wrap at the end is covered.
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            forward.push_back(focused());
        }
        // From "Close", the first tab stop, going back wraps to the last one, "Axes".
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        backward.push_back(focused());
        // Space on the focused push button clicks it; Down moves within the group (all one here).
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        // The arrow moves the focus without clicking, so the events hold just the "axes" click
        // from Space and the final "OnOK".
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        backward.push_back(focused());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);  // "Close": the OK command
    });
    // Disabled, hidden and non-tab-stop controls are skipped.
    EXPECT_EQ(forward,
              (std::vector<int>{kOkButton, kApplyButton, kBoxCheck, kAxesCheck, kOkButton}));
    // Down from "Axes" skips the disabled, hidden and static controls and wraps to "Close".
    EXPECT_EQ(backward, (std::vector<int>{kAxesCheck, kOkButton}));
    EXPECT_EQ(dialog.events, (std::vector<std::string>{"axes", "OnOK"}));
}

// Waits for the window menu to open, then picks an item with the keyboard.
void PickFromWindowMenu(int downs, bool* opened) {
    QTimer::singleShot(0, [downs, opened] {
        if (!WaitFor(
                [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }))
            return;
        *opened = true;
        QWidget* menu = QApplication::activePopupWidget();
        // The first Down selects the first item and separators are passed over, so 1 picks "Close"
        // and 2 picks the item after the separator.
        for (int i = 0; i < downs; ++i) QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    });
}

TEST(WindowMenuTest, RightClickOnTheBackgroundOpensItAndItemsSendTheirCommands) {
    ScopedResources resources;
    TestDialog dialog;
    dialog.onInit = [&] {
        Menu* menu = dialog.GetSystemMenu(FALSE);
        // A failed ASSERT leaves just this lambda; the dialog still opens and the rest of the test
        // runs.
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->GetMenuItemCount(), 1);
        EXPECT_EQ(menu->GetMenuItemID(0), SC_CLOSE);
        EXPECT_EQ(menu->GetMenuString(0), "Close");
        menu->AppendMenu(MF_SEPARATOR);
        menu->AppendMenu(MF_STRING, kAboutCommand, LoadString(kAboutString));
    };
    bool opened = false;
    // Starts as true, so the test also fails if the check on the control is not reached.
    bool openedOnControl = true;
    const int result = RunModal(dialog, [&] {
        QWidget* dialogWidget = WidgetOf(&dialog);
        PickFromWindowMenu(2, &opened);  // "Close", then past the separator to the about item
        QTest::mouseClick(dialogWidget, Qt::RightButton, {}, kBackgroundPoint);
        // Not on a control.
        QTest::mouseClick(ControlOf(dialogWidget, kApplyButton), Qt::RightButton);
        // Gives a menu that the click might have queued the chance to open before the check.
        QCoreApplication::processEvents();
        openedOnControl = QApplication::activePopupWidget() != nullptr;
        QTest::keyClick(dialogWidget, Qt::Key_Escape);
    });
    EXPECT_TRUE(opened);
    EXPECT_FALSE(openedOnControl);
    // The Escape that ends the dialog is no system command, so the added item's id stands alone
    // here.
    EXPECT_EQ(dialog.sysCommands, (std::vector<UINT>{kAboutCommand}));
    EXPECT_EQ(result, IDCANCEL);
}

// The chosen item arrives as SC_CLOSE in OnSysCommand, whose Default call leads on to OnCancel,
// the same path the title bar's close button takes.
TEST(WindowMenuTest, CloseFromAltSpaceEndsTheDialogThroughCancel) {
    ScopedResources resources;
    TestDialog dialog;
    bool opened = false;
    const int result = RunModal(dialog, [&] {
        PickFromWindowMenu(1, &opened);
        QTest::keyClick(WidgetOf(&dialog), Qt::Key_Space, Qt::AltModifier);
    });
    EXPECT_TRUE(opened);
    EXPECT_EQ(dialog.sysCommands, (std::vector<UINT>{SC_CLOSE}));
    EXPECT_EQ(dialog.events, (std::vector<std::string>{"OnCancel"}));
    EXPECT_EQ(result, IDCANCEL);
}

TEST(WindowMenuTest, RevertAndNoMenuWithoutSystemMenuStyle) {
    ScopedResources resources;
    TestDialog dialog;
    TestDialog bare(kBareTemplate);
    ASSERT_TRUE(dialog.Create());
    ASSERT_TRUE(bare.Create());
    dialog.GetSystemMenu(FALSE)->AppendMenu(MF_STRING, kAboutCommand, "About");
    // TRUE throws the added items away and returns no menu; the next call with FALSE gives a menu
    // holding just "Close" again.
    EXPECT_EQ(dialog.GetSystemMenu(TRUE), nullptr);
    EXPECT_EQ(dialog.GetSystemMenu(FALSE)->GetMenuItemCount(), 1);
    EXPECT_EQ(bare.GetSystemMenu(FALSE), nullptr);
    Window unattached;
    // A Window object that has no native window yet has no menu either.
    EXPECT_EQ(unattached.GetSystemMenu(FALSE), nullptr);
}

TEST(WindowMenuTest, MenuItemsNeedAText) {
    Menu menu;
    // Refused for want of a text; the count of 2 further down shows that it left nothing behind.
    EXPECT_FALSE(menu.AppendMenu(MF_STRING, kAboutCommand));
    EXPECT_TRUE(menu.AppendMenu(MF_SEPARATOR));
    EXPECT_TRUE(menu.AppendMenu(MF_STRING | MF_GRAYED, kAboutCommand, std::string("About")));
    EXPECT_EQ(menu.GetMenuItemCount(), 2);
    // A separator exists but has the id 0, while a position past the end gives kNoItem, so the two
    // can be told apart.
    EXPECT_EQ(menu.GetMenuItemID(0), 0u);
    EXPECT_EQ(menu.GetMenuState(1), MF_STRING | MF_GRAYED);
    EXPECT_EQ(menu.GetMenuItemID(2), Menu::kNoItem);
    // A position out of range gives an empty string.
    EXPECT_EQ(menu.GetMenuString(-1), "");
}

TEST_F(DialogTest, DrawingOnTheGroupBoxIsShownAfterReleaseDC) {
    Window* placeholder = dialog.GetDlgItem(kPlaceholder);
    Rect client;
    placeholder->GetClientRect(&client);
    // The fill below is one pixel wider than half the box, so it covers this point but not the
    // right edge: at a width of 375 it takes columns 0 to 187, with the middle at 187 and the last
    // column at 374.
    const QPoint middle(client.Width() / 2, client.Height() / 2);
    const QImage before = Grab(kPlaceholder);
    // If the middle were red already, finding red there later would prove nothing.
    ASSERT_NE(before.pixel(middle), ToQRgb(kRed));

    DrawingContext* dc = placeholder->GetDC();
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(WindowFromDC(dc->outputHandle), placeholder);
    // In an empty client area the middle and the edge would not be real pixels of the box.
    EXPECT_EQ(Rect{} == client, false);
    // The surface starts as the box looks, so the untouched part keeps the box's look.
    dc->FillSolidRect(0, 0, client.Width() / 2 + 1, client.Height(), kRed);
    // Moves the context away from its default state, so that the check after its reuse can see the
    // reset.
    dc->SetTextColor(kBlue);
    EXPECT_EQ(placeholder->ReleaseDC(dc), 1);
    // The second release must not put the context up for reuse twice, or two later callers could
    // be handed the same one.
    EXPECT_EQ(placeholder->ReleaseDC(dc), 0);  // given back already

    QImage after = Grab(kPlaceholder);
    EXPECT_EQ(after.pixel(middle), ToQRgb(kRed));
    EXPECT_EQ(after.pixel(client.Width() - 1, middle.y()),
              before.pixel(client.Width() - 1, middle.y()));

    // The context is reused and starts in the default state again.
    DrawingContext* again = placeholder->GetDC();
    EXPECT_EQ(again, dc);
    EXPECT_EQ(again->GetTextColor(), RGB(0, 0, 0));
    EXPECT_EQ(again->GetMapMode(), MM_TEXT);
    // A second context out at the same time is a different one.
    DrawingContext* second = placeholder->GetDC();
    EXPECT_NE(second, again);
    EXPECT_EQ(placeholder->ReleaseDC(second), 1);
    EXPECT_EQ(placeholder->ReleaseDC(again), 1);
    // Nothing drawn: the last drawing stays.
    after = Grab(kPlaceholder);
    EXPECT_EQ(after.pixel(middle), ToQRgb(kRed));
    EXPECT_EQ(dialog.ReleaseDC(dc), 0);  // not the dialog's
}

TEST_F(DialogTest, SteadyGetDCAllocatesNothing) {
    Window* placeholder = dialog.GetDlgItem(kPlaceholder);
    // The first call makes the surface and the context (and shows the counter counts).
    const std::uint64_t atStart = WindowTestAllocations();
    placeholder->ReleaseDC(placeholder->GetDC());
    EXPECT_GT(WindowTestAllocations(), atStart);
    constexpr int kCalls = 100;
    std::uint64_t during = 0;
    for (int i = 0; i < kCalls; ++i) {
        const std::uint64_t before = WindowTestAllocations();
        DrawingContext* dc = placeholder->GetDC();
        // The count is taken around GetDC alone, leaving out ReleaseDC and the assertion.
        during += WindowTestAllocations() - before;
        ASSERT_NE(dc, nullptr);
        placeholder->ReleaseDC(dc);
    }
    EXPECT_EQ(during, 0u);
}

TEST_F(DialogTest, PaintHandlerWithPaintDCReplacesTheDialogsPainting) {
    // The corner pixel of the group box shows the dialog's plain background and serves as the
    // reference for the last check.
    const QRgb background = Grab(kPlaceholder).pixel(0, 0);
    dialog.paintBlue = true;
    // Showing the window may already have painted it, so the count is compared with its value
    // before the grab rather than with zero.
    const int paintsBefore = dialog.paints;
    const QImage painted = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_GT(dialog.paints, paintsBefore);
    EXPECT_EQ(painted.pixel(kBackgroundPoint), ToQRgb(kBlue));
    dialog.paintBlue = false;
    // Painting through Default again has to bring the usual background back, with nothing left of
    // the blue.
    const QImage normal = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_NE(normal.pixel(kBackgroundPoint), ToQRgb(kBlue));
    EXPECT_EQ(normal.pixel(kBackgroundPoint), background);
}

// A check box member whose paint handler does not call Default.
class SilentCheckBox : public Button {
  public:
    // Chains to Button's map, so everything but painting still behaves as for an ordinary button.
    const MessageMap* GetMessageMap() const override {
        static constexpr MessageMapEntry entries[] = {OnPaintEntry<&SilentCheckBox::OnPaint>()};
        static const MessageMap map{Button::GetMessageMap(), entries};
        return &map;
    }
    // Returning without Default leaves the control undrawn, unlike TestDialog::OnPaint, which
    // calls it or draws something itself.
    void OnPaint() { ++paints; }
    int paints = 0;
};

TEST_F(DialogTest, PaintHandlerWithoutDefaultSuppressesTheControlsPainting) {
    const QImage drawn = Grab(kAxesCheck);
    SilentCheckBox silent;
    DataExchange dx(&dialog, FALSE);
    // Run by hand after the dialog is up, this puts silent in place of the Window object the
    // control had. The Qt widget stays the same, so the two grabs show one control with and
    // without its painting.
    DDX_Control(&dx, kAxesCheck, silent);
    ASSERT_EQ(dialog.GetDlgItem(kAxesCheck), &silent);
    const QImage suppressed = Grab(kAxesCheck);
    EXPECT_GT(silent.paints, 0);
    EXPECT_NE(suppressed, drawn);
    // Nothing but the background: every pixel alike.
    const QRgb first = suppressed.pixel(0, 0);
    bool uniform = true;
    for (int y = 0; y < suppressed.height(); ++y)
        for (int x = 0; x < suppressed.width(); ++x)
            uniform = uniform && suppressed.pixel(x, y) == first;
    EXPECT_TRUE(uniform);
}

TEST_F(DialogTest, SetIconGivesTheWindowBothSizes) {
    const HICON icon = LoadIcon(kIcon);
    ASSERT_NE(icon, nullptr);
    // The message returns the icon it replaces, and each size is kept apart: the first small icon
    // gives 0 although the big one is set, and setting the small one again returns the earlier
    // handle.
    EXPECT_EQ(dialog.SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon)), 0);
    EXPECT_EQ(dialog.SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon)), 0);
    EXPECT_EQ(dialog.SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon)),
              reinterpret_cast<LRESULT>(icon));
    EXPECT_EQ(dialog.GetIcon(TRUE), icon);
    // Both sizes have to end up in the one QIcon of the Qt window; setting the second must not
    // push out the first.
    const QList<QSize> sizes = widget->windowIcon().availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(32, 32)));
    EXPECT_TRUE(sizes.contains(QSize(16, 16)));
}

TEST_F(DialogTest, IconEraseFillsTheGivenContextWithTheBackground) {
    DrawingContext dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    Bitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&dc, 8, 8));
    Bitmap* previous = dc.SelectObject(&bitmap);
    // Gives the context a background colour of its own, so the test can tell that the fill neither
    // uses nor changes it.
    dc.SetBkColor(kRed);
    EXPECT_EQ(dialog.SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.outputHandle)), 1);
    const QColor background = widget->palette().color(widget->backgroundRole());
    // The last pixel of the 8 by 8 bitmap, so the fill has to reach the far corner.
    EXPECT_EQ(bitmap.Pixels().GetPixel(7, 7),
              RGB(std::uint8_t(background.red()), std::uint8_t(background.green()),
                  std::uint8_t(background.blue())));
    EXPECT_EQ(dc.GetBkColor(), kRed);  // left as it was
    // Without a context there is nothing to fill, and the answer 0 says so.
    EXPECT_EQ(dialog.SendMessage(WM_ICONERASEBKGND, 0), 0);
    // GDI does not delete a bitmap that is still selected into a context, so the earlier one goes
    // back first.
    dc.SelectObject(previous);
    bitmap.DeleteObject();
}

TEST_F(DialogTest, MinimisedIsIconic) {
    EXPECT_FALSE(dialog.IsIconic());
    dialog.ShowWindow(SW_MINIMIZE);
    EXPECT_TRUE(dialog.IsIconic());
    dialog.ShowWindow(SW_RESTORE);
    EXPECT_FALSE(dialog.IsIconic());
    // A control is never minimised itself; the state belongs to the top-level window.
    EXPECT_FALSE(dialog.GetDlgItem(kPlaceholder)->IsIconic());
}

TEST_F(DialogTest, ScreenAndClientCoordinatesRoundTrip) {
    Window* placeholder = dialog.GetDlgItem(kPlaceholder);
    Point point{3, 4};
    placeholder->ClientToScreen(&point);
    // Qt's own mapping gives the expected point independently of ClientToScreen.
    const QPoint expected = Control(kPlaceholder)->mapToGlobal(QPoint(3, 4));
    EXPECT_EQ(point, (Point{expected.x(), expected.y()}));
    placeholder->ScreenToClient(&point);
    EXPECT_EQ(point, (Point{3, 4}));
    Rect screenRect;
    placeholder->GetWindowRect(&screenRect);
    // The group box has no frame outside its client area, so its window rectangle starts at the
    // client origin, 3 pixels left of the mapped point.
    EXPECT_EQ(screenRect.left, expected.x() - 3);
}

// The window goes while the button's click is still being handled further up the stack, so the
// widgets must not be deleted until that work has returned.
TEST_F(DialogTest, DestroyingTheDialogInsideItsOwnHandlerIsSafe) {
    dialog.onApply = [&] { dialog.DestroyWindow(); };
    QTest::mouseClick(Control(kApplyButton), Qt::LeftButton);
    EXPECT_FALSE(dialog.IsWindow());
    EXPECT_EQ(dialog.events, (std::vector<std::string>{"apply"}));
    // Carries out the deletions Qt has queued, so that trouble in them shows in this test and not
    // in a later one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The application object takes the commands a dialog leaves alone.
class CommandApplication : public Application {
  public:
    const MessageMap* GetMessageMap() const override {
        static constexpr MessageMapEntry entries[] = {
            OnCommandEntry<&CommandApplication::OnHelpCommand>(BN_CLICKED, kHelp, kHelp)};
        static const MessageMap map{Application::GetMessageMap(), entries};
        return &map;
    }
    void OnHelpCommand() { ++helpCalls; }
    // Has no entry in TestDialog's map, so the dialog leaves the command alone.
    static constexpr UINT kHelp = 57670;
    int helpCalls = 0;
};

TEST_F(DialogTest, UnhandledCommandsGoOnToTheApplication) {
    CommandApplication app;
    // Constructing the object makes it the current application, which is where the dialog passes
    // its unhandled commands.
    ASSERT_EQ(Application::Instance(), &app);
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(CommandApplication::kHelp, BN_CLICKED));
    // The dialog handles this one itself, so it goes no further and helpCalls stays at 1.
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(kApplyButton, BN_CLICKED));
    EXPECT_EQ(app.helpCalls, 1);
    EXPECT_EQ(dialog.events, (std::vector<std::string>{"apply"}));
}

struct PrefixCase {
    const char* text;
    bool prefix;
    const char* shown;
    // An index into the shown text, not the source text, or -1 without a mnemonic: "Save &as"
    // shows "Save as" with the mnemonic at 5.
    int mnemonic;
};

class StaticPrefixTest : public testing::TestWithParam<PrefixCase> {};

TEST_P(StaticPrefixTest, AmpersandsAreMnemonicsOnlyWithPrefixProcessing) {
    const PrefixCase& c = GetParam();
    // Neither an index nor -1, so a call that fails to write the result is noticed.
    int mnemonic = -2;
    EXPECT_EQ(StaticWidget::DisplayText(QString::fromUtf8(c.text), c.prefix, &mnemonic),
              QString::fromUtf8(c.shown));
    EXPECT_EQ(mnemonic, c.mnemonic);
}

// A doubled '&' shows one and marks nothing, and a trailing one is dropped because no character
// follows. In "&&&x" the first two become the shown '&' and the third marks the x, at index 1 of
// "&x".
INSTANTIATE_TEST_SUITE_P(Texts, StaticPrefixTest,
                         testing::Values(PrefixCase{"&About", true, "About", 0},
                                         PrefixCase{"&About", false, "&About", -1},
                                         PrefixCase{"A&&B", true, "A&B", -1},
                                         PrefixCase{"Save &as", true, "Save as", 5},
                                         PrefixCase{"x&", true, "x", -1},
                                         PrefixCase{"&&&x", true, "&x", 1}));

TEST_F(DialogTest, IconControlShowsTheLargeImage) {
    const QImage shown = Grab(kIconStatic);
    const QImage background = Grab(kPlaceholder);
    EXPECT_EQ(shown.pixel(0, 0), qRgb(0, 0, 255));         // the 32-pixel image's 'C'
    EXPECT_EQ(shown.pixel(1, 0), background.pixel(0, 0));  // transparent
    // The far corner of the 32 by 32 control is transparent too, so the background has to show
    // through there as well.
    EXPECT_EQ(shown.pixel(31, 31), background.pixel(0, 0));
}

TEST_F(DialogTest, PrefixAndNoPrefixLabelsLookDifferent) {
    // Same text, same size: one shows an underlined A, the other the '&' itself.
    EXPECT_NE(Grab(kPrefixLabel), Grab(kPlainLabel));
}

}  // namespace
