#include "platform/window/application_hooks.h"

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
