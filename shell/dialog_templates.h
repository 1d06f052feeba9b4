// SPDX-License-Identifier: MIT

#pragma once

// The parts of the two programs' dialog templates that are the same in both: the about box and
// the common controls of the main dialog. Dialog units throughout.

#include <sceneview/platform/resource/resources.h>
#include <sceneview/platform/window/messages.h>

#include <array>
#include <span>

#include "shell/shell_ids.h"

namespace dialog_templates {

inline constexpr const char* kFontName = "MS Sans Serif";
inline constexpr int kFontPoints = 8;
inline constexpr sceneview::UINT kShown = sceneview::WS_CHILD | sceneview::WS_VISIBLE;
// The resources' language, English (United Kingdom), and the version strings' code page.
inline constexpr sceneview::UINT kLanguageEnglishUK = 0x0809;
inline constexpr sceneview::UINT kCodePageUnicode = 0x04B0;

// The about box's controls: the icon, the version line, a second line and "OK".
constexpr std::array<sceneview::ControlTemplate, 4> AboutControls(const char* versionLine,
                                                                  const char* secondLine) {
    return {{
        {sceneview::ControlKind::Static, "", sceneview::IDC_STATIC, 11, 17, 20, 20,
         kShown | sceneview::SS_ICON, 0, IDR_MAINFRAME},
        {sceneview::ControlKind::Static, versionLine, sceneview::IDC_STATIC, 40, 10, 119, 8,
         kShown | sceneview::SS_LEFT | sceneview::SS_NOPREFIX | sceneview::WS_GROUP},
        {sceneview::ControlKind::Static, secondLine, sceneview::IDC_STATIC, 40, 25, 119, 8,
         kShown | sceneview::SS_LEFT | sceneview::WS_GROUP},
        {sceneview::ControlKind::Button, "OK", sceneview::IDOK, 178, 7, 50, 14,
         kShown | sceneview::BS_DEFPUSHBUTTON | sceneview::WS_TABSTOP | sceneview::WS_GROUP},
    }};
}

// The about box, template 100.
constexpr sceneview::DialogTemplate AboutTemplate(
    const char* caption, std::span<const sceneview::ControlTemplate> controls) {
    return {IDD_ABOUTBOX,
            caption,
            kFontName,
            kFontPoints,
            0,
            0,
            235,
            55,
            sceneview::WS_POPUP | sceneview::WS_CAPTION | sceneview::WS_SYSMENU |
                sceneview::DS_MODALFRAME | sceneview::DS_SETFONT,
            0,
            controls};
}

// The default button that closes the main dialog.
inline constexpr sceneview::ControlTemplate kCloseButton{
    sceneview::ControlKind::Button,
    "Close",
    sceneview::IDOK,
    260,
    7,
    50,
    14,
    kShown | sceneview::BS_DEFPUSHBUTTON | sceneview::WS_TABSTOP};

// The group box the scene is drawn in.
inline constexpr sceneview::ControlTemplate kPlaceholder{
    sceneview::ControlKind::Button, "Placeholder", IDC_PLACEHOLDER, 5, 0, 250, 195,
    kShown | sceneview::BS_GROUPBOX};

// The hidden, disabled button whose identifier carries the Cancel command.
constexpr sceneview::ControlTemplate CancelButton(int x, int y, sceneview::UINT extraStyle) {
    return {sceneview::ControlKind::Button,
            "Cancel",
            sceneview::IDCANCEL,
            x,
            y,
            50,
            14,
            sceneview::WS_CHILD | sceneview::WS_DISABLED | sceneview::BS_PUSHBUTTON | extraStyle};
}

// The main dialog, template 102: shown on the task bar, no minimise or maximise box.
constexpr sceneview::DialogTemplate MainTemplate(
    const char* caption, std::span<const sceneview::ControlTemplate> controls) {
    return {IDD_MAIN_DIALOG,
            caption,
            kFontName,
            kFontPoints,
            0,
            0,
            320,
            200,
            sceneview::WS_POPUP | sceneview::WS_VISIBLE | sceneview::WS_CAPTION |
                sceneview::WS_SYSMENU | sceneview::DS_MODALFRAME | sceneview::DS_SETFONT,
            sceneview::WS_EX_APPWINDOW,
            controls};
}

}  // namespace dialog_templates
