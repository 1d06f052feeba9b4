// SPDX-License-Identifier: MIT

#pragma once

// The dialog most windowing tests run, recording what reaches it through its message map, and
// the fixture that keeps one open, modeless, for a test.

#include <gtest/gtest.h>
#include <sceneview/platform/window/controls/button.h>
#include <sceneview/platform/window/data_exchange.h>
#include <sceneview/platform/window/dialog.h>
#include <sceneview/platform/window/message_map.h>
#include <sceneview/platform/window/paint_dc.h>
#include <sceneview/platform/window/tests/window_test_support.h>

#include <QImage>
#include <QPoint>
#include <QTest>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

namespace sceneview {

namespace window_test {

inline constexpr COLORREF kRed = RGB(255, 0, 0);
inline constexpr COLORREF kBlue = RGB(0, 0, 255);
// A point of the test dialog's background, clear of every visible control (pixels).
inline constexpr QPoint kBackgroundPoint(470, 300);

// The test dialog: records the notifications, commands, system commands, ticks and paints that
// reach it through its message map.
class TestDialog : public Dialog {
  public:
    explicit TestDialog(UINT templateId = kMainTemplate, Window* parent = nullptr)
        : Dialog(templateId, parent) {}

    const MessageMap* GetMessageMap() const override {
        static constexpr MessageMapEntry kEntries[] = {
            OnBnClickedEntry<&TestDialog::OnBoxClicked>(kBoxCheck),
            OnBnClickedEntry<&TestDialog::OnAxesClicked>(kAxesCheck),
            OnBnClickedEntry<&TestDialog::OnDisabledClicked>(kDisabledCheck),
            OnBnClickedEntry<&TestDialog::OnApply>(kApplyButton),
            OnSysCommandEntry<&TestDialog::OnSysCommand>(),
            OnTimerEntry<&TestDialog::OnTimer>(),
            OnPaintEntry<&TestDialog::OnPaint>(),
        };
        static const MessageMap map{Dialog::GetMessageMap(), kEntries};
        return &map;
    }

    BOOL OnInitDialog() override {
        Dialog::OnInitDialog();
        if (onInit) onInit();
        return TRUE;
    }
    void OnOK() override {
        events.push_back("OnOK");
        Dialog::OnOK();
    }
    void OnCancel() override {
        events.push_back("OnCancel");
        Dialog::OnCancel();
    }
    void OnBoxClicked() { events.push_back("box:" + std::to_string(boxCheck.GetCheck())); }
    void OnAxesClicked() { events.push_back("axes"); }
    void OnDisabledClicked() { events.push_back("disabled"); }
    void OnApply() {
        events.push_back("apply");
        if (onApply) onApply();
    }
    void OnSysCommand(UINT id, LPARAM) {
        sysCommands.push_back(id);
        Default();
    }
    void OnTimer(UINT id) {
        ++ticks;
        if (onTimer) onTimer(id);
        Default();
    }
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

    Button boxCheck;
    std::function<void()> onInit;
    std::function<void()> onApply;
    std::function<void(UINT)> onTimer;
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
    void SetUp() override {
        ASSERT_TRUE(dialog.Create());
        widget = WidgetOf(&dialog);
        ASSERT_NE(widget, nullptr);
        widget->show();
        widget->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(widget));
    }
    void TearDown() override { dialog.DestroyWindow(); }

    QWidget* Control(int id) { return WidgetOf(dialog.GetDlgItem(id)); }
    QImage Grab(int id) {
        return Control(id)->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    ScopedResources resources;
    TestDialog dialog;
    QWidget* widget = nullptr;
};

}  // namespace window_test

}  // namespace sceneview
