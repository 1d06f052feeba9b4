// SPDX-License-Identifier: MIT

#include "boxview/boxview_resources.h"

#include <array>

#include "boxview/boxview_icon.h"
#include "shell/dialog_templates.h"

using namespace sceneview;

namespace boxview {

namespace {

namespace dt = dialog_templates;

// The program icon, rendered from boxview.svg at build time at every size it is shown at.
constexpr IconResource kIcons[] = {{IDR_MAINFRAME, kIconImages}};

constexpr auto kAboutControls =
    dt::AboutControls("Boxview version 1.0", "A box turned with the mouse");
// The accessibility test expects "Close" and "Scene" as the only children, so the Cancel button
// must stay out of what assistive tools see.
constexpr ControlTemplate kMainControls[] = {
    dt::kCloseButton,
    dt::CancelButton(260, 23, WS_TABSTOP),
    dt::kPlaceholder,
};
// The tests find the about box by its exact title, "About Boxview", and the dialog's accessible
// name must be "Boxview".
constexpr DialogTemplate kDialogs[] = {
    dt::AboutTemplate("About Boxview", kAboutControls),
    dt::MainTemplate("Boxview", kMainControls),
};

constexpr StringResource kStrings[] = {{IDS_ABOUTBOX, "&About Boxview..."}};

constexpr VersionString kVersionStrings[] = {
    {"FileDescription", "MFC-Application Boxview"},
    {"FileVersion", "1, 0, 0, 7"},
    {"InternalName", "Boxview"},
    {"OriginalFilename", "Boxview.EXE"},
    {"ProductName", "Boxview Appilication"},
    {"ProductVersion", "1, 0, 0, 7"},
};
// The numbers here and the "1, 0, 0, 7" strings above are separate copies, so a version change has
// to touch both.
constexpr VersionInfo kVersion{{1, 0, 0, 7},           {1, 0, 0, 7},         VFT_APP,
                               dt::kLanguageEnglishUK, dt::kCodePageUnicode, kVersionStrings};

}  // namespace

// The extern declaration in the header gives this const object external linkage; without it the
// name would be local to this file.
const ResourceSet kResources{kDialogs, kStrings, kIcons, &kVersion};

}  // namespace boxview
