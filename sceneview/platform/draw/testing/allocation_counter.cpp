// SPDX-License-Identifier: MIT

#include <sceneview/platform/draw/testing/allocation_counter.h>

#include <cstdlib>
#include <new>

namespace {

// Replaces the program's global operator new and delete with versions on malloc and free, and adds
// one to a shared counter at each call of the new forms below. Deletes leave the counter alone, so
// the allocations of a stretch of code are the difference of two HeapAllocations readings.
std::uint64_t allocations = 0;  // the counted code runs on one thread

void* Allocate(std::size_t size) {
    ++allocations;
    // malloc(0) may return null, which would look like a failure here, so zero bytes ask for one.
    if (void* block = std::malloc(size != 0 ? size : 1)) return block;
    throw std::bad_alloc();
}

}  // namespace

namespace sceneview {

std::uint64_t HeapAllocations() {
    return allocations;
}

}  // namespace sceneview

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    ++allocations;
    return std::malloc(size != 0 ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    ++allocations;
    return std::malloc(size != 0 ? size : 1);
}
void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete[](void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    std::free(block);
}
