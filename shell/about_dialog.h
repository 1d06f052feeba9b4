// SPDX-License-Identifier: MIT

#pragma once

#include <sceneview/platform/window/data_exchange.h>
#include <sceneview/platform/window/dialog.h>

// The about box: template 100, nothing of its own.
class AboutDialog : public sceneview::Dialog {
  public:
    AboutDialog();
    ~AboutDialog() override;

    // An empty map of its own that falls back to the dialog's.
    const sceneview::MessageMap* GetMessageMap() const override;

  protected:
    // Binds nothing.
    void DoDataExchange(sceneview::DataExchange* dx) override;
};
