// SPDX-License-Identifier: MIT

#pragma once

// A program's resources as C++ tables: dialog templates, strings, icons and the version block,
// addressed by number. Each program defines one ResourceSet and installs it (SetResources, or a
// static ResourceRegistration that the platform's main picks up).

#include <sceneview/platform/draw/win_types.h>
#include <sceneview/platform/resource/window_styles.h>
#include <sceneview/window_export.h>

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace sceneview {

// The identifier of a control that nothing refers to (labels, frames, icons).
inline constexpr int IDC_STATIC = -1;

// The window class of a control: push buttons, check boxes and group boxes are buttons (their
// BS_* style says which); texts and icons are statics (SS_*).
enum class ControlKind { Button, Static };

// One control of a dialog template. Positions and sizes are in dialog units; `style` holds the
// WS_*, BS_* or SS_* bits as the control has them (WS_VISIBLE for a shown control, WS_TABSTOP
// for one reached with Tab).
struct ControlTemplate {
    ControlKind kind = ControlKind::Static;
    const char* text = "";  // the label; unused by an icon
    int id = IDC_STATIC;
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    UINT style = 0;
    UINT exStyle = 0;
    UINT iconId = 0;  // SS_ICON: the icon resource shown
};

// A dialog template: caption, font, position and client size in dialog units, styles, controls.
struct DialogTemplate {
    UINT id = 0;
    const char* caption = "";
    const char* fontName = "MS Sans Serif";
    int pointSize = 8;
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    UINT style = 0;
    UINT exStyle = 0;
    std::span<const ControlTemplate> controls;
};

// One entry of the string table.
struct StringResource {
    UINT id = 0;
    const char* text = "";
};

// One image of an icon, `width` by `height` pixels. Hand-drawn art is `rows`: one string a row,
// each character a hexadecimal index into the classic 16-colour palette ('0' black ... 'F'
// white) or '.' for a transparent pixel; missing or unknown characters are transparent. Art
// rendered from a vector drawing is `png`, a PNG file's bytes, used when not empty: a pixel
// covered at least half is drawn, and a file that cannot be read, or is of another size, leaves
// the image transparent.
struct IconImage {
    constexpr IconImage() = default;
    constexpr IconImage(int w, int h, std::span<const char* const> art)
        : width(w), height(h), rows(art) {}
    constexpr IconImage(int w, int h, std::span<const unsigned char> file)
        : width(w), height(h), png(file) {}

    int width = 0;
    int height = 0;
    std::span<const char* const> rows;
    std::span<const unsigned char> png;
};

// An icon: its images in several sizes.
struct IconResource {
    UINT id = 0;
    std::span<const IconImage> images;
};

// One string value of the version block.
struct VersionString {
    const char* name = "";
    const char* value = "";
};

// The version block: numeric versions, the string values and their language.
struct VersionInfo {
    std::array<std::uint16_t, 4> fileVersion{};
    std::array<std::uint16_t, 4> productVersion{};
    UINT fileType = 1;  // VFT_APP
    UINT language = 0x0809;
    UINT codePage = 0x04B0;
    std::span<const VersionString> strings;
};

// The file type of an application in the version block.
inline constexpr UINT VFT_APP = 1;

// All of a program's resources.
struct ResourceSet {
    std::span<const DialogTemplate> dialogs;
    std::span<const StringResource> strings;
    std::span<const IconResource> icons;
    const VersionInfo* version = nullptr;
};

// Installs the program's resources; null removes them.
SCENEVIEW_WINDOW_EXPORT void SetResources(const ResourceSet* resources);
// The installed resources, or null.
SCENEVIEW_WINDOW_EXPORT const ResourceSet* GetResources();

// Registers a program's resources when it is constructed as a static object, before main.
struct SCENEVIEW_WINDOW_EXPORT ResourceRegistration {
    // Installs `resources`.
    explicit ResourceRegistration(const ResourceSet* resources);
};

// The dialog template with this identifier, or null.
SCENEVIEW_WINDOW_EXPORT const DialogTemplate* FindDialogTemplate(UINT id);
// The icon resource with this identifier, or null.
SCENEVIEW_WINDOW_EXPORT const IconResource* FindIconResource(UINT id);
// The string with this identifier; empty when there is none.
SCENEVIEW_WINDOW_EXPORT std::string LoadString(UINT id);
// A string value of the version block ("ProductName", ...); empty when there is none.
SCENEVIEW_WINDOW_EXPORT std::string GetVersionString(const char* name);
// A version as "a.b.c.d".
SCENEVIEW_WINDOW_EXPORT std::string FormatVersion(const std::array<std::uint16_t, 4>& version);

}  // namespace sceneview
