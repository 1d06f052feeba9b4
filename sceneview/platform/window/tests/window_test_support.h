// SPDX-License-Identifier: MIT

#pragma once

// What the windowing tests share: a small resource set with test dialogs, the Qt widget behind a
// window, and a way to act while a modal loop runs.

#include <sceneview/platform/resource/resources.h>
#include <sceneview/platform/window/dialog.h>
#include <sceneview/platform/window/messages.h>
#include <sceneview/platform/window/testing/widget_of.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <span>

namespace sceneview {

namespace window_test {

inline constexpr UINT kMainTemplate = 200;
inline constexpr UINT kNestedTemplate = 201;
inline constexpr UINT kBareTemplate = 202;
inline constexpr UINT kChecksTemplate = 203;
inline constexpr UINT kMissingTemplate = 299;
inline constexpr UINT kIcon = 128;
inline constexpr UINT kAboutString = 101;

inline constexpr int kOkButton = IDOK;
inline constexpr int kCancelButton = IDCANCEL;
inline constexpr int kApplyButton = 1010;
inline constexpr int kPlaceholder = 1000;
inline constexpr int kBoxCheck = 1001;
inline constexpr int kAxesCheck = 1002;
inline constexpr int kDisabledCheck = 1003;
inline constexpr int kHiddenButton = 1004;
inline constexpr int kPrefixLabel = 1005;
inline constexpr int kPlainLabel = 1006;
inline constexpr int kIconStatic = 1007;
inline constexpr int kManualCheck = 1008;

inline constexpr UINT kShown = WS_CHILD | WS_VISIBLE;

// Every kind of control: the one test dialog most tests run. Dialog units.
inline constexpr ControlTemplate kMainControls[] = {
    {ControlKind::Button, "Close", kOkButton, 260, 7, 50, 14,
     kShown | BS_DEFPUSHBUTTON | WS_TABSTOP},
    {ControlKind::Button, "Apply", kApplyButton, 260, 23, 50, 14,
     kShown | BS_PUSHBUTTON | WS_TABSTOP},
    {ControlKind::Button, "Cancel", kCancelButton, 265, 180, 50, 14,
     WS_CHILD | WS_DISABLED | BS_PUSHBUTTON},
    {ControlKind::Button, "Placeholder", kPlaceholder, 5, 0, 250, 195, kShown | BS_GROUPBOX},
    {ControlKind::Button, "Bounding box", kBoxCheck, 260, 40, 59, 10,
     kShown | BS_AUTOCHECKBOX | WS_TABSTOP},
    {ControlKind::Button, "Axes", kAxesCheck, 265, 56, 31, 10,
     kShown | BS_AUTOCHECKBOX | WS_TABSTOP},
    {ControlKind::Button, "Locked", kDisabledCheck, 265, 70, 40, 10,
     kShown | WS_DISABLED | BS_AUTOCHECKBOX | WS_TABSTOP},
    {ControlKind::Button, "Hidden", kHiddenButton, 260, 100, 50, 14,
     WS_CHILD | BS_PUSHBUTTON | WS_TABSTOP},
    {ControlKind::Static, "&About", kPrefixLabel, 260, 120, 50, 8, kShown | SS_LEFT},
    {ControlKind::Static, "&About", kPlainLabel, 260, 130, 50, 8, kShown | SS_LEFT | SS_NOPREFIX},
    {ControlKind::Static, "", kIconStatic, 260, 140, 20, 20, kShown | SS_ICON, 0, kIcon},
};

// Check boxes of each kind: automatic, plain (the program sets its state) and disabled.
inline constexpr ControlTemplate kCheckControls[] = {
    {ControlKind::Button, "Bounding box", kBoxCheck, 10, 10, 59, 10,
     kShown | BS_AUTOCHECKBOX | WS_TABSTOP},
    {ControlKind::Button, "Manual", kManualCheck, 10, 24, 40, 10,
     kShown | BS_CHECKBOX | WS_TABSTOP},
    {ControlKind::Button, "Locked", kDisabledCheck, 10, 38, 40, 10,
     kShown | WS_DISABLED | BS_AUTOCHECKBOX | WS_TABSTOP},
};

// A second dialog to open inside the first.
inline constexpr ControlTemplate kNestedControls[] = {
    {ControlKind::Button, "OK", kOkButton, 178, 7, 50, 14, kShown | BS_DEFPUSHBUTTON | WS_TABSTOP},
};

// A dialog without a window menu or a default button.
inline constexpr ControlTemplate kBareControls[] = {
    {ControlKind::Button, "Apply", kApplyButton, 10, 10, 50, 14,
     kShown | BS_PUSHBUTTON | WS_TABSTOP},
};

inline constexpr UINT kDialogStyle =
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;

inline constexpr DialogTemplate kDialogs[] = {
    {kMainTemplate, "Test dialog", "MS Sans Serif", 8, 0, 0, 320, 200, kDialogStyle | WS_VISIBLE,
     WS_EX_APPWINDOW, kMainControls},
    {kNestedTemplate, "Nested", "MS Sans Serif", 8, 0, 0, 235, 55, kDialogStyle, 0,
     kNestedControls},
    {kBareTemplate, "Bare", "MS Sans Serif", 8, 0, 0, 100, 50, WS_POPUP | WS_CAPTION, 0,
     kBareControls},
    {kChecksTemplate, "Checks", "MS Sans Serif", 8, 0, 0, 100, 60, kDialogStyle, 0, kCheckControls},
};

inline constexpr const char* kIcon32[] = {
    "C...............................",
    "................................",
};
inline constexpr const char* kIcon16[] = {"9...............", "................"};
inline constexpr IconImage kIconImages[] = {{32, 32, kIcon32}, {16, 16, kIcon16}};
inline constexpr IconResource kIcons[] = {{kIcon, kIconImages}};

inline constexpr StringResource kStrings[] = {{kAboutString, "&About Test..."}};

inline constexpr VersionString kVersionStrings[] = {{"InternalName", "WindowTests"}};
inline constexpr VersionInfo kVersion{{1, 2, 3, 4}, {1, 2, 3, 4}, VFT_APP,
                                      0x0809,       0x04B0,       kVersionStrings};

inline const ResourceSet kResources{kDialogs, kStrings, kIcons, &kVersion};

// Installs the test resources for the life of a test.
struct ScopedResources {
    explicit ScopedResources(const ResourceSet* resources = &kResources) {
        SetResources(resources);
    }
    ~ScopedResources() { SetResources(nullptr); }
};

// Runs `dialog` modally; `during` runs once the loop is up. The dialog's result.
inline int RunModal(Dialog& dialog, std::function<void()> during) {
    QTimer::singleShot(0, std::move(during));
    return dialog.DoModal();
}

// Lets events run until `done` holds or `limitMs` passes; whether it held.
inline bool WaitFor(const std::function<bool()>& done, int limitMs = 2000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limitMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Lets events run for `ms` milliseconds.
inline void RunEventsFor(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

}  // namespace window_test

}  // namespace sceneview
