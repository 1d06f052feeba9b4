// SPDX-License-Identifier: MIT

#include <sceneview/platform/window/pointer_read_scope.h>

namespace sceneview {

namespace {

int depth = 0;
unsigned generation = 0;

}  // namespace

PointerReadScope::PointerReadScope() {
    ++depth;
    ++generation;
}

PointerReadScope::~PointerReadScope() {
    --depth;
    // The message that encloses this one reads afresh: the pointer may have moved meanwhile.
    ++generation;
}

unsigned PointerReadScope::Current() {
    return generation;
}

bool PointerReadScope::Open() {
    return depth > 0;
}

}  // namespace sceneview
