// SPDX-License-Identifier: MIT

#pragma once

// The application object: one static instance per program runs the program's main dialog.

#include <sceneview/platform/app/application.h>
#include <sceneview/platform/window/message_map.h>

#include "shell/shell_ids.h"

template <class DemoDialog>
class DemoApp : public sceneview::Application {
  public:
    // The Help command goes to the platform's help handler.
    const sceneview::MessageMap* GetMessageMap() const override {
        static constexpr sceneview::MessageMapEntry kEntries[] = {
            sceneview::OnCommandEntry<&sceneview::Application::OnHelp>(0, ID_HELP, ID_HELP),
        };
        static const sceneview::MessageMap map{Application::GetThisMessageMap(), kEntries};
        return &map;
    }

    // Runs the main dialog modally and returns FALSE, so the program ends when it closes.
    sceneview::BOOL InitInstance() override {
        auto* dialog = new DemoDialog(nullptr);
        mainWindow = dialog;
        dialog->DoModal();
        mainWindow = nullptr;
        delete dialog;
        return FALSE;
    }
};
