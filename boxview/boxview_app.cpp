// SPDX-License-Identifier: MIT

// The Boxview program: its resources and its one application object.

#include "boxview/boxview_resources.h"
#include "boxview/demo_dialog.h"
#include "shell/demo_app.h"

using namespace sceneview;

namespace {

const ResourceRegistration kRegistration(&boxview::kResources);
DemoApp<boxview::DemoDialog> theApp;

}  // namespace
