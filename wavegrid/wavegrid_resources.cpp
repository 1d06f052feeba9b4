// SPDX-License-Identifier: MIT

#include "wavegrid/wavegrid_resources.h"

#include <array>

#include "shell/dialog_templates.h"
#include "wavegrid/wavegrid_icon.h"
#include "wavegrid/wavegrid_ids.h"

using namespace sceneview;

namespace wavegrid {

namespace {

namespace dt = dialog_templates;

// The program icon, rendered from wavegrid.svg at build time at every size it is shown at.
constexpr IconResource kIcons[] = {{IDR_MAINFRAME, kIconImages}};

// The version shown here is plain text, independent of the numbers in kVersion, so a version bump
// has to change both.
constexpr auto kAboutControls =
    dt::AboutControls("Wavegrid version 1.0", "A wave surface drawn with lines");
// BS_AUTOCHECKBOX makes the button flip its own check mark on a click, and WS_TABSTOP lets the Tab
// key reach it.
constexpr UINT kCheckBox = dt::kShown | BS_AUTOCHECKBOX | WS_TABSTOP;
constexpr ControlTemplate kMainControls[] = {
    dt::kCloseButton,
    dt::CancelButton(265, 180, 0),
    dt::kPlaceholder,
    {ControlKind::Button, "Bounding box", IDC_BOUNDING_BOX, 260, 30, 59, 10, kCheckBox},
    {ControlKind::Button, "Axes", IDC_AXES, 265, 46, 31, 10, kCheckBox},
    {ControlKind::Button, "Coordinates", IDC_COORDINATES, 265, 60, 53, 10, kCheckBox},
};
constexpr DialogTemplate kDialogs[] = {
    dt::AboutTemplate("About Wavegrid", kAboutControls),
    dt::MainTemplate("Wavegrid", kMainControls),
};

// The ampersand makes A the keyboard mnemonic when a menu draws this text; a literal ampersand
// would need "&&".
constexpr StringResource kStrings[] = {{IDS_ABOUTBOX, "&About Wavegrid..."}};

// 1, 0, 2, 7 is repeated by hand as text here and as numbers in kVersion, so edit them together.
constexpr VersionString kVersionStrings[] = {
    {"FileDescription", "MFC-Application Wavegrid"},
    {"FileVersion", "1, 0, 2, 7"},
    {"InternalName", "Wavegrid"},
    {"OriginalFilename", "Wavegrid.EXE"},
    {"ProductName", "Wavegrid Application"},
    {"ProductVersion", "1, 0, 2, 7"},
};
constexpr VersionInfo kVersion{{1, 0, 2, 7},           {1, 0, 2, 7},         VFT_APP,
                               dt::kLanguageEnglishUK, dt::kCodePageUnicode, kVersionStrings};

}  // namespace

// The extern declaration in the header gives this const object external linkage; without it, a
// namespace-scope const would be private to this source file.
const ResourceSet kResources{kDialogs, kStrings, kIcons, &kVersion};

}  // namespace wavegrid
