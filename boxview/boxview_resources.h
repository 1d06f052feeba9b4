#pragma once

#include "platform/resource/resources.h"

namespace boxview {

// Boxview's dialogs, strings, icon and version block.
extern const ResourceSet kResources;

}  // namespace boxview
