#pragma once

#include "platform/resource/resources.h"

namespace wavegrid {

// Wavegrid's dialogs, strings, icon and version block.
extern const ResourceSet kResources;

}  // namespace wavegrid
