// SPDX-License-Identifier: MIT

#include "shell/about_dialog.h"

#include "shell/shell_ids.h"

using namespace sceneview;

// Shows the about box purely from its template, leaving messages to the base dialog because its
// own map is empty.
AboutDialog::AboutDialog() : Dialog(IDD_ABOUTBOX) {}

AboutDialog::~AboutDialog() = default;

const MessageMap* AboutDialog::GetMessageMap() const {
    static const MessageMap map{Dialog::GetThisMessageMap(), {}};
    return &map;
}

void AboutDialog::DoDataExchange(DataExchange*) {}
