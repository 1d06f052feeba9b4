// SPDX-License-Identifier: MIT

#pragma once

// Counts the heap allocations made through operator new in the program it is linked into, so
// tests and benchmarks can show that a steady run of an operation allocates nothing. Link the
// heap_allocation_counter object library: it replaces the global operator new.

#include <cstdint>

namespace sceneview {

// Allocations since the program started.
std::uint64_t HeapAllocations();

}  // namespace sceneview
