// SPDX-License-Identifier: MIT

#pragma once

#include <sceneview/platform/resource/resources.h>

namespace wavegrid {

// Wavegrid's dialogs, strings, icon and version block.
extern const sceneview::ResourceSet kResources;

}  // namespace wavegrid
