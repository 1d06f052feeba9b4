// The Boxview program: its resources and its one application object.

#include "boxview/boxview_resources.h"
#include "boxview/demo_dialog.h"
#include "shell/demo_app.h"

namespace {

const ResourceRegistration resources(&boxview::kResources);
DemoApp<boxview::DemoDialog> theApp;

}  // namespace
