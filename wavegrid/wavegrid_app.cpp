// SPDX-License-Identifier: MIT

// The Wavegrid program: its resources and its one application object.

#include "shell/demo_app.h"
#include "wavegrid/demo_dialog.h"
#include "wavegrid/wavegrid_resources.h"

using namespace sceneview;

namespace {

const ResourceRegistration kRegistration(&wavegrid::kResources);
DemoApp<wavegrid::DemoDialog> theApp;

}  // namespace
