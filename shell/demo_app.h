#pragma once

// The application object: one static instance per program runs the program's main dialog.

#include "platform/application.h"

template <class DemoDialog>
class DemoApp : public Application {
public:
    // Runs the main dialog modally and returns FALSE, so the program ends when it closes.
    BOOL InitInstance() override {
        auto* dialog = new DemoDialog(nullptr);
        mainWindow = dialog;
        dialog->DoModal();
        mainWindow = nullptr;
        delete dialog;
        return FALSE;
    }
};
