// SPDX-License-Identifier: MIT

#include "wavegrid/wavegrid_resources.h"

#include <array>

#include "shell/dialog_templates.h"
#include "wavegrid/wavegrid_ids.h"

using namespace sceneview;

namespace wavegrid {

namespace {

namespace dt = dialog_templates;

// The program icon: a small wave in yellow, white and grey lines on black, in the classic 16
// colours ('0' black ... 'F' white, '.' transparent).
// The rows are the picture, one string a row, so the formatter leaves them be.
// clang-format off
constexpr const char* kIcon32[] = {
    ".000000000000000000000000000000.",
    "00000000000000000000000000000000",
    "00000000000000000000000000000000",
    "00000000000000000000000000000000",
    "00000000000000000000000000000000",
    "00000000000000000000000000000000",
    "000800008EEEE8000080000EEEE08000",
    "00000000E0000E00000000E0000E0000",
    "0008000E800008E000800E080000E000",
    "0E0000E00000000E0000E00000000E00",
    "00EEEE0080000800EEEE0008000080E0",
    "0000000FFFF0000000000FFFF0000000",
    "000800F0800F08000080F0080F008000",
    "00000F000000F000000F000000F00000",
    "0008F00080000F0000F00008000F8000",
    "0FFF0000000000FFFF0000000000FFF0",
    "00080EEEE0000800008EEEE800008000",
    "0000E0000E00000000E0000E00000000",
    "000E000080E008000E800008E0008000",
    "00E00000000E0000E00000000E0000E0",
    "0E0800008000EEEE0080000800EEEE00",
    "00077770000000000777700000000000",
    "00780007800008007080070800008070",
    "07000000700000070000007000000700",
    "00080000870008700080000700007000",
    "00000000007777000000000077770000",
    "0EEEE0008000080EEEE0000800008EE0",
    "00000E00000000E0000E00000000E000",
    "000800E080000E000080E008000E8000",
    "0000000E0000E00000000E0000E00000",
    "00000000EEEE0000000000EEEE000000",
    ".000000000000000000000000000000.",
};
constexpr const char* kIcon16[] = {
    ".00000000000000.",
    "0000000000000000",
    "0000000000000000",
    "00000EE0000EEE00",
    "008EE80E80E800E0",
    "0EE00000EE000000",
    "0080FF0080FFF080",
    "00FF00F00F000F00",
    "0F80080FF00800F0",
    "000EE0000EEE0000",
    "0EE00E00E008E080",
    "000000EE00000EE0",
    "0077080077780080",
    "0700700700070070",
    "0000077000007700",
    ".00000000000000.",
};

// clang-format on
constexpr IconImage kIconImages[] = {{32, 32, kIcon32}, {16, 16, kIcon16}};
constexpr IconResource kIcons[] = {{IDR_MAINFRAME, kIconImages}};

constexpr auto kAboutControls =
    dt::AboutControls("Wavegrid version 1.0", "A wave surface drawn with lines");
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

constexpr StringResource kStrings[] = {{IDS_ABOUTBOX, "&About Wavegrid..."}};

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

const ResourceSet kResources{kDialogs, kStrings, kIcons, &kVersion};

}  // namespace wavegrid
