// SPDX-License-Identifier: MIT

#include <sceneview/platform/window/application_hooks.h>

namespace sceneview {

namespace {

// Constant-initialised, so an application object made before main can register safely.
constinit ApplicationHooks registered{};

}  // namespace

void SetApplicationHooks(const ApplicationHooks& hooks) {
    registered = hooks;
}

const ApplicationHooks& GetApplicationHooks() {
    return registered;
}

}  // namespace sceneview
