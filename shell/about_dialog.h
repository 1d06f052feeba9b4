#pragma once

#include "platform/window/data_exchange.h"
#include "platform/window/dialog.h"

// The about box: template 100, nothing of its own.
class AboutDialog : public Dialog {
  public:
    AboutDialog();
    ~AboutDialog() override;

    // An empty map of its own that falls back to the dialog's.
    const MessageMap* GetMessageMap() const override;

  protected:
    // Binds nothing.
    void DoDataExchange(DataExchange* dx) override;
};
