#include "platform/window/pointer_read_scope.h"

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
