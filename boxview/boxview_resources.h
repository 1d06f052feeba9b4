// SPDX-License-Identifier: MIT

#pragma once

#include <sceneview/platform/resource/resources.h>

namespace boxview {

// Boxview's dialogs, strings, icon and version block.
extern const sceneview::ResourceSet kResources;

}  // namespace boxview
