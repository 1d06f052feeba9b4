#pragma once

// The parts of the two programs' dialog templates that are the same in both: the about box and
// the common controls of the main dialog. Dialog units throughout.

#include <array>
#include <span>

#include "platform/resource/resources.h"
#include "platform/window/messages.h"
#include "shell/shell_ids.h"

namespace dialog_templates {

inline constexpr const char* kFontName = "MS Sans Serif";
inline constexpr int kFontPoints = 8;
inline constexpr UINT kShown = WS_CHILD | WS_VISIBLE;
// The resources' language, English (United Kingdom), and the version strings' code page.
inline constexpr UINT kLanguageEnglishUK = 0x0809;
inline constexpr UINT kCodePageUnicode = 0x04B0;

// The about box's controls: the icon, the version line, a second line and "OK".
constexpr std::array<ControlTemplate, 4> AboutControls(const char* versionLine,
                                                       const char* secondLine) {
    return {{
        {ControlKind::Static, "", IDC_STATIC, 11, 17, 20, 20, kShown | SS_ICON, 0, IDR_MAINFRAME},
        {ControlKind::Static, versionLine, IDC_STATIC, 40, 10, 119, 8,
         kShown | SS_LEFT | SS_NOPREFIX | WS_GROUP},
        {ControlKind::Static, secondLine, IDC_STATIC, 40, 25, 119, 8, kShown | SS_LEFT | WS_GROUP},
        {ControlKind::Button, "OK", IDOK, 178, 7, 50, 14,
         kShown | BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
    }};
}

// The about box, template 100.
constexpr DialogTemplate AboutTemplate(const char* caption,
                                       std::span<const ControlTemplate> controls) {
    return {IDD_ABOUTBOX,
            caption,
            kFontName,
            kFontPoints,
            0,
            0,
            235,
            55,
            WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
            0,
            controls};
}

// The default button that closes the main dialog.
inline constexpr ControlTemplate kCloseButton{
    ControlKind::Button, "Close", IDOK, 260, 7, 50, 14, kShown | BS_DEFPUSHBUTTON | WS_TABSTOP};

// The group box the scene is drawn in.
inline constexpr ControlTemplate kPlaceholder{
    ControlKind::Button, "Placeholder", IDC_PLACEHOLDER, 5, 0, 250, 195, kShown | BS_GROUPBOX};

// The hidden, disabled button whose identifier carries the Cancel command.
constexpr ControlTemplate CancelButton(int x, int y, UINT extraStyle) {
    return {ControlKind::Button,
            "Cancel",
            IDCANCEL,
            x,
            y,
            50,
            14,
            WS_CHILD | WS_DISABLED | BS_PUSHBUTTON | extraStyle};
}

// The main dialog, template 102: shown on the task bar, no minimise or maximise box.
constexpr DialogTemplate MainTemplate(const char* caption,
                                      std::span<const ControlTemplate> controls) {
    return {IDD_MAIN_DIALOG,
            caption,
            kFontName,
            kFontPoints,
            0,
            0,
            320,
            200,
            WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
            WS_EX_APPWINDOW,
            controls};
}

}  // namespace dialog_templates
