// The reference for the whole-program cost: a main dialog of the programs' size, with the same
// "Close" button and the same placeholder group box, whose 25 ms frame timer does nothing. What
// it costs is what the platform, Qt and the X connection cost a program that draws no frames.

#include "platform/app/application.h"
#include "platform/window/dialog.h"
#include "platform/window/message_map.h"
#include "platform/window/messages.h"
#include "platform/resource/resources.h"
#include "shell/dialog_templates.h"
#include "shell/shell_ids.h"

namespace {

namespace dt = dialog_templates;

constexpr ControlTemplate kControls[] = {dt::kCloseButton, dt::kPlaceholder};
constexpr DialogTemplate kDialogs[] = {dt::MainTemplate("Idle dialog", kControls)};
constexpr VersionString kVersionStrings[] = {{"InternalName", "IdleDialog"}};
constexpr VersionInfo kVersion{{1, 0, 0, 0}, {1, 0, 0, 0}, VFT_APP, 0x0809, 0x04B0, kVersionStrings};
const ResourceSet kResources{kDialogs, {}, {}, &kVersion};

// The programs' main dialog without a scene: the frame timer runs and its ticks are ignored.
class IdleDialog : public Dialog {
public:
    IdleDialog() : Dialog(IDD_MAIN_DIALOG) {}

    const MessageMap* GetMessageMap() const override {
        static constexpr MessageMapEntry entries[] = {OnTimerEntry<&IdleDialog::OnTimer>()};
        static const MessageMap map{Dialog::GetThisMessageMap(), entries};
        return &map;
    }

    // The frame tick, doing nothing.
    void OnTimer(UINT) {}

protected:
    BOOL OnInitDialog() override {
        Dialog::OnInitDialog();
        SetTimer(FRAME_TIMER, FRAME_PERIOD_MS, nullptr);
        return TRUE;
    }
};

class IdleApp : public Application {
public:
    BOOL InitInstance() override {
        IdleDialog dialog;
        mainWindow = &dialog;
        dialog.DoModal();
        mainWindow = nullptr;
        return FALSE;
    }
};

const ResourceRegistration resources(&kResources);
IdleApp theApp;

}  // namespace
