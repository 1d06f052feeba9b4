// SPDX-License-Identifier: MIT

#include <sceneview/platform/resource/resources.h>

#include <cstring>

namespace sceneview {

namespace {

// Keeps a pointer to the installed resource set and answers lookups by scanning its spans from the
// front, so the first entry with a matching number or name wins. SetResources has to run before
// the lookups, which until then return null or an empty string. Found templates and icons are
// pointers into the installed tables, while strings are copied out.
const ResourceSet* installed = nullptr;

}  // namespace

void SetResources(const ResourceSet* resources) {
    // Only the address is kept, so the set and its tables must outlive every use.
    installed = resources;
}

const ResourceSet* GetResources() {
    return installed;
}

ResourceRegistration::ResourceRegistration(const ResourceSet* resources) {
    SetResources(resources);
}

const DialogTemplate* FindDialogTemplate(UINT id) {
    if (installed == nullptr) return nullptr;
    for (const DialogTemplate& dialog : installed->dialogs)
        if (dialog.id == id) return &dialog;
    return nullptr;
}

const IconResource* FindIconResource(UINT id) {
    if (installed == nullptr) return nullptr;
    for (const IconResource& icon : installed->icons)
        if (icon.id == id) return &icon;
    return nullptr;
}

std::string LoadString(UINT id) {
    if (installed == nullptr) return {};
    for (const StringResource& entry : installed->strings)
        if (entry.id == id) return entry.text != nullptr ? entry.text : "";
    return {};
}

std::string GetVersionString(const char* name) {
    if (installed == nullptr || installed->version == nullptr || name == nullptr) return {};
    for (const VersionString& entry : installed->version->strings)
        if (entry.name != nullptr && std::strcmp(entry.name, name) == 0)
            return entry.value != nullptr ? entry.value : "";
    return {};
}

std::string FormatVersion(const std::array<std::uint16_t, 4>& version) {
    return std::to_string(version[0]) + "." + std::to_string(version[1]) + "." +
           std::to_string(version[2]) + "." + std::to_string(version[3]);
}

}  // namespace sceneview
