// SPDX-License-Identifier: MIT

// Dialogs in their modal loops on the offscreen platform: timers tick (also inside nested modal
// loops) and stop when a dialog ends, the keyboard and the close button end dialogs, Tab and the
// arrow keys move the focus, the window menu opens from the mouse and its keys and sends system
// commands.

#include <gtest/gtest.h>
#include <sceneview/platform/window/dialog.h>
#include <sceneview/platform/window/menu.h>
#include <sceneview/platform/window/native/native_window.h>
#include <sceneview/platform/window/tests/window_test_dialog.h>
#include <sceneview/platform/window/tests/window_test_support.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sceneview {

namespace {

using namespace window_test;

constexpr UINT kAboutCommand = 16;
constexpr UINT kFrameTimer = 1;
constexpr UINT kFramePeriodMs = 25;

TEST_F(DialogTest, TimerFiresUntilKilled) {
    constexpr UINT kTimer = 5;
    constexpr UINT kPeriodMs = 20;
    std::vector<UINT> ids;
    dialog.onTimer = [&](UINT id) { ids.push_back(id); };
    EXPECT_EQ(dialog.SetTimer(kTimer, kPeriodMs), kTimer);
    ASSERT_TRUE(WaitFor([&] { return ids.size() >= 3; }));
    EXPECT_TRUE(dialog.KillTimer(kTimer));
    const std::size_t atKill = ids.size();
    RunEventsFor(8 * kPeriodMs);
    EXPECT_EQ(ids.size(), atKill);
    EXPECT_EQ(ids, std::vector<UINT>(atKill, kTimer));
    EXPECT_FALSE(dialog.KillTimer(kTimer));
}

TEST_F(DialogTest, SetTimerAgainRestartsTheSameTimer) {
    constexpr UINT kTimer = 7;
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
    EXPECT_EQ(window.SetTimer(1, 25), 0u);
    EXPECT_FALSE(window.KillTimer(1));
}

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
            if (++ticksWhileNested == kTicksWanted) nested.EndDialog(IDOK);
            return;
        }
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
    EXPECT_EQ(RunModal(dialog, [] { QTest::qSleep(30); }), IDOK);
    EXPECT_EQ(dialog.ticks, 1);
    EXPECT_EQ(dialog.SetTimer(1, 10), 0u);  // no window any more
}

TEST(ModalDialogTest, MissingTemplateFails) {
    ScopedResources resources;
    TestDialog dialog(kMissingTemplate);
    EXPECT_EQ(dialog.DoModal(), -1);
    EXPECT_FALSE(dialog.Create());
    EXPECT_FALSE(dialog.IsWindow());
}

TEST(ModalDialogTest, EndDialogDuringInitReturnsWithoutALoop) {
    ScopedResources resources;
    TestDialog dialog;
    dialog.onInit = [&] { dialog.EndDialog(42); };
    EXPECT_EQ(dialog.DoModal(), 42);
    EXPECT_FALSE(dialog.IsWindow());
}

// How a modal dialog is ended, and what reaches it.
struct EndingCase {
    const char* name;
    std::function<void(QWidget* dialogWidget)> act;
    std::vector<std::string> events;
    std::vector<UINT> sysCommands;
    int result;
};

class DialogEndingTest : public testing::TestWithParam<EndingCase> {};

TEST_P(DialogEndingTest, ReachesTheRightHandler) {
    const EndingCase& c = GetParam();
    ScopedResources resources;
    TestDialog dialog;
    const int result = RunModal(dialog, [&] {
        QWidget* dialogWidget = WidgetOf(&dialog);
        c.act(dialogWidget);
        // Whatever happened, the dialog ends here so the test cannot hang; an ended dialog is
        // hidden.
        if (dialogWidget->isVisible()) QTest::keyClick(dialogWidget, Qt::Key_Escape);
    });
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(dialog.events, c.events);
    EXPECT_EQ(dialog.sysCommands, c.sysCommands);
}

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
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialogWidget));
        auto focused = [] {
            const NativeWindow* native = NativeWindow::FromWidget(QApplication::focusWidget());
            return native != nullptr ? native->Id() : 0;
        };
        forward.push_back(focused());  // the first tab stop has the focus after OnInitDialog
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            forward.push_back(focused());
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        backward.push_back(focused());
        // Space on the focused push button clicks it; Down moves within the group (all one here).
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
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
        for (int i = 0; i < downs; ++i) QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    });
}

TEST(WindowMenuTest, RightClickOnTheBackgroundOpensItAndItemsSendTheirCommands) {
    ScopedResources resources;
    TestDialog dialog;
    dialog.onInit = [&] {
        Menu* menu = dialog.GetSystemMenu(FALSE);
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->GetMenuItemCount(), 1);
        EXPECT_EQ(menu->GetMenuItemID(0), SC_CLOSE);
        EXPECT_EQ(menu->GetMenuString(0), "Close");
        menu->AppendMenu(MF_SEPARATOR);
        menu->AppendMenu(MF_STRING, kAboutCommand, LoadString(kAboutString));
    };
    bool opened = false;
    bool openedOnControl = true;
    const int result = RunModal(dialog, [&] {
        QWidget* dialogWidget = WidgetOf(&dialog);
        PickFromWindowMenu(2, &opened);  // "Close", then past the separator to the about item
        QTest::mouseClick(dialogWidget, Qt::RightButton, {}, kBackgroundPoint);
        // Not on a control.
        QTest::mouseClick(ControlOf(dialogWidget, kApplyButton), Qt::RightButton);
        QCoreApplication::processEvents();
        openedOnControl = QApplication::activePopupWidget() != nullptr;
        QTest::keyClick(dialogWidget, Qt::Key_Escape);
    });
    EXPECT_TRUE(opened);
    EXPECT_FALSE(openedOnControl);
    EXPECT_EQ(dialog.sysCommands, (std::vector<UINT>{kAboutCommand}));
    EXPECT_EQ(result, IDCANCEL);
}

