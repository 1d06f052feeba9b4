// SPDX-License-Identifier: MIT

#include "boxview/boxview_resources.h"

#include <array>

#include "shell/dialog_templates.h"

using namespace sceneview;

namespace boxview {

namespace {

namespace dt = dialog_templates;

// The program icon: a white box with its red, green and blue axes, in the classic 16 colours
// ('0' black ... 'F' white, '.' transparent).
// The rows are the picture, one string a row, so the formatter leaves them be.
// clang-format off
constexpr const char* kIcon32[] = {
    ".000000000000000000000000000000.",
    "00000000000000000000000000000000",
    "00000000000000000000000000000000",
    "00000000000000000A00000000000000",
    "00000000000000000A00000000000000",
    "00000000000000000000000000000000",
    "00000000000077777A77777777700000",
    "00000000000770000A00000007700000",
    "00000000000770000000000007700000",
    "00000000007070000A00000070700000",
    "00000000070070000A00000700700000",
    "00000000070070000000000700700000",
    "00000000FFFFFFFFFAFFFFF000700000",
    "00000000F00070000A0000F000700000",
    "00000000F0007000000000F000700000",
    "00000000F00070000A0000F000700000",
    "00000000F00070000C9099F990990900",
    "00000000F0007000C00000F000700000",
    "00000000F0007000000000F000700000",
    "00000000F00070C0000000F000700000",
    "00000000F00077C7777777F777700000",
    "00000000F0070000000000F007000000",
    "00000000F007C000000000F007000000",
    "00000000F07C00000000B0F070000000",
    "00000000F7000000000000F700000000",
    "00000000FC000000000000F700000000",
    "00000000FCFFFFFFFFFFFFF000000000",
    "00000000000000000000000000000000",
    "0000000C000000000000000000000000",
    "000000C0000000000000000000000000",
    "00000000000000000000000000000000",
    ".000000000000000000000000000000.",
};
constexpr const char* kIcon16[] = {
    ".00000000000000.",
    "0000000000000000",
    "00000000A0000000",
    "00000077A7777700",
    "00000770A0007700",
    "00000770A0007700",
    "0000FFFFAFFF0700",
    "0000F070A00F0700",
    "0000F070C9999990",
    "0000F07C000F0700",
    "0000F0C7777F7700",
    "0000FC00000F7000",
    "0000FC0000BF7000",
    "0000CFFFFFFF0000",
    "000C000000000000",
    ".00000000000000.",
};

// clang-format on
constexpr IconImage kIconImages[] = {{32, 32, kIcon32}, {16, 16, kIcon16}};
constexpr IconResource kIcons[] = {{IDR_MAINFRAME, kIconImages}};

constexpr auto kAboutControls =
    dt::AboutControls("Boxview version 1.0", "A box turned with the mouse");
constexpr ControlTemplate kMainControls[] = {
    dt::kCloseButton,
    dt::CancelButton(260, 23, WS_TABSTOP),
    dt::kPlaceholder,
};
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
constexpr VersionInfo kVersion{{1, 0, 0, 7},           {1, 0, 0, 7},         VFT_APP,
                               dt::kLanguageEnglishUK, dt::kCodePageUnicode, kVersionStrings};

}  // namespace

const ResourceSet kResources{kDialogs, kStrings, kIcons, &kVersion};

}  // namespace boxview
