// SPDX-License-Identifier: MIT

// A small dialog program for the end-to-end pointer test: every 25 ms it reports on standard
// output where the pointer is (screen and group-box client pixels), the left and right button
// states and whether the pointer is over the dialog, whenever one of them changed. It starts
// through the platform's own main.

#include <sceneview/platform/app/application.h>
#include <sceneview/platform/resource/resources.h>
#include <sceneview/platform/window/dialog.h>
#include <sceneview/platform/window/input.h>
#include <sceneview/platform/window/message_map.h>

#include <QCoreApplication>
#include <cstdio>

namespace sceneview {

namespace {

constexpr UINT kProbeDialog = 102;
constexpr int kArea = 1000;
constexpr UINT kPollTimer = 1;
constexpr UINT kPollPeriodMs = 25;
constexpr int kStateBits = 0xFFFF;  // the 16 bits of a key state, printed unsigned

constexpr ControlTemplate kControls[] = {
    {ControlKind::Button, "Close", IDOK, 260, 7, 50, 14,
     WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON | WS_TABSTOP},
    {ControlKind::Button, "Area", kArea, 5, 0, 250, 195, WS_CHILD | WS_VISIBLE | BS_GROUPBOX},
};
constexpr DialogTemplate kDialogs[] = {
    {kProbeDialog, "Pointer probe", "MS Sans Serif", 8, 0, 0, 320, 200,
     WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, WS_EX_APPWINDOW, kControls},
};
constexpr VersionString kStrings[] = {{"InternalName", "PointerProbe"}};
constexpr VersionInfo kVersion{{1, 2, 3, 4}, {1, 2, 3, 4}, VFT_APP, 0x0809, 0x04B0, kStrings};
const ResourceSet kResources{kDialogs, {}, {}, &kVersion};
const ResourceRegistration kRegistration(&kResources);

class ProbeDialog : public Dialog {
  public:
    ProbeDialog() : Dialog(kProbeDialog) {}

    const MessageMap* GetMessageMap() const override {
        static constexpr MessageMapEntry kEntries[] = {OnTimerEntry<&ProbeDialog::OnTimer>()};
        static const MessageMap map{Dialog::GetMessageMap(), kEntries};
        return &map;
    }

    BOOL OnInitDialog() override {
        Dialog::OnInitDialog();
        SetTimer(kPollTimer, kPollPeriodMs);
        return TRUE;
    }

    void OnTimer(UINT) {
        Window* area = GetDlgItem(kArea);
        if (area == nullptr) return;
        Rect rect;
        area->GetWindowRect(&rect);
        // One poll as the programs make it: the cursor and both buttons, inside one message.
        const unsigned queriesBefore = PointerServerQueries();
        Point screen;
        GetCursorPos(&screen);
        Point client = screen;
        area->ScreenToClient(&client);
        const int left = GetAsyncKeyState(VK_LBUTTON) & kStateBits;
        const int right = GetAsyncKeyState(VK_RBUTTON) & kStateBits;
        const BOOL over = IsPointerOver(area);
        const unsigned queries = PointerServerQueries() - queriesBefore;
        if (reported_ && screen == lastScreen_ && left == lastLeft_ && right == lastRight_ &&
            over == lastOver_)
            return;
        std::printf(
            "area=%d,%d,%d,%d pos=%d,%d client=%d,%d left=%04x right=%04x over=%d queries=%u\n",
            rect.left, rect.top, rect.right, rect.bottom, screen.x, screen.y, client.x, client.y,
            left, right, over, queries);
        std::fflush(stdout);
        reported_ = true;
        lastScreen_ = screen;
        lastLeft_ = left;
        lastRight_ = right;
        lastOver_ = over;
    }

  private:
    bool reported_ = false;
    Point lastScreen_;
    int lastLeft_ = 0;
    int lastRight_ = 0;
    BOOL lastOver_ = FALSE;
};

class ProbeApp : public Application {
  public:
    BOOL InitInstance() override {
        // What the platform's main took from the version block.
        std::printf("name=%s version=%s\n", qPrintable(QCoreApplication::applicationName()),
                    qPrintable(QCoreApplication::applicationVersion()));
        std::fflush(stdout);
        ProbeDialog dialog;
        mainWindow = &dialog;
        const int result = dialog.DoModal();
        mainWindow = nullptr;
        std::printf("ended=%d\n", result);
        std::fflush(stdout);
        return FALSE;
    }
};

ProbeApp probeApp;

}  // namespace

}  // namespace sceneview