// What the end of the session does: with a window menu open in a dialog run inside another
// dialog's loop, every loop unwinds, each dialog through its own Cancel as its close button
// would, and no popup is left.
TEST(ModalDialogTest, CloseModalWindowsEndsTheMenuAndEveryModalDialog) {
    ScopedResources resources;
    TestDialog outer;
    TestDialog nested(kNestedTemplate);
    int nestedResult = 0;
    bool menuOpened = false;
    // Should the loops not unwind, they are ended by force and the results show it.
    constexpr int kForced = -2;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        nested.EndDialog(kForced);
        outer.EndDialog(kForced);
    });
    guard.start(2000);
    outer.onInit = [&] { outer.SetTimer(kFrameTimer, kFramePeriodMs); };
    outer.onTimer = [&](UINT) {
        outer.KillTimer(kFrameTimer);
        QTimer::singleShot(0, [&] {
            // From inside the menu's own loop, once it is open.
            QTimer::singleShot(0, [&] {
                menuOpened = WaitFor([] {
                    return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr;
                });
                CloseModalWindows();
            });
            QTest::keyClick(WidgetOf(&nested), Qt::Key_Space, Qt::AltModifier);
        });
        nestedResult = nested.DoModal();
    };
    EXPECT_EQ(outer.DoModal(), IDCANCEL);
    EXPECT_TRUE(menuOpened);
    EXPECT_EQ(nestedResult, IDCANCEL);
    for (const TestDialog* dialog : {&outer, &nested}) {
        EXPECT_EQ(dialog->sysCommands, (std::vector<UINT>{SC_CLOSE}));
        EXPECT_EQ(dialog->events, (std::vector<std::string>{"OnCancel"}));
    }
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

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

// A key chord on the dialog, and the items of the menu it opens (none: it opens no menu).
struct MenuKeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    std::vector<std::string> items;
};

class WindowMenuKeyTest : public DialogTest, public testing::WithParamInterface<MenuKeyCase> {};

TEST_P(WindowMenuKeyTest, OpensTheWindowMenuForItsKeysOnly) {
    const MenuKeyCase& c = GetParam();
    // A menu that opens is read and closed from inside its own loop, so that no key can hang the
    // test; without one the check runs once the key has been handled.
    auto shown = std::make_shared<std::vector<std::string>>();
    QTimer::singleShot(0, [shown] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) return;
        for (const QAction* action : menu->actions())
            shown->push_back(action->text().toStdString());
        menu->close();
    });
    QTest::keyClick(widget, c.key, c.modifiers);
    QCoreApplication::processEvents();
    EXPECT_EQ(*shown, c.items);
    EXPECT_TRUE(dialog.sysCommands.empty());  // closed without a choice
}

INSTANTIATE_TEST_SUITE_P(
    Keys, WindowMenuKeyTest,
    testing::Values(MenuKeyCase{"AltSpace", Qt::Key_Space, Qt::AltModifier, {"Close"}},
                    MenuKeyCase{"ShiftF10", Qt::Key_F10, Qt::ShiftModifier, {"Close"}},
                    MenuKeyCase{"MenuKey", Qt::Key_Menu, Qt::NoModifier, {"Close"}},
                    MenuKeyCase{"F10Alone", Qt::Key_F10, Qt::NoModifier, {}},
                    MenuKeyCase{"CtrlF10", Qt::Key_F10, Qt::ControlModifier, {}},
                    MenuKeyCase{"SpaceAlone", Qt::Key_Space, Qt::NoModifier, {}}),
    [](const testing::TestParamInfo<MenuKeyCase>& info) { return std::string(info.param.name); });

TEST(WindowMenuTest, RevertAndNoMenuWithoutSystemMenuStyle) {
    ScopedResources resources;
    TestDialog dialog;
    TestDialog bare(kBareTemplate);
    ASSERT_TRUE(dialog.Create());
    ASSERT_TRUE(bare.Create());
    dialog.GetSystemMenu(FALSE)->AppendMenu(MF_STRING, kAboutCommand, "About");
    EXPECT_EQ(dialog.GetSystemMenu(TRUE), nullptr);
    EXPECT_EQ(dialog.GetSystemMenu(FALSE)->GetMenuItemCount(), 1);
    EXPECT_EQ(bare.GetSystemMenu(FALSE), nullptr);
    Window unattached;
    EXPECT_EQ(unattached.GetSystemMenu(FALSE), nullptr);
}

TEST(WindowMenuTest, MenuItemsNeedAText) {
    Menu menu;
    EXPECT_FALSE(menu.AppendMenu(MF_STRING, kAboutCommand));
    EXPECT_TRUE(menu.AppendMenu(MF_SEPARATOR));
    EXPECT_TRUE(menu.AppendMenu(MF_STRING | MF_GRAYED, kAboutCommand, std::string("About")));
    EXPECT_EQ(menu.GetMenuItemCount(), 2);
    EXPECT_EQ(menu.GetMenuItemID(0), 0u);
    EXPECT_EQ(menu.GetMenuState(1), MF_STRING | MF_GRAYED);
    EXPECT_EQ(menu.GetMenuItemID(2), Menu::kNoItem);
    EXPECT_EQ(menu.GetMenuString(-1), "");
}

}  // namespace

}  // namespace sceneview
